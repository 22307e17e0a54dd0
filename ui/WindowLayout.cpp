#include "ui/WindowLayout.h"

#include <algorithm>

#include "ui/RoundHalfEven.h"

namespace {

// The window opens this much wider than designed and never gets narrower.
constexpr int32_t kExtraWidth = 32;
// Space in the frame above the editor (16) and below it (8).
constexpr int32_t kFrameExtraHeight = 24;
constexpr int32_t kFrameToDisplayGap = 8;
// Everything the display's height leaves to the rows above, the frame and the margin below.
constexpr int32_t kDisplayHeightLoss = 95;

// Whole twips to pixels as the rules divide them: by the whole twips per pixel,
// discarding the remainder. A screen whose twips per pixel is no whole number (7.5
// at 192 dpi) is divided by exactly: divided by 8, every size would come out a
// sixteenth short, the borders negative and the editor cut off at the bottom.
double PixelsFromTwips(int32_t twips, double twipsPerPixel) {
    const int32_t whole = RoundHalfEven(twipsPerPixel);
    // Whole twips per pixel: integer division, the remainder dropped.
    if (whole >= 1 && whole == twipsPerPixel) return static_cast<double>(int32_t(twips / whole));
    return twipsPerPixel > 0 ? twips / twipsPerPixel : twips;
}

// Sizes below zero can only come from a window the platform kept below its minimum.
int32_t NotNegative(int32_t value) { return std::max<int32_t>(0, value); }

}  // namespace

void RecordWindowSizes(ConversionState& state, const WindowMeasure& window) {
    const int32_t outerWidth = RoundHalfEven(window.dblOuterWidth);
    const int32_t outerHeight = RoundHalfEven(window.dblOuterHeight);
    state.borderWidth =
        RoundHalfEven(PixelsFromTwips(outerWidth, window.dblTwipsPerPixelX) - window.dblClientWidth);
    state.borderHeight =
        RoundHalfEven(PixelsFromTwips(outerHeight, window.dblTwipsPerPixelY) - window.dblClientHeight);
    state.minWidth = RoundHalfEven((window.dblClientWidth + state.borderWidth + kExtraWidth) *
                                      window.dblTwipsPerPixelX);
    if (window.dblOuterWidth > state.minWidth) state.minWidth = outerWidth;
    state.minHeight = outerHeight;
}

MinimumSizeSnap SnapToMinimumSize(const ConversionState& state, bool minimised, double outerWidth,
                                  double outerHeight) {
    MinimumSizeSnap snap;
    if (minimised) return snap;
    snap.blnLayOut = true;
    if (outerWidth < state.minWidth) {
        snap.blnSetWidth = true;
        snap.lngOuterWidth = state.minWidth;
    }
    if (outerHeight < state.minHeight) {
        snap.blnSetHeight = true;
        snap.lngOuterHeight = state.minHeight;
    }
    return snap;
}

MainWindowLayout LayOutMainWindow(const ConversionState& state, double clientWidth, double clientHeight,
                                  double twipsPerPixelX, double twipsPerPixelY) {
    const int32_t w = RoundHalfEven(clientWidth);
    const int32_t h = RoundHalfEven(clientHeight);
    // picHeader's size as start-up handed it to the frame, in twips.
    const double picWidth = state.editorRight * twipsPerPixelX;
    const double picHeight = state.editorBottom * twipsPerPixelY;

    MainWindowLayout layout;
    layout.txtLoad = RowOf(ControlId::txtLoad).design;
    layout.txtLoad.lngWidth = NotNegative(w - 150);
    layout.cmdLoad = RowOf(ControlId::cmdLoad).design;
    layout.cmdLoad.lngLeft = w - 103;
    layout.txtSave = RowOf(ControlId::txtSave).design;
    layout.txtSave.lngWidth = NotNegative(w - 150);
    layout.cmdSave = RowOf(ControlId::cmdSave).design;
    layout.cmdSave.lngLeft = w - 103;
    layout.cmdConvert = RowOf(ControlId::cmdConvert).design;
    layout.cmdConvert.lngWidth = NotNegative(w - 118);
    layout.cmdLog = RowOf(ControlId::cmdLog).design;
    layout.cmdLog.lngLeft = w - 103;

    layout.fraHeader = RowOf(ControlId::fraHeader).design;
    layout.fraHeader.lngWidth = NotNegative(w - 14);
    layout.fraHeader.lngHeight =
        RoundHalfEven(PixelsFromTwips(RoundHalfEven(picHeight), twipsPerPixelY)) + kFrameExtraHeight;

    // The editor's middle sits w \ 2 - 6 pixels from the frame's left edge.
    // Both halvings are integer divisions.
    const int32_t frameMiddle = w / 2 - 6;
    const int32_t halfEditor = RoundHalfEven(picWidth) / 2;
    layout.dblPicHeaderLeft = twipsPerPixelX * frameMiddle - halfEditor;
    layout.picHeader = RowOf(ControlId::picHeader).design;
    layout.picHeader.lngLeft = TwipsToPixels(layout.dblPicHeaderLeft, twipsPerPixelX);
    layout.picHeader.lngWidth = state.editorRight;
    layout.picHeader.lngHeight = state.editorBottom;

    layout.txtData = RowOf(ControlId::txtData).design;
    layout.txtData.lngTop = layout.fraHeader.lngHeight + layout.fraHeader.lngTop + kFrameToDisplayGap;
    layout.txtData.lngWidth = NotNegative(w - 14);
    layout.txtData.lngHeight = NotNegative(h - layout.fraHeader.lngHeight - kDisplayHeightLoss);
    return layout;
}

int32_t TwipsToPixels(double twips, double twipsPerPixel) {
    return RoundHalfEven(twipsPerPixel > 0 ? twips / twipsPerPixel : twips);
}

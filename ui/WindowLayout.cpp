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

WindowSizes RecordWindowSizes(const WindowMeasure& window) {
    WindowSizes sizes;
    const int32_t outerWidth = RoundHalfEven(window.outerWidth);
    const int32_t outerHeight = RoundHalfEven(window.outerHeight);
    sizes.borderWidth =
        RoundHalfEven(PixelsFromTwips(outerWidth, window.twipsPerPixelX) - window.clientWidth);
    sizes.borderHeight =
        RoundHalfEven(PixelsFromTwips(outerHeight, window.twipsPerPixelY) - window.clientHeight);
    sizes.minWidth = RoundHalfEven((window.clientWidth + sizes.borderWidth + kExtraWidth) *
                                      window.twipsPerPixelX);
    if (window.outerWidth > sizes.minWidth) sizes.minWidth = outerWidth;
    sizes.minHeight = outerHeight;
    return sizes;
}

MinimumSizeSnap SnapToMinimumSize(const WindowSizes& sizes, bool minimised, double outerWidth,
                                  double outerHeight) {
    MinimumSizeSnap snap;
    if (minimised) return snap;
    snap.layOut = true;
    if (outerWidth < sizes.minWidth) {
        snap.setWidth = true;
        snap.outerWidth = sizes.minWidth;
    }
    if (outerHeight < sizes.minHeight) {
        snap.setHeight = true;
        snap.outerHeight = sizes.minHeight;
    }
    return snap;
}

MainWindowLayout LayOutMainWindow(const EditorLayoutState& editor, double clientWidth, double clientHeight,
                                  double twipsPerPixelX, double twipsPerPixelY) {
    const int32_t w = RoundHalfEven(clientWidth);
    const int32_t h = RoundHalfEven(clientHeight);
    // picHeader's size as start-up handed it to the frame, in twips.
    const double picWidth = editor.right * twipsPerPixelX;
    const double picHeight = editor.bottom * twipsPerPixelY;

    MainWindowLayout layout;
    layout.txtLoad = RowOf(ControlId::txtLoad).design;
    layout.txtLoad.width = NotNegative(w - 150);
    layout.cmdLoad = RowOf(ControlId::cmdLoad).design;
    layout.cmdLoad.left = w - 103;
    layout.txtSave = RowOf(ControlId::txtSave).design;
    layout.txtSave.width = NotNegative(w - 150);
    layout.cmdSave = RowOf(ControlId::cmdSave).design;
    layout.cmdSave.left = w - 103;
    layout.cmdConvert = RowOf(ControlId::cmdConvert).design;
    layout.cmdConvert.width = NotNegative(w - 118);
    layout.cmdLog = RowOf(ControlId::cmdLog).design;
    layout.cmdLog.left = w - 103;

    layout.fraHeader = RowOf(ControlId::fraHeader).design;
    layout.fraHeader.width = NotNegative(w - 14);
    layout.fraHeader.height =
        RoundHalfEven(PixelsFromTwips(RoundHalfEven(picHeight), twipsPerPixelY)) + kFrameExtraHeight;

    // The editor's middle sits w \ 2 - 6 pixels from the frame's left edge.
    // Both halvings are integer divisions.
    const int32_t frameMiddle = w / 2 - 6;
    const int32_t halfEditor = RoundHalfEven(picWidth) / 2;
    const double picLeftTwips = twipsPerPixelX * frameMiddle - halfEditor;
    layout.picHeader = RowOf(ControlId::picHeader).design;
    layout.picHeader.left = TwipsToPixels(picLeftTwips, twipsPerPixelX);
    layout.picHeader.width = editor.right;
    layout.picHeader.height = editor.bottom;

    layout.txtData = RowOf(ControlId::txtData).design;
    layout.txtData.top = layout.fraHeader.height + layout.fraHeader.top + kFrameToDisplayGap;
    layout.txtData.width = NotNegative(w - 14);
    layout.txtData.height = NotNegative(h - layout.fraHeader.height - kDisplayHeightLoss);
    return layout;
}

int32_t TwipsToPixels(double twips, double twipsPerPixel) {
    return RoundHalfEven(twipsPerPixel > 0 ? twips / twipsPerPixel : twips);
}

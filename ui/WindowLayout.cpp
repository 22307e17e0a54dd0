#include "ui/WindowLayout.h"

#include <algorithm>

#include "ui/RoundHalfEven.h"

namespace {

// The window opens this much wider than designed and never gets narrower.
constexpr int32_t kExtraWidth = 32;
// What the client width leaves beside the path boxes, the convert button, and the
// frame and the display; the buttons at the right stand this far from the edge.
constexpr int32_t kPathBoxWidthLoss = 150;
constexpr int32_t kConvertWidthLoss = 118;
constexpr int32_t kFullWidthLoss = 14;
constexpr int32_t kButtonColumnFromRight = 103;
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

    // A control as designed, but as wide as the client width leaves it, or moved
    // into the button column at the right.
    auto widened = [w](ControlId id, int32_t loss) {
        ControlRect place = RowOf(id).design;
        place.width = NotNegative(w - loss);
        return place;
    };
    auto atRight = [w](ControlId id) {
        ControlRect place = RowOf(id).design;
        place.left = w - kButtonColumnFromRight;
        return place;
    };

    MainWindowLayout layout;
    layout.txtLoad = widened(ControlId::txtLoad, kPathBoxWidthLoss);
    layout.cmdLoad = atRight(ControlId::cmdLoad);
    layout.txtSave = widened(ControlId::txtSave, kPathBoxWidthLoss);
    layout.cmdSave = atRight(ControlId::cmdSave);
    layout.cmdConvert = widened(ControlId::cmdConvert, kConvertWidthLoss);
    layout.cmdLog = atRight(ControlId::cmdLog);

    layout.fraHeader = widened(ControlId::fraHeader, kFullWidthLoss);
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

    layout.txtData = widened(ControlId::txtData, kFullWidthLoss);
    layout.txtData.top = layout.fraHeader.height + layout.fraHeader.top + kFrameToDisplayGap;
    layout.txtData.height = NotNegative(h - layout.fraHeader.height - kDisplayHeightLoss);
    return layout;
}

int32_t TwipsToPixels(double twips, double twipsPerPixel) {
    return RoundHalfEven(twipsPerPixel > 0 ? twips / twipsPerPixel : twips);
}

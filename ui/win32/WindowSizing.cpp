/*
 * Carries the layout between the real window and its rules: MeasureWindow reads the frame's size
 * in twips and the client's in pixels, SetOuterSize and LimitTrackSize turn twip sizes back into
 * frame pixels, and ApplyMainWindowLayout moves each placed control to its pixel rectangle.
 */
#include "ui/win32/WindowSizing.h"

#include "ui/win32/WindowHelpers.h"

namespace {

// The control is drawn afresh at its new place: a moved control's old pixels may
// hold what a growing neighbour painted over it.
void Move(HWND control, const ControlRect& r) {
    // A control that has no window is skipped, so a layout may name controls the window lacks.
    if (control)
        SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

}  // namespace

WindowMeasure MeasureWindow(HWND hwnd) {
    WindowMeasure window;
    window.twipsPerPixelX = TwipsPerPixel(true);
    window.twipsPerPixelY = TwipsPerPixel(false);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    // Only the outer size becomes twips: a 640-pixel frame at 96 dots per inch (15 twips per
    // pixel) gives 9600, while the client size stays in pixels.
    window.outerWidth = (outer.right - outer.left) * window.twipsPerPixelX;
    window.outerHeight = (outer.bottom - outer.top) * window.twipsPerPixelY;
    window.clientWidth = client.right - client.left;
    window.clientHeight = client.bottom - client.top;
    return window;
}

void SetOuterSize(HWND hwnd, const MinimumSizeSnap& snap, const WindowMeasure& window) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // An axis the snap leaves alone keeps its present pixel size; the 0, 0 position is ignored
    // because of SWP_NOMOVE.
    const int width = snap.setWidth ? TwipsToPixels(snap.outerWidth, window.twipsPerPixelX)
                                       : int(outer.right - outer.left);
    const int height = snap.setHeight ? TwipsToPixels(snap.outerHeight, window.twipsPerPixelY)
                                         : int(outer.bottom - outer.top);
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LimitTrackSize(MINMAXINFO& limits, const WindowSizes& sizes) {
    // The resolution is read afresh here, as no measure is passed in.
    limits.ptMinTrackSize.x = TwipsToPixels(sizes.minWidth, TwipsPerPixel(true));
    limits.ptMinTrackSize.y = TwipsToPixels(sizes.minHeight, TwipsPerPixel(false));
}

void ApplyMainWindowLayout(const MainWindow& window, const MainWindowLayout& layout) {
    Move(window.Control(ControlId::txtLoad), layout.txtLoad);
    Move(window.Control(ControlId::cmdLoad), layout.cmdLoad);
    Move(window.Control(ControlId::txtSave), layout.txtSave);
    Move(window.Control(ControlId::cmdSave), layout.cmdSave);
    Move(window.Control(ControlId::cmdConvert), layout.cmdConvert);
    Move(window.Control(ControlId::cmdLog), layout.cmdLog);
    Move(window.Control(ControlId::fraHeader), layout.fraHeader);
    Move(window.Control(ControlId::picHeader), layout.picHeader);
    Move(window.Control(ControlId::txtData), layout.txtData);
}

// The main window's size rules: the minimum size recorded at start-up, the snap
// back to it, and where every moving control goes for a client size. The shell
// reads the sizes, calls these, and moves the controls; nothing here touches a window.
// Outer sizes are in twips (1/1440 inch), client places in pixels.
#pragma once
#include <cstdint>

#include "ui/ControlTable.h"
#include "ui/HeaderEditorLayout.h"

// The window as the platform reports it.
struct WindowMeasure {
    double outerWidth = 0;   // twips, frame included
    double outerHeight = 0;  // twips
    double clientWidth = 0;  // pixels
    double clientHeight = 0; // pixels
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// The frame's sizes and the window's minimum outer size (twips), recorded at start-up.
struct WindowSizes {
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t borderWidth = 0;
    int32_t borderHeight = 0;
};

// Start-up's last step, at design size. The minimum width is the design width plus
// 32 pixels, never below the outer width.
WindowSizes RecordWindowSizes(const WindowMeasure& window);

// LayOutControls's first steps. layOut false (minimised): do nothing at all.
// Otherwise set the outer width and/or height given (twips) before reading the
// client size for LayOutMainWindow.
struct MinimumSizeSnap {
    bool layOut = false;
    bool setWidth = false;
    int32_t outerWidth = 0;
    bool setHeight = false;
    int32_t outerHeight = 0;
};
MinimumSizeSnap SnapToMinimumSize(const WindowSizes& sizes, bool minimised, double outerWidth,
                                  double outerHeight);

// The rest of LayOutControls for the client size read after the snap. picHeader has the
// size start-up gave it (the editor's right x bottom pixels, held in twips).
struct MainWindowLayout {
    ControlRect txtLoad, cmdLoad, txtSave, cmdSave, cmdConvert, cmdLog, fraHeader, txtData;
    ControlRect picHeader;  // pixels, inside fraHeader; its left worked out in twips
};
MainWindowLayout LayOutMainWindow(const EditorLayoutState& editor, double clientWidth, double clientHeight,
                                  double twipsPerPixelX, double twipsPerPixelY);

// Pixels for a size in twips (e.g. a snapped outer size), rounded half to even.
int32_t TwipsToPixels(double twips, double twipsPerPixel);

// The main window's size rules: the minimum size recorded at start-up, the snap
// back to it, and where every moving control goes for a client size. The shell
// reads the sizes, calls these, and moves the controls; nothing here touches a window.
// Outer sizes are in twips (1/1440 inch), client places in pixels.
#pragma once
#include <cstdint>

#include "engine/ConversionState.h"
#include "ui/ControlTable.h"

// The window as the platform reports it.
struct WindowMeasure {
    double outerWidth = 0;   // twips, frame included
    double outerHeight = 0;  // twips
    double clientWidth = 0;  // pixels
    double clientHeight = 0; // pixels
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// Start-up's last step, at design size: borderWidth/Height and minWidth/Height.
// The minimum width is the design width plus 32 pixels, never below the outer width.
void RecordWindowSizes(ConversionState& state, const WindowMeasure& window);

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
MinimumSizeSnap SnapToMinimumSize(const ConversionState& state, bool minimised, double outerWidth,
                                  double outerHeight);

// The rest of LayOutControls for the client size read after the snap. picHeader has the
// size start-up gave it (editorRight x editorBottom pixels, held in twips).
struct MainWindowLayout {
    ControlRect txtLoad, cmdLoad, txtSave, cmdSave, cmdConvert, cmdLog, fraHeader, txtData;
    ControlRect picHeader;           // pixels, inside fraHeader
    double picHeaderLeftTwips = 0;     // twips inside fraHeader, as the rule gives it
};
MainWindowLayout LayOutMainWindow(const ConversionState& state, double clientWidth, double clientHeight,
                                  double twipsPerPixelX, double twipsPerPixelY);

// Pixels for a size in twips (e.g. a snapped outer size), rounded half to even.
int32_t TwipsToPixels(double twips, double twipsPerPixel);

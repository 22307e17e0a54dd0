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
    double dblOuterWidth = 0;   // twips, frame included
    double dblOuterHeight = 0;  // twips
    double dblClientWidth = 0;  // pixels
    double dblClientHeight = 0; // pixels
    double dblTwipsPerPixelX = 15;
    double dblTwipsPerPixelY = 15;
};

// Start-up's last step, at design size: borderWidth/Height and minWidth/Height.
// The minimum width is the design width plus 32 pixels, never below the outer width.
void RecordWindowSizes(ConversionState& state, const WindowMeasure& window);

// LayOutControls's first steps. blnLayOut false (minimised): do nothing at all.
// Otherwise set the outer width and/or height given (twips) before reading the
// client size for LayOutMainWindow.
struct MinimumSizeSnap {
    bool blnLayOut = false;
    bool blnSetWidth = false;
    int32_t lngOuterWidth = 0;
    bool blnSetHeight = false;
    int32_t lngOuterHeight = 0;
};
MinimumSizeSnap SnapToMinimumSize(const ConversionState& state, bool minimised, double outerWidth,
                                  double outerHeight);

// The rest of LayOutControls for the client size read after the snap. picHeader has the
// size start-up gave it (editorRight x editorBottom pixels, held in twips).
struct MainWindowLayout {
    ControlRect txtLoad, cmdLoad, txtSave, cmdSave, cmdConvert, cmdLog, fraHeader, txtData;
    ControlRect picHeader;           // pixels, inside fraHeader
    double dblPicHeaderLeft = 0;     // twips inside fraHeader, as the rule gives it
};
MainWindowLayout LayOutMainWindow(const ConversionState& state, double clientWidth, double clientHeight,
                                  double twipsPerPixelX, double twipsPerPixelY);

// Pixels for a size in twips (e.g. a snapped outer size), rounded half to even.
int32_t TwipsToPixels(double twips, double twipsPerPixel);

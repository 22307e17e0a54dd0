// The window layout's Win32 side: the sizes LayOutControls reads from the real window
// and the moves it makes. The rules themselves are ui/WindowLayout.h.
#pragma once
#include <windows.h>

#include "ui/win32/MainWindow.h"
#include "ui/WindowLayout.h"

// The window's outer size in twips and client size in pixels, with the screen's
// twips per pixel: 1440 divided by its dots per inch in each direction.
WindowMeasure MeasureWindow(HWND hwnd);

// Sets the outer width and/or height the snap asks for; the rest stays.
void SetOuterSize(HWND hwnd, const MinimumSizeSnap& snap, const WindowMeasure& window);

// The smallest outer size, in pixels, that the frame can be dragged to.
void LimitTrackSize(MINMAXINFO& limits, const WindowSizes& sizes);

// Moves and sizes every control the layout places.
void ApplyMainWindowLayout(const MainWindow& window, const MainWindowLayout& layout);

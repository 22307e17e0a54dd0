// The window's classes and the subclass procedures its controls take: what the
// containers, the frame, the ISX label and the display do with a message before,
// or instead of, the main window.
#pragma once
#include <windows.h>

// The main window's class; the Wine tests find the running window by it.
inline constexpr const char* kMainWindowClass = "HaldrimMainWindow";
// The borderless container of the header editor.
inline constexpr const char* kPictureClass = "HaldrimPicture";

// The main window's class with mainProc, and the container's class; true when both
// exist (also when an earlier window registered them).
bool RegisterWindowClasses(HINSTANCE instance, WNDPROC mainProc);

// The frame: passes its children's notifications on and fills its own inside.
LRESULT CALLBACK FrameSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
// A label that reports its mouse buttons: each release goes to
// MainWindow::IsxLabelReleased of the MainWindow given as the subclass data.
LRESULT CALLBACK LabelSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR window);
// The display: Escape does nothing.
LRESULT CALLBACK DisplaySubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);

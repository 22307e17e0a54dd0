// The small Win32 helpers every file of the shell uses: a control's text, the size
// of a text in a control's font, the screen's resolution, centring, fonts, and the
// window class and styles a row of the control table is made with.
#pragma once
#include <windows.h>

#include <string>

#include "ui/ControlTable.h"

std::string WindowText(HWND hwnd);
// The text as the control holds it, every character whole.
std::wstring WindowTextWide(HWND hwnd);
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
// The window's texts (display, boxes) line by line as paths are carried: in the
// system's code page, or UTF-8 for a line with a character beyond it.
std::wstring ShownWide(const std::string& text);
// Each piece between separators made wide as a path is (WidePath), the separators kept.
std::wstring WidePieces(const std::string& text, char separator);
std::string ShownText(const std::wstring& wide);

// The size of text in the control's font, and one line's height of that font.
SIZE TextExtent(HWND control, const std::string& text);
int LineHeight(HWND control);

// The screen's twips per pixel: 1440 divided by its dots per inch (15 at 96).
double TwipsPerPixel(bool horizontal);

// Puts the window in the middle of the desktop's work area at its present size.
void CentreOnWorkArea(HWND hwnd);

// A font of the given points at the screen's resolution.
HFONT MakeFont(const char* face, int hundredthsOfPoint, int weight, BYTE pitchAndFamily);

// How Windows makes a control of the row's kind; containerClass is the window
// class of the borderless container that holds the header editor.
struct ControlClass {
    const char* className;
    DWORD style;  // WS_CHILD and the visibility come from the caller
    DWORD exStyle;
};
ControlClass ClassOf(const ControlRow& row, const char* containerClass);

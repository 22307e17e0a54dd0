/*
 * Wraps the Win32 calls the window needs. It reads a control's text as narrow or wide strings and
 * converts between UTF-8 and UTF-16. It turns display text into wide text and back one line at a
 * time, so WidePath and PathText each see a single line. It measures text in a control's own font,
 * creates fonts and centres a window from the screen's DPI and work area. It also maps a control
 * row's kind to the class, styles and extended styles its window is created with.
 */
#include "ui/win32/WindowHelpers.h"

#include <algorithm>

#include "platform/win32/WidePath.h"

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    // The buffer holds one more character for the terminating null; the resize keeps only what
    // GetWindowTextA copied, so a failed read (0) gives an empty string.
    std::string text(std::size_t(length) + 1, '\0');
    const int got = GetWindowTextA(hwnd, &text[0], length + 1);
    text.resize(std::size_t(got > 0 ? got : 0));
    return text;
}

std::wstring WindowTextWide(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(std::size_t(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, &text[0], length + 1);
    text.resize(std::size_t(got > 0 ? got : 0));
    return text;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    // The first call, with no buffer, only asks for the length; a zero or failed length leaves the
    // result empty.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

std::wstring WidePieces(const std::string& text, char separator) {
    std::wstring wide;
    std::size_t at = 0;
    // The <= also handles the piece after the last separator, even an empty one. For example,
    // "a\n" converts "a", adds the separator, then converts "" and stops at at = 3; a separator is
    // only written where one was found.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        wide += WidePath(text.substr(at, end - at));
        if (end < text.size()) wide += wchar_t(separator);
        at = end + 1;
    }
    return wide;
}

std::wstring ShownWide(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? WidePath(text) : WidePieces(text, '\n');
}

std::string ShownText(const std::wstring& wide) {
    std::string text;
    std::size_t at = 0;
    while (at <= wide.size()) {
        const std::size_t end = std::min(wide.find(L'\n', at), wide.size());
        text += PathText(wide.substr(at, end - at));
        if (end < wide.size()) text += '\n';
        at = end + 1;
    }
    return text;
}

namespace {

// Runs measure with the control's font selected into a device context of its own.
template <typename Measure>
void WithFont(HWND control, Measure measure) {
    HDC dc = GetDC(control);
    // Without a device context measure never runs, so TextExtent returns {0, 0} and LineHeight
    // returns 0.
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    measure(dc);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
}

}  // namespace

SIZE TextExtent(HWND control, const std::string& text) {
    SIZE extent = {};
    WithFont(control, [&](HDC dc) { GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent); });
    return extent;
}

int LineHeight(HWND control) {
    TEXTMETRICA metrics = {};
    WithFont(control, [&](HDC dc) { GetTextMetricsA(dc, &metrics); });
    return metrics.tmHeight;
}

double TwipsPerPixel(bool horizontal) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // There are 1440 twips to an inch, so 96 dpi gives 15 twips a pixel, which is also the value
    // used when the DPI is unknown.
    return dpi > 0 ? 1440.0 / dpi : 15;
}

void CentreOnWorkArea(HWND hwnd) {
    // The whole screen is used when SPI_GETWORKAREA fails and leaves work untouched.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // A window 800 wide on a work area from 0 to 1920 gets x = 560.
    const int x = work.left + (work.right - work.left - (outer.right - outer.left)) / 2;
    const int y = work.top + (work.bottom - work.top - (outer.bottom - outer.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT MakeFont(const char* face, int hundredthsOfPoint, int weight, BYTE pitchAndFamily) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTA font = {};
    // The negative height asks for the character height. Points are 1/72 inch, so hundredths
    // divide by 7200: 850 at 96 dpi gives MulDiv 11.33, rounded to 11.
    font.lfHeight = -MulDiv(hundredthsOfPoint, dpi, 7200);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = pitchAndFamily;
    // Names longer than LF_FACESIZE - 1 are cut off, with the null kept.
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

ControlClass ClassOf(const ControlRow& row, const char* containerClass) {
    // Only text boxes, buttons, the display and the list box use the row's tab stop.
    const DWORD tab = row.tabStop ? WS_TABSTOP : 0;
    switch (row.kind) {
        case ControlKind::Label:
            return {"STATIC", DWORD(SS_LEFT) | (row.reportsMouse ? DWORD(SS_NOTIFY) : 0), 0};
        case ControlKind::TextBox:
            return {"EDIT", DWORD(ES_AUTOHSCROLL) | tab, WS_EX_CLIENTEDGE};
        case ControlKind::Button:
            // Told when it takes the focus: the focused button is drawn as the default.
            return {"BUTTON", DWORD(BS_PUSHBUTTON | BS_NOTIFY) | tab, 0};
        case ControlKind::Display:
            return {"EDIT",
                    DWORD(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN) | WS_HSCROLL | WS_VSCROLL | tab,
                    WS_EX_CLIENTEDGE};
        case ControlKind::Frame:
            // It contains the editor: its children are drawn by themselves.
            return {"BUTTON", DWORD(BS_GROUPBOX) | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case ControlKind::Container:
            // The container's class comes from the caller; WS_EX_CONTROLPARENT lets dialog
            // navigation reach its children.
            return {containerClass, 0, WS_EX_CONTROLPARENT};
        case ControlKind::ListBox:
            // Picking only: nothing can be typed into the list.
            return {"COMBOBOX", DWORD(CBS_DROPDOWNLIST) | WS_VSCROLL | tab, 0};
    }
    // Reached only for a kind value the switch does not name.
    return {"STATIC", 0, 0};
}

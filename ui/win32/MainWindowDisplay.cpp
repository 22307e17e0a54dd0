// The display: the run's text shown as it comes, in pieces, with the user's place kept.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

#include "ui/win32/MainWindow.h"
#include "ui/win32/WindowHelpers.h"

namespace {

const char kNewLine[] = "\r\n";

// A text no longer than this is set whole.
constexpr std::size_t kShortDisplayText = std::size_t{32} << 10;
// The lines the display takes before it leaves lines out (the saved log keeps every
// line). Wine's walks over all lines cost some 48 ms a change here, which with the
// smallest piece and the repaint keeps the window answering within about 80 ms.
constexpr LRESULT kDisplayLineCapacity = 320000;

// Where the user is in the display: an append moves the caret to the end and the
// display with it, so this is put back afterwards.
struct DisplayPlace {
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    LRESULT firstLine = 0;
    int across = 0;  // horizontal scroll position, in pixels
};

DisplayPlace PlaceOf(HWND display) {
    DisplayPlace place;
    SendMessageA(display, EM_GETSEL, reinterpret_cast<WPARAM>(&place.selectionStart),
                 reinterpret_cast<LPARAM>(&place.selectionEnd));
    place.firstLine = SendMessageA(display, EM_GETFIRSTVISIBLELINE, 0, 0);
    place.across = GetScrollPos(display, SB_HORZ);
    return place;
}

// The display font's character width and line height, in pixels.
struct DisplayFont {
    int charWidth = 0;
    int lineHeight = 0;
};

DisplayFont FontOfDisplay(HWND display) {
    DisplayFont font;
    if (HDC dc = GetDC(display)) {
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(display, WM_GETFONT, 0, 0)));
        TEXTMETRICA metrics = {};
        if (GetTextMetricsA(dc, &metrics)) font = {metrics.tmAveCharWidth, metrics.tmHeight};
        SelectObject(dc, old);
        ReleaseDC(display, dc);
    }
    return font;
}

void ReturnTo(HWND display, const DisplayPlace& place, int charWidth) {
    SendMessageA(display, EM_SETSEL, WPARAM(place.selectionStart), LPARAM(place.selectionEnd));
    const DisplayPlace now = PlaceOf(display);
    const int across = charWidth > 0 ? (place.across - now.across) / charWidth : 0;
    SendMessageA(display, EM_LINESCROLL, WPARAM(across), LPARAM(place.firstLine - now.firstLine));
}

// True when the lines shown reach the line at index line (or the font is unknown).
bool ShowsLine(HWND display, const DisplayPlace& place, LRESULT line, const DisplayFont& font) {
    RECT client = {};
    GetClientRect(display, &client);
    if (font.lineHeight <= 0) return true;
    return place.firstLine + (client.bottom - client.top) / font.lineHeight + 1 >= line;
}

// Appends text at the display's end and puts the user's place back. A visible edit
// control (Wine's) scrolls and repaints on every change, some 20-30 ms each time
// whatever the text's length: it is hidden meanwhile, as WM_SETREDRAW does on Windows,
// and drawn once afterwards: only its scroll bars when the user looks above the end.
// False when the control took none of it (out of memory).
bool AppendAtEnd(HWND display, const std::wstring& text, const DisplayFont& font) {
    const DisplayPlace place = PlaceOf(display);
    const LRESULT lastLine = SendMessageW(display, EM_GETLINECOUNT, 0, 0) - 1;
    const LONG_PTR style = GetWindowLongPtrW(display, GWL_STYLE);
    SetWindowLongPtrW(display, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
    // Beyond the end: the edit control takes its own length.
    SendMessageA(display, EM_SETSEL, WPARAM(INT_MAX), LPARAM(INT_MAX));
    const int lengthBefore = GetWindowTextLengthW(display);
    SendMessageW(display, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    const bool taken = text.empty() || GetWindowTextLengthW(display) != lengthBefore;
    ReturnTo(display, place, font.charWidth);
    SetWindowLongPtrW(display, GWL_STYLE, style);
    if (ShowsLine(display, place, lastLine, font)) {
        RedrawWindow(display, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    } else if (HRGN nothing = CreateRectRgn(0, 0, 0, 0)) {
        RedrawWindow(display, nullptr, nothing, RDW_INVALIDATE | RDW_FRAME);
        DeleteObject(nothing);
    }
    return taken;
}

// The longest run of whole lines from at, no longer than most (a piece holding no
// line break is taken whole): never half a CR LF.
std::size_t WholeLinesFrom(const std::string& text, std::size_t at, std::size_t most) {
    std::size_t take = std::min(most, text.size() - at);
    if (at + take < text.size()) {
        const std::size_t lineEnd = text.rfind('\n', at + take - 1);
        if (lineEnd != std::string::npos && lineEnd >= at) take = lineEnd + 1 - at;
    }
    return take;
}

double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

std::size_t LineBreaks(std::string::const_iterator from, std::string::const_iterator to) {
    return std::size_t(std::count(from, to, '\n'));
}

bool FitsIn(HWND display, std::size_t addedLines) {
    const LRESULT lines = SendMessageW(display, EM_GETLINECOUNT, 0, 0);
    return lines >= 0 && lines <= kDisplayLineCapacity && addedLines <= std::size_t(kDisplayLineCapacity - lines);
}

}  // namespace

std::string MainWindow::GetDisplayText() { return ShownText(WindowTextWide(Control(ControlId::txtData))); }

void MainWindow::SetDisplayText(const std::string& text) {
    HWND display = Control(ControlId::txtData);
    const std::string shown = DisplayableText(text);
    if (running_) runDisplayBegun_ = true;
    // Setting a long text whole keeps the edit control busy for seconds (a hundred
    // thousand lines under Wine); a text that only grows is appended instead. A
    // shorter text cannot only grow, and the display is not read for it.
    const int length = GetWindowTextLengthA(display);
    if (length > 0 && shown.size() >= std::size_t(length)) {
        const std::string current = GetDisplayText();
        if (shown.compare(0, current.size(), current) == 0) {
            AppendToDisplay(shown.substr(current.size()));
            return;
        }
    }
    if (shown.size() <= kShortDisplayText) {
        SetWindowTextW(display, ShownWide(shown).c_str());
        return;
    }
    SetWindowTextW(display, L"");
    AppendToDisplay(shown);
}

void MainWindow::AppendToDisplay(const std::string& added) {
    HWND display = Control(ControlId::txtData);
    // A display past its capacity, or one the edit control refused, counts the
    // lines left out; the run's end says how many (ShowLinesLeftOut).
    const std::size_t addedLines = LineBreaks(added.begin(), added.end());
    if (displayFull_ || !FitsIn(display, addedLines)) {
        displayFull_ = true;
        linesLeftOut_ += addedLines;
        return;
    }
    const DisplayFont font = FontOfDisplay(display);
    for (std::size_t at = 0; at < added.size();) {
        const std::size_t take = WholeLinesFrom(added, at, displayPieces_.Next());
        const double began = NowMs();
        if (!AppendAtEnd(display, ShownWide(added.substr(at, take)), font)) {
            displayFull_ = true;
            linesLeftOut_ += LineBreaks(added.begin() + std::ptrdiff_t(at), added.end());
            return;
        }
        at += take;
        displayPieces_.Took(take, NowMs() - began);
        if (running_) RunWaitingEvents();
    }
}

void MainWindow::ShowLinesLeftOut() {
    displayFull_ = false;
    if (linesLeftOut_ == 0) return;
    const std::string note = std::string(kNewLine) + "NOTE: " + std::to_string(linesLeftOut_) +
                             " lines did not fit into this display; the saved log holds every line.";
    linesLeftOut_ = 0;
    HWND display = Control(ControlId::txtData);
    AppendAtEnd(display, ShownWide(note), FontOfDisplay(display));
}

void MainWindow::ShowDisplayEnd() {
    HWND display = Control(ControlId::txtData);
    const LPARAM end = GetWindowTextLengthA(display);
    SendMessageA(display, EM_SETSEL, WPARAM(end), end);
    SendMessageA(display, EM_SCROLLCARET, 0, 0);
}

// The real frmMain under Wine, checked as a user would see it: start-up, fonts,
// control states and colours on screen, and whole conversions through the convert
// button with the real message boxes answered.
//   window_tests.exe [--shots FOLDER] [--haldrim PATH\Haldrim.exe] [GoogleTest options]
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "HaldrimVersion.h"
#include "tests/win32/RunningHaldrim.h"
#include "tests/win32/WindowFixture.h"
#include "tools/IsxBuilder.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/resource.h"

namespace {

// "txtLoad=on txtSave=off ...": the enabled state of every fixed control.
std::string EnabledStates(const MainWindow& window) {
    return EnabledStates(window.Handle());
}

COLORREF Sys(int index) { return GetSysColor(index); }

// frmMain with an eye inside PumpEvents: the engine pumps in the middle of a
// run, so this is where the locked window is seen.
class ObservedWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    struct Seen {
        std::string states;
        Colours display;
        Colours romPath;
    };
    std::vector<Seen> seenInPumps;
    // Runs before the pump with the pump's number (the scan pumps as 0 and 1,
    // the run after its report as 2 and after "Complete." as 3).
    std::function<void(std::size_t)> beforePump;

    void PumpEvents() override {
        seenInPumps.push_back({EnabledStates(*this), AskColours(Control(ControlId::txtData)),
                               AskColours(Control(ControlId::txtSave))});
        if (beforePump) beforePump(seenInPumps.size() - 1);
        MainWindow::PumpEvents();
    }
};

class WindowTest : public WindowFixture<ObservedWindow> {
protected:
    // Clicks convert and runs the window until every expected box was answered;
    // the click's handler has returned once the pump is back at this level.
    std::vector<std::string> Convert(const std::vector<ExpectedBox>& boxes, BoxAnswerer::Check check = nullptr) {
        BoxAnswerer answerer(window_->Handle(), boxes, std::move(check));
        PostMessageA(Ctl(ControlId::cmdConvert), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return answerer.Done(); })) << "the boxes were not all answered in time";
        PumpWaiting();
        return answerer.Problems();
    }

    // Types the ISX path, opens the ROM row as choosing the ISX would, types the ROM path.
    void TypePaths(const std::string& isx, const std::string& rom) {
        Type(ControlId::txtLoad, isx);
        window_->EnableConversionInputs();
        Type(ControlId::txtSave, rom);
    }

    // Waits until the display is drawn, then saves the window as the user sees it.
    void Screenshot(const char* name) {
        PumpUntil([&] { return CaptureClient(Ctl(ControlId::txtData)).Dominant() == AskColours(Ctl(ControlId::txtData)).back; });
        EXPECT_TRUE(SaveShot(window_->Handle(), name)) << name;
    }
};

// Ends at a record type the scanner does not know.
std::string FailingIsx() { return IsxBuilder().Data(0x07000000, {9, 8, 7}).Byte(0x42).Text(); }

const ExpectedBox kScanComplete = {"Scan complete", "ISX file scan complete.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};

}  // namespace

TEST_F(WindowTest, StartUpShowsCaptionBannerAndTexts) {
    const std::string version = HALDRIM_VERSION_TEXT;
    ASSERT_EQ(version, "1.00");
    EXPECT_EQ(TextOf(window_->Handle()), "Dronak HALDRIM v1.00");
    EXPECT_EQ(window_->GetDisplayText(),
              "         *******************************         \r\n"
              "         * D r o n a k   H A L D R I M *         \r\n"
              "         *******************************         \r\n"
              "             Dronak  HALDRIM  v 1.00             \r\n"
              "            (C) 2026 Dronak Software             \r\n"
              "        Written by the Haldrim developers        \r\n"
              "              All rights reserved.               ");
    EXPECT_EQ(TextOf(Ctl(ControlId::cmdConvert)), "CONVERT ISX TO VIRTUAL BOY ROM");
    EXPECT_EQ(TextOf(Ctl(ControlId::fraHeader)), "Virtual Boy Header Information:");
    EXPECT_EQ(TextOf(Ctl(ControlId::lblLoad)), "ISX:");
    EXPECT_EQ(TextOf(Ctl(ControlId::lblSave)), "ROM:");
    EXPECT_EQ(TextOf(Ctl(ControlId::cmdLoad)), "Load ISX File...");
    EXPECT_EQ(TextOf(Ctl(ControlId::cmdSave)), "Save ROM As...");
    EXPECT_EQ(TextOf(Ctl(ControlId::cmdLog)), "Save Log As...");
    // The ISX path starts as the program's folder; nothing else is chosen.
    EXPECT_EQ(TextOf(Ctl(ControlId::txtLoad)), ProgramFolder());
    EXPECT_EQ(window_->State().isxPath, ProgramFolder());
    EXPECT_EQ(TextOf(Ctl(ControlId::txtSave)), "");
    EXPECT_EQ(window_->State().romPath, "");
    EXPECT_EQ(window_->State().logPath, "");
    EXPECT_EQ(window_->State().systemName, "Virtual Boy");
    EXPECT_EQ(window_->State().romExtension, "VB");
}

TEST_F(WindowTest, ControlsSitWhereDesignedInTabOrder) {
    RECT client;
    GetClientRect(window_->Handle(), &client);
    // The window opens 32 pixels wider than designed, laid out for that width; the
    // frame is as tall as the editor needs (EditorLayoutTest.cpp checks the editor).
    EXPECT_EQ(client.right, 431);
    EXPECT_EQ(client.bottom, 304);
    const int frame = window_->EditorLayout().bottom + 24;

    struct Place { ControlId id; int x, y, width, height; };
    const Place places[] = {
        {ControlId::txtLoad, 40, 8, 281, 19},     {ControlId::cmdLoad, 328, 8, 97, 17},
        {ControlId::txtSave, 40, 32, 281, 19},    {ControlId::cmdSave, 328, 32, 97, 17},
        {ControlId::cmdConvert, 8, 56, 313, 17},  {ControlId::cmdLog, 328, 56, 97, 17},
        {ControlId::fraHeader, 8, 80, 417, frame}, {ControlId::txtData, 8, 88 + frame, 417, 209 - frame},
        {ControlId::lblLoad, 8, 10, -1, -1},      {ControlId::lblSave, 8, 34, -1, -1},
    };
    for (const Place& p : places) {
        HWND control = Ctl(p.id);
        ASSERT_TRUE(control) << int(p.id);
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, p.x) << int(p.id);
        EXPECT_EQ(r.top, p.y) << int(p.id);
        if (p.width >= 0) {
            EXPECT_EQ(r.right - r.left, p.width) << int(p.id);
            EXPECT_EQ(r.bottom - r.top, p.height) << int(p.id);
        } else {
            // Labels size themselves to their caption in their font.
            HDC dc = GetDC(control);
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
            const std::string caption = TextOf(control);
            SIZE extent;
            GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &extent);
            TEXTMETRICA metrics;
            GetTextMetricsA(dc, &metrics);
            ReleaseDC(control, dc);
            EXPECT_EQ(r.right - r.left, extent.cx) << caption;
            EXPECT_EQ(r.bottom - r.top, metrics.tmHeight) << caption;
        }
    }
    EXPECT_EQ(GetParent(Ctl(ControlId::picHeader)), Ctl(ControlId::fraHeader));
    EXPECT_EQ(GetWindowLongA(Ctl(ControlId::picHeader), GWL_STYLE) & (WS_BORDER | WS_DLGFRAME), 0);

    // Tab order 0 to 10 is the order of the children.
    const ControlId order[] = {ControlId::cmdLoad, ControlId::txtSave, ControlId::cmdSave, ControlId::cmdConvert,
                               ControlId::cmdLog,  ControlId::txtLoad, ControlId::lblLoad, ControlId::lblSave,
                               ControlId::txtData, ControlId::fraHeader};
    std::vector<HWND> children;
    for (HWND c = GetWindow(window_->Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    ASSERT_EQ(children.size(), std::size(order));
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i], Ctl(order[i])) << "tab position " << i;
        const bool labelOrFrame = order[i] == ControlId::lblLoad || order[i] == ControlId::lblSave ||
                                  order[i] == ControlId::fraHeader;
        EXPECT_EQ((GetWindowLongA(children[i], GWL_STYLE) & WS_TABSTOP) != 0, !labelOrFrame) << i;
    }
    EXPECT_EQ(GetFocus(), Ctl(ControlId::cmdLoad));
    // Tab from the focus goes to the next usable control: only the ISX row is usable.
    EXPECT_EQ(GetNextDlgTabItem(window_->Handle(), Ctl(ControlId::cmdLoad), FALSE), Ctl(ControlId::txtLoad));

    // Centred on the work area, sizable, with its own icon.
    RECT outer, work;
    GetWindowRect(window_->Handle(), &outer);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);
    EXPECT_TRUE(GetWindowLongA(window_->Handle(), GWL_STYLE) & WS_THICKFRAME);
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(window_->Handle(), GCLP_HICON));
    ASSERT_TRUE(icon);
    EXPECT_NE(icon, LoadIconA(nullptr, IDI_APPLICATION));
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(WindowTest, IsxLabelCarriesTheToolTip) {
    // The tool tip window is a popup of the window's thread with no caption.
    HWND tip = nullptr;
    for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w;
         w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
        if (GetWindow(w, GW_OWNER) == window_->Handle()) tip = w;
    ASSERT_TRUE(tip);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = window_->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Ctl(ControlId::lblLoad));
    tool.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "?");
}

TEST_F(WindowTest, FontsAsSelected) {
    auto metricsOf = [](HWND control, std::string& face, TEXTMETRICA& metrics) {
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
        char name[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof name, name);
        face = name;
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
    };
    std::string face;
    TEXTMETRICA metrics;
    metricsOf(Ctl(ControlId::txtData), face, metrics);
    EXPECT_EQ(face, "Fixedsys");
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit set means variable pitch";
    EXPECT_EQ(metrics.tmAveCharWidth, 8);
    EXPECT_EQ(metrics.tmMaxCharWidth, 8);

    metricsOf(Ctl(ControlId::cmdConvert), face, metrics);
    EXPECT_EQ(face, "MS Sans Serif");
    EXPECT_GE(metrics.tmWeight, FW_BOLD);
    LOGFONTA convert = {};
    GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(Ctl(ControlId::cmdConvert), WM_GETFONT, 0, 0)), sizeof convert,
               &convert);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(convert.lfHeight, -MulDiv(825, GetDeviceCaps(screen, LOGPIXELSY), 7200));  // 8.25 point
    ReleaseDC(nullptr, screen);

    auto gui = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (ControlId id : {ControlId::lblLoad, ControlId::txtLoad, ControlId::cmdLoad, ControlId::lblSave,
                         ControlId::txtSave, ControlId::cmdSave, ControlId::cmdLog, ControlId::fraHeader})
        EXPECT_EQ(WPARAM(SendMessageA(Ctl(id), WM_GETFONT, 0, 0)), gui) << int(id);
}

TEST_F(WindowTest, StartUpStatesAndColoursOnScreen) {
    EXPECT_EQ(EnabledStates(*window_), StatesWhere({"lblLoad", "txtLoad", "cmdLoad"}));

    // The colour messages, as the controls ask them.
    struct Case { ControlId id; int back, text; };
    const Case cases[] = {
        {ControlId::txtLoad, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {ControlId::txtSave, COLOR_BTNFACE, COLOR_GRAYTEXT},
        {ControlId::txtData, COLOR_BTNFACE, COLOR_GRAYTEXT},
    };
    for (const Case& c : cases) {
        const Colours got = AskColours(Ctl(c.id));
        EXPECT_EQ(got.back, Sys(c.back)) << int(c.id);
        EXPECT_EQ(got.brush, Sys(c.back)) << int(c.id);
        EXPECT_EQ(got.text, Sys(c.text)) << int(c.id);
    }

    // And on the screen: the background most pixels show, and text in its colour.
    Screenshot("window-startup.png");
    for (const Case& c : cases) {
        Capture shown;
        PumpUntil([&] { return (shown = CaptureClient(Ctl(c.id))).Dominant() == Sys(c.back); });
        EXPECT_EQ(shown.Dominant(), Sys(c.back)) << int(c.id);
        if (c.id != ControlId::txtSave) {
            EXPECT_GT(shown.Count(Sys(c.text)), 50u) << int(c.id);
        }
    }
    EXPECT_EQ(CaptureClient(Ctl(ControlId::txtSave)).Count(Sys(COLOR_BTNFACE)),
              CaptureClient(Ctl(ControlId::txtSave)).pixels.size());
}

TEST_F(WindowTest, DisplayTakesLongTextsWholeAndShowsNulAsBlank) {
    std::string longText;
    for (int i = 0; longText.size() < 300000; ++i) longText += "BIN: ADDR:07000000 BYTS:00000010 line " + std::to_string(i) + "\r\n";
    longText += "last line";
    window_->SetDisplayText(longText);
    EXPECT_EQ(window_->GetDisplayText(), longText);

    window_->SetDisplayText(std::string("HDR: Iname\0\0\0\r\nafter", 20));
    EXPECT_EQ(window_->GetDisplayText(), "HDR: Iname   \r\nafter");
}

// A text that only grows is appended: the same text, and the user stays where
// they were (selection, first line shown, scrolled across).
TEST_F(WindowTest, DisplayGrowsWithoutMovingTheUsersPlace) {
    std::string text = "first line";
    for (int i = 0; i < 3000; ++i) text += "\r\nBIN: ADDR:07000000 BYTS:00000010 a line wider than the display " + std::to_string(i);
    window_->SetDisplayText(text);
    HWND display = Ctl(ControlId::txtData);
    SendMessageA(display, EM_SETSEL, 40, 45);
    SendMessageA(display, EM_LINESCROLL, 7, 1200 - SendMessageA(display, EM_GETFIRSTVISIBLELINE, 0, 0));
    const LRESULT firstLine = SendMessageA(display, EM_GETFIRSTVISIBLELINE, 0, 0);
    const int across = GetScrollPos(display, SB_HORZ);
    ASSERT_EQ(firstLine, 1200);
    ASSERT_GT(across, 0);

    // Far more than one piece, and a last line longer than any before it.
    std::string more;
    for (int i = 0; i < 20000; ++i) more += "\r\nBIN: ADDR:07000010 BYTS:00000004 more " + std::to_string(i);
    more += "\r\nGenerating ROM file: " + std::string(300, 'x');
    window_->SetDisplayText(text + more);
    EXPECT_TRUE(window_->GetDisplayText() == text + more) << "the display text differs";
    DWORD start = 0, end = 0;
    SendMessageA(display, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 40u);
    EXPECT_EQ(end, 45u);
    EXPECT_EQ(SendMessageA(display, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
    EXPECT_EQ(GetScrollPos(display, SB_HORZ), across);

    // Anything else replaces the text, as before.
    window_->SetDisplayText("something else");
    EXPECT_EQ(window_->GetDisplayText(), "something else");
}

TEST_F(WindowTest, ConversionThatEndsWell) {
    TempFolder dir;
    WriteBytes(dir / "game.isx", GoodIsx());
    Type(ControlId::txtLoad, dir / "game.isx");
    EXPECT_EQ(window_->State().isxPath, dir / "game.isx");
    window_->EnableConversionInputs();  // as the ISX choice does
    Type(ControlId::txtSave, dir / "game.VB");
    EXPECT_EQ(window_->State().romPath, dir / "game.VB");

    std::string statesAtBox;
    Colours displayAtBox = {};
    auto check = [&](const ExpectedBox&, std::vector<std::string>&) {
        statesAtBox = EnabledStates(*window_);
        displayAtBox = AskColours(Ctl(ControlId::txtData));
    };
    const std::vector<std::string> problems = Convert({kScanComplete}, check);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    // Locked at every pump of the run: only the display, in window colours.
    ASSERT_GE(window_->seenInPumps.size(), 3u);
    for (const auto& seen : window_->seenInPumps) {
        EXPECT_EQ(seen.states, StatesWhere({"txtData"}));
        EXPECT_EQ(seen.display.back, Sys(COLOR_WINDOW));
        EXPECT_EQ(seen.display.text, Sys(COLOR_WINDOWTEXT));
        EXPECT_EQ(seen.romPath.back, Sys(COLOR_BTNFACE));
    }
    // Unlocked before "Scan complete" showed.
    EXPECT_EQ(statesAtBox, StatesWhere(kEverything));
    EXPECT_EQ(displayAtBox.back, Sys(COLOR_WINDOW));

    const std::string rom = ReadBytes(dir / "game.VB");
    ASSERT_EQ(rom.size(), 0x80000u);
    EXPECT_EQ(uint8_t(rom[0]), 0x01);
    EXPECT_EQ(uint8_t(rom[0x11F]), uint8_t(0x11F * 5 + 1));
    EXPECT_EQ(uint8_t(rom[0x120]), 0xFF);
    EXPECT_EQ(rom.substr(0x200, 2), "\xAA\xBB");
    EXPECT_EQ(rom.substr(0x10000, 4), std::string("\x01\x02\x03\x04", 4));
    // The editor's fields as they start.
    EXPECT_EQ(rom.substr(0x7FDE0, 32), std::string("CONVERTED BY HALDRIM\0\0\0\0\0VBVISX\0", 32));

    const std::vector<std::string> shown = Lines(window_->GetDisplayText());
    const std::vector<std::string> expected = {
        "Scanning ISX File: " + (dir / "game.isx"),
        "HDR: Iwindow test" + std::string(20, ' '),  // the NUL padding as blanks
        "BIN: ADDR:07000000 BYTS:00000120",
        "BIN: ADDR:07000200 BYTS:00000002",
        "BIN: ADDR:07010000 BYTS:00000004",
        "SYM: Symbol section detected, ending ISX file scan",
        "EOF: End of file detected, ending ISX file scan",
        "Lowest data address: 07000000",
        "Highest data address: 07010004",
        "Lowest header address: FFFFFFFF",
        "Highest header address: 00000000",
        "Calculated ROM size: 512KB",
        "Generating ROM file: " + (dir / "game.VB"),
        "Complete.",
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window_->LastLog().substr(window_->LastLog().size() - 11), "\r\nComplete.");

    // Ready again: everything usable, text boxes in window colours.
    EXPECT_EQ(EnabledStates(*window_), StatesWhere(kEverything));
    for (ControlId id : {ControlId::txtLoad, ControlId::txtSave, ControlId::txtData})
        EXPECT_EQ(AskColours(Ctl(id)).back, Sys(COLOR_WINDOW));
    Screenshot("window-after-conversion.png");
}

TEST_F(WindowTest, TypingAPathCopiesItAndEnablesNothing) {
    const std::string before = EnabledStates(*window_);
    Type(ControlId::txtLoad, "C:\\games\\typed.isx");
    EXPECT_EQ(window_->State().isxPath, "C:\\games\\typed.isx");
    EXPECT_EQ(window_->State().romPath, "");
    EXPECT_EQ(EnabledStates(*window_), before);
}

TEST_F(WindowTest, DisplayTakesTypingWhileARunPumpsButTheLogDoesNot) {
    TempFolder dir;
    WriteBytes(dir / "game.isx", GoodIsx());
    TypePaths(dir / "game.isx", dir / "game.VB");
    // Keys the user typed wait in the queue; the run's pump lets them in.
    window_->beforePump = [this](std::size_t pump) {
        if (pump != 2) return;
        HWND display = Ctl(ControlId::txtData);
        const int end = GetWindowTextLengthA(display);
        SendMessageA(display, EM_SETSEL, WPARAM(end), LPARAM(end));
        for (char c : std::string("\rtyped by the user")) PostMessageA(display, WM_CHAR, WPARAM(c), 1);
    };
    const std::vector<std::string> problems = Convert({kScanComplete});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    const std::vector<std::string> shown = Lines(window_->GetDisplayText());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 3], "Generating ROM file: " + (dir / "game.VB"));
    EXPECT_EQ(shown[shown.size() - 2], "typed by the user");
    EXPECT_EQ(shown.back(), "Complete.");
    EXPECT_EQ(window_->LastLog().find("typed"), std::string::npos);
}

TEST_F(WindowTest, ClosingDuringARunClosesAfterIt) {
    TempFolder dir;
    WriteBytes(dir / "game.isx", GoodIsx());
    TypePaths(dir / "game.isx", dir / "game.VB");
    const HWND hwnd = window_->Handle();
    window_->beforePump = [hwnd](std::size_t pump) {
        if (pump == 0) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    };
    const std::vector<std::string> problems = Convert({kScanComplete});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(ReadBytes(dir / "game.VB").size(), 0x80000u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window_->Handle(), nullptr);
}

// After a scan that did not end well the window asks before it saves the ROM: Yes
// writes it with a note, No keeps an earlier file as it was. Either way the run
// reports its bounds and ends unlocked.
struct FailedScanCase {
    const char* name;
    int answer;  // IDYES or IDNO
};

class FailedScanTest : public WindowTest, public ::testing::WithParamInterface<FailedScanCase> {};

TEST_P(FailedScanTest, TheAnswerDecidesWhetherTheRomIsWritten) {
    const bool save = GetParam().answer == IDYES;
    TempFolder dir;
    WriteBytes(dir / "bad.isx", FailingIsx());
    if (!save) WriteBytes(dir / "bad.VB", "an earlier ROM");
    TypePaths(dir / "bad.isx", dir / "bad.VB");

    const ExpectedBox saveRom = {"Save ROM?",
                                 "An error occurred during ISX file scan.\r\n\r\nDo you wish to continue saving the ROM?",
                                 {}, IDI_QUESTION, {IDYES, IDNO}, IDYES, GetParam().answer};
    const ExpectedBox cancelled = {"Operation Cancelled", "ROM save cancelled.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};
    std::vector<ExpectedBox> boxes = {saveRom};
    if (!save) boxes.push_back(cancelled);
    boxes.push_back(kScanComplete);
    const std::vector<std::string> problems = Convert(boxes);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    if (save)
        EXPECT_EQ(ReadBytes(dir / "bad.VB").substr(0, 4), "\x09\x08\x07\xFF");
    else
        EXPECT_EQ(ReadBytes(dir / "bad.VB"), "an earlier ROM");
    std::vector<std::string> expected = {
        "Scanning ISX File: " + (dir / "bad.isx"),
        "BIN: ADDR:07000000 BYTS:00000003",
        "ERR: Unknown Partition Information (42). ISX file scan terminated.",
        "EOF: End of file detected, ending ISX file scan",
        "Lowest data address: 07000000",
        "Highest data address: 07000003",
        "Lowest header address: FFFFFFFF",
        "Highest header address: 00000000",
        "Calculated ROM size: 512KB",
        "Generating ROM file: " + (dir / "bad.VB"),
        "NOTE: An error occurred during ISX file scan. ROM contents may not be correct.",
        "Complete.",
    };
    if (!save) expected.insert(expected.begin() + 4, "ROM save cancelled.");
    EXPECT_EQ(Lines(window_->GetDisplayText()), expected);
    EXPECT_EQ(EnabledStates(*window_), StatesWhere(kEverything));
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedScanTest,
                         ::testing::Values(FailedScanCase{"Yes", IDYES}, FailedScanCase{"No", IDNO}),
                         [](const ::testing::TestParamInfo<FailedScanCase>& info) { return info.param.name; });

TEST_F(WindowTest, RunTimeErrorShowsTheCauseAndUnlocks) {
    struct Case {
        const char* name;
        std::string romName;  // in the test's folder, or as it stands when inFolder is false
        bool inFolder;
        bool readOnlyEarlier;
        const char* cause;
    };
    const Case cases[] = {
        {"read-only ROM", "locked.VB", true, true, "read-only"},
        {"missing folder", "no such folder\\game.VB", true, false, "cannot create"},
        {"a single space", " ", false, false, "no file name given"},
        {"blanks and dots only", ". .", true, false, "no file name given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteBytes(dir / "game.isx", GoodIsx());
        const std::string rom = c.inFolder ? dir / c.romName : c.romName;
        if (c.readOnlyEarlier) {
            WriteBytes(rom, "kept");
            SetFileAttributesA(rom.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        TypePaths(dir / "game.isx", rom);

        std::string statesAtBox;
        const ExpectedBox error = {"Conversion failed", "", {rom, c.cause}, IDI_HAND, {IDOK}, IDOK, IDOK};
        const std::vector<std::string> problems =
            Convert({error}, [&](const ExpectedBox&, std::vector<std::string>&) { statesAtBox = EnabledStates(*window_); });
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(statesAtBox, StatesWhere(kEverything));
        EXPECT_EQ(EnabledStates(*window_), StatesWhere(kEverything));
        EXPECT_EQ(AskColours(Ctl(ControlId::txtSave)).back, Sys(COLOR_WINDOW));

        const std::string last = Lines(window_->GetDisplayText()).back();
        EXPECT_EQ(last.rfind("ERROR: ", 0), 0u) << last;
        EXPECT_NE(last.find(rom), std::string::npos) << last;
        if (c.readOnlyEarlier) {
            EXPECT_EQ(ReadBytes(rom), "kept");
        } else {
            EXPECT_FALSE(FileExists(rom));
        }
        // No "Scan complete" box follows an error.
        EXPECT_FALSE(FindThreadWindow(GetCurrentThreadId(), "#32770", "Scan complete"));
        SetFileAttributesA(rom.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A run that fails in its scan shows what it read above the ERROR line, which is
// in view; a run refused before its scan shows its ERROR line alone, not below the
// last run's display.
TEST_F(WindowTest, TheErrorLineOfARunIsInViewAndFollowsOnlyThatRun) {
    TempFolder dir;
    IsxBuilder isx;
    isx.FileHeader("many then bad");
    for (uint32_t i = 0; i < 300; ++i) isx.Data(0x07000000 + 4 * i, {1, 2, 3, 4});
    WriteBytes(dir / "bad.isx", isx.DataWithLength(0x07001000, 0x02000000, {}).Text());
    WriteBytes(dir / "game.isx", GoodIsx());
    HWND display = Ctl(ControlId::txtData);
    const auto lastLineInView = [&] {
        RECT inside;
        GetClientRect(display, &inside);
        const LRESULT last = SendMessageA(display, EM_GETLINECOUNT, 0, 0) - 1;
        const LRESULT first = SendMessageA(display, EM_GETFIRSTVISIBLELINE, 0, 0);
        TEXTMETRICA metrics = {};
        HDC dc = GetDC(display);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(display, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(display, dc);
        const LRESULT shown = metrics.tmHeight > 0 ? (inside.bottom - inside.top) / metrics.tmHeight : 1;
        return last >= first && last < first + std::max<LRESULT>(shown, 1);
    };

    // The first run stops in its scan at a record that cannot be.
    TypePaths(dir / "bad.isx", dir / "bad.VB");
    const ExpectedBox impossible = {"Conversion failed", "", {"impossible"}, IDI_HAND, {IDOK}, IDOK, IDOK};
    std::vector<std::string> problems = Convert({impossible});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    std::vector<std::string> shown = Lines(window_->GetDisplayText());
    ASSERT_EQ(shown.size(), 304u);
    EXPECT_EQ(shown[0], "Scanning ISX File: " + (dir / "bad.isx"));
    EXPECT_EQ(shown[2], "BIN: ADDR:07000000 BYTS:00000004");
    EXPECT_EQ(shown[301], "BIN: ADDR:070004AC BYTS:00000004");
    EXPECT_EQ(shown[302], "BIN: ADDR:07001000 BYTS:02000000");
    EXPECT_EQ(shown[303].rfind("ERROR: ", 0), 0u) << shown[303];
    // The saved log holds the same lines, with their data.
    const std::vector<std::string> logged = Lines(window_->LastLog());
    ASSERT_EQ(logged.size(), shown.size());
    EXPECT_EQ(logged[301], shown[301] + " DATA:01020304");
    EXPECT_TRUE(lastLineInView());

    // The next run is refused before its scan: the ROM path is the ISX path.
    Type(ControlId::txtLoad, dir / "game.isx");
    Type(ControlId::txtSave, dir / "game.isx");
    const ExpectedBox refused = {"Conversion failed", "", {"it is the ISX file being converted"}, IDI_HAND, {IDOK},
                                 IDOK, IDOK};
    problems = Convert({refused});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    shown = Lines(window_->GetDisplayText());
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].rfind("ERROR: ", 0), 0u) << shown[0];
    EXPECT_TRUE(lastLineInView());

    // A run that stops at a write error after its scan: the records above, the line in view.
    WriteBytes(dir / "locked.VB", "kept");
    SetFileAttributesA((dir / "locked.VB").c_str(), FILE_ATTRIBUTE_READONLY);
    Type(ControlId::txtSave, dir / "locked.VB");
    const ExpectedBox locked = {"Conversion failed", "", {"read-only"}, IDI_HAND, {IDOK}, IDOK, IDOK};
    problems = Convert({locked});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    shown = Lines(window_->GetDisplayText());
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown[2], "BIN: ADDR:07000000 BYTS:00000120");
    EXPECT_EQ(shown.back().rfind("ERROR: ", 0), 0u) << shown.back();
    EXPECT_TRUE(lastLineInView());
    SetFileAttributesA((dir / "locked.VB").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The real Haldrim.exe: it carries its icon, title and version, starts, shows its
// window and ends with exit code 0 when the window is closed.
TEST(HaldrimExe, CarriesItsResourcesStartsAndCloses) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    HMODULE exe = LoadLibraryExA(Options().haldrimExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(exe);
    EXPECT_TRUE(FindResourceA(exe, MAKEINTRESOURCEA(IDI_HALDRIM), MAKEINTRESOURCEA(14)));  // RT_GROUP_ICON
    const ApplicationInfo info = ReadApplicationInfo(exe);
    EXPECT_EQ(info.title, "Dronak HALDRIM");
    EXPECT_EQ(info.version.major, 1);
    EXPECT_EQ(info.version.minor, 0);
    EXPECT_EQ(info.version.revision, 0);
    FreeLibrary(exe);

    RunningHaldrim haldrim;
    EXPECT_TRUE(haldrim.Window()) << "no window captioned " << kHaldrimCaption;
    EXPECT_EQ(haldrim.Close(), 0);
}

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

// The real Haldrim.exe driven from another program as a hostile user would drive
// it: real keys and mouse clicks through the window's own message loop, and
// messages sent from outside while a long run works.
//   haldrim_exe_tests.exe --haldrim PATH\Haldrim.exe [GoogleTest options]
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/FileDialogDriver.h"
#include "tests/win32/RunningHaldrim.h"
#include "tests/win32/WinTestSupport.h"
#include "tools/IsxBuilder.h"
#include "tools/IsxCorpus.h"
#include "ui/ControlTable.h"

namespace {

// Keys as the keyboard gives them: the held keys down, the key down and up, the
// held keys up.
void SendKeys(const std::vector<WORD>& held, WORD key) {
    auto keyInput = [](WORD vk, DWORD flags) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = WORD(MapVirtualKeyA(vk, 0));  // MAPVK_VK_TO_VSC
        i.ki.dwFlags = flags;
        return i;
    };
    std::vector<INPUT> input;
    for (WORD vk : held) input.push_back(keyInput(vk, 0));
    input.push_back(keyInput(key, 0));
    input.push_back(keyInput(key, KEYEVENTF_KEYUP));
    for (auto vk = held.rbegin(); vk != held.rend(); ++vk) input.push_back(keyInput(*vk, KEYEVENTF_KEYUP));
    ASSERT_EQ(SendInput(UINT(input.size()), input.data(), sizeof(INPUT)), input.size());
}

void PressChord(WORD modifier, WORD key) { SendKeys({modifier}, key); }

void PressKey(WORD key, bool shift = false) { SendKeys(shift ? std::vector<WORD>{VK_SHIFT} : std::vector<WORD>{}, key); }

// A left click inside the rectangle, each at another place than the last: two
// clicks on one spot would make a double click, which does not move the focus.
void ClickIn(const RECT& r) {
    static int clicks = 0;
    const int width = std::max<LONG>(1, r.right - r.left - 8);
    ASSERT_TRUE(SetCursorPos(r.left + 4 + (clicks++ * 16) % width, (r.top + r.bottom) / 2));
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
}

// A window converted once, with the focus where a click into the display puts it.
class HaldrimExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
        ASSERT_TRUE(haldrim_.Window()) << "no window captioned " << kHaldrimCaption;
        WriteBytes(dir_ / "ok.isx", GoodIsx());
        haldrim_.Load(dir_ / "ok.isx");
        haldrim_.Convert();
        ASSERT_TRUE(haldrim_.ToFront());
    }

    // A real click into the middle of a control; true once it has the focus.
    bool ClickInto(HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        ClickIn(r);
        return PumpUntil([&] { return haldrim_.Focus() == control; });
    }

    TempFolder dir_;
    RunningHaldrim haldrim_;
};

// The editor's members by the ids the window gives them.
HWND EditorMember(HWND window, ControlId base, int index) {
    HWND frame = GetDlgItem(window, int(ControlId::fraHeader));
    HWND picture = GetDlgItem(frame, int(ControlId::picHeader));
    return GetDlgItem(picture, int(base) + index);
}

std::string NameOf(HWND window, HWND control) {
    if (!control) return "nothing";
    const int id = GetDlgCtrlID(control);
    if (GetParent(control) == window) return "control " + std::to_string(id);
    return "editor member " + std::to_string(id);
}

const ControlId kButtons[] = {ControlId::cmdLoad, ControlId::cmdSave, ControlId::cmdConvert, ControlId::cmdLog};

// What each button opens first.
const char* OpenedBy(ControlId button) {
    switch (button) {
        case ControlId::cmdLoad: return "Load ISX File...";
        case ControlId::cmdSave: return "Save ROM File As...";
        case ControlId::cmdLog: return "Save Log File As...";
        default: return "Scan complete";
    }
}

// The buttons drawn as the default, by name: one, always.
std::vector<std::string> DrawnAsDefault(const RunningHaldrim& haldrim) {
    std::vector<std::string> drawn;
    for (ControlId id : kButtons)
        if ((GetWindowLongA(haldrim.Ctl(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            drawn.push_back(RowOf(id).name);
    return drawn;
}

// Enter, then the box or dialog that button opens, closed again with its OK or Cancel.
void EnterOpens(RunningHaldrim& haldrim, ControlId button) {
    SCOPED_TRACE(RowOf(button).name);
    PressKey(VK_RETURN);
    HWND opened = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (opened = FindThreadWindow(haldrim.Thread(), "#32770", OpenedBy(button))); }))
        << "Enter did not open " << OpenedBy(button);
    PostMessageA(opened, WM_COMMAND, button == ControlId::cmdConvert ? IDOK : IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(opened) && IsWindowEnabled(haldrim.Ctl(ControlId::cmdLoad)); }));
}

}  // namespace

// Right after start-up the focus is on "Load ISX File...", drawn as the default;
// Enter opens its dialog.
TEST(HaldrimExeKeys, EnterOnTheFocusedButtonFromStartUp) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    RunningHaldrim haldrim;
    ASSERT_TRUE(haldrim.Window());
    ASSERT_TRUE(haldrim.ToFront());
    ASSERT_TRUE(PumpUntil([&] { return haldrim.Focus() == haldrim.Ctl(ControlId::cmdLoad); }));
    EXPECT_TRUE(PumpUntil([&] { return DrawnAsDefault(haldrim) == std::vector<std::string>{"cmdLoad"}; }))
        << ::testing::PrintToString(DrawnAsDefault(haldrim));
    EnterOpens(haldrim, ControlId::cmdLoad);
    EXPECT_FALSE(haldrim.Exited());
}

// Wherever the focus is, Enter presses the one button drawn as the default: the
// focused button, else CONVERT from the path boxes and the header fields.
TEST_F(HaldrimExeTest, EnterPressesTheButtonDrawnAsTheDefault) {
    const HWND window = haldrim_.Window();
    // Where the last run left the focus, first.
    const std::vector<std::string> afterRun = DrawnAsDefault(haldrim_);
    ASSERT_EQ(afterRun.size(), 1u) << ::testing::PrintToString(afterRun);
    for (ControlId id : kButtons)
        if (afterRun[0] == RowOf(id).name) EnterOpens(haldrim_, id);

    struct Case { const char* name; HWND clicked; int tabs; ControlId pressed; };
    const Case cases[] = {
        {"the ROM path box", haldrim_.Ctl(ControlId::txtSave), 0, ControlId::cmdConvert},
        {"Tab to the ROM button", haldrim_.Ctl(ControlId::txtSave), 1, ControlId::cmdSave},
        {"Tab on to CONVERT", haldrim_.Ctl(ControlId::txtSave), 2, ControlId::cmdConvert},
        {"Tab on to the log button", haldrim_.Ctl(ControlId::txtSave), 3, ControlId::cmdLog},
        {"the ISX path box", haldrim_.Ctl(ControlId::txtLoad), 0, ControlId::cmdConvert},
        {"the title field", EditorMember(window, ControlId::txtBase, 1), 0, ControlId::cmdConvert},
        {"Tab from the game code to the version list", EditorMember(window, ControlId::txtBase, 3), 1,
         ControlId::cmdConvert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(haldrim_.ToFront());
        ASSERT_TRUE(ClickInto(c.clicked)) << NameOf(window, haldrim_.Focus());
        for (int i = 0; i < c.tabs; ++i) {
            const HWND from = haldrim_.Focus();
            PressKey(VK_TAB);
            ASSERT_TRUE(PumpUntil([&] { return haldrim_.Focus() != from; }));
        }
        // The look follows the focus once the key has been handled.
        const std::vector<std::string> expected = {RowOf(c.pressed).name};
        EXPECT_TRUE(PumpUntil([&] { return DrawnAsDefault(haldrim_) == expected; }))
            << ::testing::PrintToString(DrawnAsDefault(haldrim_));
        EnterOpens(haldrim_, c.pressed);
    }
    EXPECT_FALSE(haldrim_.Exited());
}

// Alt+F4 closes the window from the version list too (Wine's list keeps the
// system keys to itself).
TEST_F(HaldrimExeTest, AltF4ClosesTheWindowFromTheVersionList) {
    const HWND window = haldrim_.Window();
    const HWND list = EditorMember(window, ControlId::lstBase, 6);
    ASSERT_TRUE(ClickInto(EditorMember(window, ControlId::txtBase, 3)));
    PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return haldrim_.Focus() == list; })) << NameOf(window, haldrim_.Focus());
    PressChord(VK_MENU, VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return haldrim_.Exited(); })) << "Alt+F4 left the window open";
}

TEST_F(HaldrimExeTest, EscapeNeverClosesTheWindow) {
    const HWND window = haldrim_.Window();
    const HWND title = EditorMember(window, ControlId::txtBase, 1);
    // Where the focus is put: a click into a box, then Shift+Tab as often as given
    // (a click on a button would run its command).
    struct Case { const char* name; HWND clicked; int backwards; HWND next; };
    const Case cases[] = {
        {"the display", haldrim_.Ctl(ControlId::txtData), 0, title},
        {"the ISX path box", haldrim_.Ctl(ControlId::txtLoad), 0, haldrim_.Ctl(ControlId::txtData)},
        {"the log button", haldrim_.Ctl(ControlId::txtLoad), 1, haldrim_.Ctl(ControlId::txtLoad)},
        {"the title field", title, 0, EditorMember(window, ControlId::txtBase, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClickInto(c.clicked)) << NameOf(window, haldrim_.Focus());
        for (int i = 0; i < c.backwards; ++i) {
            const HWND from = haldrim_.Focus();
            PressKey(VK_TAB, true);
            ASSERT_TRUE(PumpUntil([&] { return haldrim_.Focus() != from; }));
        }
        // Tab after Escape: once the focus has moved on, Escape has been handled.
        PressKey(VK_ESCAPE);
        PressKey(VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return haldrim_.Exited() || haldrim_.Focus() == c.next; }));
        ASSERT_FALSE(haldrim_.Exited()) << "Escape ended the program";
        ASSERT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(haldrim_.Focus(), c.next) << NameOf(window, haldrim_.Focus());
    }
    EXPECT_EQ(Lines(TextOf(haldrim_.Ctl(ControlId::txtData))).back(), "Complete.");
}

TEST_F(HaldrimExeTest, TabAndShiftTabMoveOnFromTheDisplayInTabOrder) {
    const HWND window = haldrim_.Window();
    auto editor = [&](ControlId base, int index) { return EditorMember(window, base, index); };
    // From the display round to it again: the editor's visible fields, then the
    // window's controls from the first.
    const std::vector<HWND> forward = {
        editor(ControlId::txtBase, 1),      editor(ControlId::txtBase, 2),      editor(ControlId::txtBase, 3),
        editor(ControlId::lstBase, 6),      haldrim_.Ctl(ControlId::cmdLoad),   haldrim_.Ctl(ControlId::txtSave),
        haldrim_.Ctl(ControlId::cmdSave),   haldrim_.Ctl(ControlId::cmdConvert), haldrim_.Ctl(ControlId::cmdLog),
        haldrim_.Ctl(ControlId::txtLoad),   haldrim_.Ctl(ControlId::txtData),
    };
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
        ASSERT_TRUE(ClickInto(haldrim_.Ctl(ControlId::txtData)));
        std::vector<HWND> order = forward;
        if (shift) {
            // Backwards: the same ring the other way, ending at the display again.
            order.pop_back();
            std::reverse(order.begin(), order.end());
            order.push_back(haldrim_.Ctl(ControlId::txtData));
        }
        for (HWND expected : order) {
            const HWND from = haldrim_.Focus();
            PressKey(VK_TAB, shift);
            ASSERT_TRUE(PumpUntil([&] { return haldrim_.Focus() != from || haldrim_.Exited(); }))
                << "the focus stayed on " << NameOf(window, from);
            EXPECT_EQ(haldrim_.Focus(), expected)
                << "from " << NameOf(window, from) << " to " << NameOf(window, haldrim_.Focus());
        }
    }
    EXPECT_FALSE(haldrim_.Exited());
}

// Every caption during a run is the window's own or its own with a share; the
// share never falls back, and it shows 100% only as the run ends (the window sets
// it as it unlocks, then its own caption): no share follows 100%.
void ExpectSharesRiseBelowTheEnd(const std::vector<std::string>& captions) {
    int last = -1;
    for (const std::string& caption : captions) {
        if (caption == kHaldrimCaption) continue;
        const std::string prefix = std::string(kHaldrimCaption) + " - ";
        ASSERT_EQ(caption.rfind(prefix, 0), 0u) << caption;
        const std::string share = caption.substr(prefix.size());
        ASSERT_FALSE(share.empty());
        EXPECT_EQ(share.back(), '%') << caption;
        const int percent = std::atoi(share.c_str());
        EXPECT_TRUE(percent >= 0 && percent <= 100) << caption;
        EXPECT_LT(last, 100) << "a share after 100%: " << ::testing::PrintToString(captions);
        EXPECT_GE(percent, last) << ::testing::PrintToString(captions);
        last = percent;
    }
}

// What a watched run gave: the time to its "Scan complete" box (answered), the
// longest answer to a message sent while it worked, and the captions seen in order.
struct WatchedRun {
    DWORD finished = 0;
    DWORD longest = 0;
    DWORD answered = 0;
    DWORD answeredInScan = 0;  // answers while the caption showed a share
    std::vector<std::string> captions;
};

// Loads the ISX, clicks CONVERT and, until the run's last box, sends the window a
// message and reads its caption, each as soon as the last was answered.
void WatchRun(RunningHaldrim& haldrim, const std::string& isx, DWORD limitMs, WatchedRun& run) {
    const HWND window = haldrim.Window();
    ASSERT_TRUE(window) << "no window captioned " << kHaldrimCaption;
    haldrim.Load(isx);
    PostMessageA(haldrim.Ctl(ControlId::cmdConvert), BM_CLICK, 0, 0);
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!(box = FindThreadWindow(haldrim.Thread(), "#32770", "Scan complete"))) {
        ASSERT_LT(GetTickCount() - start, limitMs) << "the run did not end";
        ASSERT_FALSE(haldrim.Exited());
        const DWORD sent = GetTickCount();
        DWORD_PTR result = 0;
        // A generous limit: this is about answering at all while the run works.
        ASSERT_TRUE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kWaitLimitMs, &result) != 0)
            << "no answer within " << kWaitLimitMs << " ms";
        run.longest = std::max(run.longest, GetTickCount() - sent);
        ++run.answered;
        char caption[256] = {};
        GetWindowTextA(window, caption, sizeof caption);
        if (run.captions.empty() || run.captions.back() != caption) run.captions.push_back(caption);
        if (std::strchr(caption, '%')) ++run.answeredInScan;
    }
    run.finished = GetTickCount() - start;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The long run's records: four bytes each, one after the other from 0x07000000, as
// `isxgen words N` writes them. bench/window.sh sets the count, 100,000 otherwise.
uint32_t LongRunRecords() {
    const char* given = std::getenv("HALDRIM_LONG_RUN_RECORDS");
    const unsigned long count = given ? std::strtoul(given, nullptr, 10) : 0;
    return count > 0 && count <= 4000000 ? uint32_t(count) : 100000;
}

// Small records: a run of seconds. The window answers messages sent from outside
// while the run works, shows how much of the ISX it has read in its caption, has its
// own caption back at the end, and its display holds every line.
TEST(HaldrimExeLongRun, TheWindowAnswersAndShowsProgressWhileItWorks) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    const uint32_t records = LongRunRecords();
    TempFolder dir;
    WriteBytes(dir / "long.isx", isxcorpus::FourByteRecords(records).Text());

    RunningHaldrim haldrim;
    // The test's thread only watches the run: Haldrim's boxes are answered as they come.
    WatchedRun run;
    ASSERT_NO_FATAL_FAILURE(WatchRun(haldrim, dir / "long.isx", 5 * kWaitLimitMs + records / 10, run));
    const HWND window = haldrim.Window();
    const std::vector<std::string>& captions = run.captions;
    std::printf("%lu records: run %lu ms, %lu answers (%lu while the caption showed progress), longest wait %lu ms\n",
                static_cast<unsigned long>(records), static_cast<unsigned long>(run.finished),
                static_cast<unsigned long>(run.answered), static_cast<unsigned long>(run.answeredInScan),
                static_cast<unsigned long>(run.longest));

    EXPECT_GT(run.answeredInScan, 0u) << ::testing::PrintToString(captions);
    ExpectSharesRiseBelowTheEnd(captions);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(window) == kHaldrimCaption; })) << TextOf(window);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(haldrim.Ctl(ControlId::cmdLog)) != FALSE; }));
    const std::vector<std::string> shown = Lines(TextOf(haldrim.Ctl(ControlId::txtData)));
    ASSERT_EQ(shown.size(), records + 11u);
    char last[40];
    std::snprintf(last, sizeof last, "BIN: ADDR:%08lX BYTS:00000004", 0x07000000ul + 4ul * (records - 1));
    EXPECT_EQ(shown[1 + records], last);
    EXPECT_EQ(shown.back(), "Complete.");
    const std::string rom = ReadBytes(dir / "long.VB");
    std::size_t size = 0x80000;
    while (size < 4u * records) size *= 2;
    ASSERT_EQ(rom.size(), size);
    const std::vector<uint8_t> lastBytes = isxcorpus::FourBytes(records - 1);
    EXPECT_EQ(rom.substr(4 * (records - 1), 4), std::string(lastBytes.begin(), lastBytes.end()));
}

// 2,000,000 one-byte records, as a linker that writes a record per object gives
// them: the window answers throughout, its caption's share moves, and the display
// ends whole (or, past what the edit control holds, says how many lines it left
// out). The run's time, the longest answer and the peak memory are printed.
TEST(HaldrimExeManyRecords, TwoMillionRecordsConvertWithTheWindowAnswering) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    constexpr uint32_t kRecords = 2000000;
    TempFolder dir;
    {
        IsxBuilder isx;
        isx.FileHeader("many");
        for (uint32_t i = 0; i < kRecords; ++i) isx.Data(0x07000000 + i, {uint8_t(i * 13)});
        isx.Byte(0x14);
        WriteBytes(dir / "many.isx", isx.Text());
    }
    RunningHaldrim haldrim;
    WatchedRun run;
    ASSERT_NO_FATAL_FAILURE(WatchRun(haldrim, dir / "many.isx", 30 * kWaitLimitMs, run));
    const std::vector<std::string>& captions = run.captions;
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(haldrim.Ctl(ControlId::cmdLog)) != FALSE; }));
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(haldrim.Process(), &memory, sizeof memory);
    std::printf("2,000,000 records: run %lu ms, longest answer %lu ms, %zu captions, peak memory %lu MiB "
                "(working set %lu MiB)\n",
                static_cast<unsigned long>(run.finished), static_cast<unsigned long>(run.longest), captions.size(),
                static_cast<unsigned long>(memory.PeakPagefileUsage >> 20),
                static_cast<unsigned long>(memory.PeakWorkingSetSize >> 20));

    ExpectSharesRiseBelowTheEnd(captions);
    EXPECT_GE(captions.size(), 4u) << "the caption's share did not move: " << ::testing::PrintToString(captions);
    const std::vector<std::string> shown = Lines(TextOf(haldrim.Ctl(ControlId::txtData)));
    ASSERT_GT(shown.size(), 2u);
    std::printf("the display holds %zu lines, the last: %s\n", shown.size(), shown.back().c_str());
    if (shown.back().rfind("NOTE: ", 0) == 0) {
        // Left out: the note says how many; with them, every line is accounted for.
        const unsigned long leftOut = std::strtoul(shown.back().c_str() + 6, nullptr, 10);
        EXPECT_EQ(shown.size() - 1 + leftOut, std::size_t(kRecords) + 11u) << shown.back();
    } else {
        ASSERT_EQ(shown.size(), std::size_t(kRecords) + 11u);
        EXPECT_EQ(shown[2 + kRecords - 1], "BIN: ADDR:071E847F BYTS:00000001");
        EXPECT_EQ(shown.back(), "Complete.");
    }
    const std::string rom = ReadBytes(dir / "many.VB");
    ASSERT_EQ(rom.size(), 0x200000u);
    EXPECT_EQ(uint8_t(rom[kRecords - 1]), uint8_t((kRecords - 1) * 13));
}

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

// The header field editor and the window's layout in the real frmMain under Wine:
// the control arrays as start-up builds them, the fields a conversion writes, the
// editor's states, and the window resized, minimised and restored as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ExpectedFields.h"
#include "tests/win32/WindowFixture.h"
#include "tools/IsxBuilder.h"
#include "ui/HeaderEditorLayout.h"
#include "ui/RoundHalfEven.h"
#include "ui/WindowLayout.h"
#include "ui/win32/MainWindow.h"

namespace {

// A control's place in its parent's client area.
RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SamePlace(const RECT& r, const ControlRect& c) {
    return r.left == c.left && r.top == c.top && r.right - r.left == c.width &&
           r.bottom - r.top == c.height;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// 1440 divided by the screen's dots per inch.
double TwipsPerPixel(int dotsPerInch) {
    HDC screen = GetDC(nullptr);
    const double twips = 1440.0 / GetDeviceCaps(screen, dotsPerInch);
    ReleaseDC(nullptr, screen);
    return twips;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

int LineHeight(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

std::vector<std::string> ItemsOf(HWND list) {
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string item(std::size_t(SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, '\0');
        item.resize(std::size_t(SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item[0]))));
        items.push_back(item);
    }
    return items;
}

// Keys as the user types them into the focused control, replacing what it holds.
void TypeInto(HWND control, const std::string& keys) {
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    for (char c : keys) SendMessageA(control, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}

struct Members {
    std::vector<HWND> lbl, txt, lst;  // element 0: the template
};

class EditorTest : public WindowFixture<> {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        const EditorLayoutState& layout = window_->EditorLayout();
        HWND pic = Ctl(ControlId::picHeader);
        for (int i = 0; i <= layout.labelCount; ++i) m_.lbl.push_back(GetDlgItem(pic, int(ControlId::lblBase) + i));
        for (int i = 0; i <= layout.textCount; ++i) m_.txt.push_back(GetDlgItem(pic, int(ControlId::txtBase) + i));
        for (int i = 0; i <= layout.listCount; ++i) m_.lst.push_back(GetDlgItem(pic, int(ControlId::lstBase) + i));
    }
    // Every member 1 to count of the three arrays, hidden ones included.
    std::vector<HWND> AllMembers() const {
        std::vector<HWND> all;
        for (const std::vector<HWND>* array : {&m_.lbl, &m_.txt, &m_.lst}) all.insert(all.end(), array->begin() + 1, array->end());
        return all;
    }

    RECT Outer() const {
        RECT r;
        GetWindowRect(Main(), &r);
        return r;
    }
    RECT Client() const {
        RECT r;
        GetClientRect(Main(), &r);
        return r;
    }
    // Sets the outer size as a user dragging the frame would end it.
    void SetOuterSize(int width, int height, int x = -1, int y = -1) {
        const UINT move = x < 0 ? SWP_NOMOVE : 0;
        SetWindowPos(Main(), nullptr, x, y, width, height, move | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpWaiting();
    }
    void SetClientSize(int width, int height, int x = -1, int y = -1) {
        const RECT outer = Outer(), client = Client();
        SetOuterSize(width + Width(outer) - client.right, height + Height(outer) - client.bottom, x, y);
    }

    // Every moving control where the layout rules put them for the present client size.
    void ExpectLaidOutForClient() {
        const RECT client = Client();
        const MainWindowLayout l = LayOutMainWindow(window_->EditorLayout(), client.right, client.bottom,
                                                    TwipsPerPixel(LOGPIXELSX), TwipsPerPixel(LOGPIXELSY));
        const std::pair<ControlId, ControlRect> expected[] = {
            {ControlId::txtLoad, l.txtLoad},       {ControlId::cmdLoad, l.cmdLoad}, {ControlId::txtSave, l.txtSave},
            {ControlId::cmdSave, l.cmdSave},       {ControlId::cmdConvert, l.cmdConvert},
            {ControlId::cmdLog, l.cmdLog},         {ControlId::fraHeader, l.fraHeader},
            {ControlId::picHeader, l.picHeader},   {ControlId::txtData, l.txtData},
        };
        for (const auto& e : expected) {
            const RECT r = RectInParent(Ctl(e.first));
            EXPECT_TRUE(SamePlace(r, e.second)) << int(e.first) << " at " << Describe(r) << " for client "
                                                << client.right << "x" << client.bottom;
        }
    }

    // What a user sees: waits until the title field is drawn, then saves the window.
    void Screenshot(const char* name) {
        const COLORREF back = AskColours(m_.txt[1]).back;
        PumpUntil([&] { return CaptureClient(m_.txt[1]).Dominant() == back; });
        if (Options().shotsFolder.empty()) return;
        EXPECT_TRUE(WritePng(CaptureScreen(Outer()), Options().shotsFolder + "\\" + name)) << name;
    }

    // The controls that a resize moves without changing their size, as drawn now.
    std::vector<Capture> MovedButNotResized() const {
        std::vector<Capture> shown;
        for (ControlId id : {ControlId::cmdLoad, ControlId::cmdSave, ControlId::cmdLog, ControlId::lblLoad,
                             ControlId::lblSave})
            shown.push_back(CaptureClient(Ctl(id)));
        return shown;
    }

    // Waits until start-up has drawn the window, and keeps the pointer off it (a
    // button under the pointer is drawn lit).
    std::vector<Capture> DrawnAtStartUp() {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        const COLORREF back = AskColours(m_.txt[1]).back;
        PumpUntil([&] { return CaptureClient(m_.txt[1]).Dominant() == back; });
        return MovedButNotResized();
    }

    Members m_;
};

}  // namespace

TEST_F(EditorTest, StartUpBuildsTheArraysFromTheirTemplates) {
    const EditorLayoutState& layout = window_->EditorLayout();
    EXPECT_EQ(layout.labelCount, 8);
    EXPECT_EQ(layout.textCount, 3);
    EXPECT_EQ(layout.listCount, 6);
    HWND pic = Ctl(ControlId::picHeader);
    for (HWND member : AllMembers()) {
        ASSERT_TRUE(member);
        EXPECT_EQ(GetParent(member), pic);
    }
    // Nothing past the counts.
    EXPECT_FALSE(GetDlgItem(pic, int(ControlId::lblBase) + 9));
    EXPECT_FALSE(GetDlgItem(pic, int(ControlId::txtBase) + 4));
    EXPECT_FALSE(GetDlgItem(pic, int(ControlId::lstBase) + 7));

    // The templates: hidden, as designed.
    ASSERT_TRUE(m_.lbl[0] && m_.txt[0] && m_.lst[0]);
    EXPECT_EQ(TextOf(m_.lbl[0]), "lbl");
    EXPECT_EQ(Width(RectInParent(m_.lbl[0])), 10);
    EXPECT_EQ(Height(RectInParent(m_.lbl[0])), 13);
    EXPECT_EQ(Width(RectInParent(m_.txt[0])), 11);
    // 16 high as designed, or as much more as a whole line of its font needs.
    RECT inside;
    GetClientRect(m_.txt[0], &inside);
    const int borders = Height(RectInParent(m_.txt[0])) - inside.bottom;
    EXPECT_EQ(Height(RectInParent(m_.txt[0])), std::max(16, LineHeight(m_.txt[0]) + borders));
    EXPECT_EQ(Width(RectInParent(m_.lst[0])), 26);
    for (HWND templ : {m_.lbl[0], m_.txt[0], m_.lst[0]}) EXPECT_FALSE(IsWindowVisible(templ));

    // Members are copies of their template: same class, style and font.
    for (const std::vector<HWND>* array : {&m_.lbl, &m_.txt, &m_.lst}) {
        HWND templ = array->front();
        // Shown or greyed as the member is, not as the template.
        const LONG state = WS_VISIBLE | WS_DISABLED;
        const LONG style = GetWindowLongA(templ, GWL_STYLE) & ~state;
        for (std::size_t i = 1; i < array->size(); ++i) {
            HWND member = (*array)[i];
            EXPECT_EQ(ClassOf(member), ClassOf(templ)) << i;
            EXPECT_EQ(GetWindowLongA(member, GWL_STYLE) & ~state, style) << ClassOf(templ) << " " << i;
            EXPECT_EQ(GetWindowLongA(member, GWL_EXSTYLE), GetWindowLongA(templ, GWL_EXSTYLE)) << i;
            EXPECT_EQ(SendMessageA(member, WM_GETFONT, 0, 0), SendMessageA(templ, WM_GETFONT, 0, 0)) << i;
        }
    }
    // The list picks only: nothing can be typed into it.
    EXPECT_EQ(GetWindowLongA(m_.lst[0], GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    // Fields in the fixed-pitch font, 8 pixels to the character; labels in the window's.
    for (HWND field : {m_.txt[0], m_.lst[0]}) {
        HDC dc = GetDC(field);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
        char face[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof face, face);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(field, dc);
        EXPECT_STREQ(face, "Fixedsys");
        EXPECT_EQ(metrics.tmAveCharWidth, 8);
        EXPECT_EQ(metrics.tmMaxCharWidth, 8);
    }
    EXPECT_EQ(SendMessageA(m_.lbl[0], WM_GETFONT, 0, 0), LRESULT(GetStockObject(DEFAULT_GUI_FONT)));

    // What the members hold.
    std::vector<std::string> captions;
    for (std::size_t i = 1; i < m_.lbl.size(); ++i) captions.push_back(TextOf(m_.lbl[i]));
    EXPECT_EQ(captions, (std::vector<std::string>{"Title:", "", "Manu ID:", "", "", "Game ID:", "", "ROM Version:  1."}));
    struct TextField { const char* text; int limit; int width; };
    const TextField texts[] = {{"CONVERTED BY HALDRIM", 20, 168}, {"VB", 2, 24}, {"VISX", 4, 40}};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(TextOf(m_.txt[i]), texts[i - 1].text);
        EXPECT_EQ(SendMessageA(m_.txt[i], EM_GETLIMITTEXT, 0, 0), texts[i - 1].limit);
        EXPECT_EQ(Width(RectInParent(m_.txt[i])), texts[i - 1].width);
        EXPECT_EQ(Height(RectInParent(m_.txt[i])), Height(RectInParent(m_.txt[0])));
        GetClientRect(m_.txt[i], &inside);
        EXPECT_GE(inside.bottom, LineHeight(m_.txt[i])) << "descenders cut off";
        EXPECT_TRUE(IsWindowVisible(m_.txt[i]));
    }
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(ItemsOf(m_.lst[i]), std::vector<std::string>{"0"}) << i;
        EXPECT_EQ(SendMessageA(m_.lst[i], CB_GETCURSEL, 0, 0), 0) << i;
        EXPECT_EQ(Width(RectInParent(m_.lst[i])), 32) << i;
        EXPECT_FALSE(IsWindowVisible(m_.lst[i])) << i;
    }
    std::vector<std::string> versions;
    for (int v = 0; v <= 255; ++v) versions.push_back(std::to_string(v));
    EXPECT_EQ(ItemsOf(m_.lst[6]), versions);
    EXPECT_EQ(SendMessageA(m_.lst[6], CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(TextOf(m_.lst[6]), "0");
    EXPECT_EQ(Width(RectInParent(m_.lst[6])), 48);
    EXPECT_TRUE(IsWindowVisible(m_.lst[6]));
    // Every list has the template's own height, which its font sets.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Height(RectInParent(m_.lst[i])), Height(RectInParent(m_.lst[0]))) << i;
}

TEST_F(EditorTest, VersionListDropsWithRoomAndAScrollBar) {
    window_->EnableConversionInputs();
    HWND version = m_.lst[6];
    SetFocus(version);
    SendMessageA(version, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(version, &info));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(info.hwndList) != FALSE; }));
    RECT inside;
    GetClientRect(info.hwndList, &inside);
    const LRESULT itemHeight = SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(inside.bottom, 8 * itemHeight) << "a dropped list too short to pick from";
    EXPECT_TRUE(GetWindowLongA(info.hwndList, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(info.hwndList, SB_VERT, &scroll));
    EXPECT_EQ(scroll.nMax - scroll.nMin + 1, 256);
    EXPECT_LT(scroll.nPage, 256u);
    SendMessageA(version, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(info.hwndList); }));
}

TEST_F(EditorTest, MembersSitWhereThePlacementRulePutsThem) {
    // Labels size to their caption in their font: measure it as a user's screen would.
    HWND label = m_.lbl[0];
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    TEXTMETRICA text = {};
    GetTextMetricsA(dc, &text);
    HeaderEditorMetrics metrics;
    metrics.measureCaption = [dc](const std::string& caption) {
        SIZE extent = {};
        GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &extent);
        return double(extent.cx);
    };
    metrics.labelHeight = text.tmHeight;
    metrics.textHeight = Height(RectInParent(m_.txt[0]));
    metrics.listHeight = Height(RectInParent(m_.lst[0]));
    EditorLayoutState built;
    const std::vector<EditorMember> members = BuildHeaderEditor(built, metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);

    for (const EditorMember& member : members) {
        const std::vector<HWND>& array = member.kind == EditorMemberKind::Label       ? m_.lbl
                                         : member.kind == EditorMemberKind::TextField ? m_.txt
                                                                                      : m_.lst;
        const RECT r = RectInParent(array.at(std::size_t(member.index)));
        const ControlRect expected{member.left, member.top, RoundHalfEven(member.width),
                                   RoundHalfEven(member.height)};
        EXPECT_TRUE(SamePlace(r, expected)) << int(member.kind) << " " << member.index << " at " << Describe(r);
        EXPECT_EQ(IsWindowVisible(array[std::size_t(member.index)]) != FALSE, member.visible);
    }

    // The rule as the user sees it: row 1 from 2, labels 4 lower than their row's fields.
    const RECT title = RectInParent(m_.lbl[1]), titleField = RectInParent(m_.txt[1]);
    EXPECT_EQ(title.left, 2);
    EXPECT_EQ(title.top, 6);
    EXPECT_EQ(titleField.left, title.right + 8);
    EXPECT_EQ(titleField.top, 2);
    // The hidden fixed bytes take no room: the gap label starts 8 right of the title field.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(RectInParent(m_.lst[i]).left, titleField.right + 8);
    const RECT gap = RectInParent(m_.lbl[2]);
    EXPECT_EQ(gap.left, titleField.right + 8);
    EXPECT_EQ(Width(gap), 0);
    const RECT maker = RectInParent(m_.lbl[3]), makerField = RectInParent(m_.txt[2]);
    EXPECT_EQ(maker.left, gap.left + 8);
    EXPECT_EQ(makerField.left, maker.right + 8);
    // Row 2 starts at the left edge, 8 below the lowest visible member of row 1.
    const int row1Bottom = std::max({title.bottom, titleField.bottom, maker.bottom, makerField.bottom});
    const int row2 = row1Bottom + 8;
    const RECT gameField = RectInParent(m_.txt[3]), version = RectInParent(m_.lst[6]);
    EXPECT_EQ(RectInParent(m_.lbl[4]).left, 0);
    EXPECT_EQ(RectInParent(m_.lbl[5]).left, 8);
    EXPECT_EQ(RectInParent(m_.lbl[6]).left, 16);
    for (int i = 4; i <= 8; ++i) EXPECT_EQ(RectInParent(m_.lbl[i]).top, row2 + 4) << i;
    EXPECT_EQ(gameField.top, row2);
    EXPECT_EQ(version.top, row2);
    EXPECT_EQ(version.left, RectInParent(m_.lbl[8]).right + 8);

    // picHeader holds the visible members with 2 pixels to spare right and below.
    int right = 0, bottom = 0;
    for (HWND member : AllMembers()) {
        if (!IsWindowVisible(member)) continue;
        right = std::max<int>(right, RectInParent(member).right);
        bottom = std::max<int>(bottom, RectInParent(member).bottom);
    }
    const RECT pic = RectInParent(Ctl(ControlId::picHeader));
    EXPECT_EQ(Width(pic), right + 2);
    EXPECT_EQ(Height(pic), bottom + 2);
    EXPECT_EQ(window_->EditorLayout().right, right + 2);
    EXPECT_EQ(window_->EditorLayout().bottom, bottom + 2);
}

TEST_F(EditorTest, HeaderFieldsAfterStartUp) {
    ExpectFields(window_->GetHeaderFields(), DefaultFieldsExpected());
}

TEST_F(EditorTest, EditorGreyedAtStartUpAndUsableAfterAnIsxChoice) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
    auto expectEditor = [&](bool enabled, const char* when) {
        for (HWND member : AllMembers()) {
            EXPECT_EQ(IsWindowEnabled(member) != FALSE, enabled) << when << " " << ClassOf(member) << " "
                                                                  << GetDlgCtrlID(member);
            if (ClassOf(member) != "Static") {
                EXPECT_EQ(AskColours(member).back, enabled ? window : face) << when << " " << GetDlgCtrlID(member);
            }
        }
        // The title field as it shows on the screen.
        Capture shown;
        PumpUntil([&] { return (shown = CaptureClient(m_.txt[1])).Dominant() == (enabled ? window : face); });
        EXPECT_EQ(shown.Dominant(), enabled ? window : face) << when;
    };
    expectEditor(false, "at start-up");
    window_->EnableConversionInputs();  // as the ISX choice does
    expectEditor(true, "after the ISX choice");
    window_->EnableRomSelection();      // leaves the editor as it was
    expectEditor(true, "after the ROM choice");
    window_->LockInputs();
    expectEditor(false, "while converting");
    window_->UnlockInputs();
    expectEditor(true, "after converting");
    // The sets never reach the templates.
    for (HWND templ : {m_.lbl[0], m_.txt[0], m_.lst[0]}) {
        EXPECT_TRUE(IsWindowEnabled(templ));
        EXPECT_FALSE(IsWindowVisible(templ));
    }
}

// What the user types reaches the ROM byte for byte. The test's folder keeps the ISX,
// the ROM and the options, and a later step runs the native command line with the
// same options on the same ISX and compares the ROMs.
TEST_F(EditorTest, TypedHeaderReachesTheRom) {
    const std::string title = "HELLO", maker = "01", game = "ABCD";
    const int version = 5;
    const std::string folder = Options().shotsFolder.empty() ? std::string() : Options().shotsFolder + "\\editor-rom";
    TempFolder temp;
    const std::string isx = folder.empty() ? temp / "game.isx" : folder + "\\game.isx";
    const std::string rom = folder.empty() ? temp / "game.VB" : folder + "\\window.VB";
    if (!folder.empty()) {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* old : {"\\game.isx", "\\window.VB", "\\options.txt"}) DeleteFileA((folder + old).c_str());
    }
    std::vector<uint8_t> code(0x40);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = uint8_t(0x30 + i);
    WriteBytes(isx, IsxBuilder().FileHeader("editor test").Data(0x07000000, code).Byte(0x14).Text());

    SendMessageA(Ctl(ControlId::txtLoad), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(isx.c_str()));
    window_->EnableConversionInputs();
    SendMessageA(Ctl(ControlId::txtSave), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rom.c_str()));

    // A text box takes no more than its maximum length.
    TypeInto(m_.txt[3], "ABCDEFG");
    EXPECT_EQ(TextOf(m_.txt[3]), "ABCD");
    TypeInto(m_.txt[1], title);
    TypeInto(m_.txt[2], maker);
    TypeInto(m_.txt[3], game);
    // Picking from the list by its first character, as the keyboard does.
    SetFocus(m_.lst[6]);
    SendMessageA(m_.lst[6], WM_CHAR, WPARAM('0' + version), 1);
    EXPECT_EQ(SendMessageA(m_.lst[6], CB_GETCURSEL, 0, 0), version);
    EXPECT_EQ(TextOf(m_.lst[6]), std::to_string(version));

    // GetHeaderFields gives the title as typed; the writer pads it.
    const std::vector<HeaderField> fields = window_->GetHeaderFields();
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0].text, title);
    EXPECT_EQ(fields[1].text, maker);
    EXPECT_EQ(fields[2].text, game);
    EXPECT_EQ(fields[8].byte, version);

    const ExpectedBox done = {"Scan complete", "ISX file scan complete.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};
    BoxAnswerer answerer(Main(), {done});
    PostMessageA(Ctl(ControlId::cmdConvert), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return answerer.Done(); })) << "the box was not answered in time";
    PumpWaiting();
    EXPECT_TRUE(answerer.Problems().empty()) << ::testing::PrintToString(answerer.Problems());

    const std::string image = ReadBytes(rom);
    ASSERT_EQ(image.size(), 0x80000u);
    // Title padded with blanks to 20 bytes, the five fixed zero bytes, maker, game, version.
    const std::string header = image.substr(0x7FDE0, 0x20);
    EXPECT_EQ(header, std::string("HELLO               \0\0\0\0\0" "01" "ABCD" "\x05", 32));
    EXPECT_EQ(image.substr(0, 0x40), std::string(code.begin(), code.end()));
    EXPECT_EQ(image.substr(0x40, 16), std::string(16, '\xFF'));
    // The values the user left stay for the next conversion.
    EXPECT_EQ(TextOf(m_.txt[1]), title);

    if (!folder.empty()) {
        // One option per line for the command line: the same header the user set.
        WriteBytes(folder + "\\options.txt", "-t\n" + title + "\n-m\n" + maker + "\n-g\n" + game + "\n-n\n" +
                                                 std::to_string(version) + "\n");
    }
}

TEST_F(EditorTest, WindowOpensWiderThanDesignedAtItsMinimum) {
    const WindowSizes& sizes = window_->Sizes();
    const RECT outer = Outer(), client = Client();
    EXPECT_EQ(client.right, kDesignClientWidth + 32);
    EXPECT_EQ(client.bottom, kDesignClientHeight);
    EXPECT_EQ(sizes.borderWidth, Width(outer) - client.right);
    EXPECT_EQ(sizes.borderHeight, Height(outer) - client.bottom);
    // In twips: 15 to the pixel on this 96 dpi screen.
    EXPECT_EQ(sizes.minWidth, RoundHalfEven(Width(outer) * TwipsPerPixel(LOGPIXELSX)));
    EXPECT_EQ(sizes.minHeight, RoundHalfEven(Height(outer) * TwipsPerPixel(LOGPIXELSY)));
    ExpectLaidOutForClient();
    // Everything inside the client area, nothing overlapping the next row.
    for (ControlId id : {ControlId::txtLoad, ControlId::cmdLoad, ControlId::txtSave, ControlId::cmdSave,
                         ControlId::cmdConvert, ControlId::cmdLog, ControlId::fraHeader, ControlId::txtData}) {
        const RECT r = RectInParent(Ctl(id));
        EXPECT_LE(r.right, client.right - 6) << int(id);
        EXPECT_LE(r.bottom, client.bottom - 7) << int(id);
    }
    EXPECT_LT(RectInParent(Ctl(ControlId::cmdConvert)).bottom, RectInParent(Ctl(ControlId::fraHeader)).top);
    EXPECT_EQ(RectInParent(Ctl(ControlId::fraHeader)).bottom + 8, RectInParent(Ctl(ControlId::txtData)).top);
    // The editor inside the frame, under its caption.
    const RECT pic = RectInParent(Ctl(ControlId::picHeader)), frame = RectInParent(Ctl(ControlId::fraHeader));
    EXPECT_GT(pic.left, 0);
    EXPECT_LT(pic.right, Width(frame));
    EXPECT_EQ(pic.bottom + 8, Height(frame));
    Screenshot("editor-opening.png");
}

TEST_F(EditorTest, ResizingBelowTheMinimumSnapsBackInThatDirectionOnly) {
    const RECT start = Outer();
    const int minWidth = Width(start), minHeight = Height(start);
    struct Case { const char* name; int width, height, expectWidth, expectHeight; };
    const Case cases[] = {
        {"narrower, taller", minWidth - 40, minHeight + 100, minWidth, minHeight + 100},
        {"wider, lower", minWidth + 60, minHeight - 50, minWidth + 60, minHeight},
        {"both too small", 100, 80, minWidth, minHeight},
        {"one pixel over", minWidth + 1, minHeight + 1, minWidth + 1, minHeight + 1},
    };
    for (const Case& c : cases) {
        SetOuterSize(c.width, c.height);
        EXPECT_EQ(Width(Outer()), c.expectWidth) << c.name;
        EXPECT_EQ(Height(Outer()), c.expectHeight) << c.name;
        ExpectLaidOutForClient();
    }
    // Dragging the frame stops at the same minimum before any snap is needed.
    MINMAXINFO limits = {};
    SendMessageA(Main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, minWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, minHeight);
}

TEST_F(EditorTest, WideWindowKeepsTheEditorCentredAndTheButtonsRight) {
    const int width = 960, height = 420;
    SetClientSize(width, height, 0, 0);
    ASSERT_EQ(Client().right, width);
    ASSERT_EQ(Client().bottom, height);
    ExpectLaidOutForClient();

    for (ControlId id : {ControlId::cmdLoad, ControlId::cmdSave, ControlId::cmdLog}) {
        const RECT r = RectInParent(Ctl(id));
        EXPECT_EQ(r.right, width - 6) << int(id);
        EXPECT_EQ(Width(r), 97) << int(id);
    }
    for (ControlId id : {ControlId::txtLoad, ControlId::txtSave, ControlId::cmdConvert})
        EXPECT_EQ(RectInParent(Ctl(id)).right, width - 103 - 7) << int(id);
    EXPECT_EQ(RectInParent(Ctl(ControlId::fraHeader)).right, width - 6);
    EXPECT_EQ(RectInParent(Ctl(ControlId::txtData)).right, width - 6);
    // The editor's middle sits W \ 2 - 6 from the frame's left edge, to the half pixel.
    const RECT pic = RectInParent(Ctl(ControlId::picHeader));
    EXPECT_LE(std::abs((pic.left + pic.right) - 2 * (width / 2 - 6)), 1) << Describe(pic);
    EXPECT_EQ(pic.top, 16);
    // The editor itself does not stretch.
    EXPECT_EQ(Width(pic), window_->EditorLayout().right);
    EXPECT_EQ(Height(pic), window_->EditorLayout().bottom);
    Screenshot("editor-wide.png");
}

TEST_F(EditorTest, EveryControlIsDrawnAfterAResize) {
    const std::vector<Capture> startUp = DrawnAtStartUp();
    const Capture wholeAtStartUp = CaptureClient(Main());
    const RECT start = Outer();
    auto samePixels = [](const std::vector<Capture>& a, const std::vector<Capture>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].width != b[i].width || a[i].pixels != b[i].pixels) return false;
        return true;
    };
    struct Case { const char* name; int width, height; };
    const Case cases[] = {
        {"wide", 960, 420},
        {"a little wider and taller", 460, 330},
        {"narrower again", 500, 304},
    };
    for (const Case& c : cases) {
        SetClientSize(c.width, c.height, 0, 0);
        // The buttons and labels keep their size, so they must look as they did.
        EXPECT_TRUE(PumpUntil([&] { return samePixels(MovedButNotResized(), startUp); })) << c.name;
    }
    // Back at its start-up size and place, the whole window looks as it did then.
    SetOuterSize(Width(start), Height(start), start.left, start.top);
    Capture whole;
    EXPECT_TRUE(PumpUntil([&] { return (whole = CaptureClient(Main())).pixels == wholeAtStartUp.pixels; }));
    if (!Options().shotsFolder.empty() && whole.pixels != wholeAtStartUp.pixels) {
        WritePng(wholeAtStartUp, Options().shotsFolder + "\\resize-before.png");
        WritePng(whole, Options().shotsFolder + "\\resize-after.png");
    }
}

TEST_F(EditorTest, MinimisingChangesNothingAndRestoringLaysOutAgain) {
    SetClientSize(600, 400);
    const std::vector<ControlId> moving = {ControlId::txtLoad, ControlId::cmdLoad, ControlId::txtSave,
                                           ControlId::cmdSave, ControlId::cmdConvert, ControlId::cmdLog,
                                           ControlId::fraHeader, ControlId::picHeader, ControlId::txtData};
    std::vector<std::string> before;
    for (ControlId id : moving) before.push_back(Describe(RectInParent(Ctl(id))));

    ShowWindow(Main(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(Main()) != FALSE; }));
    std::vector<std::string> minimised;
    for (ControlId id : moving) minimised.push_back(Describe(RectInParent(Ctl(id))));
    EXPECT_EQ(minimised, before);

    // Something moved a control meanwhile; restoring puts every control back.
    MoveWindow(Ctl(ControlId::cmdLoad), 0, 0, 5, 5, FALSE);
    ShowWindow(Main(), SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(Main()); }));
    EXPECT_EQ(Client().right, 600);
    EXPECT_EQ(Client().bottom, 400);
    std::vector<std::string> restored;
    for (ControlId id : moving) restored.push_back(Describe(RectInParent(Ctl(id))));
    EXPECT_EQ(restored, before);
}

TEST_F(EditorTest, DisplayHeightFollowsTheClientHeight) {
    const int frameHeight = window_->EditorLayout().bottom + 24;
    const int first = Height(RectInParent(Ctl(ControlId::txtData)));
    for (int height : {304, 305, 333, 404, 640}) {
        SetClientSize(500, height);
        ASSERT_EQ(Client().bottom, height);
        const RECT display = RectInParent(Ctl(ControlId::txtData));
        EXPECT_EQ(Height(display), first + (height - 304)) << height;
        EXPECT_EQ(display.bottom, height - 7) << height;
        EXPECT_EQ(Height(RectInParent(Ctl(ControlId::fraHeader))), frameHeight) << height;
    }
}

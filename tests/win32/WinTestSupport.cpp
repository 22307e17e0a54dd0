/*
 * Gives window tests a way to act on and inspect a real window: pumping messages until a condition
 * holds, capturing screen pixels and saving them as uncompressed PNGs, temporary folders and
 * whole-file I/O, reading text, class and colours from controls, answering message boxes from a
 * worker thread, and enabled-state strings built from the control table. SaveShot repaints, then
 * CaptureScreen, WritePng, Chunk, Crc32 and WriteBytes turn the window into a file. A
 * BoxAnswerer's worker answers boxes while the test thread sits in PumpUntil waiting for Done().
 * RunWindowTests fills g_options before any test reads Options().
 */
#include "tests/win32/WinTestSupport.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/IsxBuilder.h"
#include "ui/ControlTable.h"

// Pumps before each check, so a condition already true still costs one pass over the queue; with a
// limit of 0 the condition is checked once and false is returned if it fails.
bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpWaiting();
        if (condition()) return true;
        // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps past
        // zero.
        const DWORD spent = GetTickCount() - start;
        if (spent >= limitMs) return false;
        // Sleeps only until a message arrives, or briefly when the condition is
        // one another thread makes true.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(limitMs - spent, 20), QS_ALLINPUT);
    }
}

void PumpWaiting() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;  // each test's window ends with one
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Counts each distinct colour in an ordered map. On a tie, max_element keeps the first maximum,
// which is the lowest COLORREF value.
COLORREF Capture::Dominant() const {
    std::map<COLORREF, std::size_t> counts;
    for (COLORREF c : pixels) ++counts[c];
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // An empty capture, such as one of a zero-sized rectangle, has no dominant colour.
    return best == counts.end() ? CLR_INVALID : best->first;
}

std::size_t Capture::Count(COLORREF colour) const { return std::size_t(std::count(pixels.begin(), pixels.end(), colour)); }

// Copies the screen into a 32-bit DIB section and converts each pixel to a COLORREF. An empty or
// inverted rectangle returns no pixels, with width and height left as computed.
Capture CaptureScreen(const RECT& r) {
    Capture capture;
    capture.width = r.right - r.left;
    capture.height = r.bottom - r.top;
    if (capture.width <= 0 || capture.height <= 0) return capture;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = capture.width;
    info.bmiHeader.biHeight = -capture.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, capture.width, capture.height, screen, r.left, r.top, SRCCOPY);
    // The blit must finish before the bits are read through the pointer.
    GdiFlush();
    const auto* bgra = static_cast<const uint8_t*>(bits);
    capture.pixels.resize(std::size_t(capture.width) * capture.height);
    for (std::size_t i = 0; i < capture.pixels.size(); ++i)
        capture.pixels[i] = RGB(bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return capture;
}

Capture CaptureClient(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Converts both corners from client to screen coordinates, so the capture covers exactly the
    // client area.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return CaptureScreen(r);
}

namespace {

// Table-driven CRC-32 for PNG chunks; the table is built once, on the first call. Because of the
// inversion on entry and exit, passing an earlier result as crc continues that checksum over more
// data.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG requires: 0x12345678 becomes 12 34 56 78.
void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length field counts only the data, while the CRC covers the type and the data. IEND, with no
// data, comes to 12 bytes.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(png, uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(&png[start], png.size() - start));
}

}  // namespace

bool WritePng(const Capture& capture, const std::string& path) {
    // Rows of RGB, each after filter byte 0, in a zlib stream of stored blocks:
    // a screenshot needs no compression to be looked at.
    std::vector<uint8_t> raw;
    // One filter byte plus three bytes per pixel on each row: a 2x1 capture needs 7 bytes.
    raw.reserve(std::size_t(capture.height) * (1 + 3 * std::size_t(capture.width)));
    for (int y = 0; y < capture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < capture.width; ++x) {
            COLORREF c = capture.At(x, y);
            raw.push_back(GetRValue(c));
            raw.push_back(GetGValue(c));
            raw.push_back(GetBValue(c));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Stored blocks carry at most 65535 bytes each. A 431x304 capture has 1294-byte rows, 393376
    // bytes in all, which makes six full blocks and a seventh of 166 bytes. The at == 0 test still
    // emits one empty final block when raw is empty.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The first header byte marks the last block, followed by LEN and its one's complement,
        // each little-endian.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (raw.empty()) break;
    }
    // zlib's Adler-32 over the uncompressed rows ends the stream, written big-endian.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, uint32_t(capture.width));
    PutBig32(header, uint32_t(capture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    WriteBytes(path, std::string(png.begin(), png.end()));
    // Success is judged by the file existing afterwards, because WriteBytes reports nothing.
    return FileExists(path);
}

TempFolder::TempFolder() {
    char base[MAX_PATH + 1] = {};
    GetTempPathA(sizeof base, base);
    // Starts from the tick count and counts upward until CreateDirectoryA succeeds, so a name
    // already taken just moves on to the next number.
    for (unsigned n = GetTickCount();; ++n) {
        path_ = std::string(base) + "haldrim-wt-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n);
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

namespace {

// A folder with everything in it, read-only and hidden files and folders included.
void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Subfolders are emptied first, because RemoveDirectoryA removes only empty
                // folders.
                RemoveFolder(path);
            } else {
                // A read-only file cannot be deleted until the attribute is cleared.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

TempFolder::~TempFolder() { RemoveFolder(path_); }

// Returns subfolder names as well as file names. A missing folder gives an empty list, and the
// sort is byte-wise, so the order is case-sensitive.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Replaces any existing content. A failure to open or write is silent, so callers check
    // afterwards with FileExists or ReadBytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // False for folders, so only files count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Filled by RunWindowTests before the tests run; every test reads it through Options().
TestOptions g_options;

}  // namespace

const TestOptions& Options() { return g_options; }

int RunWindowTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags from argv. Each option consumes the
    // following argument, a flag with no value after it is ignored, and unknown arguments are
    // skipped.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--shots") g_options.shotsFolder = argv[++i];
        else if (name == "--haldrim") g_options.haldrimExe = argv[++i];
        else if (name == "--cli") g_options.cliExe = argv[++i];
    }
    // The tool tip of the ISX label is a common control.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return RUN_ALL_TESTS();
}

std::string GoodIsx() {
    std::vector<uint8_t> code(0x120);
    // Bytes follow i*5+1 modulo 256, so any ROM offset can be checked by formula: offset 0x11F
    // holds 0x9C.
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = uint8_t(i * 5 + 1);
    return IsxBuilder()
        .FileHeader("window test")
        .Data(0x07000000, code)
        .Data(0x07000200, {0xAA, 0xBB})
        .Data(0x07010000, {1, 2, 3, 4})
        .Byte(0x14)
        .Text();
}

std::string TextOf(HWND hwnd) {
    // WM_GETTEXT reaches edit boxes of other processes too, where GetWindowText
    // reads only the caption the window was made with.
    DWORD_PTR length = 0;
    // A window that does not answer within the limit gives an empty string instead of hanging the
    // test.
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kWaitLimitMs, &length)) return {};
    // One extra byte is needed, because WM_GETTEXT always writes a terminating NUL.
    std::string text(length + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(hwnd, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL,
                        kWaitLimitMs, &got);
    // Trims the string to what was actually copied, in case the text shrank between the two
    // messages.
    text.resize(std::min<std::size_t>(got, length));
    return text;
}

std::string ClassOf(HWND hwnd) {
    char name[256] = {};
    // Class names longer than 255 characters are truncated.
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string folder = path;
    // Cuts at the last backslash; a path without one is returned whole, because npos keeps the
    // entire string.
    return folder.substr(0, folder.find_last_of('\\'));
}

Colours AskColours(HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Seeds the DC with distinctive colours, so any colour the parent's handler leaves alone comes
    // back as these values.
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    // Disabled edits ask their parent with WM_CTLCOLORSTATIC, so the same message is used here.
    const UINT message = IsWindowEnabled(control) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(control), message, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(control)));
    // Zero-filled, so if the handler returns no usable brush, the brush colour reads as 0.
    LOGBRUSH logBrush = {};
    GetObjectA(brush, sizeof logBrush, &logBrush);
    const Colours c = {GetTextColor(dc), GetBkColor(dc), logBrush.lbColor};
    DeleteDC(dc);
    return c;
}

bool SaveShot(HWND window, const std::string& name) {
    // Without a shots folder there is nothing to save, which counts as success.
    if (Options().shotsFolder.empty()) return true;
    // Painted in full first: a window just found may not have drawn all its controls.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    // The window rectangle includes the frame and caption. Because the capture reads the screen,
    // any window overlapping it is captured too.
    GetWindowRect(window, &r);
    return WritePng(CaptureScreen(r), Options().shotsFolder + "\\" + name);
}

// Lists of control names to pass to StatesWhere, for the enabled set at start-up, after an ISX
// choice, and after a conversion.
const std::vector<std::string> kStartUp = {"lblLoad", "txtLoad", "cmdLoad"};
const std::vector<std::string> kConversionInputs = {"lblLoad", "txtLoad", "cmdLoad",    "lblSave",
                                                    "txtSave", "cmdSave", "cmdConvert", "fraHeader"};
const std::vector<std::string> kEverything = {"lblLoad", "txtLoad",    "cmdLoad", "lblSave",   "txtSave",
                                              "cmdSave", "cmdConvert", "cmdLog",  "fraHeader", "txtData"};

namespace {

// Carries the search criteria into the EnumThreadWindows callback through LPARAM; found stays null
// when nothing matches.
struct WindowSearch {
    const char* className;
    const std::string* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<WindowSearch*>(lParam);
    // TextOf may wait up to kWaitLimitMs on a window that does not respond, so one search can take
    // that long for each window that does not answer.
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == s->className && TextOf(hwnd) == *s->title) {
        s->found = hwnd;
        // Returning FALSE stops the enumeration, so the first match wins.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindThreadWindow(DWORD thread, const char* className, const std::string& title) {
    WindowSearch search = {className, &title, nullptr};
    EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// worker_ is the last member, so Run starts only after boxes_, check_ and the other members are
// initialised. It must stay last in the class.
BoxAnswerer::BoxAnswerer(HWND owner, std::vector<ExpectedBox> boxes, Check check)
    : owner_(owner), thread_(GetWindowThreadProcessId(owner, nullptr)), boxes_(std::move(boxes)),
      check_(std::move(check)), worker_([this] { Run(); }) {}

BoxAnswerer::~BoxAnswerer() {
    // stop_ cuts short only the search for the next box; waiting for an open box to close still
    // runs to its limit.
    stop_ = true;
    worker_.join();
}

std::vector<std::string> BoxAnswerer::Problems() {
    // Returns a copy made under the lock. It stays empty until Run has finished.
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
}

void BoxAnswerer::Run() {
    std::vector<std::string> problems;
    for (const ExpectedBox& expected : boxes_) {
        const std::string name = "box \"" + expected.title + "\": ";
        HWND box = nullptr;
        const DWORD start = GetTickCount();
        // Polls every 10 ms for a dialog-class window with the expected title, owned by the
        // window's thread.
        while (!stop_ && !(box = FindThreadWindow(thread_, "#32770", expected.title))) {
            if (GetTickCount() - start > kWaitLimitMs) break;
            Sleep(10);
        }
        if (!box) {
            problems.push_back(name + "never appeared");
            // Later boxes cannot be matched in order once one is missing, so they are not waited
            // for.
            break;
        }
        if (GetWindow(box, GW_OWNER) != owner_) problems.push_back(name + "not owned by the window");

        // The text is the static without the icon style; the icon the one with it.
        std::string text;
        HICON icon = nullptr;
        std::vector<int> buttons;
        // Walks the box's direct children in z-order. Text from several plain statics is
        // concatenated, and hidden buttons are left out.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::string cls = ClassOf(child);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON)
                icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            else if (cls == "Static")
                text += TextOf(child);
            else if (cls == "Button" && IsWindowVisible(child))
                buttons.push_back(GetDlgCtrlID(child));
        }
        if (!expected.text.empty() && text != expected.text)
            problems.push_back(name + "text [" + text + "], expected [" + expected.text + "]");
        for (const std::string& piece : expected.contains)
            if (text.find(piece) == std::string::npos) problems.push_back(name + "text [" + text + "] lacks [" + piece + "]");
        // Compares against the shared system icon handle, so the box must show that same icon.
        if (icon != LoadIconA(nullptr, expected.icon)) problems.push_back(name + "wrong icon");
        // Both lists are sorted, so only the set of button ids matters, not their order.
        std::vector<int> want = expected.buttons;
        std::sort(want.begin(), want.end());
        std::sort(buttons.begin(), buttons.end());
        if (buttons != want) problems.push_back(name + "wrong buttons");
        // Wine shows the default as the button style; DM_GETDEFID does not report it.
        HWND defaultButton = GetDlgItem(box, expected.defaultButton);
        // The low four bits of a button's style hold its type; a missing default button also
        // counts as a problem.
        if (!defaultButton || (GetWindowLongA(defaultButton, GWL_STYLE) & 0x0F) != BS_DEFPUSHBUTTON)
            problems.push_back(name + "wrong default button");
        // Runs on this worker thread while the box is still open, so it sees the window as the
        // user would during the box.
        if (check_) check_(expected, problems);

        // Posted rather than sent, so this thread never blocks inside the box's modal loop.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(expected.pressButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, expected.pressButton)));
        const DWORD closing = GetTickCount();
        while (IsWindow(box) && GetTickCount() - closing < kWaitLimitMs) Sleep(10);
        if (IsWindow(box)) {
            problems.push_back(name + "did not close");
            break;
        }
    }
    {
        // Problems are stored before done_ is set, so a caller that sees Done() true reads the
        // full list.
        std::lock_guard<std::mutex> lock(mutex_);
        problems_ = problems;
    }
    done_ = true;
    // Wake the window's thread, which may be waiting for messages.
    PostThreadMessageA(thread_, WM_NULL, 0, 0);
}

namespace {

// The fixed controls that the state sets switch, from the control table.
std::vector<const ControlRow*> SwitchedControls() {
    std::vector<const ControlRow*> rows;
    for (const ControlRow& row : ControlTable())
        if (!IsEditorArray(row.id) && row.id != ControlId::picHeader) rows.push_back(&row);
    return rows;
}

}  // namespace

std::string EnabledStates(HWND window) {
    std::string states;
    for (const ControlRow* row : SwitchedControls()) {
        if (!states.empty()) states += ' ';
        HWND control = GetDlgItem(window, int(row->id));
        // Controls that live inside a container are looked up through it when the window itself
        // does not own the id.
        if (!control) control = GetDlgItem(GetDlgItem(window, int(row->container)), int(row->id));
        const bool on = IsWindowEnabled(control) != FALSE;
        states += std::string(row->name) + (on ? "=on" : "=off");
    }
    return states;
}

std::string StatesWhere(const std::vector<std::string>& on) {
    std::string states;
    // Walks the same rows in the same order as EnabledStates, so equal states give identical
    // strings. Names not found in the table are ignored.
    for (const ControlRow* row : SwitchedControls()) {
        if (!states.empty()) states += ' ';
        const bool enabled = std::find(on.begin(), on.end(), row->name) != on.end();
        states += std::string(row->name) + (enabled ? "=on" : "=off");
    }
    return states;
}

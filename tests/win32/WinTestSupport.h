// What the window tests need to act and look as a user: pumping messages until
// something is true, reading the screen, answering message boxes, files.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Lines.h"

// What a test program is told on its command line, after GoogleTest's own options:
//   --shots FOLDER   where screenshots (and files compared afterwards) go; none when absent
//   --haldrim PATH   the real Haldrim.exe
//   --cli PATH       the real haldrim-cli.exe
struct TestOptions {
    std::string shotsFolder;
    std::string haldrimExe;
    std::string cliExe;
};
const TestOptions& Options();
// A test program's main: GoogleTest's options, then ours, the common controls, the tests.
int RunWindowTests(int argc, char** argv);

// The ISX every test converts when the file itself does not matter: a file header
// "window test" padded with NULs, data records at 07000000 (0x120 bytes), 07000200
// (AA BB) and 07010000 (01 02 03 04), and a symbol section, as a linker leaves them.
std::string GoodIsx();

// A window's text and class; the folder of this program. (Lines: tests/support/Lines.h.)
std::string TextOf(HWND hwnd);
std::string ClassOf(HWND hwnd);
std::string ProgramFolder();

// The colours a text box or list gets from its parent's colour message, asked the
// way the control itself asks (disabled edits ask with WM_CTLCOLORSTATIC).
struct Colours {
    COLORREF text;
    COLORREF back;
    COLORREF brush;
};
Colours AskColours(HWND control);

// The window as the screen shows it, saved as a PNG into the --shots folder when
// one was given; painted in full first. False when it could not be written.
bool SaveShot(HWND window, const std::string& name);

// Every wait of the tests is for a condition, never a fixed time; this is how
// long a condition may take before the test gives up.
inline constexpr DWORD kWaitLimitMs = 60000;

// Runs this thread's messages until the condition holds; false on the time limit.
bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs = kWaitLimitMs);
// Runs the messages waiting now.
void PumpWaiting();

// Pixels of a rectangle of the screen, as the display shows it.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // rows top-down
    COLORREF At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The colour most pixels have, and how many pixels have the given colour.
    COLORREF Dominant() const;
    std::size_t Count(COLORREF colour) const;
};
Capture CaptureScreen(const RECT& screenRect);
// The client area of a window (without its border and scroll bars).
Capture CaptureClient(HWND hwnd);
bool WritePng(const Capture& capture, const std::string& path);

// A fresh folder under the temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The names in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// A message box the test expects, and how to answer it.
struct ExpectedBox {
    std::string title;
    std::string text;         // the whole text, or
    std::vector<std::string> contains;  // pieces it must hold when text is empty
    LPCSTR icon;                 // IDI_INFORMATION, IDI_QUESTION, IDI_HAND
    std::vector<int> buttons;    // the button ids the box offers
    int defaultButton;              // the button drawn as the default
    int pressButton;                // the button the test presses
};

// Answers the message boxes of one thread in order, from a thread of its own:
// finds each box by its title, checks its text, icon, buttons and owner, runs a
// check of the caller (e.g. the window's state) and presses the button.
class BoxAnswerer {
public:
    using Check = std::function<void(const ExpectedBox&, std::vector<std::string>& problems)>;
    BoxAnswerer(HWND owner, std::vector<ExpectedBox> boxes, Check check = nullptr);
    ~BoxAnswerer();
    bool Done() const { return done_; }
    // What did not match, one line each; empty when every box was as expected.
    std::vector<std::string> Problems();

private:
    void Run();
    HWND owner_;
    DWORD thread_;
    std::vector<ExpectedBox> boxes_;
    Check check_;
    std::mutex mutex_;
    std::vector<std::string> problems_;
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// Top-level windows of a thread with the given class and caption.
HWND FindThreadWindow(DWORD thread, const char* className, const std::string& title);

// The controls usable at start-up, after an ISX choice (the ROM row, convert and
// the header frame join the ISX row), and after a conversion.
extern const std::vector<std::string> kStartUp;
extern const std::vector<std::string> kConversionInputs;
extern const std::vector<std::string> kEverything;

// "lblLoad=on txtLoad=off ...": the enabled state of every control of the window
// outside the header editor, in one text a failed comparison shows whole.
std::string EnabledStates(HWND window);
// The same text for a window where exactly the controls named in on are enabled.
std::string StatesWhere(const std::vector<std::string>& on);

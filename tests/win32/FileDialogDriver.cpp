#include "tests/win32/FileDialogDriver.h"

#include <algorithm>

#include <commdlg.h>

#include <memory>

namespace {

// Waits on another thread's window; true when the condition held in time.
bool WaitFor(const std::function<bool()>& condition, const std::atomic<bool>& stop) {
    const DWORD start = GetTickCount();
    while (!stop) {
        if (condition()) return true;
        if (GetTickCount() - start > kWaitLimitMs) return false;
        Sleep(10);
    }
    return false;
}

BOOL CALLBACK FindAnyDialog(HWND hwnd, LPARAM found) {
    if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != "#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

}  // namespace

UserStep Dialog(DialogStep step) { return {std::move(step), std::nullopt}; }
UserStep Box(ExpectedBox box) { return {std::nullopt, std::move(box)}; }


HWND FileNameEdit(HWND dialog) {
    // A ComboBoxEx32 holding a ComboBox holding the Edit, all three with the same id.
    HWND control = GetDlgItem(dialog, kFileNameBoxId);
    while (control && ClassOf(control) != "Edit") {
        HWND inner = GetWindow(control, GW_CHILD);
        while (inner && GetDlgCtrlID(inner) != kFileNameBoxId) inner = GetWindow(inner, GW_HWNDNEXT);
        control = inner;
    }
    return control;
}

std::vector<std::string> StaticTexts(HWND dialog) {
    std::vector<std::string> texts;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Static") texts.push_back(TextOf(child));
    return texts;
}

DialogDriver::DialogDriver(HWND owner, std::vector<UserStep> steps)
    : owner_(owner), thread_(GetWindowThreadProcessId(owner, nullptr)), steps_(std::move(steps)),
      worker_([this] { Run(); }) {}

DialogDriver::~DialogDriver() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

std::vector<std::string> DialogDriver::Finish() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return problems_;
}

void DialogDriver::Problem(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(text);
}

bool DialogDriver::RunDialog(const DialogStep& step) {
    const std::string name = "dialog \"" + step.title + "\": ";
    HWND dialog = nullptr;
    // The first file dialog of a process takes seconds to come up.
    if (!WaitFor([&] { return (dialog = FindThreadWindow(thread_, "#32770", step.title)) != nullptr; }, stop_)) {
        Problem(name + "never appeared");
        return false;
    }
    std::vector<std::string> problems;
    if (GetWindow(dialog, GW_OWNER) != owner_) problems.push_back(name + "not owned by the window");
    HWND edit = FileNameEdit(dialog);
    if ((step.name || step.typed) && !edit) problems.push_back(name + "has no file name box");
    if (step.name && edit && TextOf(edit) != *step.name)
        problems.push_back(name + "proposes the name [" + TextOf(edit) + "], expected [" + *step.name + "]");
    if (step.folder) {
        // The window's dialogs are the wide ones: their own messages answer in wide text.
        wchar_t wide[MAX_PATH * 2] = {};
        SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(wide));
        char folder[MAX_PATH * 4] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, folder, sizeof folder, nullptr, nullptr);
        if (*step.folder != folder)
            problems.push_back(name + "opened [" + folder + "], expected [" + *step.folder + "]");
    }
    if (step.check) step.check(dialog, problems);
    for (const std::string& p : problems) Problem(p);
    if (step.typed && edit) {
        // UTF-8 beyond ASCII is typed as its characters; anything else as it stands.
        const std::string& typed = *step.typed;
        const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, typed.data(), int(typed.size()), nullptr, 0);
        if (length > 0 && std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
            std::wstring wide(std::size_t(length), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, typed.data(), int(typed.size()), &wide[0], length);
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        } else {
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        }
    }
    // Posted: the dialog's answer to OK may be a box of its own.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(step.pressButton, BN_CLICKED), 0);
    if (!WaitFor([&] { return !IsWindow(dialog); }, stop_)) {
        Problem(name + "did not close");
        return false;
    }
    return true;
}

bool DialogDriver::RunBox(const ExpectedBox& box) {
    BoxAnswerer answerer(owner_, {box});
    // The answerer gives up on its own time limit.
    while (!answerer.Done()) Sleep(10);
    const std::vector<std::string> problems = answerer.Problems();
    for (const std::string& p : problems) Problem(p);
    return problems.empty();
}

void DialogDriver::CloseOpenDialogs(const char* why) {
    for (int round = 0; round < 100; ++round) {
        HWND dialog = nullptr;
        EnumThreadWindows(thread_, FindAnyDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        Problem(std::string(why) + " dialog \"" + TextOf(dialog) + "\" was open");
        // Cancel closes a file dialog and the About box; a Yes/No box takes No.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        const DWORD start = GetTickCount();
        while (IsWindow(dialog) && GetTickCount() - start < kWaitLimitMs) Sleep(10);
    }
}

void DialogDriver::Run() {
    bool ok = true;
    for (const UserStep& step : steps_) {
        ok = step.dialog ? RunDialog(*step.dialog) : RunBox(*step.box);
        if (!ok) break;
    }
    if (!ok) CloseOpenDialogs("after a failed step, a");
    done_ = true;
    // Wake the window's thread, which may be waiting for messages.
    PostThreadMessageA(thread_, WM_NULL, 0, 0);
    while (!stop_) {
        CloseOpenDialogs("an unexpected");
        Sleep(10);
    }
    // The last look, after the test has seen its handler return.
    CloseOpenDialogs("an unexpected");
}

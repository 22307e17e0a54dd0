// The fixture of the file command tests (file_choice_tests.exe): the real frmMain
// under Wine, its common dialogs driven as a user drives them (found by title, a
// name typed into the name box, OK or Cancel) and the message boxes between them
// answered; and what those tests share.
//   file_choice_tests.exe [--shots FOLDER] --haldrim PATH\Haldrim.exe --cli PATH\haldrim-cli.exe
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HaldrimVersion.h"
#include "platform/win32/WidePath.h"
#include "tests/win32/FileDialogDriver.h"
#include "tests/win32/WindowFixture.h"
#include "tools/IsxCorpus.h"
#include "ui/AboutBox.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/WindowHelpers.h"

inline std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
inline std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// The entries of a file dialog's file type list (read in-process: from another
// process the ANSI text comes back cut).
inline std::vector<std::string> FileTypes(HWND dialog) {
    HWND list = GetDlgItem(dialog, kFileTypeListId);
    std::vector<std::string> types;
    const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[512] = {};
        SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        types.push_back(text);
    }
    return types;
}

inline std::function<void(HWND, std::vector<std::string>&)> ExpectFileTypes(std::vector<std::string> expected) {
    return [expected](HWND dialog, std::vector<std::string>& problems) {
        const std::vector<std::string> got = FileTypes(dialog);
        if (got != expected) problems.push_back("file types " + ::testing::PrintToString(got));
    };
}

inline std::string OverwriteText(const std::string& path) {
    // "alredy" is the box's own spelling.
    return "File alredy exists:\r\n" + path + "\r\n\r\nDo you wish to overwrite?";
}

inline ExpectedBox Overwrite(const std::string& path, int press) {
    return {"File exists", OverwriteText(path), {}, IDI_QUESTION, {IDYES, IDNO}, IDYES, press};
}

inline const ExpectedBox kScanComplete = {"Scan complete", "ISX file scan complete.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};
inline const char kIsxTitle[] = "Load ISX File...";
inline const char kRomTitle[] = "Save ROM File As...";
inline const char kLogTitle[] = "Save Log File As...";
inline const std::vector<std::string> kIsxTypes = {"Intelligent Systems ISX Files (*.ISX)", "V810 ELF Files (*.ELF)",
                                            "All Files (*.*)"};
inline const std::vector<std::string> kRomTypes = {"Virtual Boy ROM Files (*.VB)", "All Files (*.*)"};
inline const std::vector<std::string> kLogTypes = {"Log Files (*.LOG)", "All Files (*.*)"};

// The open dialog hides its read-only check box.
inline void ExpectNoReadOnlyBox(HWND dialog, std::vector<std::string>& problems) {
    HWND box = GetDlgItem(dialog, kReadOnlyBoxId);
    if (box && IsWindowVisible(box)) problems.push_back("the open dialog shows its read-only check box");
}

// Removes a file when the ISX dialog closes, after the dialog's own check and
// before the window's: as when another program deletes it in that moment. Wine's
// open dialog does not return a file that is missing when OK is pressed.
class FileGoneAfterDialog {
public:
    explicit FileGoneAfterDialog(std::string path) {
        path_ = std::move(path);
        hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~FileGoneAfterDialog() { UnhookWindowsHookEx(hook_); }
    bool Hooked() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_DESTROYWND && TextOf(reinterpret_cast<HWND>(wParam)) == kIsxTitle)
            DeleteFileA(path_.c_str());
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    inline static std::string path_;
    HHOOK hook_;
};

// Counts a control's button releases once the window has handled them.
inline LRESULT CALLBACK CountReleases(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP) ++*reinterpret_cast<int*>(count);
    return result;
}

// A folder whose path is exactly length characters, made of nested folders (a
// single name may not pass 255 characters); removed when done.
class LongFolder {
public:
    LongFolder(const std::string& parent, std::size_t length) : path_(parent) {
        while (path_.size() + 1 < length) {
            std::size_t room = length - path_.size() - 1;
            // Each name at most 200 characters, and room left for another.
            if (room > 200) room = std::min<std::size_t>(200, room - 2);
            path_ += "\\" + std::string(room, 'f');
            if (!CreateDirectoryA(path_.c_str(), nullptr)) break;
            made_.push_back(path_);
        }
    }
    ~LongFolder() {
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) RemoveDirectoryA(folder->c_str());
    }
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> made_;
};

class FileChoiceTest : public WindowFixture<> {
protected:
    // Clicks a button and acts the user's part in the dialogs it opens; returns
    // what did not go as expected. The click's handler has returned by then.
    std::vector<std::string> Click(ControlId button, std::vector<UserStep> steps) {
        const DWORD limit = DWORD(steps.size() + 1) * kWaitLimitMs;
        DialogDriver driver(Main(), std::move(steps));
        PostMessageA(Ctl(button), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }, limit)) << "the user's steps took too long";
        PumpWaiting();
        return driver.Finish();
    }

    // Chooses the ISX file in the open dialog, whatever it proposes.
    void ChooseIsx(const std::string& path) {
        const auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, {}, {}, path})});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        ASSERT_EQ(State().isxPath, path);
    }

    void ConvertNow() {
        const auto problems = Click(ControlId::cmdConvert, {Box(kScanComplete)});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }

    // Writes GoodIsx() to the path, chooses it and converts it.
    void ConvertGoodIsx(const std::string& isx) {
        WriteBytes(isx, GoodIsx());
        ChooseIsx(isx);
        ConvertNow();
    }

};

// A program run with a wide command line, as a shell passes names beyond the
// system's code page; its exit code, or -1 when it did not run or end in time.
inline long RunWide(const std::wstring& program, std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, kWaitLimitMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return long(code);
}

inline std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

// Pastes text into a field as Ctrl+V does, over what it holds.
inline void PasteInto(HWND field, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_PASTE, 0, 0);
}

inline void WriteWide(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr);
    CloseHandle(file);
}

inline std::string ReadWide(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

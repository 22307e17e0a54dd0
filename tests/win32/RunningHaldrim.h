// Haldrim.exe started from a test program, as a user starts it, and driven from
// outside: its window found by class and caption, its dialogs answered.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/win32/FileDialogDriver.h"
#include "tests/win32/WinTestSupport.h"
#include "ui/ControlTable.h"
#include "ui/win32/WindowClasses.h"

// The caption of the built program: its title and version resource.
inline constexpr const char* kHaldrimCaption = "Dronak HALDRIM v1.00";

// Haldrim.exe in a process of its own, closed (or ended) when the test is done.
class RunningHaldrim {
public:
    RunningHaldrim() {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string command = "\"" + Options().haldrimExe + "\"";
        if (!CreateProcessA(Options().haldrimExe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_))
            return;
        PumpUntil([&] {
            return (window_ = FindThreadWindow(process_.dwThreadId, kMainWindowClass, kHaldrimCaption)) != nullptr ||
                   Exited();
        });
    }
    ~RunningHaldrim() {
        if (!process_.hProcess) return;
        if (!Exited() && IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, kWaitLimitMs) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    RunningHaldrim(const RunningHaldrim&) = delete;
    RunningHaldrim& operator=(const RunningHaldrim&) = delete;

    HWND Window() const { return window_; }
    HWND Ctl(ControlId id) const { return GetDlgItem(window_, int(id)); }
    DWORD Thread() const { return process_.dwThreadId; }
    HANDLE Process() const { return process_.hProcess; }
    bool Exited() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    // Closes the window as its close box does (ends the process when there is no
    // window); the exit code, or -1 when the process did not end in time.
    long Close() {
        if (!process_.hProcess) return -1;
        if (IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
        else TerminateProcess(process_.hProcess, 99);
        if (WaitForSingleObject(process_.hProcess, kWaitLimitMs) != WAIT_OBJECT_0) return -1;
        DWORD code = DWORD(-1);
        GetExitCodeProcess(process_.hProcess, &code);
        return long(code);
    }

    // The control with the keyboard focus in Haldrim's thread.
    HWND Focus() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }

    // Clicks a button and acts the user's part in what it opens, until done() holds.
    void Act(ControlId button, std::vector<UserStep> steps, const std::function<bool()>& done) {
        DialogDriver driver(window_, std::move(steps));
        PostMessageA(Ctl(button), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return driver.Done() && done(); }, 3 * kWaitLimitMs)) << int(button);
        const auto problems = driver.Finish();
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }

    // Chooses the ISX file in the open dialog; the ROM row is usable after it.
    void Load(const std::string& isx) {
        Act(ControlId::cmdLoad, {Dialog({"Load ISX File...", {}, {}, isx})},
            [&] { return IsWindowEnabled(Ctl(ControlId::cmdConvert)) != FALSE; });
    }

    // Converts and answers "Scan complete"; the log button is usable after it.
    void Convert() {
        Act(ControlId::cmdConvert, {Dialog({"Scan complete", {}, {}, {}, IDOK})},
            [&] { return IsWindowEnabled(Ctl(ControlId::cmdLog)) != FALSE; });
    }

    // Brings the window to the front, so the keyboard reaches it.
    bool ToFront() const {
        SetForegroundWindow(window_);
        return PumpUntil([&] { return GetForegroundWindow() == window_; });
    }

private:
    PROCESS_INFORMATION process_ = {};
    HWND window_ = nullptr;
};

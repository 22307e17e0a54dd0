// The fixture of the tests that open the real frmMain in their own process: the
// window made and shown before each test and gone after it, and the few acts
// every such test needs.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "tests/win32/WinTestSupport.h"
#include "ui/win32/MainWindow.h"

template <typename Window = MainWindow>
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<Window>(GetModuleHandleA(nullptr));
        ASSERT_TRUE(window_->Create(SW_SHOWNORMAL));
        PumpWaiting();
    }
    void TearDown() override {
        if (window_->Handle()) DestroyWindow(window_->Handle());
        window_.reset();
        PumpWaiting();  // takes the WM_QUIT the window posts
    }

    HWND Main() const { return window_->Handle(); }
    HWND Ctl(ControlId id) const { return window_->Control(id); }
    std::string Text(ControlId id) const { return TextOf(Ctl(id)); }
    ConversionState& State() const { return window_->State(); }

    // Types a path as a user would: the box's change handler copies it.
    void Type(ControlId id, const std::string& text) {
        SendMessageA(Ctl(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    std::unique_ptr<Window> window_;
};

// A user at the window's dialogs: the common file dialogs (found by title; what they
// propose is read; a name is typed into the file name box and OK or Cancel pressed),
// the About box, and message boxes in between, in order, from a thread of its own
// while the window's thread sits in the modal dialog.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/win32/WinTestSupport.h"

// Control ids of the common file dialogs' Explorer template.
inline constexpr int kFileNameBoxId = 0x47C;  // cmb13
inline constexpr int kFileTypeListId = 0x470;  // cmb1
inline constexpr int kReadOnlyBoxId = 0x410;   // chx1

// One dialog window (class #32770) of the window's thread, found by its title.
struct DialogStep {
    std::string title;
    // What a file dialog proposes: the folder it opened and the text of its name box.
    std::optional<std::string> folder;  // read with CDM_GETFOLDERPATH: in-process only
    std::optional<std::string> name;
    // Typed into the file name box before the button is pressed.
    std::optional<std::string> typed;
    int pressButton = IDOK;
    // Any further look at the dialog before the button is pressed.
    std::function<void(HWND dialog, std::vector<std::string>& problems)> check = nullptr;
};

struct UserStep {
    std::optional<DialogStep> dialog;
    std::optional<ExpectedBox> box;  // a message box, answered by BoxAnswerer
};
UserStep Dialog(DialogStep step);
UserStep Box(ExpectedBox box);

// After its steps it keeps watching: a dialog nobody expected is reported and
// closed, so that a test never hangs in a modal loop.
class DialogDriver {
public:
    DialogDriver(HWND owner, std::vector<UserStep> steps);
    ~DialogDriver();
    // The steps are done, or given up.
    bool Done() const { return done_; }
    // Stops watching; what did not go as expected, one line each.
    std::vector<std::string> Finish();

private:
    void Run();
    bool RunDialog(const DialogStep& step);
    bool RunBox(const ExpectedBox& box);
    void Problem(const std::string& text);
    // Closes whatever dialog of the window's thread is open, as Cancel or No would.
    void CloseOpenDialogs(const char* why);
    HWND owner_;
    DWORD thread_;
    std::vector<UserStep> steps_;
    std::mutex mutex_;
    std::vector<std::string> problems_;
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The innermost Edit of a file dialog's name box.
HWND FileNameEdit(HWND dialog);
// The texts of the static controls of a dialog, in child order.
std::vector<std::string> StaticTexts(HWND dialog);

// frmMain: the one window of Haldrim.exe. It owns the ConversionState, applies the
// control state sets of ui/ControlStates.h to real controls and is the engine's
// ConversionView. Everything that needs no Win32 call lives in ui/.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/LogSpool.h"
#include "ui/Captions.h"
#include "ui/ControlStates.h"
#include "ui/DisplayPieces.h"
#include "ui/FileCommands.h"
#include "ui/WindowLayout.h"
#include "ui/win32/AppInfoWin.h"
#include "ui/win32/HeaderEditor.h"

// The fixed controls have the ids lblLoad to txtData.
inline constexpr int kFirstFixedControl = static_cast<int>(ControlId::lblLoad);
inline constexpr int kFixedControlCount = static_cast<int>(ControlId::txtData) - kFirstFixedControl + 1;

class MainWindow : public ConversionView {
public:
    explicit MainWindow(HINSTANCE instance);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window and its controls, runs SetUpWindow and shows the window
    // centred with the focus on cmdLoad. False when Windows refused the window.
    bool Create(int showCommand);
    // Runs the window's messages until it is closed; returns the exit code.
    int RunMessageLoop();
    // The dialog keys (Tab between controls); true when the message was one.
    bool TranslateNavigation(MSG& msg);

    HWND Handle() const { return hwnd_; }
    HWND Control(ControlId id) const;
    ConversionState& State() { return state_; }
    const WindowSizes& Sizes() const { return sizes_; }
    const EditorLayoutState& EditorLayout() const { return editor_.layout; }
    // The full log of the last run, as Save Log As writes it.
    std::string LastLog();

    // ConversionView.
    void LockInputs() override;
    void UnlockInputs() override;
    std::string GetDisplayText() override;
    void SetDisplayText(const std::string& text) override;
    void AppendDisplayText(const std::string& text) override { AppendToDisplay(DisplayableText(text)); }
    bool AskYesNo(const std::string& prompt, const std::string& title) override;
    void ShowInformation(const std::string& message, const std::string& title) override;
    void PumpEvents() override;
    // The share of the ISX read, in the caption until the run unlocks the window.
    void ShowProgress(int64_t done, int64_t total) override;
    std::vector<HeaderField> GetHeaderFields() override;

    // The other three control state sets.
    void ApplyStartupState();
    void EnableConversionInputs();
    void EnableRomSelection();

    // Event handlers.
    void SetUpWindow();
    void LayOutControls();
    void Convert();
    void IsxPathEdited();
    void RomPathEdited();
    void ChooseIsx();
    void ChooseRom();
    void SaveLog();
    // Button codes as in ui/AboutBox.h; the shift state and place are not used.
    void IsxLabelReleased(int button);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The focus and default button as a dialog keeps them; nullopt: the default handling.
    std::optional<LRESULT> OnFocusMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Closing (held back during a run) and the end of the window.
    std::optional<LRESULT> OnLifetimeMessage(UINT message);
    void OnCommand(int id, int code);
    bool CreateControls();
    HFONT FontOf(ControlFont font) const;
    void AddToolTip(HWND control, const char* text);

    void ApplyControlStateSet(ControlStateSet set);
    void ApplyToFixedControls(ControlStateSet set);
    void ApplyToEditorMembers(ControlStateSet set);
    void SetAppearance(HWND control, Appearance appearance);
    HBRUSH ControlColours(HDC dc, HWND control);
    void ReportRunError(const std::string& cause);
    void AppendRunErrorToLog(const std::string& line);
    void MoveFocus(HWND control);
    bool IsCommandButton(HWND control) const;
    // The focused button, else CONVERT: what Enter presses and what is drawn as the default.
    HWND DefaultButton() const;
    void ShowDefaultButton();
    // Lets waiting events run; PumpEvents, the progress and long display updates use it.
    void RunWaitingEvents();
    void RestoreCaption();
    void AppendToDisplay(const std::string& added);
    // The caret at the display's end, scrolled into view.
    void ShowDisplayEnd();
    // The last line of a display that left lines out: how many.
    void ShowLinesLeftOut();
    void ApplyFileCommandOutcome(const FileCommandOutcome& outcome);
    // The path a text box names, as the state takes it.
    std::string PathIn(ControlId box) const;

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND controls_[kFixedControlCount] = {};
    // The header editor's control arrays and members; members 1 to count take the state sets.
    HeaderEditorControls editor_;
    WindowSizes sizes_;  // recorded at the end of start-up; 0 until then
    HWND toolTip_ = nullptr;
    HWND focus_ = nullptr;
    HFONT convertFont_ = nullptr;
    HFONT dataFont_ = nullptr;
    // Colours of the text boxes and lists, answered in their colour messages.
    std::map<HWND, ControlLook> looks_;
    ConversionState state_;
    bool running_ = false;
    bool runDisplayBegun_ = false;  // the running conversion has replaced the display
    std::size_t linesLeftOut_ = 0;  // lines of this run the display could not take
    bool displayFull_ = false;
    DisplayPieceSizer displayPieces_;
    std::string caption_;     // the window's own caption, set at start-up
    int shownPercent_ = -1;   // the share the caption shows; -1 while it shows none
    bool closePending_ = false;
    // The full log of the last run, kept aside until the next run or the window closes.
    std::unique_ptr<LogSpool> spool_;
};

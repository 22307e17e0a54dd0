// What ChooseIsx, ChooseRom and SaveLog decide around their dialogs.
// The shell: builds the dialog from the request, shows it, passes the chosen path
// here, then shows the critical box if asked, sets txtLoad/txtSave to isxPath/
// romPath if asked, and applies the closing control state set.
#pragma once
#include <string>

#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/LogSpool.h"
#include "ui/FileDialogRecord.h"

inline constexpr const char* kIsxDialogTitle = "Load ISX File...";
inline constexpr const char* kRomDialogTitle = "Save ROM File As...";
inline constexpr const char* kLogDialogTitle = "Save Log File As...";
// The dialog offers the V810 toolchains' ELF files too: the reader is chosen by
// the file's content, not by its name.
inline constexpr const char* kIsxFilter =
    "Intelligent Systems ISX Files (*.ISX)|*.ISX|V810 ELF Files (*.ELF)|*.ELF|All Files (*.*)|*.*";
inline constexpr const char* kLogFilter = "Log Files (*.LOG)|*.LOG|All Files (*.*)|*.*";
inline constexpr const char* kNotFoundTitle = "File not found";
inline constexpr const char* kOverwriteTitle = "File exists";
inline constexpr const char* kLogNotSavedTitle = "Log file not saved";

// What ShowOpenDialog or ShowSaveDialog is called with (owner and instance 0).
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::string initialPath;
    std::string filter;  // bar form
};

// "Virtual Boy ROM Files (*.VB)|*.VB|All Files (*.*)|*.*" from the state's system.
std::string BuildRomFilter(const ConversionState& state);

FileDialogRequest IsxDialogRequest(const std::string& txtLoadText);
FileDialogRequest RomDialogRequest(const ConversionState& state, const std::string& txtSaveText);
// Opens on the derived log path, never on the one last saved to.
FileDialogRequest LogDialogRequest(const ConversionState& state);

// The path a text box holds, as IsxPathEdited and RomPathEdited copy it: a path
// in one pair of double quotes (as "Copy as path" gives it) without them, any other
// text as it is.
std::string PathFromBox(const std::string& text);

// The question asked before an existing ROM or log file is replaced.
std::string OverwriteQuestion(const std::string& path);

// The set a file command ends with, whatever its dialog gave; None when romPath is empty.
enum class ClosingStateSet { None, EnableConversionInputs, EnableRomSelection };

struct FileCommandOutcome {
    bool showCritical = false;  // a box with the critical icon and one OK button
    std::string boxTitle;
    std::string boxText;
    bool setLoadText = false;   // txtLoad is to show isxPath
    bool setSaveText = false;   // txtSave is to show romPath
    ClosingStateSet closingSet = ClosingStateSet::None;
};

// ChooseIsx after its dialog: a missing file gives "File not found"; an existing
// one becomes isxPath, and the ROM and log paths follow from it.
FileCommandOutcome ApplyIsxChoice(ConversionState& state, const std::string& chosen, const PathTest& fileExists);

// ChooseRom after its dialog: an existing file is asked about (view.AskYesNo),
// exactly as chosen; then the ROM extension is added when the name has none, and the
// log path follows.
FileCommandOutcome ApplyRomChoice(ConversionState& state, const std::string& chosen, const PathTest& fileExists,
                                  ConversionView& view);

// SaveLog after its dialog: asks before replacing, writes exactly the log (the
// spool's, or logText when there is no spool) through
// a temporary file (an earlier file survives a failure), then adds "Log file saved: "
// to the display. A failure gives a critical box and no display line.
FileCommandOutcome SaveLogToChosenPath(const ConversionState& state, const std::string& chosen,
                                       const PathTest& fileExists, ConversionView& view,
                                       LogSpool* spool = nullptr);

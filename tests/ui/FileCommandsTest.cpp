/*
 * Tests the file commands: choosing an ISX file, choosing a ROM path and saving the log. Each
 * command takes a ConversionState, the path as the dialog gave it (empty for a cancel) and an
 * existence test, plus a ScriptedView wherever it may ask a question. The ScriptedView supplies
 * the answers and records the calls. A command updates the state's paths and returns a
 * FileCommandOutcome saying which boxes to fill, which message box to show and which state set to
 * apply on closing. Path rules come from the shared PathRuleCase tables, and the log tests write
 * into a TempDir and read the files back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <utility>

#include "tests/support/PathRuleCases.h"
#include "tests/support/TestSupport.h"
#include "ui/FileCommands.h"

namespace {

// This is a state as at start-up: the system name and ROM extension are set, the ISX path holds a
// folder, and there is no ROM or log path yet.
ConversionState StartupState() {
    ConversionState state;
    state.systemName = kSystemName;
    state.romExtension = kRomExtension;
    state.isxPath = "C:\\Program Files\\Haldrim";
    return state;
}

// Existence test over a fixed set of paths; records what it was asked.
struct FakeExists {
    // Starts with no files unless given a set. Every query is appended to asked, so tests can
    // check which paths were looked up and how often.
    explicit FakeExists(std::set<std::string> present = {}) : files(std::move(present)) {}
    std::set<std::string> files;
    std::vector<std::string> asked;
    PathTest Test() {
        // The lambda captures this, so the FakeExists must outlive every call made through the
        // returned test.
        return [this](const std::string& p) {
            asked.push_back(p);
            return files.count(p) > 0;
        };
    }
};

// This is the exact call record a ScriptedView should hold after the overwrite question for path;
// it is compared byte for byte.
std::string Question(const std::string& path) {
    return "Ask:File exists:File alredy exists:\r\n" + path + "\r\n\r\nDo you wish to overwrite?";
}

}  // namespace

TEST(FileCommands, DialogRequestsCarryTitlesPathsAndFilters) {
    ConversionState state = StartupState();
    state.logPath = "C:\\dev\\game.LOG";
    struct Case { FileDialogRequest request; FileDialogKind kind; const char* title; const char* path; const char* filter; };
    const Case cases[] = {
        {IsxDialogRequest("C:\\dev\\game.isx"), FileDialogKind::Open, "Load ISX File...", "C:\\dev\\game.isx",
         "Intelligent Systems ISX Files (*.ISX)|*.ISX|V810 ELF Files (*.ELF)|*.ELF|All Files (*.*)|*.*"},
        {RomDialogRequest(state, "C:\\dev\\game.VB"), FileDialogKind::Save, "Save ROM File As...",
         "C:\\dev\\game.VB", "Virtual Boy ROM Files (*.VB)|*.VB|All Files (*.*)|*.*"},
        {LogDialogRequest(state), FileDialogKind::Save, "Save Log File As...", "C:\\dev\\game.LOG",
         "Log Files (*.LOG)|*.LOG|All Files (*.*)|*.*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request.kind, c.kind) << c.title;
        EXPECT_EQ(c.request.title, c.title);
        EXPECT_EQ(c.request.initialPath, c.path);
        EXPECT_EQ(c.request.filter, c.filter);
    }
    // The ROM filter is built from the state's system name and extension, not from fixed text.
    state.systemName = "Game Boy";
    state.romExtension = "GB";
    EXPECT_EQ(BuildRomFilter(state), "Game Boy ROM Files (*.GB)|*.GB|All Files (*.*)|*.*");
}

TEST(FileCommands, APathInQuotesIsTakenWithoutThem) {
    struct Case { std::string typed, path; };
    const Case cases[] = {
        {"\"C:\\dev\\game.isx\"", "C:\\dev\\game.isx"},
        {"C:\\dev\\game.isx", "C:\\dev\\game.isx"},
        // One pair only, around the whole text.
        {"\"\"C:\\a b.isx\"\"", "\"C:\\a b.isx\""},
        {"\"C:\\dev\\game.isx", "\"C:\\dev\\game.isx"},
        {"C:\\dev\\game.isx\"", "C:\\dev\\game.isx\""},
        {" \"C:\\game.isx\" ", " \"C:\\game.isx\" "},
        {"\"\"", ""},
        {"\"", "\""},
        {"", ""},
    };
    // Quotes are removed only when the text has at least two characters and both starts and ends
    // with a quote. A leading space or a lone quote leaves the text as typed.
    for (const Case& c : cases) EXPECT_EQ(PathFromBox(c.typed), c.path) << c.typed;
}

TEST(FileCommands, IsxChoiceDerivesRomAndLogPaths) {
    // Each shared case gives an ISX path together with the ROM and log paths derived from it.
    for (const PathRuleCase& c : IsxPathCases()) {
        ConversionState state = StartupState();
        state.romPath = "D:\\typed\\before.bin";  // a new ISX choice replaces it
        FakeExists fs({c.path});
        const FileCommandOutcome out = ApplyIsxChoice(state, c.path, fs.Test());
        // Only the chosen path is checked for existence, and only once.
        EXPECT_EQ(fs.asked, std::vector<std::string>{c.path});
        EXPECT_EQ(state.isxPath, c.path);
        EXPECT_EQ(state.romPath, c.rom);
        EXPECT_EQ(state.logPath, c.log);
        EXPECT_FALSE(out.showCritical);
        EXPECT_TRUE(out.setLoadText);
        EXPECT_TRUE(out.setSaveText);
        // A good choice fills both boxes and unlocks the conversion inputs.
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableConversionInputs);
    }
}

TEST(FileCommands, IsxCancelOrMissingFileChangesNoPath) {
    struct Case { const char* chosen; const char* romBefore; bool box; ClosingStateSet closing; };
    const Case cases[] = {
        // Before any choice nothing unlocks; after one the inputs are enabled again.
        {"", "", false, ClosingStateSet::None},
        {"", "C:\\dev\\game.VB", false, ClosingStateSet::EnableConversionInputs},
        {"C:\\dev\\gone.isx", "", true, ClosingStateSet::None},
        {"C:\\dev\\gone.isx", "C:\\dev\\game.VB", true, ClosingStateSet::EnableConversionInputs},
    };
    // An empty choice is a cancel, and a missing file shows a box. In both cases the paths stay as
    // they were, and the closing set depends only on whether a ROM path was already set.
    for (const Case& c : cases) {
        ConversionState state = StartupState();
        state.romPath = c.romBefore;
        state.logPath = "C:\\dev\\game.LOG";
        FakeExists fs;
        // With no files present, any non-empty path counts as missing.
        const FileCommandOutcome out = ApplyIsxChoice(state, c.chosen, fs.Test());
        EXPECT_EQ(state.isxPath, "C:\\Program Files\\Haldrim") << c.chosen;
        EXPECT_EQ(state.romPath, c.romBefore);
        EXPECT_EQ(state.logPath, "C:\\dev\\game.LOG");
        EXPECT_FALSE(out.setLoadText);
        EXPECT_FALSE(out.setSaveText);
        EXPECT_EQ(out.closingSet, c.closing);
        EXPECT_EQ(out.showCritical, c.box);
        if (c.box) {
            EXPECT_EQ(out.boxTitle, "File not found");
            EXPECT_EQ(out.boxText, "File not found:\r\nC:\\dev\\gone.isx");
        }
    }
}

TEST(FileCommands, RomChoiceAddsTheExtensionOnlyWithoutOne) {
    for (const PathRuleCase& c : ChosenRomCases()) {
        ConversionState state = StartupState();
        // The file the extension leads to exists; only the chosen name is asked about.
        FakeExists fs({std::string(c.path) + ".VB"});
        ScriptedView view;
        const FileCommandOutcome out = ApplyRomChoice(state, c.path, fs.Test(), view);
        // Only the chosen name is checked. It does not exist, so nothing is asked, even though the
        // name with .VB added does exist.
        EXPECT_EQ(fs.asked, std::vector<std::string>{c.path});
        EXPECT_TRUE(view.calls.empty()) << c.path;
        EXPECT_EQ(state.romPath, c.rom);
        EXPECT_EQ(state.logPath, c.log);
        EXPECT_TRUE(out.setSaveText);
        EXPECT_FALSE(out.setLoadText);
        // A ROM choice never touches the ISX box, and it closes with EnableRomSelection.
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);
    }
}

TEST(FileCommands, ExistingRomIsTakenOnlyAfterYes) {
    struct Case { bool answer; const char* rom; const char* log; };
    const Case cases[] = {
        {false, "C:\\dev\\game.VB", "C:\\dev\\game.LOG"},
        {true, "D:\\out\\rom.VB", "D:\\out\\rom.VB.LOG"},
    };
    for (const Case& c : cases) {
        ConversionState state = StartupState();
        state.romPath = "C:\\dev\\game.VB";
        state.logPath = "C:\\dev\\game.LOG";
        // The chosen name exists as typed, so the overwrite question is asked about it rather than
        // about the name with .VB added.
        FakeExists fs({"D:\\out\\rom"});
        ScriptedView view;
        view.answers = {c.answer};
        const FileCommandOutcome out = ApplyRomChoice(state, "D:\\out\\rom", fs.Test(), view);
        EXPECT_EQ(view.calls, std::vector<std::string>{Question("D:\\out\\rom")});
        // Yes takes the name with .VB added, plus a log path of that name with .LOG appended. No
        // keeps both earlier paths.
        EXPECT_EQ(state.romPath, c.rom);
        EXPECT_EQ(state.logPath, c.log);
        EXPECT_EQ(out.setSaveText, c.answer);
        // Both answers close with EnableRomSelection.
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);
    }
}

TEST(FileCommands, RomCancelClosesOnlyWhenARomPathExists) {
    for (const char* before : {"", "C:\\dev\\game.VB"}) {
        ConversionState state = StartupState();
        state.romPath = before;
        FakeExists fs;
        ScriptedView view;
        const FileCommandOutcome out = ApplyRomChoice(state, "", fs.Test(), view);
        EXPECT_TRUE(fs.asked.empty());
        EXPECT_EQ(state.romPath, before);
        EXPECT_FALSE(out.setSaveText);
        // A cancel asks nothing and changes nothing. It closes with EnableRomSelection only if a
        // ROM path was already set.
        EXPECT_EQ(out.closingSet, *before ? ClosingStateSet::EnableRomSelection : ClosingStateSet::None);
    }
}

class LogSaving : public ::testing::Test {
protected:
    // Every log test starts with a ROM path, a log path and a short log text. The display starts
    // as "shown" so that added lines can be told apart.
    LogSaving() {
        state = StartupState();
        state.romPath = "C:\\dev\\game.VB";
        state.logPath = "C:\\dev\\game.LOG";
        state.logText = "Scanning ISX File: C:\\dev\\game.isx\r\nBIN: ADDR:07000000 BYTS:00000002 DATA:AB CD\r\nEOF:";
        view.display = "shown";
    }
    PathTest Exists() {
        // Unlike FakeExists, this asks the real file system, because these tests write real files.
        return [](const std::string& p) { return FileExists(p); };
    }
    TempDir dir;
    ConversionState state;
    ScriptedView view;
};

TEST_F(LogSaving, NewFileHoldsExactlyTheLogThenTheDisplayNotesIt) {
    const std::string path = dir / "game.LOG";
    const FileCommandOutcome out = SaveLogToChosenPath(state, path, Exists(), view);
    // The file holds the log text byte for byte.
    EXPECT_EQ(ReadBytes(path), state.logText);
    EXPECT_EQ(view.display, "shown\r\nLog file saved: " + path);
    EXPECT_FALSE(out.showCritical);
    EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);

    // Saving again writes the same bytes: the display line is not part of the log.
    view.answers = {true};
    // The file now exists, so this second save asks to overwrite it, and the queued yes lets the
    // save go ahead.
    SaveLogToChosenPath(state, path, Exists(), view);
    EXPECT_EQ(ReadBytes(path), state.logText);
    // Each successful save appends one line to the display.
    EXPECT_EQ(view.display, "shown\r\nLog file saved: " + path + "\r\nLog file saved: " + path);
    // The next dialog still proposes the derived path.
    EXPECT_EQ(LogDialogRequest(state).initialPath, "C:\\dev\\game.LOG");
}

TEST_F(LogSaving, ExistingFileIsReplacedOnlyAfterYes) {
    const std::string longer(5000, 'x');
    struct Case { bool answer; bool written; };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        const std::string path = dir / (c.answer ? "yes.LOG" : "no.LOG");
        // The earlier file is longer than the log, so a write that failed to truncate would leave
        // a tail behind and fail the byte comparison.
        WriteBytes(path, longer);
        view.calls.clear();
        view.display = "shown";
        view.answers = {c.answer};
        const FileCommandOutcome out = SaveLogToChosenPath(state, path, Exists(), view);
        ASSERT_FALSE(view.calls.empty());
        EXPECT_EQ(view.calls.front(), Question(path));
        // No leaves the longer file and the display as they were; yes replaces the file exactly.
        EXPECT_EQ(ReadBytes(path), c.written ? state.logText : longer);
        EXPECT_EQ(view.display, c.written ? "shown\r\nLog file saved: " + path : "shown");
        // The closing set is the same whatever the answer.
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);
    }
}

TEST_F(LogSaving, CancelWritesNothing) {
    // With the ROM path cleared, a cancel closes with no set at all.
    state.romPath.clear();
    const FileCommandOutcome out = SaveLogToChosenPath(state, "", Exists(), view);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.display, "shown");
    EXPECT_EQ(out.closingSet, ClosingStateSet::None);
}

TEST_F(LogSaving, FailureShowsABoxKeepsTheEarlierFileAndAddsNoLine) {
    const std::string readOnly = dir / "kept.LOG";
    WriteBytes(readOnly, "earlier log");
    // The file is made read-only so that writing to it fails. The missing-folder path fails
    // because its folder does not exist.
    chmod(readOnly.c_str(), 0444);
    struct Case { std::string path; bool exists; };
    const Case cases[] = {{dir / "missing-folder/game.LOG", false}, {readOnly, true}};
    for (const Case& c : cases) {
        view.display = "shown";
        // Yes is queued so that the existing read-only file gets past the question and reaches the
        // write that fails.
        view.answers = {true};
        const FileCommandOutcome out = SaveLogToChosenPath(state, c.path, Exists(), view);
        EXPECT_TRUE(out.showCritical) << c.path;
        EXPECT_EQ(out.boxTitle, "Log file not saved");
        // The box names the path that failed.
        EXPECT_NE(out.boxText.find(c.path), std::string::npos) << out.boxText;
        EXPECT_EQ(view.display, "shown");
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);
    }
    // A failed attempt leaves the earlier file whole and creates nothing in the missing folder.
    EXPECT_EQ(ReadBytes(readOnly), "earlier log");
    EXPECT_FALSE(FileExists(dir / "missing-folder/game.LOG"));
}

// The log never replaces the ROM or the ISX, whatever spelling names them and
// whether or not the ROM exists yet; nothing is asked before the refusal.
TEST_F(LogSaving, APathNamingTheRomOrTheIsxIsRefused) {
    // The sub folder lets "sub/.." spell the test folder itself, so the chosen paths differ in
    // text from the ROM and ISX paths yet name the same files.
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    state.isxPath = dir / "game.isx";
    state.romPath = dir / "game.VB";
    WriteBytes(state.isxPath, "ISX bytes");
    struct Case {
        std::string chosen;
        const char* kind;
        bool romExists;
    };
    // Cases run in order, so the ROM written before the second case is still there for the third.
    const Case cases[] = {
        {dir / "sub/../game.VB", "ROM", false},
        {dir.Path() + "/./game.VB", "ROM", true},
        {dir / "sub/../game.isx", "ISX", false},
    };
    for (const Case& c : cases) {
        if (c.romExists) WriteBytes(state.romPath, "ROM bytes");
        view.calls.clear();
        view.display = "shown";
        const FileCommandOutcome out = SaveLogToChosenPath(state, c.chosen, Exists(), view);
        // The refusal comes before any overwrite question, even when the ROM file exists.
        EXPECT_TRUE(view.calls.empty()) << c.chosen;
        EXPECT_TRUE(out.showCritical) << c.chosen;
        EXPECT_EQ(out.boxTitle, "Log file not saved");
        // The box shows the chosen path as typed and the ROM or ISX path as stored in the state.
        const std::string& named = std::string(c.kind) == "ROM" ? state.romPath : state.isxPath;
        EXPECT_EQ(out.boxText, "The log file was not saved:\r\ncannot create \"" + c.chosen +
                                      "\": it is the same file as the " + c.kind + " \"" + named + "\"");
        EXPECT_EQ(view.display, "shown");
        EXPECT_EQ(out.closingSet, ClosingStateSet::EnableRomSelection);
    }
    // Both files keep their contents through every refusal.
    EXPECT_EQ(ReadBytes(state.isxPath), "ISX bytes");
    EXPECT_EQ(ReadBytes(state.romPath), "ROM bytes");
}

// The window's log lives in a file of its own: Save Log As copies it whole.
TEST_F(LogSaving, TheLogKeptAsideIsSavedWhole) {
    // The spool holds about 1.4 MB: 20000 lines of 72 bytes each, plus the closing word.
    LogSpool spool;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "BIN: ADDR:07000000 BYTS:00000010 DATA:00112233445566778899AABBCCDDEEFF\r\n";
    text += "Complete.";
    spool.Write(text.data(), text.size());
    const std::string path = dir / "kept.LOG";
    // Passing the spool makes it the source, so the saved file must match the spool's text rather
    // than state.logText.
    const FileCommandOutcome out = SaveLogToChosenPath(state, path, Exists(), view, &spool);
    EXPECT_FALSE(out.showCritical) << out.boxText;
    // EXPECT_TRUE with == keeps the two large strings out of any failure message.
    EXPECT_TRUE(ReadBytes(path) == text);
    EXPECT_EQ(view.display, "shown\r\nLog file saved: " + path);
}

// Choosing files in the real frmMain under Wine: the common dialogs driven as a user
// drives them (found by title, a name typed into the name box, OK or Cancel), the
// message boxes between them answered, the About box on the ISX label, and one
// whole road through the real Haldrim.exe compared with haldrim-cli.exe.
//   file_choice_tests.exe [--shots FOLDER] --haldrim PATH\Haldrim.exe --cli PATH\haldrim-cli.exe
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tests/win32/FileDialogDriver.h"
#include "HaldrimVersion.h"
#include "tests/win32/WindowFixture.h"
#include "tools/IsxCorpus.h"
#include "ui/AboutBox.h"
#include "ui/win32/MainWindow.h"
#include "platform/win32/WidePath.h"
#include "ui/win32/WindowHelpers.h"

namespace {

std::string GoodIsx() {
    std::vector<uint8_t> code(0x40);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = uint8_t(i * 3 + 7);
    return IsxBuilder()
        .FileHeader("file choice")
        .Data(0x07000000, code)
        .Data(0x07000100, {0xDE, 0xAD})
        .Byte(0x14)
        .Text();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// The entries of a file dialog's file type list (read in-process: from another
// process the ANSI text comes back cut).
std::vector<std::string> FileTypes(HWND dialog) {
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

std::function<void(HWND, std::vector<std::string>&)> ExpectFileTypes(std::vector<std::string> expected) {
    return [expected](HWND dialog, std::vector<std::string>& problems) {
        const std::vector<std::string> got = FileTypes(dialog);
        if (got != expected) problems.push_back("file types " + ::testing::PrintToString(got));
    };
}

std::string OverwriteText(const std::string& path) {
    // "alredy" is the box's own spelling.
    return "File alredy exists:\r\n" + path + "\r\n\r\nDo you wish to overwrite?";
}

ExpectedBox Overwrite(const std::string& path, int press) {
    return {"File exists", OverwriteText(path), {}, IDI_QUESTION, {IDYES, IDNO}, IDYES, press};
}

const ExpectedBox kScanComplete = {"Scan complete", "ISX file scan complete.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};
const char kIsxTitle[] = "Load ISX File...";
const char kRomTitle[] = "Save ROM File As...";
const char kLogTitle[] = "Save Log File As...";
const std::vector<std::string> kIsxTypes = {"Intelligent Systems ISX Files (*.ISX)", "V810 ELF Files (*.ELF)",
                                            "All Files (*.*)"};
const std::vector<std::string> kRomTypes = {"Virtual Boy ROM Files (*.VB)", "All Files (*.*)"};
const std::vector<std::string> kLogTypes = {"Log Files (*.LOG)", "All Files (*.*)"};

// The open dialog hides its read-only check box.
void ExpectNoReadOnlyBox(HWND dialog, std::vector<std::string>& problems) {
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
    static std::string path_;
    HHOOK hook_;
};
std::string FileGoneAfterDialog::path_;

// Counts a control's button releases once the window has handled them.
LRESULT CALLBACK CountReleases(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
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

};

}  // namespace

TEST_F(FileChoiceTest, ChoosingAnIsxFileDerivesTheRomPathAndUnlocksTheRomRow) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());

    // The first dialog opens in the program's folder (txtLoad's start) with no name.
    auto check = [&](HWND dialog, std::vector<std::string>& problems) {
        ExpectFileTypes(kIsxTypes)(dialog, problems);
        ExpectNoReadOnlyBox(dialog, problems);
        SaveShot(dialog, "dialog-load-isx.png");
    };
    auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, ProgramFolder(), "", isx, IDOK, check})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    EXPECT_EQ(Text(ControlId::txtLoad), isx);
    EXPECT_EQ(Text(ControlId::txtSave), dir / "game.VB");
    EXPECT_EQ(State().isxPath, isx);
    EXPECT_EQ(State().romPath, dir / "game.VB");
    EXPECT_EQ(State().logPath, dir / "game.LOG");
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kConversionInputs));
    EXPECT_EQ(AskColours(Ctl(ControlId::txtSave)).back, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(AskColours(Ctl(ControlId::txtData)).back, GetSysColor(COLOR_BTNFACE));

    // The next dialog proposes the chosen file in its folder, the name alone in the
    // name box; cancelling it changes no path and keeps the inputs usable.
    problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, FolderOf(isx), "game.isx", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(State().isxPath, isx);
    EXPECT_EQ(State().romPath, dir / "game.VB");
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kConversionInputs));
}

TEST_F(FileChoiceTest, CancelBeforeAnyChoiceLeavesTheStartUpState) {
    const std::string display = window_->GetDisplayText();
    const auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, ProgramFolder(), "", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kStartUp));
    EXPECT_EQ(AskColours(Ctl(ControlId::txtSave)).back, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Text(ControlId::txtLoad), ProgramFolder());
    EXPECT_EQ(State().isxPath, ProgramFolder());
    EXPECT_EQ(Text(ControlId::txtSave), "");
    EXPECT_EQ(State().romPath, "");
    EXPECT_EQ(State().logPath, "");
    EXPECT_EQ(window_->GetDisplayText(), display);
}

TEST_F(FileChoiceTest, TheIsxDialogProposesTheTypedPathOnlyWhenItNamesAFileOrAFolder) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    const std::string hidden = dir / ".hidden.isx";
    WriteBytes(isx, GoodIsx());
    WriteBytes(hidden, GoodIsx());
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    struct Case { std::string typed; std::optional<std::string> folder; const char* name; };
    const Case cases[] = {
        {isx, FolderOf(isx), "game.isx"},
        {hidden, FolderOf(isx), ".hidden.isx"},
        {FolderOf(isx), FolderOf(isx), ""},
        {"", ProgramFolder(), ""},
        // A missing file proposes no name and leaves the folder to the platform.
        {dir / "missing.isx", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(ControlId::txtLoad, c.typed);
        const auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, c.folder, c.name, {}, IDCANCEL})});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(State().isxPath, c.typed);
        EXPECT_EQ(EnabledStates(Main()), StatesWhere(kStartUp));
    }
}

TEST_F(FileChoiceTest, AFileInADrivesRootOpensTheRootWhereverTheCurrentFolderIs) {
    // The folder handed over is "C:", which alone would name C:'s current folder;
    // the dialog takes it as the drive itself.
    const std::string isx = "C:\\haldrim-root-test.isx";
    WriteBytes(isx, GoodIsx());
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows\\system32"));
    Type(ControlId::txtLoad, isx);
    const auto problems =
        Click(ControlId::cmdLoad, {Dialog({kIsxTitle, std::string("C:\\"), "haldrim-root-test.isx", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    SetCurrentDirectoryA(before);
    DeleteFileA(isx.c_str());
}

TEST_F(FileChoiceTest, AnIsxFileGoneAfterTheDialogGivesFileNotFound) {
    TempFolder dir;
    WriteBytes(dir / "first.isx", GoodIsx());
    for (const bool chosenBefore : {false, true}) {
        SCOPED_TRACE(chosenBefore ? "after a first choice" : "before any choice");
        if (chosenBefore) ChooseIsx(dir / "first.isx");
        const ConversionState before = State();
        const std::string gone = dir / "gone.isx";
        WriteBytes(gone, GoodIsx());
        FileGoneAfterDialog vanishing(gone);
        ASSERT_TRUE(vanishing.Hooked());

        const ExpectedBox notFound = {"File not found", "File not found:\r\n" + gone, {}, IDI_HAND, {IDOK}, IDOK, IDOK};
        const auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, {}, {}, gone}), Box(notFound)});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_FALSE(FileExists(gone));
        EXPECT_EQ(State().isxPath, before.isxPath);
        EXPECT_EQ(State().romPath, before.romPath);
        EXPECT_EQ(State().logPath, before.logPath);
        EXPECT_EQ(Text(ControlId::txtLoad), before.isxPath);
        EXPECT_EQ(EnabledStates(Main()), StatesWhere(chosenBefore ? kConversionInputs : kStartUp));
    }
}

TEST_F(FileChoiceTest, AHiddenIsxFileIsFoundAndConverts) {
    TempFolder dir;
    // A leading dot makes a file hidden under Wine; the attribute says so on Windows.
    const std::string isx = dir / ".hidden.isx";
    WriteBytes(isx, GoodIsx());
    SetFileAttributesA(isx.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(GetFileAttributesA(isx.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    ChooseIsx(isx);
    EXPECT_EQ(Text(ControlId::txtSave), dir / ".hidden.VB");
    EXPECT_EQ(State().logPath, dir / ".hidden.LOG");
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kConversionInputs));
    ConvertNow();
    const std::string rom = ReadBytes(dir / ".hidden.VB");
    ASSERT_EQ(rom.size(), 0x80000u);
    EXPECT_EQ(rom.substr(0x100, 2), "\xDE\xAD");
}

TEST_F(FileChoiceTest, AnExistingRomFileIsTakenOnlyAfterYes) {
    struct Case { const char* name; int press; const char* log; };
    const Case cases[] = {
        {"other.VB", IDNO, nullptr},
        // A hidden file is asked about like any other.
        {".hidden.VB", IDYES, ".hidden.LOG"},
        {"other.bin", IDYES, "other.LOG"},
    };
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = dir / c.name;
        WriteBytes(chosen, "an earlier ROM");
        const std::string romBefore = State().romPath;
        const std::string logBefore = State().logPath;

        const auto problems =
            Click(ControlId::cmdSave, {Dialog({kRomTitle, FolderOf(isx), NameOf(romBefore), chosen, IDOK,
                                               ExpectFileTypes(kRomTypes)}),
                                       Box(Overwrite(chosen, c.press))});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        const bool taken = c.press == IDYES;
        EXPECT_EQ(State().romPath, taken ? chosen : romBefore);
        EXPECT_EQ(Text(ControlId::txtSave), State().romPath);
        EXPECT_EQ(State().logPath, taken ? dir / c.log : logBefore);
        EXPECT_EQ(State().isxPath, isx);
        // Choosing writes nothing.
        EXPECT_EQ(ReadBytes(chosen), "an earlier ROM");
        EXPECT_EQ(EnabledStates(Main()), StatesWhere(kConversionInputs));
    }
}

TEST_F(FileChoiceTest, ARomNameWithoutExtensionGetsTheRomExtension) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    // Only the name as chosen is asked about, never the one the extension leads to.
    WriteBytes(dir / "rom.VB", "an earlier ROM");

    auto problems = Click(ControlId::cmdSave, {Dialog({kRomTitle, FolderOf(isx), "game.VB", dir / "rom"})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(State().romPath, dir / "rom.VB");
    EXPECT_EQ(Text(ControlId::txtSave), dir / "rom.VB");
    EXPECT_EQ(State().logPath, dir / "rom.VB.LOG");

    // The next dialog proposes the ROM path with its extension; Cancel keeps it.
    problems = Click(ControlId::cmdSave, {Dialog({kRomTitle, FolderOf(isx), "rom.VB", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(State().romPath, dir / "rom.VB");
    EXPECT_EQ(State().logPath, dir / "rom.VB.LOG");
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kConversionInputs));

    // A new ISX choice replaces the chosen ROM path.
    ChooseIsx(isx);
    EXPECT_EQ(Text(ControlId::txtSave), dir / "game.VB");
    EXPECT_EQ(State().logPath, dir / "game.LOG");
}

TEST_F(FileChoiceTest, ATypedRomPathIsUsedAsTyped) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    // No extension added, no question, the log path left as derived.
    const std::string typed = dir / "typed";
    WriteBytes(typed, "an earlier ROM");
    Type(ControlId::txtSave, typed);
    EXPECT_EQ(State().romPath, typed);
    EXPECT_EQ(State().logPath, dir / "game.LOG");
    ConvertNow();
    EXPECT_EQ(ReadBytes(typed).size(), 0x80000u);
    const auto problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, FolderOf(isx), "game.LOG", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(State().romPath, typed);
}

// An ELF of a V810 toolchain is chosen and converted as an ISX is: its loadable
// segments at their load addresses, its own header and vectors at the top.
TEST_F(FileChoiceTest, AnElfConvertsLikeAnIsx) {
    TempFolder dir;
    const std::string path = dir / "game.elf";
    const std::vector<uint8_t> code = isxcorpus::Pattern(0x200, 11);
    const std::vector<uint8_t> data = isxcorpus::Pattern(0x40, 12);
    std::vector<uint8_t> top = RomHeaderBytes("HALDRIM ELF", "HD", "HELF", 2);
    const std::vector<uint8_t> vectors = isxcorpus::Vectors();
    top.insert(top.end(), vectors.begin(), vectors.end());
    const std::vector<uint8_t> elfBytes = isxcorpus::ElfProgram(0x200, 0x40).Bytes();
    WriteBytes(path, std::string(elfBytes.begin(), elfBytes.end()));
    ChooseIsx(path);
    EXPECT_EQ(State().romPath, dir / "game.VB");

    const ExpectedBox complete = {"Scan complete", "ELF file scan complete.", {}, IDI_INFORMATION, {IDOK}, IDOK, IDOK};
    const auto problems = Click(ControlId::cmdConvert, {Box(complete)});
    ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(Lines(window_->GetDisplayText()).front(), "Scanning ELF File: " + path);

    // The data is stored after the code (it runs at 0x05000000); the top segment
    // carries the header, so the editor's fields give way to it.
    std::string expected(0x80000, '\xFF');
    expected.replace(0, code.size(), std::string(code.begin(), code.end()));
    expected.replace(0x200, data.size(), std::string(data.begin(), data.end()));
    expected.replace(0x7FDE0, top.size(), std::string(top.begin(), top.end()));
    EXPECT_TRUE(ReadBytes(dir / "game.VB") == expected);
}

TEST_F(FileChoiceTest, TheLogFileHoldsExactlyTheLog) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    ConvertNow();
    ASSERT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    const std::string log = window_->LastLog();
    // The log has the data bytes the display leaves out, and no line end at its end.
    ASSERT_NE(log.find(" DATA:"), std::string::npos);
    ASSERT_NE(log.substr(log.size() - 2), "\r\n");
    std::string display = window_->GetDisplayText();
    ASSERT_EQ(display.find(" DATA:"), std::string::npos);

    const std::string derived = dir / "game.LOG";
    const std::string longer = dir / "notes.txt";
    const std::string hidden = dir / ".hidden.LOG";
    WriteBytes(longer, std::string(3 * log.size(), 'x') + "\r\n");
    WriteBytes(hidden, "an earlier hidden log");
    struct Case {
        const char* what;
        std::optional<std::string> typed;  // none: the proposed name is taken
        std::string path;
        std::optional<int> question;       // the answer to "File exists"
    };
    const Case cases[] = {
        {"a new file", std::nullopt, derived, std::nullopt},
        {"the same file again", std::nullopt, derived, IDYES},
        {"over a longer file", longer, longer, IDYES},
        {"over a hidden file", hidden, hidden, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UserStep> steps = {
            Dialog({kLogTitle, FolderOf(derived), "game.LOG", c.typed, IDOK, ExpectFileTypes(kLogTypes)})};
        if (c.question) steps.push_back(Box(Overwrite(c.path, *c.question)));
        const auto problems = Click(ControlId::cmdLog, steps);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(ReadBytes(c.path), log);
        display += "\r\nLog file saved: " + c.path;
        EXPECT_EQ(window_->GetDisplayText(), display);
        EXPECT_EQ(window_->LastLog(), log);
        EXPECT_EQ(State().logPath, derived);
        EXPECT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    }

    // No keeps the earlier file; Cancel writes nothing; neither adds a line.
    const std::string kept = dir / "kept.LOG";
    WriteBytes(kept, "an earlier log");
    auto problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, FolderOf(derived), "game.LOG", kept}),
                                              Box(Overwrite(kept, IDNO))});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, FolderOf(derived), "game.LOG", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(ReadBytes(kept), "an earlier log");
    EXPECT_EQ(window_->GetDisplayText(), display);
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    // Replacing left no temporary file behind.
    EXPECT_EQ(FilesIn(FolderOf(derived)),
              (std::vector<std::string>{".hidden.LOG", "game.LOG", "game.VB", "game.isx", "kept.LOG", "notes.txt"}));
}

TEST_F(FileChoiceTest, ALogThatCannotBeWrittenGivesACriticalBoxAndKeepsTheEarlierFile) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    ConvertNow();
    const std::string display = window_->GetDisplayText();
    const std::string locked = dir / "locked.LOG";
    WriteBytes(locked, "an earlier log");
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);

    const ExpectedBox failed = {"Log file not saved", "", {"The log file was not saved:", locked, "read-only"},
                                IDI_HAND, {IDOK}, IDOK, IDOK};
    const auto problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, FolderOf(isx), "game.LOG", locked}),
                                                    Box(Overwrite(locked, IDYES)), Box(failed)});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_EQ(ReadBytes(locked), "an earlier log");
    EXPECT_EQ(window_->GetDisplayText(), display);
    EXPECT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A run that stops at a run-time error: Save Log As writes that run's log, ending
// with the error line the display ends with.
TEST_F(FileChoiceTest, TheSavedLogOfARunThatStoppedSaysHowItEnded) {
    TempFolder dir;
    const std::string ok = dir / "ok.isx";
    const std::string gone = dir / "gone.isx";
    WriteBytes(ok, GoodIsx());
    WriteBytes(gone, GoodIsx());
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string firstLine;   // of the saved log
        std::size_t lineCount;   // 0: a whole scan before the error line
    };
    const Case cases[] = {
        {"the ISX deleted after it was chosen", [&] { ChooseIsx(gone); DeleteFileA(gone.c_str()); },
         "Scanning ISX File: " + gone, 2},
        {"a missing ISX after a run that ended well",
         [&] { ChooseIsx(ok); ConvertNow(); Type(ControlId::txtLoad, dir / "missing.isx"); },
         "Scanning ISX File: " + (dir / "missing.isx"), 2},
        {"the ROM in a missing folder",
         [&] { Type(ControlId::txtLoad, ok); Type(ControlId::txtSave, dir / "no folder\\ok.VB"); },
         "Scanning ISX File: " + ok, 0},
        // Refused before the scan begins: the run logged nothing but its error.
        {"the ROM path naming the ISX", [&] { Type(ControlId::txtLoad, ok); Type(ControlId::txtSave, ok); }, "", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const ExpectedBox failed = {"Conversion failed", "", {"The conversion stopped: "}, IDI_HAND, {IDOK}, IDOK, IDOK};
        auto problems = Click(ControlId::cmdConvert, {Box(failed)});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        const std::string errorLine = Lines(window_->GetDisplayText()).back();
        ASSERT_EQ(errorLine.rfind("ERROR: ", 0), 0u) << errorLine;

        const std::string saved = dir / ("run" + std::to_string(++n) + ".LOG");
        problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, {}, {}, saved})});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        const std::vector<std::string> lines = Lines(ReadBytes(saved));
        EXPECT_EQ(lines.back(), errorLine);
        EXPECT_EQ(lines.front(), c.firstLine.empty() ? errorLine : c.firstLine);
        if (c.lineCount) {
            EXPECT_EQ(lines.size(), c.lineCount);
        } else {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[lines.size() - 2], "Generating ROM file: " + (dir / "no folder\\ok.VB"));
            EXPECT_NE(ReadBytes(saved).find(" DATA:"), std::string::npos);
        }
        EXPECT_EQ(Lines(window_->GetDisplayText()).back(), "Log file saved: " + saved);
    }
}

// The dialogs of Wine 8 end the program on an existing initial folder of about 258
// characters or more: a folder that long is not handed over, and the dialog opens
// in its default folder with the name proposed as before.
TEST_F(FileChoiceTest, PathsInLongFoldersOpenTheDialogsInTheirDefaultFolder) {
    TempFolder dir;
    ChooseIsx([&] { WriteBytes(dir / "ok.isx", GoodIsx()); return dir / "ok.isx"; }());
    const std::string parent = FolderOf(dir / "ok.isx");
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    struct Case {
        const char* name;
        std::size_t length;     // of the folder
        ControlId button;
        const char* file;       // a new file in the folder, typed; none: the folder alone
        bool folderProposed;
    };
    const Case cases[] = {
        {"the ISX dialog on a folder of 259", 259, ControlId::cmdLoad, nullptr, false},
        {"the ISX dialog on a folder of 340", 340, ControlId::cmdLoad, nullptr, false},
        {"the ROM dialog on a new file in a folder of 262", 262, ControlId::cmdSave, "new.VB", false},
        {"the ROM dialog on a new file in a folder of 249", 249, ControlId::cmdSave, "new.VB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongFolder folder(parent, c.length);
        ASSERT_EQ(folder.Path().size(), c.length);
        ASSERT_TRUE(GetFileAttributesA(folder.Path().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        const std::string typed = c.file ? folder.Path() + "\\" + c.file : folder.Path();
        Type(c.button == ControlId::cmdLoad ? ControlId::txtLoad : ControlId::txtSave, typed);

        std::string opened;
        auto look = [&](HWND dialog, std::vector<std::string>&) {
            wchar_t path[2048] = {};
            SendMessageW(dialog, CDM_GETFOLDERPATH, 2048, reinterpret_cast<LPARAM>(path));
            opened = PathText(path);
        };
        const char* title = c.button == ControlId::cmdLoad ? kIsxTitle : kRomTitle;
        const auto problems = Click(c.button, {Dialog({title, {}, c.file ? c.file : "", {}, IDCANCEL, look})});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        if (c.folderProposed) {
            EXPECT_EQ(opened, folder.Path());
        } else {
            EXPECT_NE(opened, folder.Path());
            EXPECT_LT(opened.size(), std::size_t(250)) << opened;
        }
        EXPECT_EQ(Text(c.button == ControlId::cmdLoad ? ControlId::txtLoad : ControlId::txtSave), typed);
        // The dialog may have made the folder the current one, which keeps it from being removed.
        SetCurrentDirectoryA(before);
    }
}

// "Copy as path" gives a path in double quotes: pasted into a box, it is used
// without them, by the conversion and by the dialogs alike.
TEST_F(FileChoiceTest, ATypedPathInQuotesIsUsedWithoutThem) {
    TempFolder dir;
    const std::string isx = dir / "ok.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    const std::string rom = dir / "quoted out.VB";
    Type(ControlId::txtLoad, "\"" + isx + "\"");
    Type(ControlId::txtSave, "\"" + rom + "\"");
    EXPECT_EQ(State().isxPath, isx);
    EXPECT_EQ(State().romPath, rom);
    ConvertNow();
    EXPECT_EQ(Lines(window_->GetDisplayText()).front(), "Scanning ISX File: " + isx);
    EXPECT_EQ(ReadBytes(rom).size(), 0x80000u);

    auto problems = Click(ControlId::cmdLoad, {Dialog({kIsxTitle, FolderOf(isx), "ok.isx", {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    problems = Click(ControlId::cmdSave, {Dialog({kRomTitle, FolderOf(rom), NameOf(rom), {}, IDCANCEL})});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    // One pair only, and only around the whole path.
    Type(ControlId::txtSave, "\"\"" + rom + "\"\"");
    EXPECT_EQ(State().romPath, "\"" + rom + "\"");
    Type(ControlId::txtSave, "\"");
    EXPECT_EQ(State().romPath, "\"");
    Type(ControlId::txtSave, rom + "\"");
    EXPECT_EQ(State().romPath, rom + "\"");
}

// A path that names a folder, or a folder or drive that is not there, is said so
// in the same words for the ISX, the ROM and the log.
TEST_F(FileChoiceTest, PathsNamingAFolderOrNoFolderSaySo) {
    TempFolder dir;
    const std::string isx = dir / "ok.isx";
    WriteBytes(isx, GoodIsx());
    ChooseIsx(isx);
    ConvertNow();
    // A drive letter Wine has not mapped.
    std::string drive;
    for (char letter = 'Q'; letter <= 'Y' && drive.empty(); ++letter)
        if (GetDriveTypeA((std::string(1, letter) + ":\\").c_str()) == DRIVE_NO_ROOT_DIR) drive = std::string(1, letter) + ":";
    ASSERT_FALSE(drive.empty()) << "every drive letter is mapped";

    struct Case { const char* name; std::string typedIsx, typedRom, cause; };
    const Case cases[] = {
        {"the ISX is a folder", dir / "", dir / "ok.VB", "cannot open \"" + (dir / "") + "\": it is a folder"},
        {"the ISX is a folder, written without a backslash at the end", FolderOf(isx), dir / "ok.VB",
         "cannot open \"" + FolderOf(isx) + "\": it is a folder"},
        {"the ROM in a missing folder", isx, dir / "missing\\ok.VB",
         "cannot create \"" + (dir / "missing\\ok.VB") + "\": the folder does not exist"},
        {"the ROM on a missing drive", isx, drive + "\\ok.VB",
         "cannot create \"" + drive + "\\ok.VB\": the folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(ControlId::txtLoad, c.typedIsx);
        Type(ControlId::txtSave, c.typedRom);
        const ExpectedBox failed = {"Conversion failed", "", {c.cause + ".\r\n"}, IDI_HAND, {IDOK}, IDOK, IDOK};
        const auto problems = Click(ControlId::cmdConvert, {Box(failed)});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(Lines(window_->GetDisplayText()).back(), "ERROR: " + c.cause + ". Conversion stopped.");
    }

    Type(ControlId::txtLoad, isx);
    Type(ControlId::txtSave, dir / "ok.VB");
    ConvertNow();
    for (const std::string& log : {dir / "missing\\ok.LOG", drive + "\\ok.LOG"}) {
        SCOPED_TRACE(log);
        const ExpectedBox failed = {"Log file not saved", "", {"cannot create \"" + log + "\": the folder does not exist"},
                                    IDI_HAND, {IDOK}, IDOK, IDOK};
        const auto problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, {}, {}, log}), Box(failed)});
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }
}

TEST_F(FileChoiceTest, TheRightButtonOverTheIsxLabelOpensTheAboutBoxOnce) {
    int releases = 0;
    HWND label = Ctl(ControlId::lblLoad);
    ASSERT_TRUE(SetWindowSubclass(label, CountReleases, 1, reinterpret_cast<DWORD_PTR>(&releases)));

    // Real mouse input in the middle of the label: the label, not the window under
    // it, has to take the buttons.
    RECT r;
    GetWindowRect(label, &r);
    auto click = [&](DWORD down, DWORD up) {
        ASSERT_TRUE(SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = down;
        input[1].mi.dwFlags = up;
        ASSERT_EQ(SendInput(2, input, sizeof(INPUT)), 2u);
    };

    const std::string caption = "About " + TextOf(Main());
    ASSERT_EQ(caption, "About Dronak HALDRIM v1.00");
    struct Case { const char* button; DWORD down, up; bool opens; };
    const Case cases[] = {
        {"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false},
        {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, false},
        {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, true},
        {"right again", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> texts;
        auto look = [&](HWND dialog, std::vector<std::string>&) {
            texts = StaticTexts(dialog);
            SaveShot(dialog, "about-box.png");
        };
        std::vector<UserStep> steps;
        if (c.opens) steps.push_back(Dialog({caption, {}, {}, {}, IDOK, look}));
        const int before = releases;
        // A box nobody expects is reported by the driver: once per release.
        DialogDriver driver(Main(), steps);
        click(c.down, c.up);
        EXPECT_TRUE(PumpUntil([&] { return releases == before + 1 && driver.Done(); }));
        const auto problems = driver.Finish();
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        if (c.opens) {
            const std::string about = BuildAboutText();
            const std::string first = about.substr(0, about.find("\r\n"));
            const std::string second = about.substr(about.find("\r\n") + 2);
            std::string all;
            for (const std::string& t : texts) all += "[" + t + "]";
            EXPECT_NE(all.find(first), std::string::npos) << all;
            EXPECT_NE(all.find(second), std::string::npos) << all;
        }
    }
    RemoveWindowSubclass(label, CountReleases, 1);
}

// The About box names the maker that the banner and the version resource name, and
// no address but those Haldrim was built with.
TEST_F(FileChoiceTest, TheAboutBoxNamesTheMakerOfTheBannerAndTheVersionResource) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeA(Options().haldrimExe.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoA(Options().haldrimExe.c_str(), 0, DWORD(version.size()), version.data()));
    char* company = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(version.data(), "\\StringFileInfo\\040904B0\\CompanyName",
                               reinterpret_cast<void**>(&company), &length));
    const std::string maker = company;
    ASSERT_FALSE(maker.empty());
    std::string notice = Lines(window_->GetDisplayText()).at(4);
    notice = notice.substr(notice.find_first_not_of(' '));
    notice = notice.substr(0, notice.find_last_not_of(' ') + 1);
    EXPECT_EQ(notice, "(C) 2026 " + maker);

    std::vector<std::string> texts;
    auto look = [&](HWND dialog, std::vector<std::string>&) { texts = StaticTexts(dialog); };
    DialogDriver driver(Main(), {Dialog({"About " + TextOf(Main()), {}, {}, {}, IDOK, look})});
    PostMessageA(Ctl(ControlId::lblLoad), WM_RBUTTONUP, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return driver.Done(); }));
    const auto problems = driver.Finish();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]";
    const std::string web = HALDRIM_WEB_ADDRESS, email = HALDRIM_CONTACT_EMAIL;
    EXPECT_NE(all.find("[" + maker + (web.empty() ? "" : "    (" + web + ")") + "\r\n"), std::string::npos) << all;
    EXPECT_NE(all.find("By " + std::string(HALDRIM_AUTHOR_NAME) + (email.empty() ? "]" : "    (" + email + ")]")),
              std::string::npos) << all;
    EXPECT_EQ(all.find("example"), std::string::npos) << all;
}

// The road of a new user through the real Haldrim.exe: start, load the ISX file,
// change the ROM path, convert, save the log, close; then haldrim-cli.exe on the
// same input and paths, with the default header, writes the same two files.
TEST(WholeRoad, TheWindowWritesWhatTheCommandLineWrites) {
    ASSERT_FALSE(Options().haldrimExe.empty()) << "give --haldrim PATH";
    ASSERT_FALSE(Options().cliExe.empty()) << "give --cli PATH";
    TempFolder dir;
    const std::string isx = dir / "road.isx";
    std::vector<uint8_t> big(0x3000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i ^ (i >> 8));
    WriteBytes(isx, IsxBuilder()
                        .FileHeader("whole road")
                        .Data(0x07000000, big)
                        .Data(0x07040000, {1, 2, 3})
                        .Data(0xFFFFFDE0, {'R', 'O', 'A', 'D'})
                        .Byte(0x14)
                        .Text());
    const std::string rom = dir / "road-out.VB";
    const std::string log = dir / "road-out.VB.LOG";

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + Options().haldrimExe + "\"";
    ASSERT_TRUE(CreateProcessA(Options().haldrimExe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    HWND window = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
        return (window = FindThreadWindow(process.dwThreadId, "HaldrimMainWindow", "Dronak HALDRIM v1.00")) != nullptr;
    }));
    auto ctl = [&](ControlId id) { return GetDlgItem(window, int(id)); };
    auto act = [&](ControlId button, std::vector<UserStep> steps, const std::function<bool()>& finished) {
        DialogDriver driver(window, std::move(steps));
        PostMessageA(ctl(button), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return driver.Done() && finished(); }, 3 * kWaitLimitMs)) << int(button);
        const auto problems = driver.Finish();
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    };
    if (window) {
        // From another process the dialog's folder cannot be asked; its name box can.
        act(ControlId::cmdLoad, {Dialog({kIsxTitle, {}, "", isx})},
            [&] { return TextOf(ctl(ControlId::txtSave)) == dir / "road.VB"; });
        EXPECT_TRUE(IsWindowEnabled(ctl(ControlId::cmdConvert)));
        act(ControlId::cmdSave, {Dialog({kRomTitle, {}, "road.VB", dir / "road-out"})},
            [&] { return TextOf(ctl(ControlId::txtSave)) == rom; });
        act(ControlId::cmdConvert, {Dialog({"Scan complete", {}, {}, {}, IDOK})},
            [&] { return IsWindowEnabled(ctl(ControlId::cmdLog)) != FALSE; });
        // The log dialog proposes the path that follows from the chosen ROM: taken as it is.
        act(ControlId::cmdLog, {Dialog({kLogTitle, {}, "road-out.VB.LOG", {}, IDOK})}, [&] {
            return Lines(TextOf(ctl(ControlId::txtData))).back() == "Log file saved: " + log;
        });
        SaveShot(window, "whole-road.png");
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, kWaitLimitMs) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const std::string windowRom = ReadBytes(rom);
    const std::string windowLog = ReadBytes(log);
    ASSERT_EQ(windowRom.size(), 0x80000u);
    ASSERT_EQ(windowLog.rfind("Scanning ISX File: " + isx + "\r\n", 0), 0u);
    ASSERT_TRUE(DeleteFileA(rom.c_str()) && DeleteFileA(log.c_str()));

    // The command line, with its default header, on the same input and output paths.
    command = "\"" + Options().cliExe + "\" -q -o \"" + rom + "\" -l \"" + log + "\" \"" + isx + "\"";
    PROCESS_INFORMATION cli = {};
    ASSERT_TRUE(CreateProcessA(Options().cliExe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &cli));
    ASSERT_EQ(WaitForSingleObject(cli.hProcess, kWaitLimitMs), WAIT_OBJECT_0);
    GetExitCodeProcess(cli.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(cli.hThread);
    CloseHandle(cli.hProcess);
    EXPECT_TRUE(ReadBytes(rom) == windowRom) << "the ROMs differ";
    EXPECT_EQ(ReadBytes(log), windowLog);
}

namespace {

// A program run with a wide command line, as a shell passes names beyond the
// system's code page; its exit code, or -1 when it did not run or end in time.
long RunWide(const std::wstring& program, std::wstring commandLine) {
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

std::wstring Wide(const std::string& utf8) { return WideFromUtf8(utf8); }

// Pastes text into a field as Ctrl+V does, over what it holds.
void PasteInto(HWND field, const std::wstring& text) {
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

}  // namespace

// Titles beyond ASCII, pasted into the title field under the Western code page,
// reach the ROM in Shift-JIS exactly as haldrim-cli.exe -t writes them; the field
// counts Shift-JIS bytes and never takes half a character; a character without a
// Shift-JIS form stops CONVERT with the command line's words, before any reading.
TEST_F(FileChoiceTest, TitlesBeyondAsciiReachTheRomAsTheCommandLineWritesThem) {
    ASSERT_FALSE(Options().cliExe.empty()) << "give --cli PATH";
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    const std::string rom = dir / "window.VB";
    WriteBytes(isx, GoodIsx());
    Type(ControlId::txtLoad, isx);
    window_->EnableConversionInputs();
    Type(ControlId::txtSave, rom);
    HWND title = GetDlgItem(Ctl(ControlId::picHeader), int(ControlId::txtBase) + 1);
    ASSERT_TRUE(title);

    const std::string kanji10 = "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97"
                                "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字 five times
    struct Case { const char* name; std::string pasted; std::string kept; };
    const Case cases[] = {
        {"kana", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x81\xAE\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB",
         "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x81\xAE\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB"},
        {"half-width katakana", "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85 \xEF\xBE\x80\xEF\xBD\xB2\xEF\xBE\x84\xEF\xBE\x99",
         "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85 \xEF\xBE\x80\xEF\xBD\xB2\xEF\xBE\x84\xEF\xBE\x99"},
        {"ten kanji, 20 bytes", kanji10, kanji10},
        // Sixteen kanji: the first ten fit.
        {"sixteen kanji", kanji10 + kanji10.substr(0, 18), kanji10},
        // "A" and ten kanji: 21 bytes; the last kanji would be cut in half and is left out.
        {"A and ten kanji", "A" + kanji10, "A" + kanji10.substr(0, 27)},
        {"ASCII", "HELLO WORLD", "HELLO WORLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasteInto(title, Wide(c.pasted));
        EXPECT_TRUE(WindowTextWide(title) == Wide(c.kept)) << Utf8FromWide(WindowTextWide(title));
        DeleteFileA(rom.c_str());
        ConvertNow();
        const std::wstring cli = Wide(Options().cliExe);
        const std::string cliRom = dir / "cli.VB";
        ASSERT_EQ(RunWide(cli, L"\"" + cli + L"\" -q -t \"" + Wide(c.kept) + L"\" -o \"" + Wide(cliRom) + L"\" \"" +
                                   Wide(isx) + L"\""),
                  0);
        const std::string made = ReadBytes(rom);
        ASSERT_EQ(made.size(), 0x80000u);
        EXPECT_TRUE(made == ReadBytes(cliRom)) << "the window's ROM differs from haldrim-cli.exe's";
    }

    // One more character in a full field is refused as it is typed.
    PasteInto(title, Wide(kanji10));
    SendMessageW(title, EM_SETSEL, 20, 20);
    SendMessageW(title, WM_CHAR, 0x6F22, 1);
    SendMessageW(title, WM_CHAR, 'A', 1);
    EXPECT_TRUE(WindowTextWide(title) == Wide(kanji10)) << Utf8FromWide(WindowTextWide(title));

    // "Café Olé" has no Shift-JIS form: a box, and nothing is read or written.
    PasteInto(title, Wide("Caf\xC3\xA9 Ol\xC3\xA9"));
    DeleteFileA(rom.c_str());
    const std::string before = TextOf(Ctl(ControlId::txtData));
    const ExpectedBox refused = {"Header not valid", "", {"game title", "which has no Shift-JIS form"}, IDI_HAND,
                                 {IDOK}, IDOK, IDOK};
    const auto problems = Click(ControlId::cmdConvert, {Box(refused)});
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_FALSE(FileExists(rom));
    EXPECT_EQ(TextOf(Ctl(ControlId::txtData)), before);
    EXPECT_TRUE(IsWindowEnabled(Ctl(ControlId::cmdConvert)));
}

namespace {

void WriteWide(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &wrote, nullptr);
    CloseHandle(file);
}

std::string ReadWide(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

}  // namespace

// A file named in characters the system's code page lacks (ゲーム.isx under the
// Western code page) is chosen in the open dialog and converts to ゲーム.VB; the
// window's log and haldrim-cli.exe's name the path in the same bytes (UTF-8), and
// both write the same ROM.
TEST_F(FileChoiceTest, NamesBeyondTheCodePageConvertInTheWindowAndTheCommandLine) {
    ASSERT_FALSE(Options().cliExe.empty()) << "give --cli PATH";
    TempFolder dir;
    const std::string game = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";  // ゲーム
    const std::string isx = dir / (game + ".isx");
    const std::string rom = dir / (game + ".VB");
    WriteWide(Wide(isx), GoodIsx());

    ChooseIsx(isx);
    EXPECT_TRUE(WindowTextWide(Ctl(ControlId::txtLoad)) == Wide(isx));
    EXPECT_EQ(State().romPath, rom);
    EXPECT_TRUE(WindowTextWide(Ctl(ControlId::txtSave)) == Wide(rom));
    ConvertNow();
    const std::string made = ReadWide(Wide(rom));
    EXPECT_EQ(made.size(), 0x80000u);
    EXPECT_EQ(Lines(window_->GetDisplayText()).front(), "Scanning ISX File: " + isx);
    EXPECT_EQ(Lines(Utf8FromWide(WindowTextWide(Ctl(ControlId::txtData)))).front(), "Scanning ISX File: " + isx);
    const std::string windowLog = window_->LastLog();

    // A path typed into the box, to a ROM of another such name.
    const std::string typedRom = dir / (game + "2.VB");
    SendMessageW(Ctl(ControlId::txtSave), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(typedRom).c_str()));
    EXPECT_EQ(State().romPath, typedRom);
    ConvertNow();
    EXPECT_TRUE(ReadWide(Wide(typedRom)) == made);

    // haldrim-cli.exe with the same name on its wide command line.
    const std::wstring cli = Wide(Options().cliExe);
    const std::string cliRom = dir / (game + "-cli.VB");
    const std::string cliLog = dir / (game + "-cli.log");
    ASSERT_EQ(RunWide(cli, L"\"" + cli + L"\" -q -o \"" + Wide(cliRom) + L"\" -l \"" + Wide(cliLog) + L"\" \"" +
                               Wide(isx) + L"\""),
              0);
    EXPECT_TRUE(ReadWide(Wide(cliRom)) == made) << "the command line's ROM differs";
    const std::string logged = ReadWide(Wide(cliLog));
    EXPECT_EQ(logged.rfind("Scanning ISX File: " + isx + "\r\n", 0), 0u) << logged.substr(0, 80);
    EXPECT_EQ(windowLog.rfind("Scanning ISX File: " + isx + "\r\n", 0), 0u);
    // And with the ROM path derived from the input's name.
    DeleteFileW(Wide(rom).c_str());
    ASSERT_EQ(RunWide(cli, L"\"" + cli + L"\" -q \"" + Wide(isx) + L"\""), 0);
    EXPECT_TRUE(ReadWide(Wide(rom)) == made);
    for (const std::string& path : {isx, rom, typedRom, cliRom, cliLog}) DeleteFileW(Wide(path).c_str());
}

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

// The ISX (or ELF) file chosen with Load ISX File... and what follows from it.
#include "tests/win32/FileChoiceFixture.h"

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
    EXPECT_EQ(rom.substr(0x200, 2), "\xAA\xBB");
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

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

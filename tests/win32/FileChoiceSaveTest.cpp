// The ROM path chosen with Save ROM As..., typed, or asked about before it is replaced.
#include "tests/win32/FileChoiceFixture.h"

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

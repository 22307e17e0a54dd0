// Save Log As...: the file holds exactly the log, a failure keeps the earlier file.
#include "tests/win32/FileChoiceFixture.h"

TEST_F(FileChoiceTest, TheLogFileHoldsExactlyTheLog) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    ConvertGoodIsx(isx);
    // cmdLog is only meant to be used once everything is enabled, so the later cases rely on this
    // state.
    ASSERT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    const std::string log = window_->LastLog();
    // The log has the data bytes the display leaves out, and no line end at its end.
    ASSERT_NE(log.find(" DATA:"), std::string::npos);
    // Safe to take the last two bytes because the " DATA:" found above makes the log at least six
    // long.
    ASSERT_NE(log.substr(log.size() - 2), "\r\n");
    std::string display = window_->GetDisplayText();
    // The display lacks the DATA bytes, so a log that matches it could not pass the ReadBytes
    // checks below.
    ASSERT_EQ(display.find(" DATA:"), std::string::npos);

    const std::string derived = dir / "game.LOG";
    const std::string longer = dir / "notes.txt";
    const std::string hidden = dir / ".hidden.LOG";
    // Three times the log plus a line end: a write that did not truncate would leave trailing x's,
    // and ReadBytes would then differ from the log.
    WriteBytes(longer, std::string(3 * log.size(), 'x') + "\r\n");
    WriteBytes(hidden, "an earlier hidden log");
    struct Case {
        const char* what;
        std::optional<std::string> typed;  // none: the proposed name is taken
        std::string path;
        std::optional<int> question;       // the answer to "File exists"
    };
    // The cases run in order and share files. The first writes game.LOG, which is missing so no
    // question is asked. The second meets that file and must answer "File exists".
    const Case cases[] = {
        {"a new file", std::nullopt, derived, std::nullopt},
        {"the same file again", std::nullopt, derived, IDYES},
        {"over a longer file", longer, longer, IDYES},
        {"over a hidden file", hidden, hidden, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog proposes game.LOG in the ISX folder every time, even after another file was
        // saved, because saving never moves logPath.
        std::vector<UserStep> steps = {
            Dialog({kLogTitle, FolderOf(derived), "game.LOG", c.typed, IDOK, ExpectFileTypes(kLogTypes)})};
        if (c.question) steps.push_back(Box(Overwrite(c.path, *c.question)));
        const auto problems = Click(ControlId::cmdLog, steps);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(ReadBytes(c.path), log);
        // The expected display grows by one line per save, so a missing or doubled notice shows up
        // here.
        display += "\r\nLog file saved: " + c.path;
        EXPECT_EQ(window_->GetDisplayText(), display);
        EXPECT_EQ(window_->LastLog(), log);
        EXPECT_EQ(State().logPath, derived);
        EXPECT_EQ(EnabledStates(Main()), StatesWhere(kEverything));
    }

    // No keeps the earlier file; Cancel writes nothing; neither adds a line.
    const std::string kept = dir / "kept.LOG";
    WriteBytes(kept, "an earlier log");
    // Typing kept.LOG and answering No must leave its contents and the display untouched.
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

// A read-only target fails after the user agrees to overwrite it. The box reports the path and the
// cause, and the display gains no saved line.
TEST_F(FileChoiceTest, ALogThatCannotBeWrittenGivesACriticalBoxAndKeepsTheEarlierFile) {
    TempFolder dir;
    const std::string isx = dir / "game.isx";
    ConvertGoodIsx(isx);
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
    // DeleteFile refuses read-only files, so the attribute is cleared before the folder is
    // removed.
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
    // The arrangements act on the same window in turn; the second one converts ok.isx first so
    // that a run that ended well comes before the error.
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
    // Numbers the saved logs run1.LOG, run2.LOG and so on, so each save names a new file and no
    // overwrite box appears.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const ExpectedBox failed = {"Conversion failed", "", {"The conversion stopped: "}, IDI_HAND, {IDOK}, IDOK, IDOK};
        auto problems = Click(ControlId::cmdConvert, {Box(failed)});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        const std::string errorLine = Lines(window_->GetDisplayText()).back();
        // rfind at position 0 tests only for the prefix.
        ASSERT_EQ(errorLine.rfind("ERROR: ", 0), 0u) << errorLine;

        const std::string saved = dir / ("run" + std::to_string(++n) + ".LOG");
        // Folder and name are left unchecked because they follow from whichever case ran before.
        problems = Click(ControlId::cmdLog, {Dialog({kLogTitle, {}, {}, saved})});
        ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        const std::vector<std::string> lines = Lines(ReadBytes(saved));
        EXPECT_EQ(lines.back(), errorLine);
        // An empty firstLine means the log is just the error line, as in the last case, where the
        // run was refused before scanning.
        EXPECT_EQ(lines.front(), c.firstLine.empty() ? errorLine : c.firstLine);
        if (c.lineCount) {
            EXPECT_EQ(lines.size(), c.lineCount);
        } else {
            // A whole scan is followed by the generating line and then the error, hence at least
            // three lines.
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[lines.size() - 2], "Generating ROM file: " + (dir / "no folder\\ok.VB"));
            // The DATA bytes show the file is the full log, not a copy of the display.
            EXPECT_NE(ReadBytes(saved).find(" DATA:"), std::string::npos);
        }
        // After saving, the display ends with the notice, no longer with the error line read at
        // 282.
        EXPECT_EQ(Lines(window_->GetDisplayText()).back(), "Log file saved: " + saved);
    }
}

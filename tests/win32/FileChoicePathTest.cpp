// Paths every file command meets: long folders, quotes, folders and missing
// folders, names beyond the system's code page.
#include "tests/win32/FileChoiceFixture.h"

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
    ConvertGoodIsx(isx);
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

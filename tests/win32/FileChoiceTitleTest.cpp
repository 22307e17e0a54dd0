// Titles typed into the header editor beyond ASCII, against haldrim-cli.exe -t.
#include "tests/win32/FileChoiceFixture.h"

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

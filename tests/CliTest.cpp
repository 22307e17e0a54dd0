// haldrim-cli end to end: the real program on fixture files, exit codes included.
#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"

#include "cli/CliOptions.h"
#include "tests/support/ElfForms.h"

namespace {

// The checks that follow every conversion; these fixtures carry no reset vector.
const std::string kNoResetVector =
    "haldrim-cli: warning: the reset vector at FFFFFFF0 is erased (all FF): the ROM cannot boot\n";
// Placeholder warnings come one per header field left at Haldrim's default. The tests join them in
// the order stderr prints them: title, maker, game code, and then the reset-vector warning.
const std::string kPlaceholderMaker = "haldrim-cli: warning: the maker code \"VB\" is a placeholder (Haldrim's default)\n";
const std::string kPlaceholderGameCode =
    "haldrim-cli: warning: the game code \"VISX\" is a placeholder (Haldrim's default)\n";
const std::string kPlaceholders =
    "haldrim-cli: warning: the title \"CONVERTED BY HALDRIM\" is a placeholder (Haldrim's default)\n" +
    kPlaceholderMaker + kPlaceholderGameCode;

using Result = CliResult;

// Runs the built program with dir as its working directory and returns its exit status and its
// captured stdout and stderr.
Result RunCliProcess(const TempDir& dir, const std::vector<std::string>& args) { return RunCliIn(dir, args); }

// Fills n bytes that vary from one to the next: byte i is (i * 7 + 3) mod 256, so 3, 10, 17 and so
// on. A record copied to the wrong offset or cut short then changes the compared image.
std::vector<uint8_t> Pattern(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + 3);
    return v;
}

// The expected image, built here byte by byte rather than by the engine.
std::string ExpectedRom(std::size_t size, const std::string& title, const std::string& maker,
                        const std::string& game, uint8_t version,
                        const std::vector<std::pair<std::size_t, std::vector<uint8_t>>>& records) {
    // The image starts as all 0xFF, the default fill byte, so any byte that neither a record nor
    // the header covers must read back as 0xFF.
    std::string rom(size, '\xFF');
    // Each header field is padded with spaces to its fixed width: title 20 bytes, maker 2, game
    // code 4.
    std::string t = title;
    t.resize(20, ' ');
    std::string m = maker;
    m.resize(2, ' ');
    std::string g = game;
    g.resize(4, ' ');
    // The header lies 0x220 bytes below the end of the image; for a 512K image that is offset
    // 0x80000 - 0x220 = 0x7FDE0. It holds the title in 20 bytes, then 5 zero bytes, the maker in
    // 2, the game code in 4 and the version in 1, 32 bytes in all.
    rom.replace(size - 0x220, 20, t);
    rom.replace(size - 0x220 + 20, 5, std::string(5, '\0'));
    rom.replace(size - 0x220 + 25, 2, m);
    rom.replace(size - 0x220 + 27, 4, g);
    rom[size - 0x220 + 31] = char(version);
    // Records are copied last, so where one overlaps the header area its bytes win over the fields
    // written above.
    for (const auto& r : records) rom.replace(r.first, r.second.size(), std::string(r.second.begin(), r.second.end()));
    return rom;
}

}  // namespace

// Converts an ISX file with two data records. It checks the ROM byte for byte, the log file's
// exact text with CRLF line ends and full hex data, and the shorter display on stdout.
TEST(HaldrimCli, ConvertsByteForByteAndWritesTheFullLog) {
    TempDir dir;
    // 0x300 bytes go at 0x07000000 (ROM offset 0) and 0x11 bytes at 0x07040000 (ROM offset
    // 0x40000). The report's highest data address is 0x07040000 + 0x11 = 07040011, and the image
    // is 512KB.
    const std::vector<uint8_t> code = Pattern(0x300);
    const std::vector<uint8_t> more = Pattern(0x11);
    WriteBytes(dir / "game.isx",
               IsxBuilder().FileHeader("made by the test").Data(0x07000000, code).Data(0x07040000, more).Byte(0x14).Text());
    // All header options are given, so no placeholder warning is expected. "0x10" is hex, so the
    // version byte is 16.
    Result r = RunCliProcess(dir, {"-l", dir / "game.log", "-t", "HELLO", "-m", "AB", "-g", "CDEF", "-n", "0x10",
                                   dir / "game.isx"});
    // The run still exits 0 with a warning on stderr; the fixture writes nothing at FFFFFFF0, so
    // only the reset-vector warning appears.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kNoResetVector);
    EXPECT_EQ(ReadBytes(dir / "game.VB"),
              ExpectedRom(0x80000, "HELLO", "AB", "CDEF", 0x10, {{0, code}, {0x40000, more}}));

    // No record falls in the header area here, and the report then shows the lowest header address
    // as FFFFFFFF and the highest as 00000000.
    const std::string report =
        "Lowest data address: 07000000\r\nHighest data address: 07040011\r\n"
        "Lowest header address: FFFFFFFF\r\nHighest header address: 00000000\r\n"
        "Calculated ROM size: 512KB\r\nGenerating ROM file: " + (dir / "game.VB") + "\r\nComplete.";
    // The log shows the file header after "I" as 31 bytes. The 16-byte text is padded with NUL
    // bytes up to that length.
    std::string header = "made by the test";
    header.resize(31, '\0');
    // Unlike stdout, the log file keeps every data byte in hex and CRLF line ends, and it ends
    // with "Complete." without a final line break.
    const std::string log = "Scanning ISX File: " + (dir / "game.isx") + "\r\nHDR: I" + header +
                            "\r\nBIN: ADDR:07000000 BYTS:00000300 DATA:" + Hex(code) +
                            "\r\nBIN: ADDR:07040000 BYTS:00000011 DATA:" + Hex(more) +
                            "\r\nSYM: Symbol section detected, ending ISX file scan"
                            "\r\nEOF: End of file detected, ending ISX file scan\r\n" + report;
    EXPECT_EQ(ReadBytes(dir / "game.log"), log);

    // Stdout is the display: no data digits, the host's line ends.
    EXPECT_EQ(r.out.find("DATA:"), std::string::npos);
    // On stdout a BIN line stops after its byte count, and the next line follows after a plain
    // "\n".
    EXPECT_NE(r.out.find("BIN: ADDR:07040000 BYTS:00000011\nSYM:"), std::string::npos) << r.out;
    // The display ends with "Complete." and a newline, the last 10 characters of stdout.
    EXPECT_EQ(r.out.substr(r.out.size() - 10), "Complete.\n");
}

// Exit 1 marks a scan that did not end well, with or without --force; --force decides only whether
// the ROM is written. A good scan exits 0, and -q silences stdout but not warnings.
TEST(HaldrimCli, ExitStatusTellsHowTheRunEnded) {
    TempDir dir;
    // A two-byte data record followed by the byte 0x42, which makes this file's scan end badly.
    const std::string bad = IsxBuilder().Data(0x07000000, {1, 2}).Byte(0x42).Text();
    WriteBytes(dir / "bad.isx", bad);
    WriteBytes(dir / "good.isx", IsxBuilder().Data(0x07000000, {1, 2}).Text());

    // Without --force no bad.VB appears. Stderr says the ROM was not written, and the display's
    // cancel line reaches stdout.
    Result no = RunCliProcess(dir, {dir / "bad.isx"});
    EXPECT_EQ(no.status, 1);
    EXPECT_FALSE(FileExists(dir / "bad.VB"));
    EXPECT_NE(no.err.find("ROM was not written"), std::string::npos) << no.err;
    EXPECT_NE(no.out.find("ROM save cancelled."), std::string::npos);

    // With --force the ROM is written but the status stays 1. The image starts with the record's
    // bytes 01 02 and then the 0xFF fill.
    Result yes = RunCliProcess(dir, {"--force", "-q", dir / "bad.isx"});
    EXPECT_EQ(yes.status, 1);
    EXPECT_EQ(yes.out, "");
    EXPECT_EQ(ReadBytes(dir / "bad.VB").substr(0, 3), "\x01\x02\xFF");

    // "-qo" bundles -q with -o, which takes the next argument; "--" ends the options before the
    // input path.
    Result quiet = RunCliProcess(dir, {"-qo", dir / "out.rom", "--", dir / "good.isx"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    // -q keeps warnings: the three placeholders, since no header option is given, then the reset
    // vector.
    EXPECT_EQ(quiet.err, kPlaceholders + kNoResetVector);
    // Two data bytes still give a 0x80000-byte (512K) image.
    EXPECT_EQ(ReadBytes(dir / "out.rom").size(), 0x80000u);
}

// Each bad list exits 2, prints one message prefixed "haldrim-cli: " and nothing on stdout.
// Afterwards no default g.VB exists, so no case wrote a ROM.
TEST(HaldrimCli, BadUsageAndBadValuesExitTwoAndWriteNothing) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    const std::string isx = dir / "g.isx";
    struct Case { std::vector<std::string> args; const char* message; };
    const std::vector<Case> cases = {
        {{}, "no input file given"},
        {{"-x", isx}, "unknown option '-x'"},
        {{"--frobnicate", isx}, "unknown option '--frobnicate'"},
        {{isx, isx}, "more than one input file"},
        {{"-t", "123456789012345678901", isx}, "longer than 20 bytes"},
        {{"--maker=ABC", isx}, "longer than 2 bytes"},
        {{"-g", "ABCDE", isx}, "longer than 4 bytes"},
        {{"-n", "256", isx}, "not a number from 0 to 255"},
        {{"-n", "0x100", isx}, "not a number from 0 to 255"},
        {{"-n", "-1", isx}, "not a number from 0 to 255"},
        {{"-n", "12abc", isx}, "not a number from 0 to 255"},
        {{"-n", "", isx}, "not a number from 0 to 255"},
        {{isx, "-o"}, "needs a value"},
        {{"--force=yes", isx}, "takes no value"},
        {{"-o", dir / "a\nb.VB", isx}, "line break"},
    };
    for (const Case& c : cases) {
        Result r = RunCliProcess(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the program's prefix.
        EXPECT_EQ(r.err.rfind("haldrim-cli: ", 0), 0u) << r.err;
        // Only a telling part of each message is matched here; the full texts are pinned in
        // CliOptionsTest.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
    EXPECT_FALSE(FileExists(dir / "g.VB"));
}

// Errors that arise while running after a good parse: a missing input, an output that cannot be
// created, a ROM or log path naming the input or each other, and an impossible record length. Each
// exits 2 with a "cannot" message.
TEST(HaldrimCli, RunTimeErrorsNameTheFileAndKeepEarlierFiles) {
    TempDir dir;
    const std::string isx = dir / "g.isx";
    const std::string isxBytes = IsxBuilder().Data(0x07000000, {1}).Text();
    WriteBytes(isx, isxBytes);
    // A data record claiming 0x7FFFFFFF bytes with no data after it; the program rejects the
    // length with an error, as the last case expects.
    WriteBytes(dir / "big.isx", IsxBuilder().DataWithLength(0x07000000, 0x7FFFFFFF, {}).Text());
    // An existing big.VB that the failed conversion of big.isx must leave unchanged.
    WriteBytes(dir / "big.VB", "earlier");
    struct Case { std::vector<std::string> args; std::string message; };
    const std::vector<Case> cases = {
        {{dir / "missing.isx"}, "cannot open \"" + (dir / "missing.isx") + "\": No such file or directory"},
        {{"-o", dir / "nowhere/g.VB", isx}, "cannot create \"" + (dir / "nowhere/g.VB") + "\""},
        {{"-o", isx, isx}, "cannot create \"" + isx + "\": it is the ISX file being converted"},
        {{"-l", isx, isx}, "it is the ISX file being converted"},
        {{"-l", dir / "g.VB", isx}, "it is the same file as the ROM"},
        {{dir / "big.isx"}, "impossible record length 7FFFFFFF"},
    };
    for (const Case& c : cases) {
        Result r = RunCliProcess(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind("haldrim-cli: cannot ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Naming the input as -o or -l did not overwrite it, the earlier big.VB survives, and no
    // default g.VB was created.
    EXPECT_EQ(ReadBytes(isx), isxBytes);
    EXPECT_EQ(ReadBytes(dir / "big.VB"), "earlier");
    EXPECT_FALSE(FileExists(dir / "g.VB"));
}

// --help prints exactly CliUsage() on stdout and exits 0. -V prints the two-line version banner
// and also exits 0.
TEST(HaldrimCli, HelpAndVersion) {
    TempDir dir;
    Result help = RunCliProcess(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, CliUsage());
    Result version = RunCliProcess(dir, {"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "haldrim-cli 1.00\nCopyright (C) 2026 Dronak Software\n");
}

// A final ".isx" becomes ".VB", and a name without an extension gets ".VB" appended. A dot in a
// directory name ("my.dir") is not taken for an extension, and "game.tar.isx" keeps ".tar".
TEST(HaldrimCli, DefaultRomPathFollowsTheIsxName) {
    struct Case { const char* isx; const char* rom; };
    const Case cases[] = {
        {"dir/game.isx", "dir/game.VB"},   {"dir/game", "dir/game.VB"},
        {"my.dir/game", "my.dir/game.VB"}, {"game.tar.isx", "game.tar.VB"},
        {"game", "game.VB"},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultRomPath(c.isx), c.rom) << c.isx;
}

// Why a run did not end well reaches stderr with -q as without it, with the file
// offset of the record concerned; an empty file is no ISX and replaces no ROM.
TEST(HaldrimCli, TheReasonForExitOneIsOnStandardError) {
    // Three ways a scan fails: an empty file, an unknown record type, and a data record shorter
    // than its stated length. Each exits 1, and the reason gives the failing record's file offset.
    struct Case {
        const char* what;
        std::string isx;
        std::string reason;
    };
    // The two-byte data record fills offsets 0 to 0xA, so the 0x0A byte after it sits at 0xB. The
    // file header takes 0x20 bytes ("I" plus 31 in the log), so the cut record starts at 0x20.
    const std::vector<Case> cases = {
        {"empty file", "", "record at offset 0x0: ERR: The file is empty. ISX file scan terminated."},
        {"unknown record type", IsxBuilder().Data(0x07000000, {1, 2}).Byte(0x0A).Text(),
         "record at offset 0xB: ERR: Unknown Partition Information (0A). ISX file scan terminated."},
        {"record cut short", IsxBuilder().FileHeader("h").DataWithLength(0x07000000, 8, {1}).Text(),
         "record at offset 0x20: ERR: Unexpected end of file inside a record. ISX file scan terminated."},
    };
    for (const Case& c : cases) {
        // Each case runs with and without -q, each in a fresh dir. The reason reaches stderr both
        // times, but the ERR line appears on stdout only without -q.
        for (bool quiet : {false, true}) {
            TempDir dir;
            WriteBytes(dir / "g.isx", c.isx);
            // An earlier g.VB that must survive every failed scan, an empty input included.
            WriteBytes(dir / "g.VB", "earlier ROM");
            std::vector<std::string> args = {dir / "g.isx"};
            if (quiet) args.insert(args.begin(), "-q");
            Result r = RunCliProcess(dir, args);
            EXPECT_EQ(r.status, 1) << c.what;
            // stderr is matched whole: first the input path with the reason, then the line saying
            // the ROM was not written.
            EXPECT_EQ(r.err, "haldrim-cli: \"" + (dir / "g.isx") + "\", " + c.reason +
                                 "\nhaldrim-cli: the scan of \"" + (dir / "g.isx") +
                                 "\" did not end well; the ROM was not written (--force writes it anyway)\n")
                << c.what;
            EXPECT_EQ(r.out.find("ERR:") != std::string::npos, !quiet) << c.what;
            EXPECT_EQ(ReadBytes(dir / "g.VB"), "earlier ROM") << c.what;
        }
    }
}

// Header options that a data record in the header area replaces are warned of; the
// record still wins, as in the window.
TEST(HaldrimCli, HeaderOptionsThatARecordReplacesAreWarnedOf) {
    // Three inputs: one record covering the whole 32-byte header at FFFFFDE0, one covering only
    // title bytes 16 to 19 at FFFFFDE0 + 0x10 = FFFFFDF0, and one with no header record.
    TempDir dir;
    const std::vector<uint8_t> fullHeader = RomHeaderBytes("FROM THE RECORD", "RC", "RGAM", 3);
    WriteBytes(dir / "full.isx", IsxBuilder().Data(0x07000000, {1}).Data(0xFFFFFDE0, fullHeader).Text());
    // Covers the title's last four bytes only.
    WriteBytes(dir / "part.isx", IsxBuilder().Data(0x07000000, {1}).Data(0xFFFFFDF0, {'T', 'A', 'I', 'L'}).Text());
    WriteBytes(dir / "none.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    struct Case {
        std::string isx;
        std::vector<std::string> options;
        std::string err;
    };
    // A full header record warns about every header option it overrides and drops the placeholder
    // warnings. A partial record warns that the title is partly replaced; -m still takes effect,
    // so only the game code stays a placeholder.
    const std::vector<Case> cases = {
        {"full.isx", {"-t", "MY GAME", "-n", "2"},
         "haldrim-cli: warning: --title has no effect: the record at FFFFFDE0 sets the title\n"
         "haldrim-cli: warning: --rom-version has no effect: the record at FFFFFDE0 sets the version byte\n" +
             kNoResetVector},
        {"full.isx", {"-m", "MK", "-g", "GAME"},
         "haldrim-cli: warning: --maker has no effect: the record at FFFFFDE0 sets the maker code\n"
         "haldrim-cli: warning: --game-id has no effect: the record at FFFFFDE0 sets the game code\n" +
             kNoResetVector},
        {"full.isx", {}, kNoResetVector},
        {"part.isx", {"-t", "MY GAME", "-m", "MK"},
         "haldrim-cli: warning: --title is partly replaced: the record at FFFFFDF0 sets part of the title\n" +
             kPlaceholderGameCode + kNoResetVector},
        {"none.isx", {"-t", "MY GAME"}, kPlaceholderMaker + kPlaceholderGameCode + kNoResetVector},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        // -q and the output and input paths go after the case's own options, so the header options
        // always come first in the list.
        args.insert(args.end(), {"-q", "-o", dir / "out.VB", dir / c.isx});
        Result r = RunCliProcess(dir, args);
        EXPECT_EQ(r.status, 0) << c.isx;
        EXPECT_EQ(r.err, c.err) << c.isx;
    }
    // The record's header is what the ROM holds.
    RunCliProcess(dir, {"-q", "-t", "MY GAME", "-o", dir / "out.VB", dir / "full.isx"});
    // The ROM's 32 header bytes at 0x80000 - 0x220 equal the record's bytes, not the -t value.
    EXPECT_EQ(ReadBytes(dir / "out.VB").substr(0x80000 - 0x220, 32), std::string(fullHeader.begin(), fullHeader.end()));
}

// File header bytes are shown on the terminal without control characters; the
// log keeps them as they are.
TEST(HaldrimCli, ControlBytesOfTheFileHeaderNeverReachTheTerminal) {
    TempDir dir;
    // 20 bytes that mix escape sequences, BEL, NUL, CR, LF and DEL with text. The length is passed
    // explicitly because the literal holds a NUL.
    const std::string raw = std::string("\x1b]2;owned\x07\x1b[2J\0\r\n\x7fok", 20);
    WriteBytes(dir / "g.isx", IsxBuilder().FileHeader(raw).Data(0x07000000, {1}).Text());
    Result r = RunCliProcess(dir, {"-l", dir / "g.LOG", dir / "g.isx"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each control byte shows on stdout as one space, and so does each of the 11 NULs that pad the
    // 20 bytes to 31. That gives the 4 spaces for NUL, CR, LF and DEL before "ok" and the 11 after
    // it.
    EXPECT_NE(r.out.find("\nHDR: I ]2;owned  [2J    ok" + std::string(11, ' ') + "\n"), std::string::npos) << r.out;
    // Every byte on stdout is either a line feed or at least 0x20 and not DEL.
    for (char c : r.out) EXPECT_TRUE(c == '\n' || (uint8_t(c) >= 0x20 && uint8_t(c) != 0x7F)) << int(c);
    std::string logged = raw;
    logged.resize(31, '\0');
    // The log keeps the 20 raw bytes followed by 11 NULs, exactly as read.
    EXPECT_NE(ReadBytes(dir / "g.LOG").find("\r\nHDR: I" + logged + "\r\nBIN:"), std::string::npos);
}

// A newcomer's first try: the bundled example takes the header options; the second
// example carries its own header, which wins, and says so.
TEST(HaldrimCli, TheBundledExamplesShowTheHeaderRule) {
    // example.isx carries no header record, so -t takes effect and only the maker and game code
    // warn. example-header.isx carries its own header, so -t only draws a warning and its own
    // title stays.
    TempDir dir;
    Result plain = RunCliProcess(dir, {"-q", "-t", "MY GAME", "-o", dir / "a.VB",
                                       std::string(HALDRIM_SOURCE_DIR) + "/examples/example.isx"});
    EXPECT_EQ(plain.status, 0);
    // The example boots; only the header fields left at their defaults get a word.
    EXPECT_EQ(plain.err, kPlaceholderMaker + kPlaceholderGameCode);
    // The typed title is padded with spaces to 20 bytes in the ROM.
    EXPECT_EQ(ReadBytes(dir / "a.VB").substr(0x80000 - 0x220, 20), "MY GAME             ");

    Result own = RunCliProcess(dir, {"-q", "-t", "MY GAME", "-o", dir / "b.VB",
                                     std::string(HALDRIM_SOURCE_DIR) + "/examples/example-header.isx"});
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.err, "haldrim-cli: warning: --title has no effect: the record at FFFFFDE0 sets the title\n");
    EXPECT_EQ(ReadBytes(dir / "b.VB").substr(0x80000 - 0x220, 20), "HALDRIM EXAMPLE     ");
}

// Every bad form of an ELF is a run-time error: its reason on one line, exit 2, and
// neither the ROM nor the log written (an earlier ROM stays). The two with nothing
// to load end like an empty ISX: exit 1, the log written, the ROM not.
TEST(HaldrimCli, BadElfFilesExitTwoAndWriteNothing) {
    // Each malformed ELF form comes with a why function that builds the expected reason from the
    // file size. A form without one has nothing to load, and its scan fails like an empty ISX.
    for (const ElfFormOutcome& form : ElfFormOutcomes()) {
        TempDir dir;
        const std::vector<uint8_t> bytes = ElfFormBytes(form.name);
        const std::string elf = dir / "g.elf";
        WriteBytes(elf, std::string(bytes.begin(), bytes.end()));
        WriteBytes(dir / "g.VB", "earlier ROM");
        // -l asks for a log, so the listing below can show that a log appears only when the scan
        // runs and then fails, never for a rejected file.
        Result r = RunCliProcess(dir, {"-q", "-l", dir / "g.LOG", elf});
        if (form.why) {
            EXPECT_EQ(r.status, 2) << form.name;
            EXPECT_EQ(r.err, "haldrim-cli: cannot convert \"" + elf + "\": " + form.why(bytes.size()) + "\n")
                << form.name;
        } else {
            EXPECT_EQ(r.status, 1) << form.name;
            EXPECT_EQ(r.err, "haldrim-cli: \"" + elf +
                                 "\": ERR: No segment holds loadable bytes. ELF file scan "
                                 "terminated.\nhaldrim-cli: the scan of \"" + elf +
                                 "\" did not end well; the ROM was not written (--force writes it anyway)\n")
                << form.name;
        }
        EXPECT_EQ(r.out, "") << form.name;
        // A scan that did not end well still leaves its log, as for an ISX.
        const std::vector<std::string> listing =
            form.why ? std::vector<std::string>{"g.VB", "g.elf"} : std::vector<std::string>{"g.LOG", "g.VB", "g.elf"};
        EXPECT_EQ(FolderListing(dir.Path()), listing) << form.name;
        EXPECT_EQ(ReadBytes(dir / "g.VB"), "earlier ROM") << form.name;
    }
}

// An ELF whose header and vectors segment covers the header fields: the options it
// makes useless are named, with the segment.
TEST(HaldrimCli, HeaderOptionsThatAnElfSegmentReplacesAreWarnedOf) {
    // The built program has a segment at 0707FDE0, which is 0x07000000 + 0x80000 - 0x220. That
    // segment covers the header fields of a 512K image.
    TempDir dir;
    const std::vector<uint8_t> program = isxcorpus::ElfProgram(0x40, 0x10).Bytes();
    WriteBytes(dir / "g.elf", std::string(program.begin(), program.end()));
    Result r = RunCliProcess(dir, {"-q", "-t", "MY GAME", "-n", "3", dir / "g.elf"});
    EXPECT_EQ(r.status, 0);
    // Only the options given are named, with the segment's address, and no placeholder or
    // reset-vector warning follows.
    EXPECT_EQ(r.err,
              "haldrim-cli: warning: --title has no effect: the segment at 0707FDE0 sets the title\n"
              "haldrim-cli: warning: --rom-version has no effect: the segment at 0707FDE0 sets the version byte\n");
    EXPECT_EQ(ReadBytes(dir / "g.VB").substr(0x80000 - 0x220, 20), "HALDRIM ELF         ");
}

// The title is typed in the terminal's UTF-8 and written in Shift-JIS: ASCII as it
// is, half-width katakana in one byte, full-width kana and kanji in two.
TEST(HaldrimCli, TitlesAreWrittenInShiftJis) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    struct Case {
        const char* what;
        std::string title;
        std::string bytes;  // the header's 20 title bytes
    };
    // Each title is typed as UTF-8 and paired with the 20 bytes the ROM must hold, space-padded.
    // Backslash and tilde stay the single bytes typed.
    const std::vector<Case> cases = {
        {"ASCII, backslash and tilde included", "MY GAME \\~", "MY GAME \\~          "},
        {"half-width katakana", "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85",
         "\xB6\xC0\xB6\xC5" + std::string(16, ' ')},
        {"full-width kana", "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A",
         "\x83\x4A\x83\x5E\x83\x4A\x83\x69" + std::string(12, ' ')},
        {"kanji", "\xE6\xBC\xA2\xE5\xAD\x97", "\x8A\xBF\x8E\x9A" + std::string(16, ' ')},
    };
    for (const Case& c : cases) {
        // The same output path is reused for every case, so each run must replace the previous
        // ROM, and the check reads the header of this run's image.
        Result r = RunCliProcess(dir, {"-q", "-t", c.title, "-o", dir / "g.VB", dir / "g.isx"});
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(ReadBytes(dir / "g.VB").substr(0x80000 - 0x220, 20), c.bytes) << c.what;
    }
    // A character with no Shift-JIS form is named, and nothing is written. A one-way
    // form counts as none (the ROM would read back another character, and the
    // platforms' converters disagree on them), and so does private use, which each
    // platform's code page maps its own way. A C1 control is refused as a control.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"the euro sign", "\xE2\x82\xAC"},
        {"the yen sign (one way to 0x5C)", "\xC2\xA5"},
        {"the wave dash (one way to 0x8160)", "\xE3\x80\x9C"},
        {"private use (user-defined 0xF040)", "\xEE\x80\x80"},
    };
    // Each refused character follows the ASCII text "COST ". It must exit 2, be quoted as typed in
    // the message, and leave no e.VB behind.
    for (const auto& [what, character] : refused) {
        Result r = RunCliProcess(dir, {"-t", "COST " + character, "-o", dir / "e.VB", dir / "g.isx"});
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_NE(r.err.find("holds \"" + character + "\", which has no Shift-JIS form"), std::string::npos)
            << what << ": " << r.err;
        EXPECT_FALSE(FileExists(dir / "e.VB")) << what;
    }
    // U+0080 is a C1 control. It is refused with the parser's control-character message, which
    // must start stderr, rather than with the Shift-JIS message.
    Result c1 = RunCliProcess(dir, {"-t", "COST \xC2\x80", "-o", dir / "e.VB", dir / "g.isx"});
    EXPECT_EQ(c1.status, 2);
    EXPECT_EQ(c1.err.rfind("haldrim-cli: game title \"COST \xC2\x80\" holds the control character U+0080\n", 0), 0u)
        << c1.err;
    EXPECT_FALSE(FileExists(dir / "e.VB"));
}

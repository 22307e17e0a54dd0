// haldrim-cli as a ROM toolkit: --check, the checks after a conversion, --pad-to
// and pipes, through the real program.
#include <gtest/gtest.h>

#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/IsxCorpus.h"

namespace {

// A program that boots: code at 0x07000000, the vectors at the top of the ROM.
IsxBuilder Bootable() {
    IsxBuilder isx;
    isx.Data(0x07000000, isxcorpus::Pattern(0x100, 7));
    isx.Data(0xFFFFFE00, isxcorpus::Vectors());
    isx.Byte(0x13);
    return isx;
}

const std::vector<std::string> kHeader = {"-t", "SPACE GAME", "-m", "AB", "-g", "SG01", "-n", "2"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Repeated(const std::string& image, std::size_t size) {
    std::string padded;
    while (padded.size() < size) padded += image;
    return padded;
}

TEST(CliCheck, ReportsEachRomAndExitsWithTheWorst) {
    TempDir dir;
    WriteBytes(dir / "boot.isx", Bootable().Text());
    ASSERT_EQ(RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "good.vb", dir / "boot.isx"})).status, 0);
    // Placeholders and a title in full-width kana, padded with NUL bytes.
    std::string doubtful = ReadBytes(dir / "good.vb");
    doubtful.replace(doubtful.size() - 0x220, 31, std::string("\x83\x51\x81\x5B\x83\x80", 6) + std::string(14, '\0') +
                                                      std::string(5, '\0') + "MFGMID");
    WriteBytes(dir / "doubtful.vb", doubtful);
    WriteBytes(dir / "odd.vb", std::string(3000, '\xFF'));

    const std::string vector = "20 BC 00 07 21 A0 00 00 01 18 00 00 00 00 00 00";
    CliResult good = RunCliIn(dir, {"--check", dir / "good.vb"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out, dir / "good.vb" +
                            "\n  size:       524288 bytes (512 KiB)\n"
                            "  title:      \"SPACE GAME\" (padded with spaces)\n"
                            "  reserved:   00 00 00 00 00\n"
                            "  maker code: \"AB\"\n"
                            "  game code:  \"SG01\"\n"
                            "  version:    2 (1.02)\n"
                            "  reset:      " + vector + " (at FFFFFFF0)\n");
    EXPECT_EQ(good.err, "");

    CliResult warned = RunCliIn(dir, {"-c", dir / "doubtful.vb", dir / "good.vb"});
    EXPECT_EQ(warned.status, 1);
    EXPECT_NE(warned.out.find("  title:      \"ゲーム\" (padded with NUL bytes)\n"), std::string::npos) << warned.out;
    EXPECT_NE(warned.out.find("  warning: the title is padded with NUL bytes, not spaces\n"
                              "  warning: the maker code \"MF\" is a placeholder (a project template's)\n"
                              "  warning: the game code \"GMID\" is a placeholder (a project template's)\n" +
                              dir / "good.vb" + "\n"),
              std::string::npos)
        << warned.out;

    // The worst wins whatever the order; -q keeps the findings alone, each naming its file.
    CliResult worst = RunCliIn(dir, {"-q", "--check", dir / "odd.vb", dir / "missing.vb", dir / "doubtful.vb"});
    EXPECT_EQ(worst.status, 2);
    EXPECT_EQ(worst.out, "");
    EXPECT_NE(worst.err.find(dir / "odd.vb" + ": error: its size, 3000 bytes, is not a power of two: emulators refuse it\n"),
              std::string::npos)
        << worst.err;
    EXPECT_NE(worst.err.find("cannot open \"" + dir / "missing.vb" + "\""), std::string::npos) << worst.err;
    EXPECT_NE(worst.err.find(dir / "doubtful.vb" + ": warning: the maker code \"MF\""), std::string::npos) << worst.err;
}

TEST(CliCheck, EverySizeClassGetsItsVerdict) {
    TempDir dir;
    struct Case {
        std::size_t size;
        int status;
        std::string finding;  // empty: none
    };
    const Case cases[] = {
        {0, 2, "error: its size, 0 bytes, is below 1 KiB"},
        {1000, 2, "error: its size, 1000 bytes, is below 1 KiB"},
        {0x400, 1, "warning: its size, 1 KiB, is under 512 KiB"},
        {0x80000, 0, ""},
        {0x200000, 0, ""},
        {0x300000, 2, "error: its size, 3 MiB, is not a power of two"},
        {0x1000000, 1, "warning: its size, 16 MiB, is above 2 MiB"},
        {0x2000000, 2, "error: its size, 32 MiB, is above 16 MiB"},
    };
    // The ROMs of the generator's program at each size: padding keeps the header on top.
    WriteBytes(dir / "boot.isx", Bootable().Text());
    ASSERT_EQ(RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "rom", dir / "boot.isx"})).status, 0);
    const std::string image = ReadBytes(dir / "rom");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WriteBytes(dir / "rom", c.size >= image.size() ? Repeated(image, c.size).substr(0, c.size)
                                                       : image.substr(image.size() - c.size));
        CliResult r = RunCliIn(dir, {"-q", "--check", dir / "rom"});
        EXPECT_EQ(r.status, c.status);
        if (c.finding.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_EQ(r.err.rfind(dir / "rom: " + c.finding, 0), 0u) << r.err;
    }
}

TEST(CliCheck, ItTakesRomFilesOnly) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--check"}, "--check needs a ROM file"},
        {{"--check", "-o", "x.vb", "a.vb"}, "--check takes ROM files, not -o, -l or --pad-to"},
        {{"--check", "-l", "x.log", "a.vb"}, "--check takes ROM files, not -o, -l or --pad-to"},
        {{"--check", "-p", "1M", "a.vb"}, "--check takes ROM files, not -o, -l or --pad-to"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCliIn(dir, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("haldrim-cli: " + c.error + "\n", 0), 0u) << r.err;
    }
}

// The checks of --check follow every conversion on stderr; the exit status stays.
TEST(CliConversionWarnings, ABrokenBuildIsNamed) {
    TempDir dir;
    IsxBuilder isx;
    isx.Data(0x07000000, std::vector<uint8_t>(16, 1));
    isx.Data(0x07000008, {1, 1, 3, 3});       // the same bytes, then different ones
    isx.Data(0x05000000, {4, 4, 4, 4});       // work RAM: it folds onto the code
    isx.Data(0x07000100, {5});
    isx.Data(0x07000100, {5});                // identical: nothing to say
    isx.Data(0xFFFFFE00, isxcorpus::Vectors());
    isx.Byte(0x13);
    WriteBytes(dir / "g.isx", isx.Text());
    CliResult r = RunCliIn(dir, With(kHeader, {"-o", dir / "g.vb", dir / "g.isx"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "haldrim-cli: warning: records overlap with different bytes at 0700000A-0700000B: the record at 07000008 "
              "replaces what the one at 07000000 put there\n"
              "haldrim-cli: warning: records overlap with different bytes at 05000000-05000003: the record at 05000000 "
              "replaces what the one at 07000000 put there\n"
              "haldrim-cli: warning: the record at 05000000 (length 00000004) lies outside the ROM window "
              "07000000-07FFFFFF and the header area; it is folded into the image\n");

    // Many are summed up, not listed.
    IsxBuilder many;
    for (uint32_t i = 0; i < 12; ++i) many.Data(0x05000000 + 0x100 * i, {uint8_t(i)});
    many.Data(0xFFFFFE00, isxcorpus::Vectors());
    many.Byte(0x13);
    WriteBytes(dir / "m.isx", many.Text());
    CliResult m = RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "m.vb", dir / "m.isx"}));
    EXPECT_EQ(m.status, 0);
    EXPECT_NE(m.err.find("the record at 05000900 (length 00000001) lies outside"), std::string::npos) << m.err;
    EXPECT_EQ(m.err.find("the record at 05000A00"), std::string::npos) << m.err;
    EXPECT_NE(m.err.find("haldrim-cli: warning: and 2 more records outside\n"), std::string::npos) << m.err;
}

// Records that only the ROM's size folds onto the code collide as surely as records
// at one address: each is named, with the record whose bytes the ROM keeps.
TEST(CliConversionWarnings, RecordsThatTheSizeFoldsOntoTheCodeAreNamed) {
    TempDir dir;
    const std::string outside = " lies outside the ROM window 07000000-07FFFFFF and the header area; it is folded "
                                "into the image\n";
    struct Case {
        uint32_t address;
        std::size_t length;
        std::string err;
    };
    const Case cases[] = {
        {0x05800000, 8,
         "haldrim-cli: warning: records overlap with different bytes at 05800000-05800007: the record at 05800000 "
         "replaces what the one at 07000000 put there\n"
         "haldrim-cli: warning: the record at 05800000 (length 00000008)" + outside},
        {0x80000000, 8,
         "haldrim-cli: warning: records overlap with different bytes at 80000000-80000007: the record at 80000000 "
         "replaces what the one at 07000000 put there\n"
         "haldrim-cli: warning: the record at 80000000 (length 00000008)" + outside},
        {0x00000000, 8,
         "haldrim-cli: warning: records overlap with different bytes at 00000000-00000007: the record at 00000000 "
         "replaces what the one at 07000000 put there\n"
         "haldrim-cli: warning: the record at 00000000 (length 00000008)" + outside},
        // 16 MiB over 4 KiB of code in a 512 KiB ROM: the last of its 32 passes stays.
        {0xFFFF0000, 0x1000000,
         "haldrim-cli: warning: records overlap with different bytes at 00F80000-00F80FFF: the record at FFFF0000 "
         "replaces what the one at 07000000 put there\n"
         "haldrim-cli: warning: the record at FFFF0000 (length 01000000)" + outside},
    };
    for (const Case& c : cases) {
        IsxBuilder isx;
        isx.Data(0x07000000, std::vector<uint8_t>(0x1000, 1));
        isx.Data(c.address, std::vector<uint8_t>(c.length, 2));
        isx.Byte(0x13);
        WriteBytes(dir / "g.isx", isx.Text());
        CliResult r = RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "g.vb", dir / "g.isx"}));
        EXPECT_EQ(r.status, 0) << c.address;
        // The reset vector and the header's checks come first; the overlaps follow.
        const std::size_t at = r.err.find("haldrim-cli: warning: records overlap");
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(at), c.err);
    }
}

TEST(CliPadTo, TheImageIsRepeatedSoEveryAddressReadsAsBefore) {
    TempDir dir;
    WriteBytes(dir / "boot.isx", Bootable().Text());
    ASSERT_EQ(RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "plain.vb", dir / "boot.isx"})).status, 0);
    const std::string plain = ReadBytes(dir / "plain.vb");
    ASSERT_EQ(plain.size(), 0x80000u);
    for (const std::string& size : {std::string("512K"), std::string("2M"), std::string("16M"), std::string("1048576")}) {
        CliResult r = RunCliIn(dir, With(kHeader, {"-q", "--pad-to", size, "-o", dir / "padded.vb", dir / "boot.isx"}));
        EXPECT_EQ(r.status, 0) << size << r.err;
        const std::size_t bytes = size == "512K" ? 0x80000 : size == "2M" ? 0x200000 : size == "16M" ? 0x1000000 : 0x100000;
        EXPECT_EQ(ReadBytes(dir / "padded.vb"), Repeated(plain, bytes)) << size;
    }
    // The padded ROM is what is checked: 16 MiB is past what carts use.
    CliResult big = RunCliIn(dir, With(kHeader, {"-q", "-p", "16M", "-o", dir / "padded.vb", dir / "boot.isx"}));
    EXPECT_EQ(big.err, "haldrim-cli: warning: its size, 16 MiB, is above 2 MiB: larger than carts and retail ROMs use\n");
}

TEST(CliPadTo, ASizeTheRomDoesNotFitIsRefusedAndNothingIsWritten) {
    TempDir dir;
    IsxBuilder isx;
    isx.Data(0x07000000, {1});
    isx.Data(0x070FFFF0, std::vector<uint8_t>(16, 2));  // a 1 MiB ROM
    isx.Byte(0x13);
    WriteBytes(dir / "g.isx", isx.Text());
    WriteBytes(dir / "g.vb", "earlier ROM");
    CliResult r = RunCliIn(dir, {"-q", "-p", "512K", "-o", dir / "g.vb", "-l", dir / "g.log", dir / "g.isx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "haldrim-cli: the ROM's calculated size, 1M, is larger than --pad-to 512K\n");
    EXPECT_EQ(ReadBytes(dir / "g.vb"), "earlier ROM");
    EXPECT_FALSE(FileExists(dir / "g.log"));
    EXPECT_EQ(FolderListing(dir.Path()), (std::vector<std::string>{"g.isx", "g.vb"}));

    for (const char* bad : {"3M", "256K", "32M", "1.5M", "0x100000", ""}) {
        CliResult u = RunCliIn(dir, {"-q", "-p", bad, "-o", dir / "g.vb", dir / "g.isx"});
        EXPECT_EQ(u.status, 2) << bad;
        EXPECT_NE(u.err.find("Try 'haldrim-cli --help'"), std::string::npos) << bad << u.err;
    }
}

// Standard input and output carry the data; the display then goes to stderr.
TEST(CliPipes, InputAndOutputsFlowThroughStandardStreams) {
    TempDir dir;
    WriteBytes(dir / "boot.isx", Bootable().Text());
    WriteBytes(dir / "prog.elf", [] {
        const std::vector<uint8_t> b = isxcorpus::ElfProgram().Bytes();
        return std::string(b.begin(), b.end());
    }());
    for (const std::string input : {"boot.isx", "prog.elf"}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(RunCliIn(dir, With(kHeader, {"-q", "-o", dir / "file.vb", "-l", dir / "file.log", dir / input})).status,
                  0);
        const std::string feed = "exec \"$@\" <" + ShellQuote(dir / input);
        // ROM to stdout: stdout is the ROM alone, the display on stderr.
        CliResult rom = RunCliIn(dir, With(kHeader, {"-o", "-", "-"}), feed);
        EXPECT_EQ(rom.status, 0) << rom.err;
        EXPECT_EQ(rom.out, ReadBytes(dir / "file.vb"));
        EXPECT_NE(rom.err.find("Calculated ROM size: 512KB\nGenerating ROM file: -\nComplete.\n"), std::string::npos)
            << rom.err;
        // Log to stdout, the ROM to a named file.
        CliResult log = RunCliIn(dir, With(kHeader, {"-q", "-l", "-", "-o", dir / "piped.vb", "-"}), feed);
        EXPECT_EQ(log.status, 0) << log.err;
        // The log names its input and ROM: "-" and the piped ROM here.
        const std::string expected =
            Replaced(Replaced(ReadBytes(dir / "file.log"), dir / input, "-"), dir / "file.vb", dir / "piped.vb");
        EXPECT_EQ(log.out, expected);
        EXPECT_EQ(ReadBytes(dir / "piped.vb"), ReadBytes(dir / "file.vb"));
    }
}

TEST(CliPipes, StandardOutputCarriesOneThingAndStdinNeedsANamedRom) {
    TempDir dir;
    WriteBytes(dir / "boot.isx", Bootable().Text());
    const std::string feed = "exec \"$@\" <" + ShellQuote(dir / "boot.isx");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"-o", "-", "-l", "-", "-"}, "-o - and -l - would both write to standard output"},
        {{"-"}, "reading standard input needs -o FILE (or -o - for standard output)"},
        {{"-l", "-", "-"}, "reading standard input needs -o FILE (or -o - for standard output)"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCliIn(dir, c.args, feed);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("haldrim-cli: " + c.error + "\n", 0), 0u) << r.err;
    }
    // The named files keep their protection: the log may not be the ROM.
    CliResult same = RunCliIn(dir, {"-q", "-o", dir / "x.vb", "-l", dir / "x.vb", "-"}, feed);
    EXPECT_EQ(same.status, 2);
    EXPECT_FALSE(FileExists(dir / "x.vb"));
    // An empty pipe is an empty file.
    CliResult empty = RunCliIn(dir, {"-q", "-o", "-", "-"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("ERR: The file is empty. ISX file scan terminated."), std::string::npos) << empty.err;
}

}  // namespace

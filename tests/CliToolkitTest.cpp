// haldrim-cli as a ROM toolkit: --check, the checks after a conversion, --pad-to
// and pipes, through the real program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <thread>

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
    // UTF-8 whatever the locale, as -t reads it.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        CliResult inLocale = RunCliIn(dir, {"-c", dir / "doubtful.vb"}, "LC_ALL=" + std::string(locale) + " exec \"$@\"");
        EXPECT_NE(inLocale.out.find("  title:      \"ゲーム\" (padded with NUL bytes)\n"), std::string::npos)
            << locale << ": " << inLocale.out;
    }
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
        {{"--check", "-o", "x.vb", "a.vb"}, "--check takes ROM files and -q, not -o"},
        {{"--check", "-l", "x.log", "a.vb"}, "--check takes ROM files and -q, not -l"},
        {{"--check", "-p", "1M", "a.vb"}, "--check takes ROM files and -q, not -p"},
        // A header option would do nothing to a ROM that is only read.
        {{"--check", "-t", "NEW TITLE", "a.vb"}, "--check takes ROM files and -q, not -t"},
        {{"--fill=0", "--check", "a.vb"}, "--check takes ROM files and -q, not --fill"},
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
        // 16 MiB over 4 KiB of code in a 512 KiB ROM (ending at 2^32: one that passed it
        // would be refused).
        {0xFF000000, 0x1000000,
         "haldrim-cli: warning: records overlap with different bytes at FF000000-FF000FFF: the record at FF000000 "
         "replaces what the one at 07000000 put there\n"
         "haldrim-cli: warning: the record at FF000000 (length 01000000)" + outside},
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
    EXPECT_EQ(r.err, "haldrim-cli: the ROM's calculated size, 1M, is larger than --pad-to 512K: it takes a power of "
                     "two from the ROM's size up to 16M\n");
    EXPECT_EQ(ReadBytes(dir / "g.vb"), "earlier ROM");
    EXPECT_FALSE(FileExists(dir / "g.log"));
    EXPECT_EQ(FolderListing(dir.Path()), (std::vector<std::string>{"g.isx", "g.vb"}));

    for (const char* bad : {"3M", "32M", "1.5M", "0x100001", ""}) {
        CliResult u = RunCliIn(dir, {"-q", "-p", bad, "-o", dir / "g.vb", dir / "g.isx"});
        EXPECT_EQ(u.status, 2) << bad;
        EXPECT_NE(u.err.find("Try 'haldrim-cli --help'"), std::string::npos) << bad << u.err;
    }
}

// Data up to the window's top and a header record cannot share a ROM of at most
// 16 MiB: the run stops before anything is written rather than write 32 MiB.
TEST(CliRomWindow, DataAndAHeaderBeyondSixteenMiBAreRefused) {
    TempDir dir;
    IsxBuilder isx;
    isx.Data(0x07000000, {1});
    isx.Data(0x07FFFFF0, std::vector<uint8_t>(16, 2));
    isx.Data(0xFFFFFDE0, RomHeaderBytes("TOO BIG", "HB", "TBIG", 0));
    WriteBytes(dir / "g.isx", isx.Text());
    WriteBytes(dir / "g.vb", "earlier ROM");
    const CliResult r = RunCliIn(dir, {"-q", "-o", dir / "g.vb", "-l", dir / "g.log", dir / "g.isx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "haldrim-cli: cannot convert \"" + (dir / "g.isx") +
                         "\": the data and the header do not fit in the 16 MiB ROM window: they would need a ROM of "
                         "32 MiB\n");
    EXPECT_EQ(ReadBytes(dir / "g.vb"), "earlier ROM");
    EXPECT_EQ(FolderListing(dir.Path()), (std::vector<std::string>{"g.isx", "g.vb"}));
}

// An ELF linked for a small ROM converts at that size, says how to make a cart-sized
// one, and --pad-to mirrors it up as the hardware does.
TEST(CliPadTo, ASmallElfRomIsMirroredUpToACartsSize) {
    TempDir dir;
    for (const isxcorpus::ElfLayout& layout : isxcorpus::ElfLayouts()) {
        if (layout.romSize >= 0x80000) continue;
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> bytes = layout.elf.Bytes();
        WriteBytes(dir / "small.elf", std::string(bytes.begin(), bytes.end()));
        const CliResult plain = RunCliIn(dir, {"-q", "-o", dir / "small.vb", dir / "small.elf"});
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(plain.err, "haldrim-cli: warning: its size, " + std::to_string(layout.romSize / 1024) +
                                 " KiB, is under 512 KiB: smaller than carts and retail ROMs use; --pad-to 512K makes "
                                 "a cart-sized ROM\n");
        const CliResult padded = RunCliIn(dir, {"-q", "--pad-to", "512KiB", "-o", dir / "padded.vb", dir / "small.elf"});
        EXPECT_EQ(padded.status, 0);
        EXPECT_EQ(padded.err, "");
        EXPECT_EQ(ReadBytes(dir / "padded.vb"), Repeated(ReadBytes(dir / "small.vb"), 0x80000));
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

// Standard input is read only as far as the scan needs: an input that ends the scan
// at its first byte is never copied anywhere, however long it is. A plain file
// behind it is read in place, a pipe with an ISX as it comes; only an ELF through a
// pipe needs the temporary folder.
TEST(CliPipes, StandardInputIsReadAsTheScanNeedsIt) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "tmp").c_str(), 0755), 0);
    WriteBytes(dir / "boot.isx", Bootable().Text());
    WriteBytes(dir / "prog.elf", [] {
        const std::vector<uint8_t> b = isxcorpus::ElfProgram().Bytes();
        return std::string(b.begin(), b.end());
    }());
    const std::string tmp = "TMPDIR=" + ShellQuote(dir / "tmp") + " ";
    struct Endless {
        const char* feed;
        const char* type;
    };
    for (const Endless& c : {Endless{"</dev/zero", "00"}, Endless{"| yes", "79"}}) {
        // A hang or a filling disk shows as the time-out's status 124.
        const std::string wrapper = c.feed[0] == '|' ? "yes | " + tmp + "timeout 60 \"$@\""
                                                     : "exec env " + tmp + "timeout 60 \"$@\" " + c.feed;
        CliResult r = RunCliIn(dir, {"-q", "-o", dir / "out.vb", "-"}, wrapper);
        EXPECT_EQ(r.status, 1) << c.feed << ": " << r.err;
        EXPECT_NE(r.err.find("ERR: Unknown Partition Information (" + std::string(c.type) + ")"), std::string::npos)
            << r.err;
        EXPECT_FALSE(FileExists(dir / "out.vb"));
        EXPECT_EQ(FolderListing(dir / "tmp"), std::vector<std::string>{}) << c.feed;
    }

    struct Case {
        const char* input;
        bool pipe;
        const char* error;  // none: converts as by name
    };
    const Case cases[] = {
        {"boot.isx", false, nullptr},
        {"prog.elf", false, nullptr},
        {"boot.isx", true, nullptr},
        {"prog.elf", true, "cannot keep standard input in the temporary folder \"/nonexistent\": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.pipe ? " through a pipe" : " as a file"));
        ASSERT_EQ(RunCliIn(dir, {"-q", "-o", dir / "named.vb", dir / c.input}).status, 0);
        std::remove((dir / "piped.vb").c_str());
        const std::string quoted = ShellQuote(dir / c.input);
        const std::string wrapper = c.pipe ? "cat " + quoted + " | TMPDIR=/nonexistent \"$@\""
                                           : "TMPDIR=/nonexistent exec \"$@\" <" + quoted;
        CliResult r = RunCliIn(dir, {"-q", "-o", dir / "piped.vb", "-"}, wrapper);
        if (c.error) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "haldrim-cli: " + std::string(c.error) + "\n");
            EXPECT_FALSE(FileExists(dir / "piped.vb"));
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(ReadBytes(dir / "piped.vb"), ReadBytes(dir / "named.vb"));
        }
    }
}

// The file behind standard input is the input being converted, as a named one is:
// no output may replace it, whatever names it.
TEST(CliPipes, AnOutputNamingStandardInputsFileIsRefused) {
    TempDir dir;
    const std::string isx = Bootable().Text();
    WriteBytes(dir / "g.isx", isx);
    ASSERT_EQ(link((dir / "g.isx").c_str(), (dir / "hard.vb").c_str()), 0);
    const std::string feed = "exec \"$@\" <" + ShellQuote(dir / "g.isx");
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"-q", "-o", dir / "g.isx", "-"}, dir / "g.isx"},
        {{"-q", "-o", dir / "hard.vb", "-"}, dir / "hard.vb"},
        {{"-q", "-o", dir / "out.vb", "-l", dir / "g.isx", "-"}, dir / "g.isx"},
        {{"-q", "-o", "-", "-l", dir / "hard.vb", "-"}, dir / "hard.vb"},
        {{"-q", "-o", "/dev/stdin", "-"}, "/dev/stdin"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCliIn(dir, c.args, feed);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_EQ(r.err, "haldrim-cli: cannot create \"" + c.named + "\": it is the ISX file being converted\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(dir / "g.isx"), isx) << c.named;
        EXPECT_FALSE(FileExists(dir / "out.vb"));
    }
}

// The display goes out as the scan makes it: with half an input given and the pipe
// still open, the lines of what was read are already there to be read.
TEST(CliPipes, TheDisplayStreamsWhileTheInputIsStillComing) {
    TempDir dir;
    IsxBuilder first;
    // Display lines far past one hand-over to the face (some 680 KB of them).
    for (uint32_t i = 0; i < 20000; ++i) first.Data(0x07000000 + i, {uint8_t(i)});
    const std::string firstHalf = first.Text();
    const std::string rest = IsxBuilder().Data(0x07100000, {0x99}).Text();

    // A reader gone is a failed write here, not the end of the tests.
    (void)signal(SIGPIPE, SIG_IGN);
    int input[2];
    int output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const std::string rom = dir / "g.vb";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        execl(HALDRIM_CLI_PATH, HALDRIM_CLI_PATH, "-o", rom.c_str(), "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    // Written beside the reading below: the input is more than a pipe holds, and so is
    // the display the run writes meanwhile.
    std::thread writer([&] {
        for (std::size_t done = 0; done < firstHalf.size();) {
            const ssize_t wrote = write(input[1], firstHalf.data() + done, firstHalf.size() - done);
            if (wrote <= 0) break;
            done += std::size_t(wrote);
        }
    });

    // A generous bound for a busy machine; the run waits for the rest meanwhile.
    std::string shown;
    pollfd ready{output[0], POLLIN, 0};
    while (shown.find("BIN: ADDR:07002710") == std::string::npos && poll(&ready, 1, 60000) == 1) {
        char block[4096];
        const ssize_t got = read(output[0], block, sizeof block);
        if (got <= 0) break;
        shown.append(block, std::size_t(got));
    }
    EXPECT_EQ(shown.rfind("Scanning ISX File: -\nBIN: ADDR:07000000 BYTS:00000001\n", 0), 0u) << shown.substr(0, 200);
    EXPECT_NE(shown.find("BIN: ADDR:07002710"), std::string::npos) << "no display before the input ended";
    EXPECT_EQ(shown.find("Complete."), std::string::npos);

    // A run that never showed it would hold the writer: it ends here.
    if (shown.find("BIN: ADDR:07002710") == std::string::npos) kill(child, SIGKILL);
    writer.join();
    ASSERT_EQ(write(input[1], rest.data(), rest.size()), ssize_t(rest.size()));
    close(input[1]);
    char block[4096];
    ssize_t got = 0;
    while ((got = read(output[0], block, sizeof block)) > 0) shown.append(block, std::size_t(got));
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(shown.find("BIN: ADDR:07100000 BYTS:00000001\nEOF: End of file detected"), std::string::npos);
    EXPECT_EQ(ReadBytes(rom).substr(0x100000, 1), "\x99");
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

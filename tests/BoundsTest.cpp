// Input from outside at and past its bounds: option values, paths with spaces and
// bytes beyond ASCII, names longer than the system allows (through the real
// haldrim-cli), and log lines the log replay (the old design, kept as a test
// reference) must not trust. The ISX bytes themselves are the fuzz target's.
#include <sys/stat.h>

#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"
#include "engine/ConversionError.h"
#include "tests/support/LogReplay.h"

namespace {

const std::size_t kHeader = 0x80000 - 0x220;  // the header fields in a 512 KiB ROM

}  // namespace

TEST(Bounds, OptionValuesAtTheirLimitsAreTakenAndPastThemRefused) {
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string header;  // the 32 header bytes written, or the message when refused
    };
    const std::string e = "\xC3\xA9";  // one character, two bytes
    const std::string kanji = "\xE6\xBC\xA2";  // three bytes here, two in Shift-JIS
    std::string tenKanji;
    for (int i = 0; i < 10; ++i) tenKanji += kanji;
    const std::string fields = std::string(5, '\0') + "VBVISX";
    const std::string defaults = std::string("CONVERTED BY HALDRIM") + fields;
    const std::vector<Case> cases = {
        {{"-t", "ABCDEFGHIJKLMNOPQRST"}, 0, "ABCDEFGHIJKLMNOPQRST" + fields + '\0'},
        {{"-t", ""}, 0, std::string(20, ' ') + fields + '\0'},
        // The title is written in Shift-JIS, and its limit counts those bytes.
        {{"-t", tenKanji}, 0, [&] {
             std::string sjis;
             for (int i = 0; i < 10; ++i) sjis += "\x8A\xBF";
             return sjis + fields + '\0';
         }()},
        {{"-t", tenKanji + "x"}, 2, "is longer than 20 bytes in Shift-JIS (21)"},
        {{"-t", e}, 2, "holds \"" + e + "\", which has no Shift-JIS form"},
        {{"-m", e}, 0, defaults.substr(0, 25) + e + "VISX" + '\0'},
        {{"-m", "A"}, 0, defaults.substr(0, 25) + "A VISX" + '\0'},
        {{"-g", "WXYZ"}, 0, defaults.substr(0, 27) + "WXYZ" + '\0'},
        {{"-g", "WXYZ" + e}, 2, "longer than 4 bytes"},
        {{"-t", std::string(100000, 'T')}, 2, "longer than 20 bytes"},
        {{"-n", "255"}, 0, defaults + '\xFF'},
        {{"-n", "0xfF"}, 0, defaults + '\xFF'},
        {{"-n", "0"}, 0, defaults + '\0'},
        {{"-n", "007"}, 0, defaults + '\x07'},
        {{"-n", "0x"}, 2, "not a number from 0 to 255"},
        {{"-n", "+5"}, 2, "not a number from 0 to 255"},
        {{"-n", " 5"}, 2, "not a number from 0 to 255"},
        {{"-n", "99999999999999999999"}, 2, "not a number from 0 to 255"},
        {{"-n", "0xFFFFFFFFFFFF"}, 2, "not a number from 0 to 255"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-q", dir / "g.isx"});
        CliResult r = RunCliIn(dir, args);
        const std::string what = c.options[0] + " " + c.options[1].substr(0, 40);
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        if (c.status == 0) {
            EXPECT_EQ(ReadBytes(dir / "g.VB").substr(kHeader, 32), c.header) << what;
        } else {
            EXPECT_NE(r.err.find(c.header), std::string::npos) << what << ": " << r.err.substr(0, 200);
            EXPECT_FALSE(FileExists(dir / "g.VB")) << what;
        }
    }
}

TEST(Bounds, PathsWithSpacesAndBytesBeyondAsciiAreKeptByteForByte) {
    const std::vector<std::string> names = {
        "my game.isx",
        "spiel \xC3\xBC" "ber.isx",  // UTF-8
        "caf\xE9.isx",               // a Latin-1 byte, not valid UTF-8
        "folder with space/\xE2\x98\x85 star.isx",
        " leading and trailing .isx",
    };
    for (const std::string& name : names) {
        TempDir dir;
        ::mkdir((dir / "folder with space").c_str(), 0755);
        const std::string isx = dir / name;
        const std::string rom = isx.substr(0, isx.size() - 3) + "VB";
        const std::string log = isx.substr(0, isx.size() - 3) + "LOG";
        WriteBytes(isx, IsxBuilder().Data(0x07000000, {0xAB}).Text());

        CliResult r = RunCliIn(dir, {"-l", log, isx});

        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Scanning ISX File: " + isx) << name;
        EXPECT_EQ(Lines(ReadBytes(log)).front(), "Scanning ISX File: " + isx) << name;
        EXPECT_EQ(Lines(ReadBytes(log)).back(), "Complete.") << name;
        EXPECT_EQ(ReadBytes(rom).substr(0, 2), "\xAB\xFF") << name;
    }
}

TEST(Bounds, NamesLongerThanTheSystemAllowsFailWithTheirReason) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    const std::string longName = std::string(300, 'n');
    struct Case { std::vector<std::string> args; std::string message; };
    const std::vector<Case> cases = {
        {{dir / (longName + ".isx")}, "cannot open \"" + (dir / (longName + ".isx")) + "\": File name too long"},
        {{"-o", dir / longName, dir / "g.isx"}, "cannot create \"" + (dir / longName) + "\": File name too long"},
        {{"-l", dir / longName, dir / "g.isx"}, "cannot create \"" + (dir / longName) + "\": File name too long"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCliIn(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "haldrim-cli: " + c.message + "\n");
        EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"g.isx"}) << c.message;
    }
}

// The log replay reads counts from the log (the image no longer comes from the log:
// the records are placed as they are read); one that claims more bytes than its line
// holds is refused, also where twice the count passes 32 bits (a 32-bit build).
TEST(Bounds, ALogLineClaimingMoreBytesThanItHoldsIsRefused) {
    for (const char* count : {"00000002", "40000000", "7FFFFFFF", "FFFFFFFF"}) {
        const std::string log = std::string("Scanning ISX File: x\r\nBIN: ADDR:07000000 BYTS:") + count +
                                " DATA:01\r\nEOF: End of file detected, ending ISX file scan";
        try {
            ReplayLogIntoImage(0x80000, {}, log);
            ADD_FAILURE() << count << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), "cannot build the ROM image: the record at 07000000 holds fewer bytes than its length")
                << count;
        }
    }
}

// The longest names a folder holds work for both outputs: the temporary files have
// short names of their own.
TEST(Bounds, TheLongestLegalNamesAreWritten) {
    for (std::size_t length : {245u, 250u, 255u}) {
        TempDir dir;
        WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {0xAB}).Text());
        const std::string rom = dir / (std::string(length - 3, 'r') + ".VB");
        const std::string log = dir / (std::string(length - 4, 'l') + ".LOG");
        CliResult r = RunCliIn(dir, {"-q", "-o", rom, "-l", log, dir / "g.isx"});
        EXPECT_EQ(r.status, 0) << length << ": " << r.err;
        EXPECT_EQ(ReadBytes(rom).substr(0, 2), "\xAB\xFF") << length;
        EXPECT_EQ(Lines(ReadBytes(log)).back(), "Complete.") << length;
        EXPECT_EQ(FolderListing(dir.Path()).size(), 3u) << length;
    }
}

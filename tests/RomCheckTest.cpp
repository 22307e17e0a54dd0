// A ROM read back: what each header and size gives as findings.
#include "engine/RomCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sixteen bytes put in the image's last 0x10 bytes, where the checker reads the reset vector at
// FFFFFFF0; they are neither all FF nor all 00, so no erased-vector warning comes.
const std::vector<uint8_t> kBootVector = {0x20, 0xBC, 0x00, 0x07, 0x21, 0xA0, 0x00, 0x00,
                                          0x01, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// A clean 512 KiB ROM: nothing to say about it.
std::vector<uint8_t> GoodRom(std::size_t size = 0x80000) {
    std::vector<uint8_t> rom(size, 0xFF);
    // The 32-byte header starts 0x220 bytes before the end: a 20-byte space-padded title, 5
    // reserved zero bytes, a 2-byte maker code, a 4-byte game code and version 2; in a 512 KiB
    // image it starts at 0x7FDE0.
    const std::string header = std::string("SPACE GAME          ") + std::string(5, '\0') + "AB" + "SG01" + "\x02";
    std::copy(header.begin(), header.end(), rom.end() - 0x220);
    std::copy(kBootVector.begin(), kBootVector.end(), rom.end() - 0x10);
    return rom;
}

// Offsets count from the header's first byte: 20 reaches the reserved bytes, 25 the maker code, 27
// the game code, and 0x210 the reset vector 0x10 bytes before the end.
void Put(std::vector<uint8_t>& rom, std::size_t fromHeader, const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.end() - 0x220 + long(fromHeader));
}

// Keeps the texts of one level in the report's order, so a test can compare a whole list.
std::vector<std::string> Texts(const RomReport& r, FindingLevel level) {
    std::vector<std::string> texts;
    for (const RomFinding& f : r.findings)
        if (f.level == level) texts.push_back(f.text);
    return texts;
}

// A clean ROM yields the raw title with its padding, while ShownTitle trims the trailing spaces.
TEST(RomCheck, ACleanRomHasNoFindingsAndItsFieldsAreRead) {
    const std::vector<uint8_t> rom = GoodRom();
    const RomReport r = CheckRomImage(rom.data(), rom.size());
    EXPECT_TRUE(r.findings.empty());
    EXPECT_EQ(r.title, "SPACE GAME          ");
    EXPECT_EQ(r.makerCode, "AB");
    EXPECT_EQ(r.gameCode, "SG01");
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(r.resetVector, std::string(kBootVector.begin(), kBootVector.end()));
    EXPECT_EQ(ShownTitle(r.title), "SPACE GAME");
    EXPECT_EQ(TitlePadding(r.title), "spaces");
}

// One header change each, and the one warning it must give.
TEST(RomCheck, EachDoubtfulHeaderGivesItsWarning) {
    struct Case {
        std::size_t at;
        std::string bytes;
        std::string warning;
    };
    const Case cases[] = {
        {0, std::string("SPACE GAME") + std::string(10, '\0'), "the title is padded with NUL bytes, not spaces"},
        {0, "\x83\x51\x81\x5B\x83\x80           ",  // full-width katakana
         "the title holds two-byte characters, which some readers do not take (they take JIS X 0201 only)"},
        {0, "\x83 ", "the title is not valid Shift-JIS"},  // a lead byte before a blank
        {0, "\x81\x7F", "the title is not valid Shift-JIS"},
        {20, std::string("\0\0\x01\0\0", 5), "the reserved bytes are not all zero (00 00 01 00 00)"},
        {25, "a\x01", "the maker code \"a\\x01\" holds characters other than A-Z and 0-9"},
        {27, "SG_1", "the game code \"SG_1\" holds characters other than A-Z, 0-9, space and '-'"},
        {0, "change this title   ", "the title \"change this title\" is a placeholder (a project template's)"},
        {25, "MF", "the maker code \"MF\" is a placeholder (a project template's)"},
        {27, "GMID", "the game code \"GMID\" is a placeholder (a project template's)"},
        {0, "CONVERTED BY HALDRIM", "the title \"CONVERTED BY HALDRIM\" is a placeholder (Haldrim's default)"},
        {25, "VB", "the maker code \"VB\" is a placeholder (Haldrim's default)"},
        {27, "VISX", "the game code \"VISX\" is a placeholder (Haldrim's default)"},
        {0x210, std::string(16, '\xFF'), "the reset vector at FFFFFFF0 is erased (all FF): the ROM cannot boot"},
        {0x210, std::string(16, '\0'), "the reset vector at FFFFFFF0 is erased (all 00): the ROM cannot boot"},
    };
    // Each case starts from a fresh clean ROM, so the changes do not add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        std::vector<uint8_t> rom = GoodRom();
        Put(rom, c.at, c.bytes);
        const RomReport r = CheckRomImage(rom.data(), rom.size());
        // Exactly the one expected warning and no error: a case that also tripped another check
        // would fail here.
        EXPECT_EQ(Texts(r, FindingLevel::Warning), std::vector<std::string>{c.warning});
        EXPECT_TRUE(Texts(r, FindingLevel::Error).empty());
    }
    // Single-byte katakana and a code with a blank and '-' are what readers take.
    std::vector<uint8_t> rom = GoodRom();
    // Bytes from the single-byte katakana range and a game code with '-' and a trailing blank must
    // give no finding at all.
    Put(rom, 0, "\xBF\xDE\xB3 GAME           ");
    Put(rom, 27, "S-1 ");
    EXPECT_TRUE(CheckRomImage(rom.data(), rom.size()).findings.empty());
}

TEST(RomCheck, SizesOutsideWhatTheHardwareTakesAreErrorsAndUnusualOnesWarnings) {
    struct Case {
        std::size_t size;
        FindingLevel level;
        std::string text;
    };
    const Case cases[] = {
        {512, FindingLevel::Error, "its size, 512 bytes, is below 1 KiB: no Virtual Boy ROM is that small"},
        {0x80001, FindingLevel::Error, "its size, 524289 bytes, is not a power of two: emulators refuse it"},
        {0x2000000, FindingLevel::Error, "its size, 32 MiB, is above 16 MiB: more than the ROM window holds"},
        {1024, FindingLevel::Warning, "its size, 1 KiB, is under 512 KiB: smaller than carts and retail ROMs use; --pad-to 512K makes a cart-sized ROM"},
        {0x400000, FindingLevel::Warning, "its size, 4 MiB, is above 2 MiB: larger than carts and retail ROMs use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // GoodRom copies its header 0x220 bytes before the end, so a smaller size gets a
        // zero-filled image instead.
        const std::vector<uint8_t> rom = c.size >= 0x220 ? GoodRom(c.size) : std::vector<uint8_t>(c.size, 0);
        const RomReport r = CheckRomImage(rom.data(), rom.size());
        // Each size gives exactly one finding, and the header is read only when that finding is a
        // warning.
        ASSERT_EQ(r.findings.size(), 1u);
        EXPECT_EQ(r.findings[0].level, c.level);
        EXPECT_EQ(r.findings[0].text, c.text);
        // A size the hardware cannot take leaves no header to read.
        EXPECT_EQ(r.headerRead, c.level == FindingLevel::Warning);
    }
    // 512 KiB, 1 MiB and 2 MiB sit between the small and large warnings, so a clean header gives
    // nothing.
    for (std::size_t size : {std::size_t(0x80000), std::size_t(0x100000), std::size_t(0x200000)}) {
        const std::vector<uint8_t> rom = GoodRom(size);
        EXPECT_TRUE(CheckRomImage(rom.data(), rom.size()).findings.empty()) << size;
    }
}

TEST(RomCheck, TitlePaddingIsNamed) {
    EXPECT_EQ(TitlePadding("ABC" + std::string(17, ' ')), "spaces");
    EXPECT_EQ(TitlePadding("ABC" + std::string(17, '\0')), "NUL bytes");
    // Trailing spaces followed by NUL bytes count as both kinds of padding, and a title filling
    // all 20 bytes has none.
    EXPECT_EQ(TitlePadding("ABC  " + std::string(15, '\0')), "both");
    EXPECT_EQ(TitlePadding("TWENTY BYTES OF TEXT"), "none");
}

}  // namespace

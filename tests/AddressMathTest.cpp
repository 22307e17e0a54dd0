#include <gtest/gtest.h>

#include "engine/AddressMath.h"
#include "engine/Conversion.h"
#include "engine/ConversionError.h"

// Bounds as the scan leaves them, with the run's window and minimum.
TEST(CalculateRomSize, GivesRoomForCodeAndTheHeaderArea) {
    struct Case { const char* what; uint32_t dataLow, dataHigh, headerLow, headerHigh; int32_t expected; };
    const Case cases[] = {
        {"no records", 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0x80000},
        {"64 KiB and header", 0x07000000, 0x07010000, 0xFFFFFDE0, 0xFFFFFE00, 0x80000},
        // The code ends where the header area begins in a 512 KiB image: it needs 1 MiB.
        {"to 0x0707FFE0 and header", 0x07000000, 0x0707FFE0, 0xFFFFFDE0, 0xFFFFFE00, 0x100000},
        {"exactly 512 KiB less the header area", 0x07000000, 0x0707FDE0, 0xFFFFFDE0, 0xFFFFFE00, 0x80000},
        {"600 KiB and header", 0x07000000, 0x07096000, 0xFFFFFDE0, 0xFFFFFE00, 0x100000},
        {"1 MiB and header", 0x07000000, 0x07100000, 0xFFFFFDE0, 0xFFFFFE00, 0x200000},
        {"1 MiB, no header", 0x07000000, 0x07100000, 0xFFFFFFFF, 0, 0x100000},
        {"header only", 0xFFFFFDE0, 0, 0xFFFFFDE0, 0xFFFFFE00, 0x80000},
        {"1 MiB and header ending at 2^32", 0x07000000, 0x07100000, 0xFFFFFDE0, 0, 0x200000},
        {"16 MiB, no header: end folds to 0", 0x07000000, 0x08000000, 0xFFFFFFFF, 0, 0x1000000},
        {"16 MiB less the header area, and header", 0x07000000, 0x07FFFDE0, 0xFFFFFDE0, 0xFFFFFE00, 0x1000000},
        {"record at 0 only", 0, 0, 0xFFFFFFFF, 0, 0x80000},
        // Code that starts higher in the window must not fold onto the header area.
        {"64 KiB ending where the header area begins in 512 KiB", 0x07070000, 0x07080000, 0xFFFFFDE0,
         0xFFFFFE00, 0x100000},
        {"same code, no header: a mirror of 512 KiB holds it", 0x07070000, 0x07080000, 0xFFFFFFFF, 0, 0x80000},
        {"code across a 512 KiB boundary", 0x0707F000, 0x07081000, 0xFFFFFFFF, 0, 0x100000},
        {"code up to the window's top, no header", 0x07F00000, 0x08000000, 0xFFFFFFFF, 0, 0x100000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateRomSize(kRomWindowFirst, kRomWindowLast, c.dataLow, c.dataHigh, c.headerLow,
                                   c.headerHigh, kMinimumRomSize),
                  c.expected)
            << c.what;
}

TEST(CalculateRomSize, RefusesAnEmptyWindowAndAHugeSpan) {
    EXPECT_THROW(CalculateRomSize(0x07000000, 0x06FFFFFF, 0, 0, 0xFFFFFFFF, 0, 0x80000), ConversionError);
    EXPECT_THROW(CalculateRomSize(0, 0xFFFFFFFE, 0, 0x7FFFFFFF, 0, 0, 0), ConversionError);
}

// A ROM above the window's 16 MiB has no addresses for its upper half: the data and
// the header cannot both be placed, whatever the doubling.
TEST(CalculateRomSize, RefusesDataAndHeaderThatDoNotFitInTheWindow) {
    struct Case { const char* what; uint32_t dataLow, dataHigh; };
    const Case cases[] = {
        {"16 MiB and header", 0x07000000, 0x08000000},
        {"code up to the window's top, and header", 0x07F00000, 0x08000000},
        {"code over the top's header area only", 0x07FFFE00, 0x07FFFF00},
    };
    for (const Case& c : cases) {
        try {
            CalculateRomSize(kRomWindowFirst, kRomWindowLast, c.dataLow, c.dataHigh, 0xFFFFFDE0, 0, kMinimumRomSize);
            ADD_FAILURE() << c.what << ": no refusal";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("the data and the header do not fit in the 16 MiB ROM window", 0), 0u)
                << c.what << ": " << e.what();
        }
    }
}

// An ELF's segments by p_paddr, as the public Virtual Boy linker scripts lay them
// out: the size is the one the linker targeted, never raised to 512 KiB. extent is
// how far the segments inside the ROM window reach; the bounds decide only when no
// segment is inside it.
TEST(CalculateElfRomSize, TakesTheSizeTheLinkerLaidOut) {
    struct Case { const char* what; int64_t extent; uint32_t dataLow, dataHigh, headerLow; int32_t expected; };
    const Case cases[] = {
        {"vectors at the top of 256 KiB", 0x40000, 0x07000000, 0x07040000, 0xFFFFFFFF, 0x40000},
        {"vectors stored at the top of 8 KiB", 0x2000, 0x07000000, 0x07002000, 0xFFFFFFFF, 0x2000},
        {"vectors at the top of 1 MiB", 0x100000, 0x07000000, 0x07100000, 0xFFFFFFFF, 0x100000},
        {"vectors at the top of 16 MiB", 0x1000000, 0x07000000, 0x08000000, 0xFFFFFFFF, 0x1000000},
        {"vectors alone at the top of 1 KiB", 0x400, 0x070003E0, 0x07000400, 0xFFFFFFFF, 0x400},
        // No header of its own: the fields take the top 0x220 bytes, never the code's.
        {"5 KiB of code", 0x1400, 0x07000000, 0x07001400, 0xFFFFFFFF, 0x2000},
        {"code into the top 0x220 bytes of 8 KiB", 0x1F00, 0x07000000, 0x07001F00, 0xFFFFFFFF, 0x4000},
        {"16 bytes of code", 0x10, 0x07000000, 0x07000010, 0xFFFFFFFF, 0x400},
        // Header-area segments fold to the top as for an ISX.
        {"5 KiB and a header at FFFFFDE0", 0x1400, 0x07000000, 0x07001400, 0xFFFFFDE0, 0x2000},
        {"8 KiB and a header at FFFFFDE0", 0x2000, 0x07000000, 0x07002000, 0xFFFFFDE0, 0x4000},
        // Segments outside the window fold and are warned of; they do not size the ROM.
        {"256 KiB and data left at its run address", 0x40000, 0x0003B800, 0x07040000, 0xFFFFFFFF, 0x40000},
        {"only data outside the window", 0, 0x05000000, 0x05001000, 0xFFFFFFFF, 0x1000},
        {"no segments", 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0x400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateElfRomSize(kRomWindowFirst, kRomWindowLast, c.extent, c.dataLow, c.dataHigh, c.headerLow, 0),
                  c.expected)
            << c.what;
    EXPECT_THROW(CalculateElfRomSize(kRomWindowFirst, kRomWindowLast, 0x1000000, 0x07000000, 0x08000000, 0xFFFFFDE0, 0),
                 ConversionError);
}

TEST(FormatRomSize, StepsUnitsOnlyAbove1024) {
    EXPECT_EQ(FormatRomSize(524288), "512KB");
    EXPECT_EQ(FormatRomSize(1048576), "1024KB");
    EXPECT_EQ(FormatRomSize(2097152), "2MB");
    EXPECT_EQ(FormatRomSize(16777216), "16MB");
    EXPECT_EQ(FormatRomSize(1000), "1000 Bytes");
    EXPECT_EQ(FormatRomSize(1024), "1024 Bytes");
    EXPECT_EQ(FormatRomSize(1025), "1KB");
}

TEST(FormatAddress, EightUpperCaseDigits) {
    EXPECT_EQ(FormatAddress(0x07000000), "07000000");
    EXPECT_EQ(FormatAddress(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(FormatAddress(0), "00000000");
    EXPECT_EQ(FormatAddress(0xABCDEF01), "ABCDEF01");
}

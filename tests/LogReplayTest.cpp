// The log read back into an image: its "BIN:" lines hold every byte the ROM holds.
#include "tests/support/TestSupport.h"

#include <cstdio>

#include "engine/ConversionError.h"
#include "tests/support/LogReplay.h"

namespace {

std::string Log(const std::vector<std::string>& dataLines) {
    std::string log = "Scanning ISX File: x.isx";
    for (const std::string& line : dataLines) log += "\r\n" + line;
    return log + "\r\nEOF: End of file detected, ending ISX file scan\r\nLowest data address: 07000000";
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& image, std::size_t at, std::size_t n) {
    return std::vector<uint8_t>(image.begin() + long(at), image.begin() + long(at + n));
}

}  // namespace

TEST(LogReplay, PutsTheEditorsFieldsAtTheTopOfTheImage) {
    std::vector<HeaderField> fields = DefaultHeaderFields();
    fields[0].text = "HELLO";  // title, 20 bytes
    fields.back().byte = 5;    // version
    std::vector<uint8_t> image = ReplayLogIntoImage(0x80000, fields, Log({}));
    ASSERT_EQ(image.size(), 0x80000u);
    std::vector<uint8_t> expected = {'H', 'E', 'L', 'L', 'O'};
    expected.resize(20, 0x20);
    EXPECT_EQ(Slice(image, 0x7FDE0, 20), expected);
    EXPECT_EQ(Slice(image, 0x7FDF4, 5), std::vector<uint8_t>(5, 0x00));
    EXPECT_EQ(Slice(image, 0x7FDF9, 2), (std::vector<uint8_t>{'V', 'B'}));
    EXPECT_EQ(Slice(image, 0x7FDFB, 4), (std::vector<uint8_t>{'V', 'I', 'S', 'X'}));
    EXPECT_EQ(image[0x7FDFF], 0x05);
    // Everything else is the 0xFF fill.
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i >= 0x7FDE0 && i < 0x7FE00) continue;
        if (image[i] != 0xFF) {
            ADD_FAILURE() << "byte " << std::hex << i << " is " << int(image[i]);
            break;
        }
    }
}

TEST(LogReplay, ReplaysDataLinesFoldedIntoTheImage) {
    const std::vector<HeaderField> none;
    std::vector<uint8_t> image = ReplayLogIntoImage(
        0x80000, none,
        Log({"BIN: ADDR:07000000 BYTS:00000004 DATA:01020304", "BIN: ADDR:07080002 BYTS:00000002 DATA:AABB",
             "BIN: ADDR:07000010 BYTS:00000000 DATA:"}));
    EXPECT_EQ(Slice(image, 0, 5), (std::vector<uint8_t>{0x01, 0x02, 0xAA, 0xBB, 0xFF}));
    EXPECT_EQ(image[0x10], 0xFF);
}

TEST(LogReplay, LaterWritesWinAndRunsPastTheEndWrapToTheStart) {
    std::vector<HeaderField> fields = DefaultHeaderFields();
    // A header record from the ISX replaces the editor's title; one running past
    // the end goes on at the start, so the image keeps its size.
    std::vector<uint8_t> image = ReplayLogIntoImage(
        0x80000, fields,
        Log({"BIN: ADDR:FFFFFDE0 BYTS:00000002 DATA:4142", "BIN: ADDR:0707FFFF BYTS:00000003 DATA:112233"}));
    EXPECT_EQ(Slice(image, 0x7FDE0, 3), (std::vector<uint8_t>{'A', 'B', 'N'}));
    ASSERT_EQ(image.size(), 0x80000u);
    EXPECT_EQ(image[0x7FFFF], 0x11);
    EXPECT_EQ(Slice(image, 0, 3), (std::vector<uint8_t>{0x22, 0x33, 0xFF}));
}

// Records that cross the image's end wherever the size rule puts it: each byte at
// its own address folded into the image, the image exactly its size.
TEST(LogReplay, EveryByteLandsAtItsOwnAddressFolded) {
    struct Case {
        const char* what;
        int32_t size;
        uint32_t address;
        std::size_t length;
    };
    const Case cases[] = {
        {"below the ROM window, across a boundary", 0x80000, 0x06FFFFF0, 32},
        {"at the window's top", 0x80000, 0x07FFFFF0, 32},
        {"across 2^32", 0x80000, 0xFFFFFFF8, 16},
        {"longer than the image", 0x80000, 0x07000010, 0x80000 + 0x30},
        {"a larger image", 0x200000, 0x071FFFFE, 5},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data(c.length);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + 1);
        char head[64];
        std::snprintf(head, sizeof head, "BIN: ADDR:%08X BYTS:%08X DATA:", unsigned(c.address), unsigned(c.length));
        std::vector<uint8_t> image = ReplayLogIntoImage(c.size, {}, Log({head + Hex(data)}));
        ASSERT_EQ(image.size(), std::size_t(c.size)) << c.what;
        // The model: byte i at (address + i) mod 2^32, top bit cleared, modulo the size;
        // later bytes win where a record longer than the image meets itself.
        std::vector<uint8_t> expected(std::size_t(c.size), 0xFF);
        for (std::size_t i = 0; i < data.size(); ++i)
            expected[((uint32_t(c.address + i)) & 0x7FFFFFFFu) % uint32_t(c.size)] = data[i];
        EXPECT_TRUE(image == expected) << c.what;
    }
}

TEST(LogReplay, ReplayStopsAtTheFirstLineOfAnotherKind) {
    std::string log = Log({"HDR: I" + std::string(31, 'h'), "BIN: ADDR:07000000 BYTS:00000001 DATA:01"});
    log += "\r\nBIN: ADDR:07000001 BYTS:00000001 DATA:02";  // after the report: not data
    std::vector<uint8_t> image = ReplayLogIntoImage(0x80000, {}, log);
    EXPECT_EQ(image[0], 0x01);
    EXPECT_EQ(image[1], 0xFF);
}

TEST(LogReplay, AFileHeaderLineHoldingCrLfDoesNotHideLaterRecords) {
    std::string raw = "ab\r\nEOF:\r\rxyz";
    raw.resize(31, '\n');
    std::vector<uint8_t> image =
        ReplayLogIntoImage(0x80000, {}, Log({"HDR: I" + raw, "BIN: ADDR:07000000 BYTS:00000002 DATA:CAFE"}));
    EXPECT_EQ(Slice(image, 0, 2), (std::vector<uint8_t>{0xCA, 0xFE}));
}

// Text fields first, padded to their length or written whole when longer, then
// byte fields, so a byte on a text's place wins.
TEST(LogReplay, WritesTextFieldsThenByteFieldsAndRefusesShortRecords) {
    const std::vector<HeaderField> fields = {
        HeaderByteField(0x07000001, 7),
        HeaderTextField(0x07000000, "AB", 4),
        HeaderTextField(0x07000010, "TOOLONG", 2),
    };
    std::vector<uint8_t> image = ReplayLogIntoImage(0x80000, fields, Log({}));
    EXPECT_EQ(Slice(image, 0, 5), (std::vector<uint8_t>{'A', 7, ' ', ' ', 0xFF}));
    EXPECT_EQ(Slice(image, 0x10, 8), (std::vector<uint8_t>{'T', 'O', 'O', 'L', 'O', 'N', 'G', 0xFF}));
    EXPECT_THROW(ReplayLogIntoImage(0x80000, {}, Log({"BIN: ADDR:07000000 BYTS:00000004 DATA:01"})), ConversionError);
}

TEST(LogReplay, ReadsEitherCaseOfDigitAndRefusesAnyOtherCharacterInTheData) {
    std::vector<uint8_t> image =
        ReplayLogIntoImage(0x80000, {}, Log({"BIN: ADDR:07000000 BYTS:00000004 DATA:09aFAf5e"}));
    EXPECT_EQ(Slice(image, 0, 4), (std::vector<uint8_t>{0x09, 0xAF, 0xAF, 0x5E}));

    // Each bad character in the high and in the low digit, first byte and last.
    const std::string bad[] = {"G", "g", "/", ":", "@", "`", " ", std::string(1, '\0'), "\xFF", "\x80"};
    for (const std::string& c : bad) {
        for (const std::string& data : {c + "0AABB", "0" + c + "AABB", "AABB" + c + "0", "AABB0" + c}) {
            try {
                ReplayLogIntoImage(0x80000, {}, Log({"BIN: ADDR:07000000 BYTS:00000003 DATA:" + data}));
                ADD_FAILURE() << "no error for data \"" << data << "\"";
            } catch (const ConversionError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "cannot build the ROM image: the record at 07000000 holds a digit that is not hexadecimal");
            }
        }
    }
}

TEST(LogReplay, ADataLineEndsAtItsFirstCrWhereverItsDigitsEnd) {
    const std::string fewer = "cannot build the ROM image: the record at 07000000 holds fewer bytes than its length";
    struct Case {
        std::string lines;  // between the first line and the closing lines of Log()
        std::string error;  // empty: no error
        std::vector<uint8_t> first3;
    };
    const Case cases[] = {
        // Digits past the count are passed over; the next line is still read.
        {"BIN: ADDR:07000000 BYTS:00000001 DATA:AABB\r\nBIN: ADDR:07000001 BYTS:00000001 DATA:CC", "",
         {0xAA, 0xCC, 0xFF}},
        // The count reaches across a CR LF into the next line.
        {"BIN: ADDR:07000000 BYTS:00000003 DATA:AA\r\nBB", fewer, {}},
        // A line without its data (as the display shows it), the next line's digits where its own would be.
        {"BIN: ADDR:07000000 BYTS:00000001\r\nXXXXAA", fewer, {}},
        {"BIN: ADDR:07000000 BYTS:00000000", fewer, {}},
        {"BIN: ADDR:07000000 BYTS:00000000 DATA:", "", {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        try {
            std::vector<uint8_t> image = ReplayLogIntoImage(0x80000, {}, Log({c.lines}));
            EXPECT_EQ(c.error, "") << c.lines;
            EXPECT_EQ(Slice(image, 0, 3), c.first3) << c.lines;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.lines;
        }
    }
    // A last line with no CR after it is read to the end of the text.
    std::vector<uint8_t> image =
        ReplayLogIntoImage(0x80000, {}, "Scanning ISX File: x\r\nBIN: ADDR:07000000 BYTS:00000002 DATA:1234");
    EXPECT_EQ(Slice(image, 0, 3), (std::vector<uint8_t>{0x12, 0x34, 0xFF}));
    EXPECT_THROW(ReplayLogIntoImage(0x80000, {}, "Scanning ISX File: x\r\nBIN: ADDR:07000000 BYTS:00000002 DATA:12"),
                 ConversionError);
}

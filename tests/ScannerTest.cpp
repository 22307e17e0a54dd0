/*
 * Runs the ISX scanner over in-memory and on-disk inputs and checks what it leaves behind: the
 * boolean result, the log text kept in ConversionState, the text and call order on a scripted
 * view, and the four address bounds. Scan wraps a byte string in a MemoryByteSource named "in.isx"
 * and returns all three outputs together, while Join rebuilds the CRLF-joined text expected from a
 * list of lines. Most tests are tables of cases run in a loop, each assertion tagged with the
 * case's description so a failure names its case. Other tests cover unopenable paths, a large
 * record read across chunk edges, repeated scans into one state, and progress from a slow source.
 */
#include "tests/support/SlowInput.h"
#include "tests/support/TestSupport.h"

#include "engine/ConversionError.h"
#include "engine/ConversionState.h"
#include "engine/IsxScanner.h"

namespace {

// Expected as the last log line whenever the scan consumed all input; a section byte followed by
// more bytes ends the scan without it, as the symbol and source line cases show.
const char* const kEof = "EOF: End of file detected, ending ISX file scan";
// Expected when a record's declared bytes run past the end of input, between that record's line
// and kEof.
const char* const kCut = "ERR: Unexpected end of file inside a record. ISX file scan terminated.";

// Holds the outputs of one scan so the table-driven cases can check them together; state and view
// start default-constructed on every call.
struct ScanResult {
    bool ok;
    ConversionState state;
    ScriptedView view;
};

// Scans the bytes under the name "in.isx", which is why every expected log begins with "Scanning
// ISX File: in.isx". The source views the string's buffer without a copy, so it is used only
// inside this call while bytes is alive.
ScanResult Scan(const std::string& bytes) {
    // ok starts false and is then overwritten by the scanner's return value.
    ScanResult r{false, {}, {}};
    MemoryByteSource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    r.ok = ScanIsxSource(r.state, "in.isx", source, r.view);
    return r;
}

// Puts "\r\n" between lines but not after the last, so an expected text ending in kEof has no
// trailing break; {"a","b"} gives "a\r\nb" and an empty list gives "".
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

}  // namespace

// Whole scans of small fixtures: the log, the display, the result.
TEST(ScanIsxFile, WritesTheLinesOfEveryRecordKind) {
    // The explicit length 23 is needed because the literal holds a NUL, and a bare char* would
    // stop at "HEADER\r\nWITH". Padding with 'Z' to 31 fills the same 31 bytes that shorter
    // headers reach with NUL padding in the other cases.
    std::string header31 = std::string("HEADER\r\nWITH\0CR\rLF\nNUL", 23);
    header31.resize(31, 'Z');
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::vector<std::string> log;      // after the first line
        std::vector<std::string> display;  // after the first line; empty: as the log
    };
    using B = IsxBuilder;
    // Each case lists only what follows the "Scanning ISX File" line; the loop below prepends that
    // line to both expectations.
    const std::vector<Case> cases = {
        // A file of no bytes is no ISX: the scan fails rather than make a blank ROM.
        {"empty file", "", false, {"ERR: The file is empty. ISX file scan terminated.", kEof}, {}},
        {"data record then end",
         B().Data(0x07000000, {0x01, 0x02, 0xAB}).Text(), true,
         {"BIN: ADDR:07000000 BYTS:00000003 DATA:0102AB", kEof},
         {"BIN: ADDR:07000000 BYTS:00000003", kEof}},
        {"zero-length record", B().Data(0x07000000, {}).Text(), true,
         {"BIN: ADDR:07000000 BYTS:00000000 DATA:", kEof},
         {"BIN: ADDR:07000000 BYTS:00000000", kEof}},
        // The log keeps the raw bytes; the display shows control bytes as blanks.
        {"file header holds CR, LF and NUL unchanged", B().FileHeader(header31).Text(), true,
         {"HDR: I" + header31, kEof}, {"HDR: IHEADER  WITH CR LF NUL ZZZZZZZZ", kEof}},
        {"escape and delete bytes reach only the log", B().FileHeader("\x1b]0;owned\x07\x7f~").Text(), true,
         {"HDR: I\x1b]0;owned\x07\x7f~" + std::string(19, '\0'), kEof},
         {"HDR: I ]0;owned  ~" + std::string(19, ' '), kEof}},
        {"two file headers", B().FileHeader("A").FileHeader("B").Text(), true,
         {"HDR: IA" + std::string(30, '\0'), "HDR: IB" + std::string(30, '\0'), kEof},
         {"HDR: IA" + std::string(30, ' '), "HDR: IB" + std::string(30, ' '), kEof}},
        {"section in the middle ends without EOF", B().Byte(0x14).Data(0x07000000, {1}).Text(), true,
         {"SYM: Symbol section detected, ending ISX file scan"}, {}},
        {"section as the last byte", B().Byte(0x13).Text(), true,
         {"RNG: Range section detected, ending ISX file scan", kEof}, {}},
        {"source line section", B().Byte(0x20).Byte(0).Text(), true,
         {"SRC: Source Line section detected, ending ISX file scan"}, {}},
        {"unknown type as the last byte", B().Data(0x07000000, {9}).Byte(0x0A).Text(), false,
         {"BIN: ADDR:07000000 BYTS:00000001 DATA:09",
          "ERR: Unknown Partition Information (0A). ISX file scan terminated.", kEof},
         {"BIN: ADDR:07000000 BYTS:00000001",
          "ERR: Unknown Partition Information (0A). ISX file scan terminated.", kEof}},
        {"unknown type in the middle", B().Byte(0xFF).Byte(0x11).Text(), false,
         {"ERR: Unknown Partition Information (FF). ISX file scan terminated."}, {}},
        // Records cut short: the missing bytes read as 0x00 and the scan fails.
        {"cut in the file header", B().Byte(0x49).Byte('X').Text(), false,
         {"HDR: IX" + std::string(30, '\0'), kCut, kEof}, {"HDR: IX" + std::string(30, ' '), kCut, kEof}},
        {"cut in the address", B().Byte(0x11).Byte(0x34).Byte(0x12).Text(), false,
         {"BIN: ADDR:00001234 BYTS:00000000 DATA:", kCut, kEof},
         {"BIN: ADDR:00001234 BYTS:00000000", kCut, kEof}},
        {"cut in the length", B().Byte(0x11).Word(0x07000000).Byte(2).Text(), false,
         {"BIN: ADDR:07000000 BYTS:00000002 DATA:0000", kCut, kEof},
         {"BIN: ADDR:07000000 BYTS:00000002", kCut, kEof}},
        {"cut in the data", B().DataWithLength(0x07000000, 4, {0xEE, 0xDD}).Text(), false,
         {"BIN: ADDR:07000000 BYTS:00000004 DATA:EEDD0000", kCut, kEof},
         {"BIN: ADDR:07000000 BYTS:00000004", kCut, kEof}},
    };
    for (const Case& c : cases) {
        ScanResult r = Scan(c.bytes);
        std::vector<std::string> log = {"Scanning ISX File: in.isx"};
        log.insert(log.end(), c.log.begin(), c.log.end());
        std::vector<std::string> display = {"Scanning ISX File: in.isx"};
        const auto& shown = c.display.empty() ? c.log : c.display;
        display.insert(display.end(), shown.begin(), shown.end());
        // EXPECT rather than ASSERT, so one case's mismatch still lets its log, display and the
        // later cases be checked.
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.state.logText, Join(log)) << c.what;
        EXPECT_EQ(r.view.display, Join(display)) << c.what;
        // The display is shown twice, each time followed by the pump.
        EXPECT_EQ(r.view.calls, (std::vector<std::string>{"SetDisplay", "Pump", "SetDisplay", "Pump"})) << c.what;
    }
}

// Bounds are cast to uint32_t because they must hold addresses above 0x7FFFFFFF. The "no records"
// case shows the starting values: both low bounds 0xFFFFFFFF and both high bounds 0, so a record
// can only lower a low bound or raise a high one.
TEST(ScanIsxFile, KeepsTheFourBoundsAsUnsignedAddresses) {
    struct Case {
        const char* what;
        std::string bytes;
        // dataLow follows every record, header records included, while dataHigh follows only
        // records below 0xFFFFF000: in "header only", dataLow is 0xFFFFFDE0 but dataHigh stays 0.
        uint32_t dataLow, dataHigh, headerLow, headerHigh;
    };
    using B = IsxBuilder;
    // In "code and header", records at 0x07000010 (2 bytes) and 0x07000000 (1 byte) give dataLow
    // 0x07000000 and dataHigh 0x07000012, the end of the first one, and the 0x20-byte record at
    // 0xFFFFFDE0 gives headerHigh 0xFFFFFE00. With 0x220 bytes, 0xFFFFFDE0 + 0x220 is 2^32, which
    // is 0 in 32 bits, so headerHigh stays 0.
    const std::vector<Case> cases = {
        {"no records", "", 0xFFFFFFFF, 0, 0xFFFFFFFF, 0},
        {"code and header",
         B().Data(0x07000010, {1, 2}).Data(0x07000000, {3}).Data(0xFFFFFDE0, std::vector<uint8_t>(0x20)).Text(),
         0x07000000, 0x07000012, 0xFFFFFDE0, 0xFFFFFE00},
        {"header only", B().Data(0xFFFFFDE0, std::vector<uint8_t>(0x20)).Text(), 0xFFFFFDE0, 0, 0xFFFFFDE0,
         0xFFFFFE00},
        {"header ending at 2^32", B().Data(0xFFFFFDE0, std::vector<uint8_t>(0x220)).Text(), 0xFFFFFDE0, 0,
         0xFFFFFDE0, 0},
        {"record at 0 keeps the end 0", B().Data(0, {1, 2, 3}).Text(), 0, 0, 0xFFFFFFFF, 0},
        {"zero-length record raises the high bound to its address", B().Data(0x07000000, {}).Text(),
         0x07000000, 0x07000000, 0xFFFFFFFF, 0},
        {"0xFFFFF000 is a header record", B().Data(0xFFFFF000, {1}).Text(), 0xFFFFF000, 0, 0xFFFFF000,
         0xFFFFF001},
        {"0xFFFFEFFF is not", B().Data(0xFFFFEFFF, {1}).Text(), 0xFFFFEFFF, 0xFFFFF000, 0xFFFFFFFF, 0},
        {"bounds stay after an unknown type", B().Data(0x07000100, {1}).Byte(0x99).Data(0x06000000, {1}).Text(),
         0x07000100, 0x07000101, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        ScanResult r = Scan(c.bytes);
        EXPECT_EQ(uint32_t(r.state.dataLow), c.dataLow) << c.what;
        EXPECT_EQ(uint32_t(r.state.dataHigh), c.dataHigh) << c.what;
        EXPECT_EQ(uint32_t(r.state.headerLow), c.headerLow) << c.what;
        EXPECT_EQ(uint32_t(r.state.headerHigh), c.headerHigh) << c.what;
    }
}

// A second scan into the same state and view starts over: after b.isx, which holds only a range
// section byte, the log shows nothing of the first file, dataLow is back at 0xFFFFFFFF and
// headerHigh at 0, although the first scan had moved both.
TEST(ScanIsxFile, StartsEveryScanAfresh) {
    ScanResult r = Scan(IsxBuilder().Data(0x07000000, {1}).Data(0xFFFFFDE0, {2}).Text());
    const uint8_t rangeOnly = 0x13;
    // The one-byte buffer is a local, and other only points at it within this test.
    MemoryByteSource other(&rangeOnly, 1);
    EXPECT_TRUE(ScanIsxSource(r.state, "b.isx", other, r.view));
    EXPECT_EQ(r.state.logText,
              std::string("Scanning ISX File: b.isx\r\nRNG: Range section detected, ending ISX file scan\r\n") + kEof);
    EXPECT_EQ(uint32_t(r.state.dataLow), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(r.state.headerHigh), 0u);
}

// Records whose length or end cannot fit are not reported through the boolean result but thrown as
// ConversionError, whose text must name both the problem and the file. For example, 0x01000001 is
// one byte over 16 MiB, 0x7FFFFFF0 + 0x20 reaches 0x80000010, and 0xFFFFFDE0 + 0x221 ends one byte
// past 2^32. Messages are matched with find, so each is only part of the full text.
TEST(ScanIsxFile, ImpossibleRecordsStopTheRunWithAClearMessage) {
    struct Case { const char* what; std::string bytes; const char* message; };
    using B = IsxBuilder;
    const std::vector<Case> cases = {
        {"longer than the ROM window", B().DataWithLength(0x07000000, 0x01000001, {}).Text(),
         "impossible record length 01000001 for the record at address 07000000"},
        {"length with bit 31", B().DataWithLength(0xFFFFFDE0, 0x80000000, {}).Text(),
         "impossible record length 80000000"},
        {"end passes 0x7FFFFFFF", B().DataWithLength(0x7FFFFFF0, 0x20, {}).Text(),
         "runs past address 7FFFFFFF"},
        {"end passes 0xFFFFFFFF", B().Data(0xFFFFFFF8, std::vector<uint8_t>(16, 0x77)).Text(),
         "the record at address FFFFFFF8 with length 00000010 runs past address FFFFFFFF"},
        {"end one past 2^32", B().Data(0xFFFFFDE0, std::vector<uint8_t>(0x221, 0x77)).Text(),
         "runs past address FFFFFFFF"},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE instead of FAIL keeps the loop going to the other cases when a scan does not
        // throw.
        try {
            Scan(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("in.isx"), std::string::npos) << c.what;
        }
    }
    // A full 16 MiB record is the largest real one and is accepted.
    std::vector<uint8_t> whole(0x01000000, 0x5A);
    // 0x07000000 + 0x01000000 = 0x08000000, the dataHigh checked below.
    ScanResult r = Scan(IsxBuilder().Data(0x07000000, whole).Text());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(uint32_t(r.state.dataHigh), 0x08000000u);
    // A record that ends at exactly 2^32 wraps nothing.
    ScanResult header = Scan(IsxBuilder().Data(0xFFFFFDE0, std::vector<uint8_t>(0x220, 0x41)).Text());
    // 0xFFFFFDE0 + 0x220 is exactly 2^32, which wraps to 0 as a 32-bit end, so headerHigh keeps
    // its starting 0 and no error is thrown.
    EXPECT_TRUE(header.ok);
    EXPECT_EQ(uint32_t(header.state.headerHigh), 0u);
}

TEST(ScanIsxFile, ReadsFilesAndNamesTheOnesItCannotOpen) {
    TempDir dir;
    WriteBytes(dir / "a.isx", IsxBuilder().Data(0x07000000, {0xC3}).Text());
    ConversionState state;
    ScriptedView view;
    EXPECT_TRUE(ScanIsxFile(state, dir / "a.isx", view));
    EXPECT_EQ(Lines(state.logText).at(1), "BIN: ADDR:07000000 BYTS:00000001 DATA:C3");

    // The state and view from the successful scan are reused here.
    for (const std::string& bad : {dir / "missing.isx", dir.Path()}) {
        try {
            ScanIsxFile(state, bad, view);
            ADD_FAILURE() << bad << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + bad + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(ScanIsxFile, WritesEveryByteValueAsTwoUpperCaseDigits) {
    // Every value, in a record long enough to cross the scanner's read chunks at odd places.
    std::vector<uint8_t> bytes(3 * 65536 + 7);
    // Since 7 is coprime to 256, i * 7 walks all 256 byte values in each block of 256, and i / 256
    // shifts the start per block: i = 0 gives 0x00, i = 1 gives 0x07, i = 256 gives 0x01.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    ScanResult r = Scan(IsxBuilder().Data(0x07000000, bytes).Text());
    ASSERT_TRUE(r.ok);
    // The length 3 * 65536 + 7 shows as BYTS:00030007.
    EXPECT_EQ(Lines(r.state.logText).at(1), "BIN: ADDR:07000000 BYTS:00030007 DATA:" + Hex(bytes));
}

// A slow input is reported while it is read, never more often than a few times a
// second.
TEST(ScanIsxFile, ReportsProgressWhileASlowInputIsRead) {
    IsxBuilder isx;
    // Forty 4-byte records at consecutive addresses make an input long enough to be read in many
    // slow pieces.
    for (uint32_t i = 0; i < 40; ++i) isx.Data(0x07000000 + 4 * i, {1, 2, 3, 4});
    const std::string bytes = isx.Text();

    ProgressView view;
    ConversionState state;
    SlowSource slow(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(ScanIsxSource(state, "in.isx", slow, view));
    ExpectProgressClimbs(view, int64_t(bytes.size()));
    // Four reads in each record: at most one report per slow read, and at the end
    // the whole, so a window does not show a share it has long passed.
    EXPECT_LE(view.reports.size(), std::size_t(slow.reads / 10 + 2));
    // The last report must be the full size as both done and total, so progress ends at
    // completion.
    EXPECT_EQ(view.reports.back(), std::make_pair(int64_t(bytes.size()), int64_t(bytes.size())));
}

// The bounds read addresses as unsigned words, so the header area and everything from
// 0x80000000 up lie above the ROM window; the header area starts at FFFFF000 exactly.
TEST(ScanIsxFile, BoundsReadAddressesUnsignedAndTheHeaderAreaFromFFFFF000) {
    // Records come out of address order, so no bound can come from just the first or last record.
    // 0x80000000 read unsigned lies above 0x07000000, so dataLow is 0x07000000; the one byte at
    // 0xFFFFEFFF ends at 0xFFFFF000, past 0x80000002, giving dataHigh. The records at 0xFFFFF000
    // and 0xFFFFFDE0 set the header bounds, headerHigh being 0xFFFFFDE0 + 2.
    const ScanResult r = Scan(IsxBuilder()
                                  .Data(0x80000000, {1, 2})
                                  .Data(0x07000000, {3})
                                  .Data(0xFFFFEFFF, {4})
                                  .Data(0xFFFFF000, {5})
                                  .Data(0xFFFFFDE0, {6, 7})
                                  .Text());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(uint32_t(r.state.dataLow), 0x07000000u);
    EXPECT_EQ(uint32_t(r.state.dataHigh), 0xFFFFF000u);  // FFFFEFFF's end: still data
    EXPECT_EQ(uint32_t(r.state.headerLow), 0xFFFFF000u);
    EXPECT_EQ(uint32_t(r.state.headerHigh), 0xFFFFFDE2u);
}

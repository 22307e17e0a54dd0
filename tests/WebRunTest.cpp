/*
 * Runs whole conversions through RunWebConversion as a web page would, with a PageRun holding the
 * input bytes, the request, a sink that captures the ROM in memory, and the log text. The request
 * points into PageRun's own input string, set at Go time, and the returned result lives in the
 * PageRun. Tests check the ROM layout and download names, the question a failed scan asks and how
 * each answer changes the outcome, the refusal of choices the ROM cannot hold before any reading,
 * ELF input, thrown failures, the bounded display and the order of warnings.
 */
#include "tests/support/TestSupport.h"

#include "tools/IsxCorpus.h"
#include "web/binding/WebRun.h"

namespace {

// Captures what the run hands over; calls tells a run that wrote no ROM (0) from one that wrote it
// once (1). The image is copied into rom, so checks do not depend on the run's buffer after the
// call.
class MemoryRomSink : public RomImageSink {
public:
    void PutRomImage(const std::string& romPath, const uint8_t* image, std::size_t size) override {
        path = romPath;
        rom.assign(reinterpret_cast<const char*>(image), size);
        ++calls;
    }
    std::string path;
    std::string rom;
    int calls = 0;
};

struct PageRun {
    std::string input;
    WebRunRequest request;
    MemoryRomSink sink;
    std::string logText;
    WebRunResult result;

    // The defaults "MY GAME", "HB" and "MYGM" are the values later found at 0x7FDE0 and 0x7FDF9 of
    // the ROM.
    explicit PageRun(std::string bytes, std::string name = "game.isx") : input(std::move(bytes)) {
        request.inputName = std::move(name);
        request.title = "MY GAME";
        request.makerCode = "HB";
        request.gameCode = "MYGM";
    }
    // The pointer is taken here rather than in the constructor, so it refers to input as it stands
    // when the run starts. A fresh StringLogSink over logText is made per run, and the result is
    // kept in the PageRun so the returned reference stays valid while the PageRun lives.
    const WebRunResult& Go() {
        request.input = reinterpret_cast<const uint8_t*>(input.data());
        request.inputSize = input.size();
        StringLogSink log(logText);
        result = RunWebConversion(request, sink, log);
        return result;
    }
};

// One good two-byte record followed by the unknown type byte 0x0A as the last byte, which the
// scanner ends with an error after writing the record.
std::string BadIsx() { return IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Byte(0x0A).Text(); }

}  // namespace

// Two bytes at 0x07000000 land at ROM offset 0, and the next byte reads 0xFF when the fill byte is
// left unset. The title is padded with spaces to 20 bytes at 0x7FDE0, maker and game codes sit
// together at 0x7FDF9, and romVersion 7 is the byte at 0x7FDFF.
TEST(WebRun, AGoodScanHandsOverTheRomTheLogAndTheReport) {
    PageRun run(IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Text());
    run.request.romVersion = 7;
    const WebRunResult& r = run.Go();
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_TRUE(r.scanEndedWell);
    EXPECT_EQ(r.kind, InputKind::Isx);
    EXPECT_FALSE(r.asked);
    EXPECT_EQ(run.sink.calls, 1);
    EXPECT_EQ(run.sink.path, "game.VB");
    ASSERT_EQ(run.sink.rom.size(), 0x80000u);
    EXPECT_EQ(run.sink.rom.substr(0, 3), "\xA5\x5A\xFF");
    EXPECT_EQ(run.sink.rom.substr(0x7FDE0, 20), "MY GAME             ");
    EXPECT_EQ(run.sink.rom.substr(0x7FDF9, 6), "HBMYGM");
    EXPECT_EQ(uint8_t(run.sink.rom[0x7FDFF]), 7);
    EXPECT_EQ(r.romName, "game.VB");
    EXPECT_EQ(r.logName, "game.LOG");
    EXPECT_EQ(Lines(run.logText).front(), "Scanning ISX File: game.isx");
    EXPECT_EQ(Lines(run.logText).back(), "Complete.");
    EXPECT_EQ(Lines(r.display).back(), "Complete.");
    ASSERT_TRUE(r.reported);
    EXPECT_EQ(r.dataLow, 0x07000000u);
    // The end of the two-byte record, one past its last byte.
    EXPECT_EQ(r.dataHigh, 0x07000002u);
    EXPECT_EQ(r.romSize, 0x80000);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Scan complete");
}

// The page answers No first and asks the user only when the run asked.
TEST(WebRun, AFailedScanReportsTheEnginesQuestionAndEachAnswersResult) {
    // With answerYes left false, the failed scan is answered No: no ROM reaches the sink, the
    // display says the save was cancelled, and two messages are given, the first "Operation
    // Cancelled".
    PageRun no(BadIsx());
    const WebRunResult& r = no.Go();
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_FALSE(r.scanEndedWell);
    ASSERT_TRUE(r.asked);
    EXPECT_EQ(r.question.title, "Save ROM?");
    EXPECT_EQ(r.question.text, "An error occurred during ISX file scan.\r\n\r\nDo you wish to continue saving the ROM?");
    // The display as it stood when the question came: the scan, not yet the report.
    EXPECT_EQ(Lines(r.displayAtQuestion).back(), "EOF: End of file detected, ending ISX file scan");
    EXPECT_NE(r.display.find("ROM save cancelled."), std::string::npos);
    EXPECT_EQ(no.sink.calls, 0);
    EXPECT_FALSE(r.romWritten);
    EXPECT_EQ(r.problem.line, "ERR: Unknown Partition Information (0A). ISX file scan terminated.");
    // 0x0B is where the 0x0A byte sits in BadIsx: one type byte, a four-byte address, a four-byte
    // length and two data bytes come first, 1 + 4 + 4 + 2 = 11.
    EXPECT_EQ(r.problem.offset, 0x0B);
    // Without an image the report still gives the size the rule makes.
    EXPECT_EQ(r.romSize, 0x80000);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].title, "Operation Cancelled");

    // The same input answered Yes writes the ROM, and the log's second-to-last line, end()[-2],
    // notes that its contents may not be correct.
    PageRun yes(BadIsx());
    yes.request.answerYes = true;
    yes.Go();
    EXPECT_TRUE(yes.result.asked);
    EXPECT_EQ(yes.sink.calls, 1);
    EXPECT_TRUE(yes.result.romWritten);
    EXPECT_EQ(yes.result.display.find("ROM save cancelled."), std::string::npos);
    EXPECT_EQ(Lines(yes.logText).end()[-2], "NOTE: An error occurred during ISX file scan. ROM contents may not be correct.");
}

// Eleven kanji, as typed.
std::string ElevenKanji() {
    // The expected error quotes the title as UTF-8, three bytes per kanji here, while the request
    // carries it as Shift-JIS; the 22 in that message counts the two-byte Shift-JIS form, 11 × 2.
    std::string text;
    for (int i = 0; i < 11; ++i) text += "\xE6\xBC\xA2";  // U+6F22
    return text;
}

// Refused before anything is read: no ROM, no log, the reason in the command line's words.
TEST(WebRun, ChoicesTheRomCannotHoldAreRefusedBeforeTheScan) {
    // change is a plain function pointer, which the captureless lambdas convert to; each one
    // alters a valid default request in a single choice.
    struct Case {
        const char* what;
        void (*change)(WebRunRequest&);
        std::string error;
    };
    const Case cases[] = {
        {"a title of 21 bytes", [](WebRunRequest& q) { q.title = std::string(21, 'T'); },
         "game title \"TTTTTTTTTTTTTTTTTTTTT\" is longer than 20 bytes"},
        // Eleven kanji: the page hands their Shift-JIS bytes, two each.
        {"a title of 22 Shift-JIS bytes",
         [](WebRunRequest& q) {
             // Clearing first is needed because the constructor set "MY GAME"; without it the
             // kanji bytes would be appended to it.
             q.title.clear();
             for (int i = 0; i < 11; ++i) q.title += "\x8A\xBF";
         },
         "game title \"" + ElevenKanji() + "\" is longer than 20 bytes in Shift-JIS (22)"},
        {"a title with an escape", [](WebRunRequest& q) { q.title = "RED\x1b[31m"; },
         "game title \"RED\x1b[31m\" holds the control character U+001B"},
        {"a title with a tab", [](WebRunRequest& q) { q.title = "A\tB"; },
         "game title \"A\tB\" holds the control character U+0009"},
        {"a maker code with DEL", [](WebRunRequest& q) { q.makerCode = "A\x7f"; },
         "maker code \"A\x7f\" holds the control character U+007F"},
        {"a game code with a NUL", [](WebRunRequest& q) { q.gameCode = std::string("AB\0D", 4); },
         "game code \"AB\\x00D\" holds the control character U+0000"},
        {"a maker code of 3 bytes", [](WebRunRequest& q) { q.makerCode = "ABC"; },
         "maker code \"ABC\" is longer than 2 bytes"},
        {"a game code of 5 bytes", [](WebRunRequest& q) { q.gameCode = "ABCDE"; },
         "game code \"ABCDE\" is longer than 4 bytes"},
        {"version 256", [](WebRunRequest& q) { q.romVersion = 256; },
         "ROM version byte \"256\" is not a number from 0 to 255"},
        {"version -1", [](WebRunRequest& q) { q.romVersion = -1; },
         "ROM version byte \"-1\" is not a number from 0 to 255"},
        {"a name with a line break", [](WebRunRequest& q) { q.inputName = "game\n.isx"; },
         "the file's name holds a line break; rename the file first"},
        {"fill byte 256", [](WebRunRequest& q) { q.fillByte = 256; },
         "fill byte \"256\" is not a number from 0 to 255"},
        {"fill byte -1", [](WebRunRequest& q) { q.fillByte = -1; },
         "fill byte \"-1\" is not a number from 0 to 255"},
    };
    // A fresh valid one-record input per case means the failure can come only from the changed
    // choice. The messages quote the bad value: a NUL is written out as \x00, while the other
    // control bytes appear raw.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRun run(IsxBuilder().Data(0x07000000, {1}).Text());
        c.change(run.request);
        const WebRunResult& r = run.Go();
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(run.sink.calls, 0);
        // An empty log shows the refusal came before the scan wrote its first line.
        EXPECT_EQ(run.logText, "");
        EXPECT_FALSE(r.reported);
    }
    // At the limits, accepted.
    PageRun run(IsxBuilder().Data(0x07000000, {1}).Text());
    // 20 bytes and version 255 sit exactly on the limits the refusals above exceed by one.
    run.request.title = std::string(20, 'T');
    run.request.romVersion = 255;
    EXPECT_FALSE(run.Go().failed) << run.result.error;
}

// The gaps take the page's fill byte, and the title its bytes as the page encoded them.
TEST(WebRun, TheFillByteAndTheTitlesBytesReachTheRom) {
    PageRun run(IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Data(0x07000010, {0x01}).Text());
    run.request.fillByte = 0x00;
    run.request.title = "\x83\x51\x81\x5B\x83\x80";  // "ゲーム" in Shift-JIS
    const WebRunResult& r = run.Go();
    ASSERT_FALSE(r.failed) << r.error;
    ASSERT_EQ(run.sink.rom.size(), 0x80000u);
    // Records at 0x07000000 and 0x07000010 map to offsets 0 and 0x10, and the 14 bytes between
    // them take the fill byte 0x00.
    EXPECT_EQ(run.sink.rom.substr(0, 0x11), std::string("\xA5\x5A") + std::string(14, '\0') + "\x01");
    // From 0x11 up to the title at 0x7FDE0, every byte is fill.
    EXPECT_EQ(run.sink.rom.find_first_not_of('\0', 0x11), 0x7FDE0u);
    // The title's Shift-JIS bytes are copied as given and padded with spaces to 20.
    EXPECT_EQ(run.sink.rom.substr(0x7FDE0, 20), "\x83\x51\x81\x5B\x83\x80" + std::string(14, ' '));
    // The five bytes between the title's end at 0x7FDF4 and the maker code at 0x7FDF9 read 0x00 in
    // this run.
    EXPECT_EQ(run.sink.rom.substr(0x7FDF4, 5), std::string(5, '\0'));
}

// An ELF takes the same road, and the page learns which reader read it.
TEST(WebRun, AnElfConvertsAndSaysItWasOne) {
    const std::vector<uint8_t> elf = isxcorpus::ElfProgram(0x40, 0x10).Bytes();
    PageRun run(std::string(elf.begin(), elf.end()), "game.elf");
    const WebRunResult& r = run.Go();
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_EQ(r.kind, InputKind::Elf);
    EXPECT_TRUE(r.scanEndedWell);
    EXPECT_EQ(r.romName, "game.VB");
    // The first log line names the reader that was chosen, here the ELF one.
    EXPECT_EQ(Lines(run.logText).front(), "Scanning ELF File: game.elf");
    EXPECT_EQ(run.sink.rom.substr(0x7FDE0, 11), "HALDRIM ELF");
    EXPECT_FALSE(r.covers.empty());
}

// A thrown failure makes the run fail with "cannot convert", the quoted input name and the reason,
// yet the display and log keep what was written before it; no ROM reaches the sink and no report
// is given.
TEST(WebRun, ARunTimeFailureKeepsWhatWasShownAndNamesTheFile) {
    PageRun run(IsxBuilder().DataWithLength(0x07000000, 0x01000001, {}).Text(), "bad.isx");
    const WebRunResult& r = run.Go();
    ASSERT_TRUE(r.failed);
    EXPECT_EQ(r.error,
              "cannot convert \"bad.isx\": impossible record length 01000001 for the record at address 07000000");
    EXPECT_EQ(Lines(r.display).front(), "Scanning ISX File: bad.isx");
    EXPECT_EQ(Lines(run.logText).front(), "Scanning ISX File: bad.isx");
    EXPECT_EQ(run.sink.calls, 0);
    EXPECT_FALSE(r.reported);
}

// Only the last extension is replaced: "game.tar.isx" gives "game.tar.VB", and a name with no dot
// just gains ".VB" and ".LOG". Slashes and backslashes stay as ordinary characters of the name.
TEST(WebRun, DownloadNamesFollowTheIsxRuleAndNeverTakeAFolder) {
    const struct {
        const char* input;
        const char* rom;
        const char* log;
    } cases[] = {
        {"game.isx", "game.VB", "game.LOG"},
        {"game", "game.VB", "game.LOG"},
        {"game.tar.isx", "game.tar.VB", "game.tar.LOG"},
        // A browser gives no folder: these are characters of the name.
        {"a\\b", "a\\b.VB", "a\\b.LOG"},
        {"a/b", "a/b.VB", "a/b.LOG"},
    };
    for (const auto& c : cases) {
        std::string rom;
        std::string log;
        DownloadNamesForInput(c.input, rom, log);
        EXPECT_EQ(rom, c.rom) << c.input;
        EXPECT_EQ(log, c.log) << c.input;
    }
}

// The page keeps the display's first and last lines and counts what it left out;
// joined with the count, the parts are the whole display.
TEST(WebRun, TheBoundedDisplayKeepsItsEndsAndCountsTheRest) {
    // With head 2 and tail 2, five lines a to e keep "a\r\nb\r\n" and "d\r\ne", leaving out c. The
    // split pieces join to "a\r\nb\r\ncc\r\nd", so a CRLF cut between pieces still counts as one
    // break, giving lines a, b, cc, d and two left out. In the last case a trailing break starts
    // an empty last line, so 8 lines split as 2 kept, 1 to 3 left out, and a tail of 4, 5 and that
    // empty line.
    const struct {
        std::size_t head, tail;
        std::vector<std::string> pieces;
        std::string shown, tail_;
        uint64_t leftOut;
    } cases[] = {
        {2, 2, {"a\r\nb"}, "a\r\nb", "", 0},
        {2, 2, {"a\r\nb\r\nc\r\nd"}, "a\r\nb\r\nc\r\nd", "", 0},
        {2, 2, {"a\r\nb\r\nc\r\nd\r\ne"}, "a\r\nb\r\n", "d\r\ne", 1},
        // Pieces cut anywhere, a line break split between two of them.
        {1, 1, {"a\r", "\nb\r\nc", "c\r", "\nd"}, "a\r\n", "d", 2},
        {2, 3, {"x\r\n", "", "y\r\n1\r\n2\r\n3\r\n4\r\n5\r\n"}, "x\r\ny\r\n", "4\r\n5\r\n", 3},
    };
    for (const auto& c : cases) {
        BoundedDisplay display(c.head, c.tail);
        std::string whole;
        for (const std::string& piece : c.pieces) {
            display.Append(piece);
            whole += piece;
        }
        SCOPED_TRACE(whole);
        EXPECT_EQ(display.Whole(), c.shown);
        EXPECT_EQ(display.Tail(), c.tail_);
        EXPECT_EQ(display.LinesLeftOut(), c.leftOut);
        // Bytes and Lines count the whole input, including the lines left out.
        EXPECT_EQ(display.Bytes(), whole.size());
        EXPECT_EQ(Lines(whole).size(), display.Lines());
        if (c.leftOut == 0) {
            EXPECT_EQ(display.Whole(), whole);
        }
    }
}

// A record's line for every record would not fit a page: it gets the ends, the
// count, and the whole display piece by piece when it asks for it.
TEST(WebRun, ManyRecordsGiveABoundedDisplayAndTheWholeOneInPieces) {
    IsxBuilder isx;
    // Each one-byte record adds a display line, so the display runs past 5000 lines, far beyond 10
    // plus 20.
    for (uint32_t i = 0; i < 5000; ++i) isx.Data(0x07000000 + i, {uint8_t(i)});
    PageRun run(isx.Text());
    run.request.displayHeadLines = 10;
    run.request.displayTailLines = 20;
    std::string pieces;
    // The callback receives the full display in order; joined, the pieces are the complete text
    // the bounded display is checked against.
    run.request.onDisplayPiece = [&](const std::string& piece) { pieces += piece; };
    const WebRunResult& r = run.Go();
    ASSERT_FALSE(r.failed) << r.error;
    const std::vector<std::string> all = Lines(pieces);
    ASSERT_GT(all.size(), 5000u);
    EXPECT_EQ(r.displayLines, all.size());
    EXPECT_EQ(r.displayBytes, pieces.size());
    // Everything but the 10 head and 20 tail lines is left out.
    EXPECT_EQ(r.displayLinesLeftOut, all.size() - 30);
    // The first ten lines with their line ends, the last twenty.
    EXPECT_EQ(r.display, pieces.substr(0, r.display.size()));
    // 11 because the head keeps the break after its tenth line, so splitting it yields an empty
    // eleventh element.
    EXPECT_EQ(Lines(r.display).size(), 11u);
    EXPECT_EQ(r.displayTail, pieces.substr(pieces.size() - r.displayTail.size()));
    // The tail ends with "Complete." and no trailing break, so it splits into exactly 20.
    EXPECT_EQ(Lines(r.displayTail).size(), 20u);
    EXPECT_EQ(all.back(), "Complete.");
}

// The command line's warnings, the one that means the ROM will not start first.
TEST(WebRun, WarningsComeWorstFirst) {
    // With only two bytes at 0x07000000, nothing is written at FFFFFFF0, so the Severe
    // reset-vector warning is expected first and every later warning is of Warning level.
    PageRun run(IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Text());
    run.request.makerCode = "ZZ";
    run.request.gameCode = "VxxJ";  // lower case: a warning of its own
    const WebRunResult& r = run.Go();
    ASSERT_FALSE(r.failed) << r.error;
    ASSERT_GE(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings.front().level, WarningLevel::Severe);
    EXPECT_EQ(r.warnings.front().text, "the reset vector at FFFFFFF0 is erased (all FF): the ROM cannot boot");
    for (std::size_t i = 1; i < r.warnings.size(); ++i) EXPECT_EQ(r.warnings[i].level, WarningLevel::Warning);
    EXPECT_NE(std::find_if(r.warnings.begin(), r.warnings.end(),
                           [](const RunWarning& w) { return w.text.find("game code \"VxxJ\"") != std::string::npos; }),
              r.warnings.end());

    // No ROM, no check of one.
    PageRun bad(BadIsx());
    EXPECT_TRUE(bad.Go().warnings.empty());
}

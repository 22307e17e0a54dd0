/*
 * Runs RunConversion end to end on small ISX files in a temporary folder, with a ScriptedView that
 * answers the Save ROM question from its queue and records every call it gets. Each test checks
 * the log text left in the state, the display (the log's lines cut before their data), the order
 * of view calls and the ROM bytes on disk. Failures are forced by choosing the ISX bytes, the
 * answers or the paths before a run. The last test sends the same run's log to other sinks through
 * RunOptions.
 */
#include "tests/support/TestSupport.h"

#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/ConversionState.h"
#include "engine/FileStore.h"
#include "engine/LogSpool.h"

namespace {

const std::string kNote = "NOTE: An error occurred during ISX file scan. ROM contents may not be correct.";
// The Save ROM question as ScriptedView records it: kind, title and text joined by colons.
const std::string kAsk =
    "Ask:Save ROM?:An error occurred during ISX file scan.\r\n\r\nDo you wish to continue saving the ROM?";

// One temporary folder holding game.isx, with the state's paths set to it and the ROM named
// game.VB beside it.
struct Fixture {
    TempDir dir;
    ConversionState state;
    ScriptedView view;

    explicit Fixture(const std::string& isxBytes) {
        WriteBytes(dir / "game.isx", isxBytes);
        state.isxPath = dir / "game.isx";
        state.romPath = dir / "game.VB";
        state.systemName = "Virtual Boy";
        state.romExtension = "VB";
    }
    // Both GoodIsx and BadIsx place two bytes at 07000000, so the highest data address is one past
    // them (07000002). With no header record, the header bounds keep their start values FFFFFFFF
    // and 00000000.
    std::vector<std::string> ReportLines() const {
        return {"Lowest data address: 07000000", "Highest data address: 07000002",
                "Lowest header address: FFFFFFFF", "Highest header address: 00000000",
                "Calculated ROM size: 512KB", "Generating ROM file: " + state.romPath};
    }
};

// n must not exceed the vector's size, since the iterator subtraction is unchecked.
std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t n) {
    return std::vector<std::string>(lines.end() - long(n), lines.end());
}

std::string GoodIsx() { return IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Text(); }
// The 0x0A after the good record is refused as unknown partition information only after the record
// was read, so its bytes still reach a ROM written on Yes.
std::string BadIsx() { return IsxBuilder().Data(0x07000000, {0xA5, 0x5A}).Byte(0x0A).Text(); }

}  // namespace

TEST(RunConversion, AScanThatEndsWellWritesTheRomAndReports) {
    Fixture f(GoodIsx());
    RunConversion(f.state, f.view);

    std::vector<std::string> expectedLog = {"Scanning ISX File: " + f.state.isxPath,
                                            "BIN: ADDR:07000000 BYTS:00000002 DATA:A55A",
                                            "EOF: End of file detected, ending ISX file scan"};
    for (const std::string& line : f.ReportLines()) expectedLog.push_back(line);
    expectedLog.push_back("Complete.");
    EXPECT_EQ(Lines(f.state.logText), expectedLog);
    std::vector<std::string> display = Lines(f.view.display);
    EXPECT_EQ(display[1], "BIN: ADDR:07000000 BYTS:00000002");
    // The last seven lines carry no data, so the display and the log agree on them.
    EXPECT_EQ(Tail(display, 7), Tail(expectedLog, 7));

    // Locked first; the report reaches the display in one update; unlocked before the box.
    EXPECT_EQ(f.view.calls,
              (std::vector<std::string>{"Lock", "SetDisplay", "Pump", "SetDisplay", "Pump", "SetDisplay", "Pump",
                                        "GetFields", "SetDisplay", "Pump", "Unlock",
                                        "Info:Scan complete:ISX file scan complete.:unlocked"}));
    // 0x80000 is 512 KB. Bytes past the two placed ones are 0xFF fill, and 0x7FDE0 is 0x220 below
    // the end, where the header fields begin.
    std::string rom = ReadBytes(f.state.romPath);
    ASSERT_EQ(rom.size(), 0x80000u);
    EXPECT_EQ(rom.substr(0, 3), "\xA5\x5A\xFF");
    EXPECT_EQ(rom.substr(0x7FDE0, 20), "CONVERTED BY HALDRIM");
}

TEST(RunConversion, AFailedScanAnsweredYesWritesTheRomWithANote) {
    Fixture f(BadIsx());
    f.view.answers = {true};
    RunConversion(f.state, f.view);
    std::vector<std::string> log = Lines(f.state.logText);
    EXPECT_EQ(log[2], "ERR: Unknown Partition Information (0A). ISX file scan terminated.");
    EXPECT_EQ(log[3], "EOF: End of file detected, ending ISX file scan");
    EXPECT_EQ(Tail(log, 3), (std::vector<std::string>{"Generating ROM file: " + f.state.romPath, kNote, "Complete."}));
    EXPECT_EQ(Tail(Lines(f.view.display), 3), Tail(log, 3));
    // The question follows Lock and two SetDisplay/Pump pairs.
    EXPECT_EQ(f.view.calls[5], kAsk);
    // The byte read before the refused one is laid out at its address.
    EXPECT_EQ(uint8_t(ReadBytes(f.state.romPath).at(1)), 0x5A);
}

TEST(RunConversion, AFailedScanAnsweredNoLeavesAnEarlierRomUntouched) {
    Fixture f(BadIsx());
    WriteBytes(f.state.romPath, "earlier rom");
    f.view.answers = {false};
    RunConversion(f.state, f.view);
    EXPECT_EQ(ReadBytes(f.state.romPath), "earlier rom");

    std::vector<std::string> log = Lines(f.state.logText);
    // On No, the cancel line follows EOF and the report still prints, but no Generating line does.
    std::vector<std::string> expectedTail = {"EOF: End of file detected, ending ISX file scan", "ROM save cancelled."};
    for (const std::string& line : f.ReportLines()) expectedTail.push_back(line);
    expectedTail.push_back(kNote);
    expectedTail.push_back("Complete.");
    EXPECT_EQ(Tail(log, expectedTail.size()), expectedTail);
    EXPECT_EQ(Tail(Lines(f.view.display), expectedTail.size()), expectedTail);
    // No header fields asked for: nothing is written.
    EXPECT_EQ(std::count(f.view.calls.begin(), f.view.calls.end(), "GetFields"), 0);
    std::vector<std::string> infos;
    for (const std::string& c : f.view.calls)
        if (c.rfind("Info:", 0) == 0) infos.push_back(c);
    // The cancel box comes while the view is still locked; the scan-complete box comes after
    // Unlock.
    EXPECT_EQ(infos, (std::vector<std::string>{"Info:Operation Cancelled:ROM save cancelled.:locked",
                                               "Info:Scan complete:ISX file scan complete.:unlocked"}));
}

TEST(RunConversion, NoAnswerNoRom) {
    Fixture f(BadIsx());
    f.view.answers = {false};
    RunConversion(f.state, f.view);
    EXPECT_FALSE(FileExists(f.state.romPath));
}

TEST(RunConversion, TwoRunsInARowLogOnlyTheSecond) {
    Fixture f(BadIsx());
    f.view.answers = {true};
    RunConversion(f.state, f.view);
    WriteBytes(f.state.isxPath, GoodIsx());
    RunConversion(f.state, f.view);
    std::vector<std::string> log = Lines(f.state.logText);
    // Ten is the scanning line, one BIN, EOF, six report lines and Complete. The absence of the
    // first run's ERR and NOTE shows that logText is replaced, not appended to.
    EXPECT_EQ(log.size(), 10u);
    EXPECT_EQ(log.front(), "Scanning ISX File: " + f.state.isxPath);
    EXPECT_EQ(f.state.logText.find("ERR:"), std::string::npos);
    EXPECT_EQ(f.state.logText.find("NOTE:"), std::string::npos);
    EXPECT_EQ(Lines(f.view.display).front(), log.front());
}

TEST(RunConversion, EmptyIsxFailsTheScanAndReportsStartBounds) {
    // No ISX at all: the run asks, and No keeps an earlier ROM.
    Fixture f("");
    WriteBytes(f.state.romPath, "earlier ROM");
    f.view.answers = {false};
    const RunOutcome outcome = RunConversion(f.state, f.view);
    EXPECT_FALSE(outcome.scanEndedWell);
    EXPECT_FALSE(outcome.romWritten);
    // Offset 0: the problem is found before any byte is read.
    EXPECT_EQ(outcome.problem.offset, 0);
    EXPECT_EQ(outcome.problem.line, "ERR: The file is empty. ISX file scan terminated.");
    std::vector<std::string> log = Lines(f.state.logText);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 8),
              (std::vector<std::string>{"ERR: The file is empty. ISX file scan terminated.",
                                        "EOF: End of file detected, ending ISX file scan", "ROM save cancelled.",
                                        "Lowest data address: FFFFFFFF", "Highest data address: 00000000",
                                        "Lowest header address: FFFFFFFF", "Highest header address: 00000000"}));
    EXPECT_EQ(ReadBytes(f.state.romPath), "earlier ROM");
}

TEST(RunConversion, RunTimeErrorsWriteNothing) {
    // The ROM path naming the ISX itself, through another spelling.
    Fixture same(GoodIsx());
    // The "/./" names the ISX by another spelling; the run must throw before writing over it.
    same.state.romPath = same.dir.Path() + "/./game.isx";
    EXPECT_THROW(RunConversion(same.state, same.view), ConversionError);
    EXPECT_EQ(ReadBytes(same.state.isxPath), GoodIsx());

    // An impossible record: the earlier ROM stays.
    Fixture huge(IsxBuilder().DataWithLength(0x07000000, 0x02000000, {}).Text());
    WriteBytes(huge.state.romPath, "earlier");
    EXPECT_THROW(RunConversion(huge.state, huge.view), ConversionError);
    EXPECT_EQ(ReadBytes(huge.state.romPath), "earlier");

    // A missing ISX file, after a run that ended well: the log is this run's, not
    // the earlier one's, so whoever reports the failure adds it to a true log.
    Fixture missing(GoodIsx());
    RunConversion(missing.state, missing.view);
    missing.state.isxPath = missing.dir / "nothing.isx";
    missing.state.romPath = missing.dir / "other.VB";
    EXPECT_THROW(RunConversion(missing.state, missing.view), ConversionError);
    EXPECT_FALSE(FileExists(missing.state.romPath));
    // Only the failed run's scanning line remains; the earlier run's log is gone.
    EXPECT_EQ(missing.state.logText, "Scanning ISX File: " + missing.state.isxPath);
    EXPECT_EQ(missing.view.display, missing.state.logText);
}

// The log goes wherever the caller wants it, the same text each way; without a log
// the ROM and the display are the same, and no log is made at all.
TEST(RunConversion, TheLogGoesToItsSinkOrNowhereAndTheRestIsTheSame) {
    // Flush passes to the base and counts, and WriteThrough gathers whatever the base hands down,
    // so text is exactly what the sink received.
    struct CountingSink : BufferedLogSink {
        std::string text;
        int flushes = 0;
        void Flush() override {
            BufferedLogSink::Flush();
            ++flushes;
        }

    protected:
        void WriteThrough(const char* data, std::size_t size) override { text.append(data, size); }
    };
    // The file header's CR LF and NUL check that every sink keeps the bytes whole. The 300000 data
    // bytes, at two hex digits each, make the log pass the 600000 characters asserted below.
    const std::string isx = IsxBuilder()
                                .FileHeader(std::string("hdr\r\nwith\0NUL", 13))
                                .Data(0x07000000, std::vector<uint8_t>(300000, 0x5A))
                                .Data(0xFFFFFDE0, RomHeaderBytes("LOGGED", "LG", "LOGS", 2))
                                .Byte(0x14)
                                .Text();
    Fixture f(isx);
    RunConversion(f.state, f.view);
    const std::string log = f.state.logText;
    const std::string rom = ReadBytes(f.state.romPath);
    ASSERT_GT(log.size(), 600000u);

    CountingSink sink;
    RunOptions toSink;
    toSink.log = &sink;
    ScriptedView streamed;
    RunConversion(f.state, streamed, toSink);
    // With a sink given, logText is left empty.
    EXPECT_EQ(f.state.logText, "");
    EXPECT_TRUE(sink.text == log);
    EXPECT_GE(sink.flushes, 1);
    EXPECT_EQ(ReadBytes(f.state.romPath), rom);
    EXPECT_EQ(streamed.display, f.view.display);

    NoLogSink none;
    RunOptions noLog;
    noLog.log = &none;
    ScriptedView unlogged;
    RunConversion(f.state, unlogged, noLog);
    EXPECT_EQ(f.state.logText, "");
    EXPECT_EQ(ReadBytes(f.state.romPath), rom);
    EXPECT_EQ(unlogged.display, f.view.display);
    // Leaving out the log changes no view call.
    EXPECT_EQ(unlogged.calls, f.view.calls);

    // Kept aside in a file of its own, as the window does, and copied out whole; the
    // file leaves nothing in the temporary folder.
    TempDir scratch;
    // TMPDIR points at scratch so that the spool's own file lands where it can be checked
    // afterwards.
    ASSERT_EQ(setenv("TMPDIR", scratch.Path().c_str(), 1), 0);
    {
        LogSpool spool;
        RunOptions toSpool;
        toSpool.log = &spool;
        ScriptedView spooled;
        RunConversion(f.state, spooled, toSpool);
        EXPECT_EQ(spool.Size(), log.size());
        // Copied twice: CopyTo can be repeated, and each copy holds the whole log.
        for (int copy = 0; copy < 2; ++copy) {
            StagedFile saved(f.dir / "saved.LOG");
            spool.CopyTo([&saved](const char* data, std::size_t size) { saved.Write(data, size); });
            saved.Commit();
            EXPECT_TRUE(ReadBytes(f.dir / "saved.LOG") == log) << copy;
        }
    }
    unsetenv("TMPDIR");
    // The spool was destroyed at the end of the block. test -z exits 0 only when ls -A lists
    // nothing, that is, when scratch is empty.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + scratch.Path() + "')\"").c_str()), 0);
}

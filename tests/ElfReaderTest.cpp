// ELF input: the lines and bounds its segments give, the refusals, the choice of
// reader by content, and whole runs from a file path as the window starts them.
#include "tests/support/SlowInput.h"
#include "tests/support/TestSupport.h"


#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/ElfReader.h"
#include "engine/InputReader.h"
#include "tests/support/ElfForms.h"
#include "tools/IsxCorpus.h"

namespace {

const char* const kEnd = "END: End of program headers detected, ending ELF file scan";
const char* const kNothing = "ERR: No segment holds loadable bytes. ELF file scan terminated.";

struct ScanResult {
    bool ok = false;
    InputKind kind = InputKind::Isx;
    ConversionState state;
    ScriptedView view;
};

ScanResult Scan(const std::vector<uint8_t>& bytes, const std::string& name = "in.elf") {
    ScanResult r;
    MemoryByteSource source(bytes.data(), bytes.size());
    StringLogSink log(r.state.logText);
    ScanOutputs outputs;
    outputs.log = &log;
    r.ok = ScanInputSource(r.state, name, source, r.view, outputs, &r.kind);
    return r;
}

std::string DataLine(uint32_t address, const std::vector<uint8_t>& bytes) {
    char head[40];
    (void)std::snprintf(head, sizeof head, "BIN: ADDR:%08X BYTS:%08X", static_cast<unsigned>(address),
                        static_cast<unsigned>(bytes.size()));
    return std::string(head) + " DATA:" + Hex(bytes);
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// The display: the log's lines without their data.
std::string Shown(const std::string& log) {
    std::string shown;
    for (const std::string& line : Lines(log)) {
        if (!shown.empty()) shown += "\r\n";
        shown += line.substr(0, line.find(" DATA:"));
    }
    return shown;
}

// The image the program's segments must give: each byte at its load address folded.
std::string ExpectedImage(std::size_t size, uint8_t fill, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& placed) {
    std::string image(size, char(fill));
    for (const auto& p : placed)
        for (std::size_t i = 0; i < p.second.size(); ++i)
            image[std::size_t(uint32_t(p.first + i) & 0x7FFFFFFFu) % size] = char(p.second[i]);
    return image;
}

// The program's pieces as ElfProgram lays them out.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> ProgramPieces(uint32_t code, uint32_t data) {
    std::vector<uint8_t> top = RomHeaderBytes("HALDRIM ELF", "HD", "HELF", 2);
    const std::vector<uint8_t> vectors = isxcorpus::Vectors();
    top.insert(top.end(), vectors.begin(), vectors.end());
    return {{0x07000000, isxcorpus::Pattern(code, 11)}, {0x07000000 + code, isxcorpus::Pattern(data, 12)},
            {0x0707FDE0, top}};
}

}  // namespace

TEST(ElfReader, WritesOneDataLinePerLoadedSegmentAndKeepsTheBounds) {
    const auto program = ProgramPieces(0x40, 0x10);
    std::vector<std::string> programLines;
    for (const auto& p : program) programLines.push_back(DataLine(p.first, p.second));
    programLines.push_back(kEnd);
    const std::vector<uint8_t> header = RomHeaderBytes("IN THE HEADER AREA", "HA", "HARE", 1);
    const std::vector<uint8_t> a = isxcorpus::Pattern(4, 1), b = isxcorpus::Pattern(8, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        std::vector<std::string> lines;  // after the first
        uint32_t dataLow, dataHigh, headerLow, headerHigh;
    };
    const std::vector<Case> cases = {
        // Data is placed by p_paddr (after the code), not p_vaddr (0x05000000); bss adds nothing.
        {"the program", isxcorpus::ElfProgram(0x40, 0x10).Bytes(), true, programLines, 0x07000000, 0x07080000,
         0xFFFFFFFF, 0},
        {"program headers 45 bytes apart", isxcorpus::ElfProgram(0x40, 0x10).ProgramHeaderSize(45).Bytes(), true,
         programLines, 0x07000000, 0x07080000, 0xFFFFFFFF, 0},
        {"EM_V800", isxcorpus::ElfProgram(0x40, 0x10).Machine(36).Bytes(), true, programLines, 0x07000000, 0x07080000,
         0xFFFFFFFF, 0},
        {"other types and bss add nothing",
         elf::ElfBuilder().Other(elf::kNote, 0x07000000, b).Bss(0x07000000, 0x05000000, 0x10, ".bss")
             .Load(0x07000010, 0x07000010, a, ".text").Bytes(),
         true, {DataLine(0x07000010, a), kEnd}, 0x07000010, 0x07000014, 0xFFFFFFFF, 0},
        {"program header order, not address order",
         elf::ElfBuilder().Load(0x07000100, 0x07000100, a, "").Load(0x07000000, 0x07000000, b, "").Bytes(), true,
         {DataLine(0x07000100, a), DataLine(0x07000000, b), kEnd}, 0x07000000, 0x07000104, 0xFFFFFFFF, 0},
        {"a segment in the header area counts there",
         elf::ElfBuilder().Load(0x07000000, 0x07000000, a, "").Load(0xFFFFFDE0, 0xFFFFFDE0, header, "").Bytes(),
         true, {DataLine(0x07000000, a), DataLine(0xFFFFFDE0, header), kEnd}, 0x07000000, 0x07000004, 0xFFFFFDE0,
         0xFFFFFE00},
        // Like an empty ISX: nothing to convert, and the scan says so.
        {"no program headers", ElfFormBytes("header-only"), false, {kNothing, kEnd}, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0},
        {"bss and a note only", ElfFormBytes("bss-only"), false, {kNothing, kEnd}, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        ScanResult r = Scan(c.bytes);
        std::vector<std::string> log = {"Scanning ELF File: in.elf"};
        log.insert(log.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.kind, InputKind::Elf) << c.what;
        EXPECT_TRUE(r.state.logText == Join(log)) << c.what << "\n" << r.state.logText;
        EXPECT_EQ(r.view.display, Shown(Join(log))) << c.what;
        EXPECT_EQ(r.view.calls, (std::vector<std::string>{"SetDisplay", "Pump", "SetDisplay", "Pump"})) << c.what;
        EXPECT_EQ(uint32_t(r.state.dataLow), c.dataLow) << c.what;
        EXPECT_EQ(uint32_t(r.state.dataHigh), c.dataHigh) << c.what;
        EXPECT_EQ(uint32_t(r.state.headerLow), c.headerLow) << c.what;
        EXPECT_EQ(uint32_t(r.state.headerHigh), c.headerHigh) << c.what;
    }
}

// Every check runs before anything is shown or placed: a refused file leaves only
// its first line.
TEST(ElfReader, RefusesEveryBadFormWithItsReasonBeforeShowingAnything) {
    for (const isxcorpus::Seed& form : isxcorpus::ElfBadForms()) {
        const auto known = std::find_if(ElfFormOutcomes().begin(), ElfFormOutcomes().end(),
                                        [&](const ElfFormOutcome& o) { return o.name == form.first; });
        EXPECT_NE(known, ElfFormOutcomes().end()) << form.first << " has no expected outcome";
    }
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string why;
    };
    std::vector<Case> cases;
    for (const ElfFormOutcome& o : ElfFormOutcomes()) {
        if (!o.why) continue;
        const std::vector<uint8_t> bytes = ElfFormBytes(o.name);
        cases.push_back({o.name, bytes, o.why(bytes.size())});
    }
    // 129 segments of 16 MiB on the same file bytes: more than an ISX could ever make
    // the scan read.
    elf::ElfBuilder shared;
    shared.Load(0x07000000, 0x07000000, std::vector<uint8_t>(0x01000000, 0x5A), "");
    std::vector<uint8_t> many = shared.Bytes();
    std::vector<uint8_t> table(many.begin() + 52, many.begin() + 84);
    many.insert(many.begin() + 84, 128 * table.size(), 0);
    for (std::size_t i = 1; i <= 128; ++i) std::copy(table.begin(), table.end(), many.begin() + long(52 + 32 * i));
    elf::Put16(many, elf::kPhnumAt, 129);
    // The segment's bytes moved by the inserted headers.
    for (std::size_t i = 0; i <= 128; ++i) elf::Put32(many, 52 + 32 * i + elf::kOffsetAt, uint32_t(84 + 128 * 32));
    cases.push_back({"segments past 2 GiB", many, "the segments run past 2 GiB"});
    // Its bytes would wrap round to address 0, the code at the ROM's start.
    elf::ElfBuilder wraps;
    wraps.Load(0xFFFFFFF8, 0xFFFFFFF8, std::vector<uint8_t>(16, 0x33), "");
    cases.push_back({"segment past FFFFFFFF", wraps.Bytes(),
                     "the segment at address FFFFFFF8 with length 00000010 runs past address FFFFFFFF"});

    for (const Case& c : cases) {
        ScanResult r;
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        StringLogSink log(r.state.logText);
        ScanOutputs outputs;
        outputs.log = &log;
        try {
            ScanInputSource(r.state, "in.elf", source, r.view, outputs);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot convert \"in.elf\": " + c.why) << c.what;
        }
        EXPECT_EQ(r.state.logText, "Scanning ELF File: in.elf") << c.what;
        EXPECT_EQ(r.view.display, "Scanning ELF File: in.elf") << c.what;
    }
}

TEST(ElfReader, TheReaderIsChosenByContentNotByName) {
    const std::vector<uint8_t> program = isxcorpus::ElfProgram(0x40, 0x10).Bytes();
    const std::vector<uint8_t> isx = IsxBuilder().Data(0x07000000, {1, 2}).Bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string name;
        InputKind kind;
        std::string secondLine;  // "": the scan throws
    };
    const std::vector<Case> cases = {
        {"an ELF named .isx", program, "game.isx", InputKind::Elf, DataLine(0x07000000, isxcorpus::Pattern(0x40, 11))},
        {"an ISX named .elf", isx, "game.elf", InputKind::Isx, "BIN: ADDR:07000000 BYTS:00000002 DATA:0102"},
        // Three bytes of the magic are no ELF: an ISX record of unknown type 0x7F.
        {"three bytes of the magic", {0x7F, 'E', 'L'}, "game.elf", InputKind::Isx,
         "ERR: Unknown Partition Information (7F). ISX file scan terminated."},
        {"the magic alone", {0x7F, 'E', 'L', 'F'}, "game.isx", InputKind::Elf, ""},
        {"no bytes", {}, "game.elf", InputKind::Isx, "ERR: The file is empty. ISX file scan terminated."},
    };
    for (const Case& c : cases) {
        ConversionState state;
        ScriptedView view;
        MemoryByteSource source(c.bytes.data(), c.bytes.size());
        StringLogSink log(state.logText);
        ScanOutputs outputs;
        outputs.log = &log;
        InputKind kind = InputKind::Isx;
        try {
            ScanInputSource(state, c.name, source, view, outputs, &kind);
            EXPECT_FALSE(c.secondLine.empty()) << c.what << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_TRUE(c.secondLine.empty()) << c.what << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "cannot convert \"" + c.name + "\": the file ends inside its ELF header (4 of 52 bytes)");
        }
        EXPECT_EQ(kind, c.kind) << c.what;
        const std::vector<std::string> lines = Lines(state.logText);
        EXPECT_EQ(lines.at(0), (c.kind == InputKind::Elf ? "Scanning ELF File: " : "Scanning ISX File: ") + c.name)
            << c.what;
        if (!c.secondLine.empty()) {
            EXPECT_EQ(lines.at(1), c.secondLine) << c.what;
        }
    }
}

// The window's way in: RunConversion with nothing but the state's paths.
TEST(ElfReader, ARunFromTheFilePathConvertsTheProgramByItsLoadAddresses) {
    TempDir dir;
    WriteBytes(dir / "game.elf", AsText(isxcorpus::ElfProgram().Bytes()));
    for (uint8_t fill : {uint8_t(0xFF), uint8_t(0x00)}) {
        ConversionState state;
        state.isxPath = dir / "game.elf";
        state.romPath = dir / "game.VB";
        ScriptedView view;
        RunOptions options;
        options.fillByte = fill;
        const RunOutcome outcome = RunConversion(state, view, options);
        EXPECT_TRUE(outcome.scanEndedWell);
        EXPECT_EQ(outcome.kind, InputKind::Elf);
        // The header and vectors segment replaces every header field.
        EXPECT_EQ(outcome.covers.size(), DefaultHeaderFields().size());
        EXPECT_TRUE(ReadBytes(dir / "game.VB") == ExpectedImage(0x80000, fill, ProgramPieces(0x1000, 0x100)))
            << int(fill);

        const std::vector<std::string> log = Lines(state.logText);
        ASSERT_EQ(log.size(), 12u);
        EXPECT_EQ(log[0], "Scanning ELF File: " + (dir / "game.elf"));
        EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
                  (std::vector<std::string>{kEnd, "Lowest data address: 07000000", "Highest data address: 07080000",
                                            "Lowest header address: FFFFFFFF", "Highest header address: 00000000",
                                            "Calculated ROM size: 512KB", "Generating ROM file: " + (dir / "game.VB"),
                                            "Complete."}));
        EXPECT_EQ(view.calls.back(), "Info:Scan complete:ELF file scan complete.:unlocked");
    }
}

// With nothing to load the run asks, as for an empty ISX, naming the ELF; Yes writes
// the header fields alone.
TEST(ElfReader, AFailedScanIsToldAsAnElfsInTheQuestionAndTheNote) {
    TempDir dir;
    WriteBytes(dir / "bss.elf", AsText(ElfFormBytes("bss-only")));
    ConversionState state;
    state.isxPath = dir / "bss.elf";
    state.romPath = dir / "bss.VB";
    ScriptedView view;
    view.answers = {true};
    const RunOutcome outcome = RunConversion(state, view);
    EXPECT_FALSE(outcome.scanEndedWell);
    EXPECT_EQ(outcome.problem.line, kNothing);
    EXPECT_EQ(outcome.problem.offset, 52);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(),
                        "Ask:Save ROM?:An error occurred during ELF file scan.\r\n\r\n"
                        "Do you wish to continue saving the ROM?"),
              view.calls.end());
    const std::vector<std::string> log = Lines(state.logText);
    EXPECT_EQ(log.at(log.size() - 2), "NOTE: An error occurred during ELF file scan. ROM contents may not be correct.");
    // Nothing laid out: the smallest ROM, with the header fields at its top.
    const std::string rom = ReadBytes(dir / "bss.VB");
    ASSERT_EQ(rom.size(), 0x400u);
    EXPECT_EQ(rom.substr(0x400 - 0x220, 20), "CONVERTED BY HALDRIM");
}

// Segments read from a slow source are reported as they go, never faster than a few
// times a second, against the bytes there are to load.
TEST(ElfReader, ReportsProgressWhileASlowInputIsRead) {
    elf::ElfBuilder many;
    for (uint32_t i = 0; i < 40; ++i) many.Load(0x07000000 + 16 * i, 0x07000000 + 16 * i, isxcorpus::Pattern(16, i), "");
    const std::vector<uint8_t> bytes = many.Bytes();
    SlowSource slow(bytes.data(), bytes.size());
    ProgressView view;
    ConversionState state;
    ASSERT_TRUE(ScanElfSource(state, "in.elf", slow, view, ScanOutputs()));
    ExpectProgressClimbs(view, 40 * 16);
    EXPECT_LE(view.reports.size(), std::size_t(slow.reads / 10 + 1));
}

// A file cut after its program headers were checked (it shrank while read) stops the
// run; the missing bytes are never taken for zeros.
TEST(ElfReader, AFileCutWhileItIsReadStopsTheRun) {
    struct ShrunkSource : MemoryByteSource {
        ShrunkSource(const uint8_t* data, std::size_t size, int64_t claimed)
            : MemoryByteSource(data, size), claimed_(claimed) {}
        int64_t Length() override { return claimed_; }
        int64_t claimed_;
    };
    const std::vector<uint8_t> whole = isxcorpus::ElfProgram(0x40, 0x10).Bytes();
    // Cut inside the last segment, the header and vectors (from file offset 0x104).
    ShrunkSource source(whole.data(), 0x104 + 0x100, int64_t(whole.size()));
    ConversionState state;
    ScriptedView view;
    try {
        ScanElfSource(state, "in.elf", source, view, ScanOutputs());
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read \"in.elf\": the file ended inside the segment at address 0707FDE0");
    }
}

// A segment a script forgot to store in the ROM (p_paddr left at its run address in
// VRAM) folds in and is warned of, but the ROM keeps the size the stored segments
// ask for rather than shrinking to what the bounds would say.
TEST(ElfReader, ASegmentOutsideTheWindowDoesNotSizeTheRom) {
    TempDir dir;
    const std::vector<uint8_t> top = isxcorpus::HeaderAndVectors("OUTSIDE");
    elf::ElfBuilder e;
    e.Load(0x07000000, 0x07000000, isxcorpus::LoopingCode(0x8000, 3), ".text")
        .Load(0x0003B800, 0x0003B800, isxcorpus::Pattern(0x40, 4), ".vram_data", 6)
        .Load(0x0703FDE0, 0x0703FDE0, top, ".vbvectors");
    const std::vector<uint8_t> bytes = e.Bytes();
    WriteBytes(dir / "g.elf", std::string(bytes.begin(), bytes.end()));
    ConversionState state;
    state.isxPath = dir / "g.elf";
    state.romPath = dir / "g.VB";
    ScriptedView view;
    const RunOutcome outcome = RunConversion(state, view);
    EXPECT_EQ(outcome.romSize, 0x40000);
    ASSERT_EQ(outcome.outside.listed.size(), 1u);
    EXPECT_EQ(outcome.outside.listed[0].address, 0x0003B800u);
    const std::string rom = ReadBytes(dir / "g.VB");
    ASSERT_EQ(rom.size(), 0x40000u);
    EXPECT_EQ(rom.substr(0x40000 - 0x220), std::string(top.begin(), top.end()));
}

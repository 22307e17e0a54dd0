#include "cli/CliRun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "cli/CliOptions.h"
#include "cli/TerminalText.h"
#include "engine/Conversion.h"
#include "engine/LogSpool.h"
#include "engine/RomCheck.h"
#include "engine/RunWarnings.h"
#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "engine/TextCodec.h"
#include "engine/AddressMath.h"
#include "HaldrimVersion.h"

namespace {

const char* const kProgram = "haldrim-cli";

// The window's side of the engine for a build pipeline: no locking, no boxes;
// "Save ROM?" is answered by --force. The display goes to its stream as the run
// hands it over, with the host's line ends; nothing keeps it whole. The first line
// waits for the next piece, so a run that cannot even open its input shows nothing.
class CliView : public ConversionView {
public:
    // A display to a terminal keeps its columns: a byte that would drive it shows as '?'.
    CliView(bool force, std::vector<HeaderField> fields, std::ostream* display, const char* streamName, bool terminal)
        : force_(force), fields_(std::move(fields)), display_(display), streamName_(streamName) {
        if (terminal) terminal_ = std::make_unique<TerminalText>(TerminalText::Form::OneColumn);
    }
    void LockInputs() override {}
    void UnlockInputs() override {}
    // Only the run's first line is ever asked back.
    std::string GetDisplayText() override { return held_; }
    void SetDisplayText(const std::string& text) override { held_ = text; }
    void AppendDisplayText(const std::string& text) override {
        if (!held_.empty()) Write(std::exchange(held_, std::string()));
        Write(text);
    }
    bool AskYesNo(const std::string&, const std::string&) override { return force_; }
    void ShowInformation(const std::string&, const std::string&) override {}
    void PumpEvents() override {}
    std::vector<HeaderField> GetHeaderFields() override { return fields_; }

    // The display's last line end, then everything flushed: a stream that took it
    // all took it for good.
    void EndDisplay() {
        if (!held_.empty()) Write(std::exchange(held_, std::string()));
        if (!display_) return;
        if (terminal_) *display_ << terminal_->Rest();
        *display_ << (pendingReturn_ ? "\r\n" : "\n");
        pendingReturn_ = false;
        Flush();
    }
    // A run that failed on the way ends the line it was showing, if it showed any.
    void AbandonDisplay() noexcept {
        if (!display_ || !started_ || !*display_) return;
        *display_ << '\n';
        display_->flush();
    }

private:
    void Write(const std::string& text) {
        if (!display_ || text.empty()) return;
        started_ = true;
        std::string out;
        out.reserve(text.size() + 1);
        // A CR that ends one piece may begin a CR LF with the next.
        if (pendingReturn_ && text[0] != '\n') out += '\r';
        pendingReturn_ = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                if (i + 1 == text.size()) {
                    pendingReturn_ = true;
                    continue;
                }
                if (text[i + 1] == '\n') continue;
            }
            out += text[i];
        }
        if (terminal_) out = terminal_->Shown(out);
        display_->write(out.data(), std::streamsize(out.size()));
        if (!*display_) Fail();
    }
    void Flush() {
        display_->flush();
        if (!*display_) Fail();
    }
    [[noreturn]] void Fail() const { throw ConversionError(std::string("cannot write to standard ") + streamName_); }

    bool force_;
    std::vector<HeaderField> fields_;
    std::ostream* display_;  // none with -q
    const char* streamName_;
    std::unique_ptr<TerminalText> terminal_;
    std::string held_;
    bool started_ = false;
    bool pendingReturn_ = false;
};

// Where the ROM goes: a staged file put in place at the end, or standard output,
// written at the end. The image may be repeated up to the size asked for, and is
// checked as it will be written. A file's failure to be made counts only when the
// ROM is to be written; it is made before the log's, so a folder that refuses both
// names the ROM.
class RomOutput : public RomImageSink {
public:
    RomOutput(const std::string& romPath, uint32_t padTo) : padTo_(padTo) {
        if (romPath == "-") return;
        try {
            // Two runs writing one ROM at once would leave one's ROM with the other's log.
            if (!LockForWriting(romPath, ResolveWriteTarget(romPath, romPath), lock_))
                throw AnotherRun(romPath, std::exchange(lock_.name, std::string()));
            file_ = std::make_unique<StagedFile>(romPath);
        } catch (const AnotherRun&) {
            throw;
        } catch (const ConversionError& e) {
            failure_ = e.what();
        }
    }
    ~RomOutput() override { RemoveTemporary(lock_); }
    RomOutput(const RomOutput&) = delete;
    RomOutput& operator=(const RomOutput&) = delete;
    void PutRomImage(const std::string&, const uint8_t* image, std::size_t size) override {
        Check();
        if (padTo_ != 0 && padTo_ < size)
            throw ConversionError("the ROM's calculated size, " + SizeText(size, SizeUnits::Letters) +
                                  ", is larger than --pad-to " + SizeText(padTo_, SizeUnits::Letters) +
                                  ": it takes a power of two from the ROM's size up to " +
                                  SizeText(kRomWindowSize, SizeUnits::Letters));
        // Repeated: every address reads what it read before, as the hardware mirrors it.
        total_ = std::max<std::size_t>(size, padTo_);
        report = CheckRomImage(image, size, total_);
        if (file_) {
            for (std::size_t at = 0; at < total_; at += size) file_->Write(reinterpret_cast<const char*>(image), size);
        } else {
            // Standard output gets it only after the display: the image does not live that long.
            bytes_.assign(image, image + size);
        }
        written = true;
    }
    // Throws the ROM file's own failure, if it had one.
    void Check() const {
        if (!file_ && !failure_.empty()) throw ConversionError(failure_);
    }
    // Standard output's copy of the ROM, if it takes one.
    void WriteOut(std::ostream& out) {
        if (!written || file_) return;
        for (std::size_t at = 0; at < total_ && !bytes_.empty(); at += bytes_.size())
            out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
        out.flush();
        if (!out) throw ConversionError("cannot write the ROM to standard output");
    }
    // The ROM's staged file, once it holds the image.
    StagedFile* File() const { return written ? file_.get() : nullptr; }
    bool written = false;
    RomReport report;

private:
    // Another run holds the ROM: refused at once, whatever the scan would find.
    struct AnotherRun : ConversionError {
        AnotherRun(const std::string& rom, const std::string& lock)
            : ConversionError("cannot create \"" + rom + "\": another run is writing it (if none is, remove \"" + lock +
                              "\", which a run that was stopped left behind)") {}
    };

    uint32_t padTo_;
    TemporaryFile lock_;
    std::unique_ptr<StagedFile> file_;
    std::string failure_;
    std::vector<uint8_t> bytes_;
    std::size_t total_ = 0;
};

// The log goes to its staged file as the scan makes it; nothing holds it whole.
class StagedLogSink : public BufferedLogSink {
public:
    explicit StagedLogSink(StagedFile& file) : file_(file) {}

protected:
    void WriteThrough(const char* data, std::size_t size) override { file_.Write(data, size); }

private:
    StagedFile& file_;
};

std::string Hex(int64_t value) { return "0x" + HexText(uint64_t(value), 1); }

// What the run and its image deserve a word on (the engine words them); the exit
// status stays the run's.
void PrintWarnings(const std::vector<RunWarning>& warnings, std::ostream& err) {
    for (const RunWarning& w : warnings) err << kProgram << ": warning: " << w.text << "\n";
}

// Compared as files, not as texts: another spelling or a link to the same file
// would have one output replace the other, or the input. Standard input is
// compared by the file it reads, if it reads one; a named input's ROM path is
// compared by the run.
void RefuseClashingPaths(const CliOptions& options, const ConversionState& state) {
    const bool fromStdin = options.input == "-";
    const bool romToStdout = options.output == "-";
    const auto namesInput = [&](const std::string& path) {
        return fromStdin ? PathNamesStandardInput(path) : PathsNameOneFile(path, state.isxPath);
    };
    if (fromStdin && !romToStdout && namesInput(state.romPath))
        throw WouldReplaceInput(state.romPath);
    if (options.log.empty() || options.log == "-") return;
    if (namesInput(options.log))
        throw WouldReplaceInput(options.log);
    if (!romToStdout && PathsNameOneFile(options.log, state.romPath))
        throw ConversionError("cannot create \"" + options.log + "\": it is the same file as the ROM \"" +
                              state.romPath + "\"");
}

// Both staged outputs in place, or neither.
void PutInPlace(StagedFile* rom, StagedFile* log) {
    if (rom && log) CommitBoth(*rom, *log);
    else if (rom) rom->Commit();
    else if (log) log->Commit();
}

// How the title is padded, in words.
std::string PaddingWords(const std::string& title) {
    const std::string padding = TitlePadding(title);
    if (padding == "none") return "not padded";
    if (padding == "both") return "padded with spaces and NUL bytes";
    return "padded with " + padding;
}

// A file read and checked; throws ConversionError when it cannot be read.
RomReport CheckRomFile(const std::string& path) {
    const std::unique_ptr<ByteSource> source = OpenFileSource(path);
    const int64_t length = source->Length();
    // Too large to be a ROM: its size is all there is to say.
    if (length > int64_t(kLargestRom)) return CheckRomImage(nullptr, uint64_t(length));
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    if (source->Read(bytes.data(), bytes.size()) != bytes.size())
        throw ConversionError("cannot read \"" + path + "\": it ended while it was read");
    return CheckRomImage(bytes.data(), bytes.size());
}

// What --check shows of a ROM without -q.
void PrintRomReport(const std::string& path, const RomReport& report, std::ostream& out) {
    out << path << "\n";
    out << "  size:       " << report.size << " bytes";
    if (report.size >= 0x400 && report.size % 0x400 == 0) out << " (" << SizeText(report.size) << ")";
    out << "\n";
    if (!report.headerRead) return;
    out << "  title:      \"" << ShownTitle(report.title) << "\" (" << PaddingWords(report.title) << ")\n";
    out << "  reserved:   " << HexBytes(report.reserved) << "\n";
    out << "  maker code: \"" << ShownCode(report.makerCode) << "\"\n";
    out << "  game code:  \"" << ShownCode(report.gameCode) << "\"\n";
    out << "  version:    " << int(report.version) << " (1." << (report.version < 10 ? "0" : "")
        << int(report.version) << ")\n";
    out << "  reset:      " << HexBytes(report.resetVector) << " (at " << FormatAddress(kResetVectorAddress)
        << ")\n";
}

// --check: a report of each file, the exit status the worst.
int CheckRoms(const CliOptions& options, std::ostream& out, std::ostream& err) {
    int worst = kExitConverted;
    for (const std::string& path : options.checkFiles) {
        RomReport report;
        try {
            report = CheckRomFile(path);
        } catch (const ConversionError& e) {
            err << kProgram << ": " << e.what() << "\n";
            worst = kExitError;
            continue;
        }
        const int status = report.HasErrors() ? kExitError : report.HasWarnings() ? kExitScanFailed : kExitConverted;
        worst = std::max(worst, status);
        if (!options.quiet) PrintRomReport(path, report, out);
        for (const RomFinding& finding : report.findings)
            (options.quiet ? err : out) << (options.quiet ? path + ": " : std::string("  "))
                                           << (finding.level == FindingLevel::Error ? "error: " : "warning: ")
                                           << finding.text << "\n";
    }
    out.flush();
    return worst;
}

// The options, with their paths as the system names them; false after a usage error.
bool ParseForCli(const std::vector<std::string>& args, std::ostream& err, CliOptions& options) {
    CliParseResult parsed = ParseCliOptions(args);
    if (!parsed.ok) {
        err << kProgram << ": " << parsed.error << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return false;
    }
    options = parsed.options;
    for (std::string* path : {&options.input, &options.output, &options.log}) *path = NativePath(*path);
    for (std::string& path : options.checkFiles) path = NativePath(path);
    return true;
}

// As compressors do: binary is no terminal's text, and a terminal is no input.
bool RefuseTerminals(const CliOptions& options, const CliTerminals& terminals, std::ostream& err) {
    if (options.output == "-" && terminals.output) {
        err << kProgram << ": the ROM is not written to a terminal: redirect standard output to a file or a pipe\n";
        return true;
    }
    if (options.input == "-" && terminals.input) {
        err << kProgram << ": the input is not read from a terminal: redirect standard input from a file or a pipe\n";
        return true;
    }
    return false;
}

// The run with its outputs staged; only once the display and standard output's
// share have gone out whole are the ROM and the log put in place, together: a
// build must not find a fresh file after exit 2. Throws ConversionError.
RunOutcome ConvertStaged(const CliOptions& options, ConversionState& state, CliView& view, std::ostream& out,
                         RomReport& report) {
    RefuseClashingPaths(options, state);
    RomOutput rom(state.romPath, options.padTo);
    std::unique_ptr<StagedFile> log;
    std::unique_ptr<LogSpool> spool;
    std::unique_ptr<LogSink> logSink = std::make_unique<NoLogSink>();
    if (options.log == "-") {
        // Kept aside until the run has ended well enough to be written out.
        spool = std::make_unique<LogSpool>();
    } else if (!options.log.empty()) {
        try {
            log = std::make_unique<StagedFile>(options.log);
        } catch (const ConversionError&) {
            rom.Check();
            throw;
        }
        logSink = std::make_unique<StagedLogSink>(*log);
    }
    std::unique_ptr<ByteSource> input;
    if (options.input == "-") input = OpenStandardInput();
    RunOptions run;
    run.isxSource = input.get();
    // A ROM path that names the input is refused by the run only for a named input.
    run.romSink = &rom;
    run.log = spool ? static_cast<LogSink*>(spool.get()) : logSink.get();
    run.fillByte = uint8_t(options.fill);
    RunOutcome outcome = RunConversion(state, view, run);
    view.EndDisplay();
    rom.WriteOut(out);
    if (spool) {
        spool->CopyTo([&out](const char* data, std::size_t size) { out.write(data, std::streamsize(size)); });
        out.flush();
        if (!out) throw ConversionError("cannot write the log to standard output");
    }
    PutInPlace(rom.File(), log.get());
    report = rom.report;
    return outcome;
}

// The run's verdict first; then what the options and the image deserve a word on.
int ReportVerdict(const CliOptions& options, const ConversionState& state, const RunOutcome& outcome,
                  const RomReport& report, std::ostream& err) {
    const InputKindInfo& kind = DescribeInput(outcome.kind);
    if (!outcome.scanEndedWell) {
        if (kind.problemAtOffset)
            err << kProgram << ": \"" << state.isxPath << "\", " << kind.recordNoun << " at offset "
                << Hex(outcome.problem.offset) << ": " << outcome.problem.line << "\n";
        else
            err << kProgram << ": \"" << state.isxPath << "\": " << outcome.problem.line << "\n";
        if (options.force)
            err << kProgram << ": the scan of \"" << state.isxPath
                << "\" did not end well; the ROM was written but may not be correct\n";
        else
            err << kProgram << ": the scan of \"" << state.isxPath
                << "\" did not end well; the ROM was not written (--force writes it anyway)\n";
    }
    GivenHeaderOptions given;
    if (options.titleGiven) given.title = "--title";
    if (options.makerCodeGiven) given.makerCode = "--maker";
    if (options.gameCodeGiven) given.gameCode = "--game-id";
    if (options.romVersionGiven) given.romVersion = "--rom-version";
    PrintWarnings(RunWarnings(outcome, report, given), err);
    return outcome.scanEndedWell ? kExitConverted : kExitScanFailed;
}

int RunCliOn(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const CliTerminals& terminals) {
    CliOptions options;
    if (!ParseForCli(args, err, options)) return kExitError;
    if (options.help) {
        out << CliUsage();
        return kExitConverted;
    }
    if (options.version) {
        out << kProgram << " " << HALDRIM_VERSION_TEXT << "\nCopyright " << HALDRIM_COPYRIGHT << "\n";
        return kExitConverted;
    }
    if (options.check) return CheckRoms(options, out, err);
    if (RefuseTerminals(options, terminals, err)) return kExitError;

    // Standard output carries the ROM or the log when asked; the display then goes to
    // standard error.
    const bool toStdout = options.output == "-" || options.log == "-";
    UseBinaryStandardStreams(options.input == "-", toStdout);
    std::ostream& display = toStdout ? err : out;

    ConversionState state;
    state.systemName = kSystemName;
    state.romExtension = kRomExtension;
    state.isxPath = options.input;
    state.romPath = options.output.empty() ? DefaultRomPath(options.input) : options.output;
    CliView view(options.force, HeaderFieldsFromOptions(options), options.quiet ? nullptr : &display,
                 &display == &out ? "output" : "error", &display == &out ? terminals.output : terminals.errors);
    RunOutcome outcome;
    RomReport report;
    try {
        outcome = ConvertStaged(options, state, view, out, report);
    } catch (const ConversionError& e) {
        view.AbandonDisplay();
        err << kProgram << ": " << e.what() << "\n";
        return kExitError;
    }
    return ReportVerdict(options, state, outcome, report, err);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliTerminals& terminals) {
    // Names, messages and the log reach a terminal with their control bytes shown as
    // text; to a file or a pipe everything goes byte for byte.
    TerminalStreamBuf outText(out.rdbuf());
    TerminalStreamBuf errText(err.rdbuf());
    std::ostream shownOut(&outText);
    std::ostream shownErr(&errText);
    const int status =
        RunCliOn(args, terminals.output ? shownOut : out, terminals.errors ? shownErr : err, terminals);
    shownOut.flush();
    shownErr.flush();
    if (terminals.output && !shownOut) out.setstate(std::ios::badbit);
    return status;
}

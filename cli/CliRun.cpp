#include "cli/CliRun.h"

#include <memory>

#include "cli/CliOptions.h"
#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "engine/TextCodec.h"
#include "engine/AddressMath.h"
#include "HaldrimVersion.h"

namespace {

const char* const kProgram = "haldrim-cli";

// The window's side of the engine for a build pipeline: no locking, no boxes;
// "Save ROM?" is answered by --force.
class CliView : public ConversionView {
public:
    CliView(bool force, std::vector<HeaderField> fields) : force_(force), fields_(std::move(fields)) {}
    void LockInputs() override {}
    void UnlockInputs() override {}
    std::string GetDisplayText() override { return display_; }
    void SetDisplayText(const std::string& text) override { display_ = text; }
    bool AskYesNo(const std::string&, const std::string&) override { return force_; }
    void ShowInformation(const std::string&, const std::string&) override {}
    void PumpEvents() override {}
    std::vector<HeaderField> GetHeaderFields() override { return fields_; }

    const std::string& Display() const { return display_; }

private:
    bool force_;
    std::vector<HeaderField> fields_;
    std::string display_;
};

// The display's CR LF line ends as the host's.
std::string HostLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// Holds the ROM back until the log is written too: a failure in either leaves
// both earlier files as they were. The ROM's file is made before the log's, so a
// folder that refuses both names the ROM; its failure counts only when the ROM is
// to be written.
class StagingSink : public RomImageSink {
public:
    explicit StagingSink(const std::string& romPath) {
        try {
            rom = std::make_unique<StagedFile>(romPath);
        } catch (const ConversionError& e) {
            failure_ = e.what();
        }
    }
    void PutRomImage(const std::string&, const uint8_t* image, std::size_t size) override {
        Check();
        rom->Write(reinterpret_cast<const char*>(image), size);
        written = true;
    }
    // Throws the ROM's own failure, if it had one.
    void Check() const {
        if (!rom) throw ConversionError(failure_);
    }
    std::unique_ptr<StagedFile> rom;
    bool written = false;

private:
    std::string failure_;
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

std::string Hex(int64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value > 0);
    return "0x" + text;
}

// A header option that a data record (an ELF's segment) replaced does nothing, or
// not all it says.
void WarnOfReplacedOptions(const CliOptions& options, const std::vector<HeaderFieldCover>& covers,
                           const char* record, std::ostream& err) {
    const struct {
        bool given;
        const char* tag;
        const char* option;
        const char* field;
    } header[] = {
        {options.blnTitleGiven, kTagTitle, "--title", "the title"},
        {options.blnMakerCodeGiven, kTagMakerCode, "--maker", "the maker code"},
        {options.blnGameCodeGiven, kTagGameCode, "--game-id", "the game code"},
        {options.blnRomVersionGiven, kTagVersion, "--rom-version", "the version byte"},
    };
    for (const auto& h : header) {
        if (!h.given) continue;
        for (const HeaderFieldCover& cover : covers) {
            if (cover.strTag != h.tag) continue;
            const std::string writer = std::string("the ") + record + " at " + FormatAddress(cover.lngRecordAddress);
            if (cover.blnWhole)
                err << kProgram << ": warning: " << h.option << " has no effect: " << writer << " sets " << h.field
                    << "\n";
            else
                err << kProgram << ": warning: " << h.option << " is partly replaced: " << writer
                    << " sets part of " << h.field << "\n";
        }
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CliParseResult parsed = ParseCliOptions(args);
    if (!parsed.blnOk) {
        err << kProgram << ": " << parsed.strError << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return kExitError;
    }
    CliOptions options = parsed.options;
    for (std::string* path : {&options.strInput, &options.strOutput, &options.strLog}) *path = NativePath(*path);
    if (options.blnHelp) {
        out << CliUsage();
        return kExitConverted;
    }
    if (options.blnVersion) {
        out << kProgram << " " << HALDRIM_VERSION_TEXT << "\nCopyright " << HALDRIM_COPYRIGHT << "\n";
        return kExitConverted;
    }

    ConversionState state;
    state.strSystemName = kSystemName;
    state.strRomExtension = kRomExtension;
    state.strIsxFile = options.strInput;
    state.strRomFile = options.strOutput.empty() ? DefaultRomPath(options.strInput) : options.strOutput;
    CliView view(options.blnForce, HeaderFieldsFromOptions(options));

    RunOutcome outcome;
    try {
        // Compared as files, not as texts: another spelling or a link to the same file
        // would have one output replace the other.
        if (!options.strLog.empty()) {
            if (PathsNameOneFile(options.strLog, state.strIsxFile))
                throw ConversionError("cannot create \"" + options.strLog + "\": it is the ISX file being converted");
            if (PathsNameOneFile(options.strLog, state.strRomFile))
                throw ConversionError("cannot create \"" + options.strLog + "\": it is the same file as the ROM \"" +
                                      state.strRomFile + "\"");
        }
        StagingSink sink(state.strRomFile);
        std::unique_ptr<StagedFile> log;
        std::unique_ptr<LogSink> logSink = std::make_unique<NoLogSink>();
        if (!options.strLog.empty()) {
            try {
                log = std::make_unique<StagedFile>(options.strLog);
            } catch (const ConversionError&) {
                sink.Check();
                throw;
            }
            logSink = std::make_unique<StagedLogSink>(*log);
        }
        RunOptions run;
        run.romSink = &sink;
        run.log = logSink.get();
        run.fillByte = uint8_t(options.intFill);
        outcome = RunConversion(state, view, run);
        // The display goes out before anything is put in place: output that cannot be
        // shown fails the run, and a build must not then find a fresh ROM.
        if (!options.blnQuiet) {
            out << HostLines(view.Display()) << "\n";
            out.flush();
            if (!out) throw ConversionError("cannot write to standard output");
        }
        if (sink.written) sink.rom->Commit();
        if (log) log->Commit();
    } catch (const ConversionError& e) {
        err << kProgram << ": " << e.what() << "\n";
        return kExitError;
    }

    const bool elf = outcome.kind == InputKind::Elf;
    WarnOfReplacedOptions(options, outcome.covers, elf ? "segment" : "record", err);
    if (!outcome.blnScanEndedWell) {
        // An ELF's scan fails only for the file as a whole: no record to point at.
        if (elf)
            err << kProgram << ": \"" << state.strIsxFile << "\": " << outcome.problem.strLine << "\n";
        else
            err << kProgram << ": \"" << state.strIsxFile << "\", record at offset " << Hex(outcome.problem.lngOffset)
                << ": " << outcome.problem.strLine << "\n";
        if (options.blnForce)
            err << kProgram << ": the scan of \"" << state.strIsxFile
                << "\" did not end well; the ROM was written but may not be correct\n";
        else
            err << kProgram << ": the scan of \"" << state.strIsxFile
                << "\" did not end well; the ROM was not written (--force writes it anyway)\n";
        return kExitScanFailed;
    }
    return kExitConverted;
}

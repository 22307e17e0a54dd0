#include "CliRun.h"

#include <memory>

#include "CliOptions.h"
#include "Conversion.h"
#include "ConversionError.h"
#include "FileStore.h"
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
    // The run asks only after a scan that did not end well.
    bool AskYesNo(const std::string&, const std::string&) override {
        scanFailed_ = true;
        return force_;
    }
    void ShowInformation(const std::string&, const std::string&) override {}
    void PumpEvents() override {}
    std::vector<HeaderField> GetHeaderFields() override { return fields_; }

    const std::string& Display() const { return display_; }
    bool ScanFailed() const { return scanFailed_; }

private:
    bool force_;
    std::vector<HeaderField> fields_;
    std::string display_;
    bool scanFailed_ = false;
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
// both earlier files as they were.
class StagingSink : public RomImageSink {
public:
    void PutRomImage(const std::string& romPath, const std::vector<uint8_t>& image) override {
        rom = std::make_unique<StagedFile>(romPath, reinterpret_cast<const char*>(image.data()), image.size());
    }
    std::unique_ptr<StagedFile> rom;
};

bool SameTarget(const std::string& a, const std::string& b) { return a == b || IsSameFile(a, b); }

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CliParseResult parsed = ParseCliOptions(args);
    if (!parsed.blnOk) {
        err << kProgram << ": " << parsed.strError << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return kExitError;
    }
    const CliOptions& options = parsed.options;
    if (options.blnHelp) {
        out << kCliUsage;
        return kExitConverted;
    }
    if (options.blnVersion) {
        out << kProgram << " " << HALDRIM_VERSION_TEXT << "\n";
        return kExitConverted;
    }

    ConversionState state;
    state.strSystemName = kSystemName;
    state.strRomExtension = kRomExtension;
    state.strIsxFile = options.strInput;
    state.strRomFile = options.strOutput.empty() ? DefaultRomPath(options.strInput) : options.strOutput;
    CliView view(options.blnForce, HeaderFieldsFromOptions(options));

    try {
        if (!options.strLog.empty()) {
            if (SameTarget(options.strLog, state.strIsxFile))
                throw ConversionError("cannot create \"" + options.strLog +
                                      "\": it is the ISX file being converted");
            if (SameTarget(options.strLog, state.strRomFile))
                throw ConversionError("cannot create \"" + options.strLog + "\": it is the ROM file as well");
        }
        StagingSink sink;
        RunConversion(state, view, nullptr, &sink);
        std::unique_ptr<StagedFile> log;
        if (!options.strLog.empty())
            log = std::make_unique<StagedFile>(options.strLog, state.strLog.data(), state.strLog.size());
        if (sink.rom) sink.rom->Commit();
        if (log) log->Commit();
    } catch (const ConversionError& e) {
        err << kProgram << ": " << e.what() << "\n";
        return kExitError;
    }

    if (!options.blnQuiet) out << HostLines(view.Display()) << "\n";
    if (view.ScanFailed()) {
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

/*
 * Runs one conversion from locked inputs to the closing message: it refuses an output that names
 * the input file, scans the input into a RomImageBuilder, asks before saving after a scan that did
 * not end well, reports the bounds and ROM size, writes the image and unlocks the inputs. Log
 * lines go to options.log or, without one, into state.logText through a StringLogSink. Display
 * text goes to the view. RunTexts sends a line to either or both, and the outcome gathers what
 * each step learned for the caller.
 */
#include "engine/Conversion.h"

#include <cstring>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "engine/LogFormat.h"

namespace {

// Each line is written with logtext::kNewLine in front of it rather than behind it, so the text
// between lines is joined and never ends in a separator.
class RunTexts {
public:
    RunTexts(ConversionView& view, LogSink& log) : view_(view), log_(log) {}
    void Display(const std::string& line) { view_.AppendDisplayText(logtext::kNewLine + line); }
    void Log(const std::string& line) {
        log_.Write(logtext::kNewLine, std::strlen(logtext::kNewLine));
        log_.Write(line.data(), line.size());
    }
    void Both(const std::string& line) {
        Display(line);
        Log(line);
    }

private:
    ConversionView& view_;
    LogSink& log_;
};

// An ISX says nothing of the ROM it is meant for, so it gets at least the smallest
// usual cart; an ELF's linker already laid its ROM out.
int32_t RomSizeOf(InputKind kind, const ConversionState& state, int64_t windowExtent) {
    // The state keeps the addresses in signed fields; they are taken back as unsigned before the
    // size is worked out.
    const auto dataLow = uint32_t(state.dataLow), dataHigh = uint32_t(state.dataHigh);
    const auto headerLow = uint32_t(state.headerLow), headerHigh = uint32_t(state.headerHigh);
    try {
        // An ELF's size also takes the window extent its scan measured, while an ISX's gets
        // kMinimumRomSize as its floor.
        if (kind == InputKind::Elf)
            return CalculateElfRomSize(kRomWindowFirst, kRomWindowLast, windowExtent, dataLow, dataHigh, headerLow,
                                       headerHigh);
        return CalculateRomSize(kRomWindowFirst, kRomWindowLast, dataLow, dataHigh, headerLow, headerHigh,
                                kMinimumRomSize);
    } catch (const ConversionError& e) {
        // The size calculation's message is wrapped with the input's path, so the error says which
        // file could not be converted.
        throw ConversionError("cannot convert \"" + state.isxPath + "\": " + e.what());
    }
}

// Reads the input with the reader its content calls for; true when the scan ended well.
bool Scan(ConversionState& state, ConversionView& view, const RunOptions& options, LogSink& log,
          RomImageBuilder& image, RunOutcome& outcome, int64_t& windowExtent) {
    // The outputs point into RunConversion's log, image, outcome and windowExtent, so the reader
    // fills outcome.problem, outcome.outside and the extent directly.
    ScanOutputs outputs;
    outputs.log = &log;
    outputs.image = &image;
    outputs.problem = &outcome.problem;
    outputs.outside = &outcome.outside;
    outputs.windowExtent = &windowExtent;
    // With a replacement source the input comes from it, otherwise from the file at isxPath;
    // either way the reader records the kind it chose in outcome.kind.
    return options.isxSource
               ? ScanInputSource(state, state.isxPath, *options.isxSource, view, outputs,
                                 &outcome.kind)
               : ScanInputFile(state, state.isxPath, view, outputs, &outcome.kind);
}

// The bounds and the size: the log gets them line by line, the display in one update.
int32_t ReportBounds(const ConversionState& state, ConversionView& view, RunTexts& texts, InputKind kind,
                     int64_t windowExtent) {
    // The same lines are gathered here so the display gets them in one AppendDisplayText, while
    // the log gets each as it comes.
    std::string report;
    auto reportLine = [&](const std::string& line) {
        texts.Log(line);
        report += logtext::kNewLine;
        report += line;
    };
    reportLine(logtext::kLowestData + FormatAddress(uint32_t(state.dataLow)));
    reportLine(logtext::kHighestData + FormatAddress(uint32_t(state.dataHigh)));
    reportLine(logtext::kLowestHeader + FormatAddress(uint32_t(state.headerLow)));
    reportLine(logtext::kHighestHeader + FormatAddress(uint32_t(state.headerHigh)));
    // When the size calculation throws, the four bounds lines are already in the log, but the
    // display has none of them.
    const int32_t romSize = RomSizeOf(kind, state, windowExtent);
    reportLine(logtext::kRomSize + FormatRomSize(romSize));
    reportLine(logtext::kGenerating + state.romPath);
    view.AppendDisplayText(report);
    view.PumpEvents();
    return romSize;
}

// The header fields under the records, the image to its file or the caller's sink.
void WriteImage(const ConversionState& state, ConversionView& view, const RunOptions& options,
                RomImageBuilder& image, RunOutcome& outcome) {
    const std::vector<HeaderField> fields = view.GetHeaderFields();
    // The image is finished at the reported size with the view's current header fields; the
    // returned bytes are romSize long, and covers lists the fields that records replaced.
    const uint8_t* bytes = image.Finish(outcome.romSize, fields, &outcome.covers);
    outcome.overlaps = image.Overlaps();
    outcome.overlapsLeftOut = image.OverlapsLeftOut();
    if (options.romSink)
        options.romSink->PutRomImage(state.romPath, bytes, std::size_t(outcome.romSize));
    else
        WriteFileReplacing(state.romPath, reinterpret_cast<const char*>(bytes), std::size_t(outcome.romSize));
    // This is reached only after the write or the sink returned; a throw above leaves romWritten
    // false.
    outcome.romWritten = true;
}

}  // namespace

RunOutcome RunConversion(ConversionState& state, ConversionView& view, const RunOptions& options) {
    RunOutcome outcome;
    view.LockInputs();

    // Writing the ROM over the ISX would destroy the input before anything is known.
    if (!options.isxSource && PathsNameOneFile(state.isxPath, state.romPath))
        throw WouldReplaceInput(state.romPath);

    // This sink writes into state.logText and is used only when the options give no log.
    StringLogSink memoryLog(state.logText);
    LogSink& log = options.log ? *options.log : static_cast<LogSink&>(memoryLog);
    RunTexts texts(view, log);
    RomImageBuilder image(options.fillByte);
    int64_t windowExtent = 0;
    const bool scannedWell = Scan(state, view, options, log, image, outcome, windowExtent);
    const InputKindInfo& kind = DescribeInput(outcome.kind);
    outcome.scanEndedWell = scannedWell;
    bool saveCancelled = false;
    // Only a scan that did not end well asks. A No skips the write, but the bounds and size are
    // still reported and recorded below.
    if (!scannedWell && !view.AskYesNo(kind.question, "Save ROM?")) {
        view.ShowInformation(logtext::kCancelled, "Operation Cancelled");
        texts.Both(logtext::kCancelled);
        saveCancelled = true;
    }

    // The outcome gets the reported size and bounds whether or not the image is then written.
    outcome.romSize = ReportBounds(state, view, texts, outcome.kind, windowExtent);
    outcome.dataLow = uint32_t(state.dataLow);
    outcome.dataHigh = uint32_t(state.dataHigh);
    outcome.headerLow = uint32_t(state.headerLow);
    outcome.headerHigh = uint32_t(state.headerHigh);
    if (!saveCancelled) WriteImage(state, view, options, image, outcome);

    // The failure note follows the write or the cancellation note, just before the completion
    // line.
    if (!scannedWell) texts.Both(kind.failedNote);
    texts.Log(logtext::kComplete);
    texts.Display(logtext::kComplete);
    // The log is flushed after its last line and before the final information box.
    log.Flush();
    view.PumpEvents();

    view.UnlockInputs();
    view.ShowInformation(kind.complete, "Scan complete");
    return outcome;
}

#include "Conversion.h"

#include "AddressMath.h"
#include "ConversionError.h"
#include "FileStore.h"
#include "IsxScanner.h"
#include "RomWriter.h"

namespace {

void AppendDisplayLine(ConversionView& view, const std::string& line) {
    view.SetDisplayText(view.GetDisplayText() + logtext::kNewLine + line);
}

void AppendLogLine(ConversionState& state, const std::string& line) {
    state.strLog += logtext::kNewLine;
    state.strLog += line;
}

void AppendLine(ConversionState& state, ConversionView& view, const std::string& line) {
    AppendDisplayLine(view, line);
    AppendLogLine(state, line);
}

}  // namespace

RunOutcome RunConversion(ConversionState& state, ConversionView& view) {
    return RunConversion(state, view, nullptr, nullptr);
}

RunOutcome RunConversion(ConversionState& state, ConversionView& view, ByteSource* isxSource,
                         RomImageSink* romSink) {
    RunOutcome outcome;
    view.LockInputs();

    // Writing the ROM over the ISX would destroy the input before anything is known.
    if (!isxSource && PathsNameOneFile(state.strIsxFile, state.strRomFile))
        throw ConversionError("cannot create \"" + state.strRomFile +
                              "\": it is the ISX file being converted");

    bool scanError = true;
    bool saveCancelled = false;

    const bool scannedWell =
        isxSource ? ScanIsxSource(state, state.strIsxFile, *isxSource, view, kHeaderPrefix, &outcome.problem)
                  : ScanIsxFile(state, state.strIsxFile, view, kHeaderPrefix, &outcome.problem);
    outcome.blnScanEndedWell = scannedWell;
    if (scannedWell) {
        scanError = false;
    } else if (!view.AskYesNo("An error occurred during ISX file scan.\r\n\r\n"
                              "Do you wish to continue saving the ROM?",
                              "Save ROM?")) {
        view.ShowInformation("ROM save cancelled.", "Operation Cancelled");
        AppendLine(state, view, "ROM save cancelled.");
        saveCancelled = true;
    }

    // The report reaches the log line by line but the display in one update.
    std::string report;
    auto reportLine = [&](const std::string& line) {
        AppendLogLine(state, line);
        report += logtext::kNewLine;
        report += line;
    };
    reportLine("Lowest data address: " + FormatAddress(uint32_t(state.lngDataLow)));
    reportLine("Highest data address: " + FormatAddress(uint32_t(state.lngDataHigh)));
    reportLine("Lowest header address: " + FormatAddress(uint32_t(state.lngHeaderLow)));
    reportLine("Highest header address: " + FormatAddress(uint32_t(state.lngHeaderHigh)));

    const int32_t romSize = CalculateRomSize(kRomWindowFirst, kRomWindowLast, uint32_t(state.lngDataLow),
                                             uint32_t(state.lngDataHigh), uint32_t(state.lngHeaderLow),
                                             uint32_t(state.lngHeaderHigh), kMinimumRomSize);
    reportLine("Calculated ROM size: " + FormatRomSize(romSize));
    reportLine("Generating ROM file: " + state.strRomFile);
    view.SetDisplayText(view.GetDisplayText() + report);
    view.PumpEvents();

    if (!saveCancelled) {
        std::vector<HeaderField> fields = view.GetHeaderFields();
        std::vector<uint8_t> image = BuildRomImage(romSize, fields, state.strLog, &outcome.covers);
        if (romSink)
            romSink->PutRomImage(state.strRomFile, image);
        else
            WriteFileReplacing(state.strRomFile, reinterpret_cast<const char*>(image.data()), image.size());
        outcome.blnRomWritten = true;
    }

    if (scanError)
        AppendLine(state, view, "NOTE: An error occurred during ISX file scan. ROM contents may not be correct.");
    AppendLogLine(state, "Complete.");
    AppendDisplayLine(view, "Complete.");
    view.PumpEvents();

    view.UnlockInputs();
    view.ShowInformation("ISX file scan complete.", "Scan complete");
    return outcome;
}

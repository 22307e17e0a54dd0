/*
 * Turns the path a file dialog returned into changes of the conversion state and a
 * FileCommandOutcome that the shell carries out. Each command treats an empty path as nothing
 * chosen and leaves the state alone, yet still reports a closing set. The ISX choice derives the
 * ROM and log paths, the ROM choice derives the log path, and saving the log writes a staged file
 * while only reading the state. Questions and display lines go through the ConversionView the
 * caller passes.
 */
#include "ui/FileCommands.h"

#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "engine/LogSpool.h"
#include "engine/PathRules.h"

namespace {

ClosingStateSet ClosingSetFor(const ConversionState& state, ClosingStateSet set) {
    // An empty romPath gives None in place of the asked set.
    return state.romPath.empty() ? ClosingStateSet::None : set;
}

}  // namespace

std::string BuildRomFilter(const ConversionState& state) {
    return state.systemName + " ROM Files (*." + state.romExtension + ")|*." + state.romExtension +
           "|All Files (*.*)|*.*";
}

FileDialogRequest IsxDialogRequest(const std::string& txtLoadText) {
    return {FileDialogKind::Open, kIsxDialogTitle, txtLoadText, kIsxFilter};
}

FileDialogRequest RomDialogRequest(const ConversionState& state, const std::string& txtSaveText) {
    return {FileDialogKind::Save, kRomDialogTitle, txtSaveText, BuildRomFilter(state)};
}

FileDialogRequest LogDialogRequest(const ConversionState& state) {
    return {FileDialogKind::Save, kLogDialogTitle, state.logPath, kLogFilter};
}

std::string PathFromBox(const std::string& text) {
    // Both ends must be quotes and the text at least two long: a lone quote stays as it is, and a
    // pair of quotes alone gives an empty path.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

std::string OverwriteQuestion(const std::string& path) {
    // "alredy" is the message's own spelling; keep it.
    return "File alredy exists:\r\n" + path + "\r\n\r\nDo you wish to overwrite?";
}

FileCommandOutcome ApplyIsxChoice(ConversionState& state, const std::string& chosen, const PathTest& fileExists) {
    FileCommandOutcome outcome;
    if (!chosen.empty()) {
        // A missing file leaves every path of the state as it was and only asks for the critical
        // box.
        if (!fileExists(chosen)) {
            outcome.showCritical = true;
            outcome.boxTitle = kNotFoundTitle;
            outcome.boxText = "File not found:\r\n" + chosen;
        } else {
            state.isxPath = chosen;
            outcome.setLoadText = true;
            DerivePathsFromIsx(state.isxPath, state.romExtension, kWindowsSeparators, state.romPath,
                               state.logPath);
            // A ROM path chosen or typed before gives way to the derived one.
            outcome.setSaveText = true;
        }
    }
    outcome.closingSet = ClosingSetFor(state, ClosingStateSet::EnableConversionInputs);
    return outcome;
}

FileCommandOutcome ApplyRomChoice(ConversionState& state, const std::string& chosen, const PathTest& fileExists,
                                  ConversionView& view) {
    FileCommandOutcome outcome;
    // The question is about the file as chosen, before an extension may be added.
    const bool take = !chosen.empty() &&
                      (!fileExists(chosen) || view.AskYesNo(OverwriteQuestion(chosen), kOverwriteTitle));
    if (take) {
        state.romPath = chosen;
        // romPath is first set as chosen; the derivation may then add the ROM extension and sets
        // the log path beside it.
        DerivePathsFromChosenRom(chosen, state.romExtension, kWindowsSeparators, state.romPath,
                                 state.logPath);
        outcome.setSaveText = true;
    }
    outcome.closingSet = ClosingSetFor(state, ClosingStateSet::EnableRomSelection);
    return outcome;
}

FileCommandOutcome SaveLogToChosenPath(const ConversionState& state, const std::string& chosen,
                                       const PathTest& fileExists, ConversionView& view, LogSpool* spool) {
    FileCommandOutcome outcome;
    const auto refuse = [&](const std::string& reason) {
        outcome.showCritical = true;
        outcome.boxTitle = kLogNotSavedTitle;
        outcome.boxText = std::string("The log file was not saved:\r\n") + reason;
    };
    // Compared as files, before any question: a log saved over the ROM or the ISX
    // would lose it, whatever the spelling.
    const std::string* named = nullptr;
    const char* kind = "";
    // The ROM is tested before the ISX, so a path naming both is reported as the ROM.
    if (!chosen.empty() && PathsNameOneFile(chosen, state.romPath)) {
        named = &state.romPath;
        kind = "ROM";
    } else if (!chosen.empty() && PathsNameOneFile(chosen, state.isxPath)) {
        named = &state.isxPath;
        kind = "ISX";
    }
    if (named) {
        refuse("cannot create \"" + chosen + "\": it is the same file as the " + kind + " \"" + *named + "\"");
        // A refused path returns before the overwrite question and writes nothing.
        outcome.closingSet = ClosingSetFor(state, ClosingStateSet::EnableRomSelection);
        return outcome;
    }
    const bool write = !chosen.empty() &&
                       (!fileExists(chosen) || view.AskYesNo(OverwriteQuestion(chosen), kOverwriteTitle));
    if (write) {
        try {
            // Exactly the log's bytes: no byte-order mark, no line break added at the end.
            StagedFile file(chosen);
            if (spool) {
                // With a spool the log comes in pieces through the callback, each written to the
                // staged file in turn; otherwise logText goes in one write.
                spool->CopyTo([&file](const char* data, std::size_t size) { file.Write(data, size); });
            } else {
                file.Write(state.logText.data(), state.logText.size());
            }
            // Only a successful Commit leads to the display line; a ConversionError from the write
            // or the commit skips it and fills the critical box with its message.
            file.Commit();
            view.AppendDisplayText("\r\nLog file saved: " + chosen);
        } catch (const ConversionError& error) {
            refuse(error.what());
        }
    }
    outcome.closingSet = ClosingSetFor(state, ClosingStateSet::EnableRomSelection);
    return outcome;
}

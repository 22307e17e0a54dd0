/*
 * Turns the outcome of a run into warnings for the user: header options whose fields data records
 * overwrote, the ROM report's findings, overlapping records, and records outside the ROM window.
 * Image warnings are added only when the ROM was written. Long lists are cut to ten entries plus
 * one warning counting the rest. WorstFirst then orders the result by level.
 */
#include "engine/RunWarnings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/AddressMath.h"
#include "engine/HeaderField.h"

namespace {

// The cap on listed overlaps and listed outside records; the rest are summed into one trailing
// warning.
constexpr std::size_t kMostShown = 10;

// For each header option that was given (a non-null text), every cover naming that field's address
// gives one warning. A whole cover means the option had no effect; a partial one means part of it
// was replaced.
void AddReplacedOptions(const GivenHeaderOptions& given, const std::vector<HeaderFieldCover>& covers,
                        const std::string& record, std::vector<RunWarning>& out) {
    const struct {
        const char* option;
        HeaderFieldId id;
        const char* field;
    } header[] = {
        {given.title, HeaderFieldId::Title, "the title"},
        {given.makerCode, HeaderFieldId::MakerCode, "the maker code"},
        {given.gameCode, HeaderFieldId::GameCode, "the game code"},
        {given.romVersion, HeaderFieldId::Version, "the version byte"},
    };
    for (const auto& h : header) {
        if (h.option == nullptr) continue;
        const uint32_t address = HeaderFieldAddress(HeaderFieldOf(h.id));
        for (const HeaderFieldCover& cover : covers) {
            if (cover.fieldAddress != address) continue;
            const std::string writer = "the " + record + " at " + FormatAddress(cover.recordAddress);
            out.push_back({WarningLevel::Warning,
                           cover.whole ? std::string(h.option) + " has no effect: " + writer + " sets " + h.field
                                          : std::string(h.option) + " is partly replaced: " + writer +
                                                " sets part of " + h.field});
        }
    }
}

void AddImage(const RomReport& report, const RunOutcome& outcome, const std::string& record,
              std::vector<RunWarning>& out) {
    for (const RomFinding& finding : report.findings) {
        // A finding is severe when it is an error or stops the ROM from booting; every other
        // finding stays a warning.
        const bool severe = finding.level == FindingLevel::Error || finding.stopsBoot;
        out.push_back({severe ? WarningLevel::Severe : WarningLevel::Warning, finding.text});
    }
    std::size_t shown = 0;
    for (const RecordOverlap& o : outcome.overlaps) {
        // The pre-increment breaks on the eleventh entry, so at most ten overlaps are listed.
        if (++shown > kMostShown) break;
        std::string text = record + "s overlap with different bytes at ";
        text += FormatAddress(o.address);
        text += "-";
        // The range is inclusive: an overlap at 0x07000010 of length 4 shows as
        // 0x07000010-0x07000013.
        text += FormatAddress(o.address + o.length - 1);
        text += ": the " + record + " at ";
        text += FormatAddress(o.laterRecord);
        text += " replaces what the one at ";
        text += FormatAddress(o.earlierRecord);
        text += " put there";
        out.push_back({WarningLevel::Warning, std::move(text)});
    }
    // The total counts both the recorded overlaps and those left out of the list. With 12 recorded
    // and 5 left out, ten are shown and the summary says 7 more.
    const std::size_t overlaps = outcome.overlaps.size() + outcome.overlapsLeftOut;
    if (overlaps > kMostShown)
        out.push_back({WarningLevel::Warning, "and " + std::to_string(overlaps - kMostShown) + " more such overlaps"});
    shown = 0;
    for (const RecordSpan& span : outcome.outside.listed) {
        if (++shown > kMostShown) break;
        std::string text = "the " + record + " at ";
        text += FormatAddress(span.address);
        text += " (length ";
        // The length is printed with the same hexadecimal formatting as the addresses.
        text += FormatAddress(span.length);
        text += ") lies outside the ROM window " + FormatAddress(kRomWindowFirst) + "-" + FormatAddress(kRomWindowLast) +
                " and the header area; it is folded into the image";
        out.push_back({WarningLevel::Warning, std::move(text)});
    }
    const std::size_t outside = outcome.outside.listed.size() + outcome.outside.unlisted;
    if (outside > kMostShown)
        out.push_back({WarningLevel::Warning,
                       "and " + std::to_string(outside - kMostShown) + " more " + record + "s outside"});
}

}  // namespace

std::vector<RunWarning> RunWarnings(const RunOutcome& outcome, const RomReport& report,
                                    const GivenHeaderOptions& given) {
    // The noun for one record comes from the input kind, so every message names records the way
    // that input does.
    const std::string record = DescribeInput(outcome.kind).recordNoun;
    std::vector<RunWarning> warnings;
    AddReplacedOptions(given, outcome.covers, record, warnings);
    if (outcome.romWritten) AddImage(report, outcome, record, warnings);
    return warnings;
}

// Sorts by ascending level value. stable_sort keeps warnings of equal level in the order they were
// added.
std::vector<RunWarning> WorstFirst(std::vector<RunWarning> warnings) {
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const RunWarning& a, const RunWarning& b) { return a.level < b.level; });
    return warnings;
}

// What a finished conversion deserves a word on: the checks of the image it
// made, records written over others' different bytes, records outside the ROM
// window, and header options that a record replaced. Every face shows the same
// texts; the command line prefixes each with "warning: ", in this order.
#pragma once
#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/RomCheck.h"

// Worst first: a ROM that cannot work as it stands, then what a build may not
// have meant.
enum class WarningLevel { Severe, Warning };

struct RunWarning {
    WarningLevel level;
    std::string text;
};

// The header options a user gave, each named as that face names it ("--title").
// A face that always writes its fields leaves them out: it says so its own way.
struct GivenHeaderOptions {
    const char* title = nullptr;
    const char* makerCode = nullptr;
    const char* gameCode = nullptr;
    const char* romVersion = nullptr;
};

// The warnings in the command line's order; report is the written image's check
// (ignored when no ROM was written).
std::vector<RunWarning> RunWarnings(const RunOutcome& outcome, const RomReport& report,
                                    const GivenHeaderOptions& given);

// The same list, worst first, each level in its own order.
std::vector<RunWarning> WorstFirst(std::vector<RunWarning> warnings);

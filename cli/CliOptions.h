// haldrim-cli's options: one table that the parser and --help are both made from,
// parsed into one plain record. The header options take their defaults and limits
// from the header field table that the window's editor is built from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/HeaderField.h"
#include "engine/RomLayout.h"

struct CliOptions {
    std::string input;
    std::string output;  // empty: derived from the input
    std::string log;     // empty: no log file
    std::string title;
    std::string makerCode;
    std::string gameCode;
    int romVersion = 0;
    int fill = kDefaultFillByte;  // the byte the image is filled with
    // The header options given on the command line (a data record may replace them).
    bool titleGiven = false;
    bool makerCodeGiven = false;
    bool gameCodeGiven = false;
    bool romVersionGiven = false;
    bool force = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    // --check: the ROM files to check instead of a conversion.
    bool check = false;
    std::vector<std::string> checkFiles;
    // --pad-to: the size the image is repeated up to; 0 for none.
    uint32_t padTo = 0;
};

// One option: its names, the name of its value (none for a flag), its help, and
// what it fills. A header option names its field; its help then names the
// field and says its limits and default as the header field table has them.
struct CliOptionRow {
    char shortName;
    const char* longName;
    const char* valueName;  // nullptr: a flag
    const char* help;       // nullptr for a header field: the field's own words
    const HeaderFieldInfo* headerField;  // nullptr: not a header field
    // Takes the value; returns a usage error without the program's name, or "".
    std::string (*Apply)(CliOptions& options, const CliOptionRow& row, const std::string& value);
};

const std::vector<CliOptionRow>& CliOptionTable();

struct CliParseResult {
    bool ok = false;
    std::string error;  // a usage error, without the program name
    CliOptions options;
};

CliParseResult ParseCliOptions(const std::vector<std::string>& args);

// --help's text, made from the table.
const std::string& CliUsage();

// The nine header fields in the editor's order, with the options' values.
std::vector<HeaderField> HeaderFieldsFromOptions(const CliOptions& options);

// The ROM path the command line uses when -o is not given.
std::string DefaultRomPath(const std::string& isxPath);

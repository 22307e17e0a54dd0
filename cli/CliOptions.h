// haldrim-cli's options, parsed into one plain record.
#pragma once
#include <string>
#include <vector>

#include "HeaderField.h"

struct CliOptions {
    std::string strInput;
    std::string strOutput;  // empty: derived from the input
    std::string strLog;     // empty: no log file
    std::string strTitle;
    std::string strMakerCode;
    std::string strGameCode;
    int intRomVersion = 0;
    // The header options given on the command line (a data record may replace them).
    bool blnTitleGiven = false;
    bool blnMakerCodeGiven = false;
    bool blnGameCodeGiven = false;
    bool blnRomVersionGiven = false;
    bool blnForce = false;
    bool blnQuiet = false;
    bool blnHelp = false;
    bool blnVersion = false;
};

struct CliParseResult {
    bool blnOk = false;
    std::string strError;  // a usage error, without the program name
    CliOptions options;
};

CliParseResult ParseCliOptions(const std::vector<std::string>& args);

// The nine header fields in the editor's order, with the options' values.
std::vector<HeaderField> HeaderFieldsFromOptions(const CliOptions& options);

// The ROM path the command line uses when -o is not given.
std::string DefaultRomPath(const std::string& isxPath);

extern const char* const kCliUsage;

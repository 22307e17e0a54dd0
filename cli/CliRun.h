// haldrim-cli as a call: arguments in, texts to the two streams, exit status out.
#pragma once
#include <ostream>
#include <string>
#include <vector>

enum CliExitStatus { kExitConverted = 0, kExitScanFailed = 1, kExitError = 2 };

// Which standard streams are terminals: what goes there is guarded against bytes
// that drive a terminal, binary is not written there, and input is not read from one.
struct CliTerminals {
    bool input = false;
    bool output = false;
    bool errors = false;
};

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliTerminals& terminals = {});

// haldrim-cli as a call: arguments in, texts to the two streams, exit status out.
#pragma once
#include <ostream>
#include <string>
#include <vector>

enum CliExitStatus { kExitConverted = 0, kExitScanFailed = 1, kExitError = 2 };

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

#include <iostream>

#include "CliRun.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    // A full disk or a closed pipe behind stdout is a failure like any other write.
    if (!std::cout) {
        std::cerr << "haldrim-cli: cannot write to standard output\n";
        return kExitError;
    }
    return status;
}

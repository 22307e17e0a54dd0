#include <csignal>
#include <iostream>

#include "cli/CliRun.h"
#include "engine/FileStore.h"
#include "engine/TextCodec.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that went away is a failed write like any other: reported, exit 2,
    // nothing put in place; not a silent death.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    // A closed standard output cannot show the display: the run fails as on a full disk.
    if (OccupyClosedStandardStreams() & 2) std::cout.setstate(std::ios::badbit);
    RemoveTemporariesOnInterrupt();
    const std::vector<std::string> args = CommandLineArguments(argc, argv);
    int status = RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    // A full disk or a closed pipe behind stdout is a failure like any other write
    // (reported once: the run may have found it already).
    if (!std::cout && status != kExitError) {
        std::cerr << "haldrim-cli: cannot write to standard output\n";
        return kExitError;
    }
    return status;
}

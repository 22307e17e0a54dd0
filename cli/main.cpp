#include <csignal>
#include <iostream>
#include <streambuf>

#include "cli/CliRun.h"
#include "engine/FileStore.h"
#include "engine/TextCodec.h"

namespace {

// A closed stream: any byte written to it fails; a run that writes none is fine.
class ClosedStream : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that went away is a failed write like any other: reported, exit 2,
    // nothing put in place; not a silent death.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
    // A closed standard output cannot show the display: the run fails as on a full
    // disk, but only if it has something to show there.
    ClosedStream closed;
    std::streambuf* const original = std::cout.rdbuf();
    if (OccupyClosedStandardStreams() & 2) std::cout.rdbuf(&closed);
    RemoveTemporariesOnInterrupt();
    const std::vector<std::string> args = CommandLineArguments(argc, argv);
    const int onTerminal = StandardStreamsOnTerminal();
    CliTerminals terminals;
    terminals.input = (onTerminal & 1) != 0;
    terminals.output = (onTerminal & 2) != 0;
    terminals.errors = (onTerminal & 4) != 0;
    int status = RunCli(args, std::cout, std::cerr, terminals);
    std::cout.flush();
    // A full disk or a closed pipe behind stdout is a failure like any other write
    // (reported once: the run may have found it already).
    if (!std::cout && status != kExitError) {
        std::cerr << "haldrim-cli: cannot write to standard output\n";
        status = kExitError;
    }
    // The stream outlives main; the closed one does not.
    std::cout.rdbuf(original);
    return status;
}

// Runs the real haldrim-cli as a process, optionally inside a shell wrapper that
// changes its surroundings (limits, privileges, a filesystem of its own).
#pragma once
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `wrapper` is shell text that runs the command it is given as "$@".
inline CliResult RunCliIn(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& wrapper = "exec \"$@\"") {
    WriteBytes(dir / "wrapper.sh", wrapper + "\n");
    std::string command = "sh " + ShellQuote(dir / "wrapper.sh") + " " + ShellQuote(HALDRIM_CLI_PATH);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    command += " >" + ShellQuote(dir / "stdout") + " 2>" + ShellQuote(dir / "stderr") + " </dev/null";
    const int raw = std::system(command.c_str());
    CliResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir / "stdout"), ReadBytes(dir / "stderr")};
    std::remove((dir / "wrapper.sh").c_str());
    std::remove((dir / "stdout").c_str());
    std::remove((dir / "stderr").c_str());
    return result;
}

// The names in a folder, sorted; a temporary file left behind shows here.
inline std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Permission checks bind root only without the capability that overrides them.
inline std::string AsUnprivileged() {
    return geteuid() == 0 ? "exec setpriv --bounding-set=-dac_override,-dac_read_search \"$@\"" : "exec \"$@\"";
}

/*
 * Derives ROM and log paths from a chosen path by finding its last extension. ScanBack walks
 * backwards and stops at the first dot or separator it meets. A dot means the name has an
 * extension, which the ROM and log extensions replace (ISX) or which stays (chosen ROM). A
 * separator first means the name has none, so extensions are appended. DerivePathsForInput treats
 * a path with neither as a bare name, and RomPathForCommandLine returns only its ROM path.
 */
#include "engine/PathRules.h"

#include <cstring>

namespace {

enum class Met { Separator, Dot, Neither };

// Scans from the last character towards the first for a separator or a dot.
Met ScanBack(const std::string& path, const char* separators, std::size_t& position) {
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] == '.') {
            // p is the length of the kept prefix: for "dir/game.isx" the dot is at 8 and p is 9,
            // keeping "dir/game.".
            position = i + 1;  // characters up to and including the dot
            return Met::Dot;
        }
        // strchr also matches the separators' own terminating NUL, so without the '\0' test a NUL
        // byte in the path would count as a separator.
        if (std::strchr(separators, path[i]) && path[i] != '\0') return Met::Separator;
    }
    return Met::Neither;
}

}  // namespace

bool DerivePathsFromIsx(const std::string& isxPath, const std::string& romExtension,
                        const char* separators, std::string& romPath, std::string& logPath) {
    std::size_t p = 0;
    switch (ScanBack(isxPath, separators, p)) {
        case Met::Separator:
            romPath = isxPath + "." + romExtension;
            logPath = isxPath + "." + kLogExtension;
            return true;
        case Met::Dot:
            romPath = isxPath.substr(0, p) + romExtension;
            logPath = isxPath.substr(0, p) + kLogExtension;
            return true;
        case Met::Neither:
            break;
    }
    return false;
}

bool DerivePathsFromChosenRom(const std::string& chosenPath, const std::string& romExtension,
                              const char* separators, std::string& romPath, std::string& logPath) {
    std::size_t p = 0;
    switch (ScanBack(chosenPath, separators, p)) {
        case Met::Separator:
            romPath = chosenPath + "." + romExtension;
            logPath = romPath + "." + kLogExtension;
            return true;
        case Met::Dot:
            romPath = chosenPath;
            logPath = chosenPath.substr(0, p) + kLogExtension;
            return true;
        case Met::Neither:
            break;
    }
    return false;
}

void DerivePathsForInput(const std::string& isxPath, const std::string& romExtension, const char* separators,
                         std::string& romPath, std::string& logPath) {
    if (DerivePathsFromIsx(isxPath, romExtension, separators, romPath, logPath)) return;
    romPath = isxPath + "." + romExtension;
    logPath = isxPath + "." + kLogExtension;
}

std::string RomPathForCommandLine(const std::string& isxPath, const std::string& romExtension,
                                  const char* separators) {
    std::string romPath;
    std::string logPath;
    DerivePathsForInput(isxPath, romExtension, separators, romPath, logPath);
    return romPath;
}

// The ROM and log paths that follow from a chosen ISX or ROM path.
#pragma once
#include <string>

// Path separators: the window knows only "\"; the command line adds the host's own.
inline constexpr const char* kWindowsSeparators = "\\";
#ifdef _WIN32
inline constexpr const char* kHostSeparators = "\\/";
#else
inline constexpr const char* kHostSeparators = "/";
#endif

// The log's extension, whatever the ROM's.
inline constexpr const char* kLogExtension = "LOG";

// From an ISX path the ROM extension replaces the last extension (game.isx ->
// game.VB, game.LOG) or is added when the name has none (game -> game.VB,
// game.LOG). Returns false, changing nothing, when the path holds neither a
// separator nor a dot.
bool DerivePathsFromIsx(const std::string& isxPath, const std::string& romExtension,
                        const char* separators, std::string& romPath, std::string& logPath);

// From a chosen ROM path the extension is added only when the name has none
// (rom -> rom.VB, rom.VB.LOG); otherwise the path stays (rom.bin -> rom.LOG).
// Returns false, changing nothing, when the path holds neither a separator nor a dot.
bool DerivePathsFromChosenRom(const std::string& chosenPath, const std::string& romExtension,
                              const char* separators, std::string& romPath, std::string& logPath);

// The ISX rule, and a bare name with neither separator nor dot is a name without
// an extension (game -> game.VB, game.LOG): the command line's and the page's.
void DerivePathsForInput(const std::string& isxPath, const std::string& romExtension, const char* separators,
                         std::string& romPath, std::string& logPath);

// The command line's ROM path for an ISX path, by DerivePathsForInput.
std::string RomPathForCommandLine(const std::string& isxPath, const std::string& romExtension,
                                  const char* separators);

// The window-level state record: owned by the window (or the command line) for its
// whole life and handed to the engine by reference.
#pragma once
#include <cstdint>
#include <string>

struct ConversionState {
    std::string isxPath;
    std::string romPath;
    std::string logPath;
    std::string logText;  // lines joined by CR LF, never ending in CR LF
    // Unsigned addresses kept in signed fields, as the record defines them.
    int32_t dataLow = 0;
    int32_t dataHigh = 0;
    int32_t headerLow = 0;
    int32_t headerHigh = 0;
    std::string systemName;
    std::string romExtension;
};

// Fixed values of the target system.
inline constexpr const char* kSystemName = "Virtual Boy";
inline constexpr const char* kRomExtension = "VB";

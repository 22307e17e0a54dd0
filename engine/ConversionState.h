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
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t borderWidth = 0;
    int32_t borderHeight = 0;
    int16_t labelCount = 0;
    int16_t textCount = 0;
    int16_t listCount = 0;
    int32_t editorRight = 0;
    int32_t editorBottom = 0;
    int32_t cursorX = 2;
    int32_t cursorY = 2;
};

// Fixed values of the target system.
inline constexpr const char* kSystemName = "Virtual Boy";
inline constexpr const char* kRomExtension = "VB";

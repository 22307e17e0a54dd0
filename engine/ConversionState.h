// The window-level state record: owned by the window (or the command line) for its
// whole life and handed to the engine by reference.
#pragma once
#include <cstdint>
#include <string>

struct ConversionState {
    std::string strIsxFile;
    std::string strRomFile;
    std::string strLogFile;
    std::string strLog;  // lines joined by CR LF, never ending in CR LF
    // Unsigned addresses kept in signed fields, as the record defines them.
    int32_t lngDataLow = 0;
    int32_t lngDataHigh = 0;
    int32_t lngHeaderLow = 0;
    int32_t lngHeaderHigh = 0;
    std::string strSystemName;
    std::string strRomExtension;
    int32_t lngMinWidth = 0;
    int32_t lngMinHeight = 0;
    int32_t lngBorderWidth = 0;
    int32_t lngBorderHeight = 0;
    int16_t intLabelCount = 0;
    int16_t intTextCount = 0;
    int16_t intListCount = 0;
    int32_t lngEditorRight = 0;
    int32_t lngEditorBottom = 0;
    int32_t cursorX = 2;
    int32_t cursorY = 2;
};

// Fixed values of the target system.
inline constexpr const char* kSystemName = "Virtual Boy";
inline constexpr const char* kRomExtension = "VB";

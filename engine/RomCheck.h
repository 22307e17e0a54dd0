// A Virtual Boy ROM read back: its header fields and reset vector, and what is
// wrong or doubtful about them. haldrim-cli --check reports it for a file, and
// every conversion checks the image it made the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/RomLayout.h"

enum class FindingLevel { Error, Warning };

struct RomFinding {
    FindingLevel level;
    std::string text;
    bool stopsBoot = false;  // the ROM cannot start at all, whatever else is right
};

struct RomReport {
    uint64_t size = 0;
    bool headerRead = false;  // false when the size leaves no header to read
    std::string title;           // the 20 raw bytes
    std::string reserved;     // the 5 bytes between the title and the maker code
    std::string makerCode;    // 2 bytes
    std::string gameCode;     // 4 bytes
    uint8_t version = 0;
    std::string resetVector;  // the 16 bytes at 0xFFFFFFF0
    std::vector<RomFinding> findings;

    bool HasErrors() const;
    bool HasWarnings() const;
};

// Checks the image of size bytes, or the ROM that repeats it up to romSize bytes;
// header and vector are read at the top, where the addresses 0xFFFFFDE0 and
// 0xFFFFFFF0 fold. The texts of the findings are the report's lines, without a
// "warning:" or "error:" of their own.
RomReport CheckRomImage(const uint8_t* image, uint64_t size, uint64_t romSize = 0);

// How the title is padded: "spaces", "NUL bytes", "both" or "none".
std::string TitlePadding(const std::string& title);
// The title without its padding, as the terminal shows it (from Shift-JIS).
std::string ShownTitle(const std::string& title);
// A maker or game code as the terminal shows it: bytes outside printable ASCII as \xNN.
std::string ShownCode(const std::string& code);
// Bytes as two hex digits each, separated by blanks.
std::string HexBytes(const std::string& bytes);

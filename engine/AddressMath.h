// The ROM size rules, and the address and size texts.
#pragma once
#include <cstdint>
#include <string>

#include "engine/RomLayout.h"

// The ROM size in bytes from the window, the four bounds and the minimum.
// Throws ConversionError for an empty window, or when the data and the header
// area do not fit in the window.
int32_t CalculateRomSize(uint32_t windowFirst, uint32_t windowLast, uint32_t dataLow,
                         uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh,
                         uint32_t minimum);

// The size an ELF's linker laid out: the smallest power of two of at least 1 KiB
// that holds its segments inside the ROM window, from the window's start to the end
// of the last one (extent), and the header area. Segments that end exactly at the
// top of that size bring their own header; otherwise the header fields need the top
// kHeaderAreaSize bytes free, and the size doubles where they would overwrite code.
// With no segment inside the window, the bounds decide as for an ISX, from 1 KiB.
int32_t CalculateElfRomSize(uint32_t windowFirst, uint32_t windowLast, int64_t extent, uint32_t dataLow,
                            uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh);

// Upper-case hex digits, at least minDigits of them: the one hex formatter.
std::string HexText(uint64_t value, int minDigits);
// 8 upper-case hex digits.
std::string FormatAddress(uint32_t value);
// A size in MiB or KiB where it is a whole number of them, else in bytes:
// "512 KiB", or as options are typed, "512K".
enum class SizeUnits { Words, Letters };
std::string SizeText(uint64_t size, SizeUnits units = SizeUnits::Words);
// "512KB", "2MB", "1000 Bytes": the run's size text.
std::string FormatRomSize(int32_t bytes);

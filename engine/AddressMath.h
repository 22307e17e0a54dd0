// Unsigned address arithmetic on 32-bit words, and the ROM size rule.
#pragma once
#include <cstdint>
#include <string>

// Modes: 0 equal, 1 less, 2 greater, 3 differ, 4 less or equal, 5 greater or equal;
// any other mode reads as 0.
bool CompareUnsigned(uint32_t x, uint32_t y, uint8_t mode);

// The ROM size in bytes from the window, the four bounds and the minimum.
// Throws ConversionError for an empty window or a size past 31 bits.
int32_t CalculateRomSize(uint32_t windowFirst, uint32_t windowLast, uint32_t dataLow,
                         uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh,
                         uint32_t minimum);

// 8 upper-case hex digits.
std::string FormatAddress(uint32_t value);
// "512KB", "2MB", "1000 Bytes": the run's size text.
std::string FormatRomSize(int32_t bytes);

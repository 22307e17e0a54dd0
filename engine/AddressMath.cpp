#include "engine/AddressMath.h"

#include "engine/ConversionError.h"

bool CompareUnsigned(uint32_t x, uint32_t y, uint8_t mode) {
    switch (mode) {
        case 1: return x < y;
        case 2: return x > y;
        case 3: return x != y;
        case 4: return x <= y;
        case 5: return x >= y;
        default: return x == y;
    }
}

int32_t CalculateRomSize(uint32_t windowFirst, uint32_t windowLast, uint32_t dataLow,
                         uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh,
                         uint32_t minimum) {
    (void)headerHigh;  // the header area claims the top whatever its records end at
    const int64_t n = int64_t(windowLast) - int64_t(windowFirst) + 1;
    if (n <= 0) throw ConversionError("the ROM address window is empty");
    auto offset = [n](uint32_t v) { return int64_t(v & 0x7FFFFFFFu) % n; };

    // The code runs from the lowest data address to the highest data end. An end
    // that folds to offset 0 closes the window rather than opening it.
    int64_t dataTerm = 0;
    if (dataHigh != 0) {
        int64_t high = offset(dataHigh);
        if (high == 0 && dataHigh != dataLow) high = n;
        dataTerm = high - offset(dataLow);
    }
    // The header area maps to the top of the image, so it claims everything from its
    // lowest address to the end, whatever its records' ends are.
    int64_t headerTerm = 0;
    if (headerLow != 0xFFFFFFFFu) headerTerm = n - offset(headerLow);

    const int64_t span = dataTerm + headerTerm;
    const int64_t m = int64_t(minimum & 0x7FFFFFFFu);
    int64_t size = m;
    if (span >= m) {
        size = 1;
        while (size < span) size *= 2;
    }
    // Every address lands at its offset modulo the size, so code that does not start
    // at the window's start must still end below the header area (and inside the
    // image) at that size; otherwise the two fold onto each other. Doubling ends by
    // twice the window at the latest.
    if (dataTerm > 0 && size > 0) {
        const int64_t codeStart = offset(dataLow);
        while (codeStart % size + dataTerm > size - headerTerm && size <= INT32_MAX) size *= 2;
    }
    if (size > INT32_MAX) throw ConversionError("the ROM would be larger than 2 GiB");
    return int32_t(size);
}

std::string FormatAddress(uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[std::size_t(i)] = digits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

std::string FormatRomSize(int32_t bytes) {
    static const char* const units[] = {" Bytes", "KB", "MB", "GB", "TB"};
    int64_t shown = bytes;
    int unit = 0;
    // Greater than 1024, not at least: 1 MiB reads 1024KB.
    while (shown > 1024 && unit < 4) {
        ++unit;
        shown /= 1024;
    }
    return std::to_string(shown) + units[unit];
}

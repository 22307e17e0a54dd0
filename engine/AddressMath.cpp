#include "engine/AddressMath.h"

#include "engine/ConversionError.h"

namespace {

// Where an address lands in a window of n bytes, from the window's start.
int64_t WindowOffset(uint32_t address, int64_t n) { return int64_t(address & 0x7FFFFFFFu) % n; }

// The code's extent: from the lowest data address to the highest data end. An end
// that folds to offset 0 closes the window rather than opening it.
int64_t DataTerm(uint32_t dataLow, uint32_t dataHigh, int64_t n) {
    if (dataHigh == 0) return 0;
    int64_t high = WindowOffset(dataHigh, n);
    if (high == 0 && dataHigh != dataLow) high = n;
    return high - WindowOffset(dataLow, n);
}

// The window's size, from its first to its last address.
int64_t WindowSize(uint32_t windowFirst, uint32_t windowLast) {
    const int64_t n = int64_t(windowLast) - int64_t(windowFirst) + 1;
    if (n <= 0) throw ConversionError("the ROM address window is empty");
    return n;
}

// A bigger image would not be a ROM: the hardware has no address for its upper half.
int32_t CheckFits(int64_t size, int64_t n) {
    if (size > n)
        throw ConversionError("the data and the header do not fit in the " + SizeText(uint64_t(n)) +
                              " ROM window: they would need a ROM of " + SizeText(uint64_t(size)));
    return int32_t(size);
}

}  // namespace

int32_t CalculateRomSize(uint32_t windowFirst, uint32_t windowLast, uint32_t dataLow,
                         uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh,
                         uint32_t minimum) {
    (void)headerHigh;  // the header area claims the top whatever its records end at
    const int64_t n = WindowSize(windowFirst, windowLast);

    const int64_t dataTerm = DataTerm(dataLow, dataHigh, n);
    // The header area maps to the top of the image, so it claims everything from its
    // lowest address to the end, whatever its records' ends are.
    int64_t headerTerm = 0;
    if (headerLow != kNoLowBound) headerTerm = n - WindowOffset(headerLow, n);

    const int64_t span = dataTerm + headerTerm;
    const int64_t m = int64_t(minimum & 0x7FFFFFFFu);
    int64_t size = m;
    if (span >= m) {
        size = 1;
        while (size < span) size *= 2;
    }
    // Every address lands at its offset modulo the size, so code that does not start
    // at the window's start must still end below the header area (and inside the
    // image) at that size; otherwise the two fold onto each other.
    if (dataTerm > 0 && size > 0) {
        const int64_t codeStart = WindowOffset(dataLow, n);
        while (codeStart % size + dataTerm > size - headerTerm && size <= n) size *= 2;
    }
    return CheckFits(size, n);
}

int32_t CalculateElfRomSize(uint32_t windowFirst, uint32_t windowLast, int64_t extent, uint32_t dataLow,
                            uint32_t dataHigh, uint32_t headerLow, uint32_t headerHigh) {
    if (extent <= 0)
        return CalculateRomSize(windowFirst, windowLast, dataLow, dataHigh, headerLow, headerHigh,
                                kSmallestElfRomSize);
    const int64_t n = WindowSize(windowFirst, windowLast);
    const int64_t headerTerm = headerLow != kNoLowBound ? n - WindowOffset(headerLow, n) : 0;
    int64_t size = kSmallestElfRomSize;
    while (size < extent + headerTerm) size *= 2;
    // A linker script puts the header and the vectors at the very top of the ROM it
    // targets, so segments that end there bring their own. Otherwise the header
    // fields take the top, and must not land on code.
    if (headerTerm == 0 && extent != size && extent > size - int64_t(kHeaderAreaSize)) size *= 2;
    return CheckFits(size, n);
}

std::string HexText(uint64_t value, int minDigits) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < std::size_t(minDigits)) text.insert(0, std::size_t(minDigits) - text.size(), '0');
    return text;
}

std::string FormatAddress(uint32_t value) { return HexText(value, 8); }

std::string SizeText(uint64_t size, SizeUnits units) {
    const bool words = units == SizeUnits::Words;
    if (size >= 0x100000 && size % 0x100000 == 0) return std::to_string(size / 0x100000) + (words ? " MiB" : "M");
    if (size >= 0x400 && size % 0x400 == 0) return std::to_string(size / 0x400) + (words ? " KiB" : "K");
    return std::to_string(size) + (words ? " bytes" : "");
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

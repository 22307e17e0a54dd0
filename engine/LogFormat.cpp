#include "engine/LogFormat.h"

#include <cstring>


namespace logtext {

void WriteDataLineHead(uint32_t address, uint32_t length, char* out) {
    static const char text[] = "BIN: ADDR:00000000 BYTS:00000000";
    static_assert(sizeof text - 1 == kDataLineHeadSize, "the line's length");
    std::memcpy(out, text, kDataLineHeadSize);
    const uint8_t words[8] = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                              uint8_t(length >> 24),  uint8_t(length >> 16),  uint8_t(length >> 8),  uint8_t(length)};
    EncodeHexDigits(words, 4, out + 10);
    EncodeHexDigits(words + 4, 4, out + 24);
}

std::string DataLineHead(uint32_t address, uint32_t length) {
    char line[kDataLineHeadSize];
    WriteDataLineHead(address, length, line);
    return std::string(line, kDataLineHeadSize);
}

std::string UnknownTypeLine(uint8_t type) {
    char digits[2];
    EncodeHexDigits(&type, 1, digits);
    return std::string("ERR: Unknown Partition Information (") + digits[0] + digits[1] +
           "). ISX file scan terminated.";
}

}  // namespace logtext

// Each byte's two digits are worked out side by side in 16 bits with no table and
// no branch, a loop compilers vectorize.
void EncodeHexDigits(const uint8_t* bytes, std::size_t size, char* out) {
    for (std::size_t i = 0; i < size; ++i) {
        const uint16_t nibbles = uint16_t((bytes[i] >> 4) | ((bytes[i] & 0x0F) << 8));
        // 1 in each half whose nibble is 10 or more: letters start 7 places after '9'.
        const uint16_t letters = uint16_t(((nibbles + 0x0606) >> 4) & 0x0101);
        const uint16_t digits = uint16_t(nibbles + 0x3030 + letters * 7);
        out[2 * i] = char(digits & 0xFF);
        out[2 * i + 1] = char(digits >> 8);
    }
}

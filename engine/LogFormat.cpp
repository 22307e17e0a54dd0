#include "engine/LogFormat.h"

#include "engine/AddressMath.h"

namespace logtext {

std::string DataLineHead(uint32_t address, uint32_t length) {
    std::string line = kData;
    line += " ADDR:";
    line += FormatAddress(address);
    line += " BYTS:";
    line += FormatAddress(length);
    return line;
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

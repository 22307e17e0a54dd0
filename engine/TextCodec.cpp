#include "engine/TextCodec.h"

#include <cstdint>

namespace {

// The code point of the UTF-8 character at text[at], and its length in bytes;
// a malformed one gives the lone byte and no code point.
uint32_t CodePointAt(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return uint32_t(static_cast<unsigned char>(text[i])); };
    const uint32_t lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = text.size() - at;
    uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFFFFFF;
        }
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    return point;
}

}  // namespace

std::string FirstVendorOnlyCharacter(const std::string& utf8) {
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
        const uint32_t point = CodePointAt(utf8, at, length);
        if ((point >= 0x80 && point <= 0x9F) || (point >= 0xE000 && point <= 0xF8FF)) return utf8.substr(at, length);
    }
    return "";
}

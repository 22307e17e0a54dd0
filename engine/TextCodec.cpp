/*
 * Decodes UTF-8 character by character for the header checks. CodePointAt reads one character from
 * its lead byte, so FirstVendorOnlyCharacter and FirstControlCharacter can walk a string and
 * return the first character in a code-point range. IsValidUtf8 decodes on its own and more
 * strictly, refusing overlong forms, surrogates and points past U+10FFFF.
 */
#include "engine/TextCodec.h"

#include <cstdint>

namespace {

// The code point of the UTF-8 character at text[at], and its length in bytes;
// a malformed one gives the lone byte and no code point.
uint32_t CodePointAt(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return uint32_t(static_cast<unsigned char>(text[i])); };
    const uint32_t lead = byte(at);
    // Length comes from the lead byte: F0 and up gives four, E0 three, C0 two; a stray
    // continuation byte stands alone.
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text keeps only the bytes that are there.
    if (at + length > text.size()) length = text.size() - at;
    // The mask keeps the lead's payload bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
    uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            // 0xFFFFFFFF lies in neither caller's ranges, so both searches step past a malformed
            // byte.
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
        // A lone byte from 0x80 to 0x9F decodes as itself, so it is reported here too.
        if ((point >= 0x80 && point <= 0x9F) || (point >= 0xE000 && point <= 0xF8FF)) return utf8.substr(at, length);
    }
    return "";
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // more counts continuation bytes; 4 marks a lead that starts no character: a continuation
        // byte, C0, C1, or F5 and up.
        const std::size_t more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                 : lead >= 0xF0 && lead <= 0xF4                  ? 3
                                                                                 : 4;
        if (more == 4 || at + more >= text.size()) return false;
        uint32_t point = more == 0 ? lead : lead & (0x3Fu >> more);
        for (std::size_t i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Each character in its shortest form, no surrogate, nothing past U+10FFFF.
        const uint32_t lowest[] = {0, 0x80, 0x800, 0x10000};
        // The shortest-form test catches overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (point < lowest[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        at += more + 1;
    }
    return true;
}

std::string FirstControlCharacter(const std::string& utf8) {
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
        const uint32_t point = CodePointAt(utf8, at, length);
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return utf8.substr(at, length);
    }
    return "";
}

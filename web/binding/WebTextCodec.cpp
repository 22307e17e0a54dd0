// The text codec of the engine in the browser. Its title checks read Shift-JIS with
// the browser's own decoder, the one the page builds its encoder from; a converter
// of its own would add some 200 KB of tables to the page. The page hands titles
// over already in Shift-JIS, so only ASCII is encoded here.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/TextCodec.h"

// clang-format off
// The text as UTF-8 in memory the caller frees, or null when the bytes are not Shift-JIS.
EM_JS(char*, DecodeShiftJisInBrowser, (const char* data, std::size_t size), {
    let text;
    try {
        text = new TextDecoder("shift_jis", {fatal: true}).decode(HEAPU8.slice(data, data + size));
    } catch (e) {
        return 0;
    }
    const length = lengthBytesUTF8(text) + 1;
    const out = _malloc(length);
    stringToUTF8(text, out, length);
    return out;
});
// clang-format on

bool EncodeShiftJis(const std::string& utf8, std::string& sjis, std::string& bad) {
    sjis.clear();
    bad.clear();
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            bad = FirstVendorOnlyCharacter(utf8);
            if (bad.empty()) bad = std::string(1, c);
            return false;
        }
        sjis += c;
    }
    return true;
}

bool DecodeShiftJis(const std::string& sjis, std::string& text) {
    char* decoded = DecodeShiftJisInBrowser(sjis.data(), sjis.size());
    if (decoded == nullptr) return false;
    text = decoded;
    std::free(decoded);
    return true;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string NativePath(const std::string& argument) { return argument; }

#include "engine/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Converts all of in, or stops at the first character the target cannot hold or
// the source does not form; at is where it stopped.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out, std::size_t& at) {
    out.clear();
    at = 0;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> buffer(4 * in.size() + 16);
    char* source = const_cast<char*>(in.data());
    std::size_t sourceLeft = in.size();
    char* target = buffer.data();
    std::size_t targetLeft = buffer.size();
    const std::size_t done = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    // A source cut inside a character ends without error here: flush says so.
    const bool whole = done != std::size_t(-1) && sourceLeft == 0 &&
                       iconv(cd, nullptr, nullptr, &target, &targetLeft) != std::size_t(-1);
    iconv_close(cd);
    out.assign(buffer.data(), std::size_t(target - buffer.data()));
    at = in.size() - sourceLeft;
    return whole;
}

// The UTF-8 character that starts at in[at].
std::string CharacterAt(const std::string& in, std::size_t at) {
    std::size_t end = at + 1;
    while (end < in.size() && (static_cast<unsigned char>(in[end]) & 0xC0) == 0x80) ++end;
    return in.substr(at, end - at);
}

}  // namespace

bool EncodeShiftJis(const std::string& utf8, std::string& sjis, std::string& bad) {
    bad = FirstVendorOnlyCharacter(utf8);
    if (!bad.empty()) return false;
    std::size_t at = 0;
    std::string back;
    std::size_t backAt = 0;
    if (Convert("CP932", "UTF-8", utf8, sjis, at) && Convert("UTF-8", "CP932", sjis, back, backAt) && back == utf8)
        return true;
    // Character by character: the first that has no form, or only a one-way one.
    sjis.clear();
    for (std::size_t from = 0; from < utf8.size();) {
        const std::string one = CharacterAt(utf8, from);
        std::string bytes;
        if (!Convert("CP932", "UTF-8", one, bytes, at) || !Convert("UTF-8", "CP932", bytes, back, backAt) ||
            back != one) {
            bad = one;
            return false;
        }
        sjis += bytes;
        from += one.size();
    }
    return true;
}

// The command line's text is UTF-8 both ways, whatever the locale: -t reads it and
// --check writes it, so a title typed is a title shown.
bool DecodeShiftJis(const std::string& sjis, std::string& text) {
    std::size_t at = 0;
    return Convert("UTF-8", "CP932", sjis, text, at);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string NativePath(const std::string& argument) { return argument; }

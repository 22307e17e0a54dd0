#include "ui/AppInfo.h"

#include <cstdint>

namespace {

uint32_t Word16(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Word32(const unsigned char* p) { return Word16(p) | (Word16(p + 2) << 16); }

}  // namespace

std::string ProgramFolderOf(const std::string& programPath) {
    const std::size_t slash = programPath.find_last_of("\\/");
    if (slash == std::string::npos) return std::string();
    // A drive's root keeps its separator: "C:" alone would mean that drive's current folder.
    if (slash == 2 && programPath[1] == ':') return programPath.substr(0, 3);
    return programPath.substr(0, slash);
}

bool ReadFixedVersion(const unsigned char* data, std::size_t size, ProgramVersion& version) {
    // wLength, wValueLength, wType, then the key in UTF-16 with its NUL.
    static const char kKey[] = "VS_VERSION_INFO";
    const std::size_t keyAt = 6;
    const std::size_t keyBytes = sizeof kKey * 2;
    if (size < keyAt + keyBytes) return false;
    for (std::size_t i = 0; i < sizeof kKey; ++i)
        if (Word16(data + keyAt + 2 * i) != uint32_t(static_cast<unsigned char>(kKey[i]))) return false;
    // The value (VS_FIXEDFILEINFO, 52 bytes) starts on the next 32-bit boundary.
    const std::size_t valueAt = (keyAt + keyBytes + 3) & ~std::size_t(3);
    if (Word16(data + 2) < 52 || size < valueAt + 52) return false;
    const unsigned char* fixed = data + valueAt;
    if (Word32(fixed) != 0xFEEF04BDu) return false;
    const uint32_t high = Word32(fixed + 8);
    const uint32_t low = Word32(fixed + 12);
    version.major = int(high >> 16);
    version.minor = int(high & 0xFFFF);
    version.revision = int(low >> 16);
    return true;
}

// isxgen: writes the ISX files this project uses, from nothing but this code.
//   isxgen example FILE   a small program: code records from 0x07000000 and a header record
//   isxgen large FILE     16 MiB of code in 64 KiB records and a header record (benchmark)
#include <cstdio>
#include <cstring>
#include <string>

#include "../tools/IsxBuilder.h"

namespace {

// Deterministic filler that looks like code rather than a constant.
std::vector<uint8_t> Pattern(std::size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = uint8_t(x);
    }
    return bytes;
}

IsxBuilder Example() {
    IsxBuilder isx;
    isx.FileHeader("ISX example written by isxgen.");
    isx.Data(0x07000000, Pattern(0x100, 1));
    isx.Data(0x07000100, Pattern(0x80, 2));
    isx.Data(0x07001000, Pattern(0x40, 3));
    isx.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM EXAMPLE", "HD", "HEXA", 1));
    isx.Byte(0x13);  // range section: the scan ends here
    return isx;
}

IsxBuilder Large() {
    IsxBuilder isx;
    isx.FileHeader("ISX benchmark input, isxgen.");
    const uint32_t total = 0x01000000 - 0x220;  // the header area stays free
    for (uint32_t at = 0; at < total; at += 0x10000) {
        uint32_t size = total - at < 0x10000 ? total - at : 0x10000;
        isx.Data(0x07000000 + at, Pattern(size, at));
    }
    isx.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM BENCHMARK", "HD", "HBEN", 0));
    return isx;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "example") != 0 && std::strcmp(argv[1], "large") != 0)) {
        std::fprintf(stderr, "usage: isxgen example|large FILE\n");
        return 2;
    }
    IsxBuilder isx = std::strcmp(argv[1], "example") == 0 ? Example() : Large();
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 2;
    }
    const std::vector<uint8_t>& bytes = isx.Bytes();
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(argv[2]);
        return 2;
    }
    return 0;
}

// isxgen: writes the ISX files this project uses, from nothing but this code.
//   isxgen example FILE   a small program: code records from 0x07000000, no header record
//   isxgen example-header FILE  the same program carrying its own ROM header (records win
//                         over the header options)
//   isxgen large FILE     16 MiB of code in 64 KiB records and a header record (benchmark)
//   isxgen corpus DIR     small files of every record kind and every way to break one (fuzz seeds)
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "tools/IsxCorpus.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::perror(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "corpus") {
        for (const isxcorpus::Seed& seed : isxcorpus::Corpus())
            if (!WriteFile(std::string(argv[2]) + "/" + seed.first + ".isx", seed.second)) return 2;
        return 0;
    }
    if (mode != "example" && mode != "example-header" && mode != "large") {
        (void)std::fprintf(stderr, "usage: isxgen example|example-header|large FILE\n       isxgen corpus DIR\n");
        return 2;
    }
    IsxBuilder isx = mode == "large" ? isxcorpus::Large() : isxcorpus::Example(mode == "example-header");
    return WriteFile(argv[2], isx.Bytes()) ? 0 : 2;
}

// isxgen: writes the ISX files this project uses, from nothing but this code.
//   isxgen example FILE   a small program: code records from 0x07000000, no header record
//   isxgen example-header FILE  the same program carrying its own ROM header (records win
//                         over the header options)
//   isxgen large FILE     16 MiB of code in 64 KiB records and a header record (benchmark)
//   isxgen corpus DIR     small files of every record kind and every way to break one (fuzz seeds)
//   isxgen stack N FILE   N records of a whole 16 MiB image each, all at 0x07000000 (later ones
//                         win), and a header record: N * 16 MiB of input for one 16 MiB ROM
//   isxgen tiny N FILE    N one-byte records from 0x07000000 on, going round the first 2,000,000
//                         addresses (a byte that comes again has its old value), and a header
//                         record: what a linker writing a record per object gives, many times over
//   isxgen words N FILE   N four-byte records one after the other from 0x07000000: the window's
//                         long run (bench/window.sh)
//   isxgen elf FILE       an ELF32 V810 program as its linker leaves it: code at 0x07000000,
//                         data stored after it but run at 0x05000000, bss, and the ROM header
//                         and vectors as a segment at the top of a 512 KiB ROM
//   isxgen elf-bad DIR    every bad form of that ELF (NAME.elf), and two with nothing to load
//   isxgen elf-layouts DIR  one ELF (NAME.elf) for each layout of the public Virtual Boy
//                         linker scripts, each a program that boots
// Every ELF the tests use comes from here; no ELF from elsewhere is in the repository.
#include <cstdio>
#include <cstdlib>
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

// Written record by record: the file may be far larger than anyone wants in memory.
bool WriteStack(const std::string& path, unsigned count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = true;
    const uint32_t size = 0x01000000 - 0x220;  // the header area stays free
    for (unsigned i = 0; i < count && ok; ++i) {
        IsxBuilder head;
        head.Byte(0x11).Word(0x07000000).Word(size);
        const std::vector<uint8_t> data = isxcorpus::Pattern(size, i + 1);
        ok = std::fwrite(head.Bytes().data(), 1, head.Bytes().size(), f) == head.Bytes().size() &&
             std::fwrite(data.data(), 1, data.size(), f) == data.size();
    }
    IsxBuilder tail;
    tail.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM STACK", "HD", "HSTK", 0)).Byte(0x13);
    ok = ok && std::fwrite(tail.Bytes().data(), 1, tail.Bytes().size(), f) == tail.Bytes().size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::perror(path.c_str());
    return ok;
}

// One record of 9 bytes and its byte at a time: 20,000,000 records make 200 MB.
bool WriteTiny(const std::string& path, unsigned long count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    constexpr uint32_t kRound = 2000000;
    bool ok = true;
    std::vector<uint8_t> block;
    for (unsigned long i = 0; i < count && ok; ++i) {
        const uint32_t at = uint32_t(i % kRound);
        IsxBuilder record;
        record.Byte(0x11).Word(0x07000000 + at).Word(1).Byte(uint8_t(at * 7 + (at >> 8)));
        block.insert(block.end(), record.Bytes().begin(), record.Bytes().end());
        if (block.size() >= (1u << 20) || i + 1 == count) {
            ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
            block.clear();
        }
    }
    IsxBuilder tail;
    tail.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM TINY", "HD", "HTNY", 0)).Byte(0x13);
    ok = ok && std::fwrite(tail.Bytes().data(), 1, tail.Bytes().size(), f) == tail.Bytes().size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::perror(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "stack") {
        const long count = std::strtol(argv[2], nullptr, 10);
        if (count < 1 || count > 127) {
            (void)std::fprintf(stderr, "isxgen stack: N is 1 to 127\n");
            return 2;
        }
        return WriteStack(argv[3], unsigned(count)) ? 0 : 2;
    }
    if (argc == 4 && std::string(argv[1]) == "tiny") {
        const long count = std::strtol(argv[2], nullptr, 10);
        if (count < 1 || count > 100000000) {
            (void)std::fprintf(stderr, "isxgen tiny: N is 1 to 100000000\n");
            return 2;
        }
        return WriteTiny(argv[3], static_cast<unsigned long>(count)) ? 0 : 2;
    }
    if (argc == 4 && std::string(argv[1]) == "words") {
        const long count = std::strtol(argv[2], nullptr, 10);
        if (count < 1 || count > 4000000) {
            (void)std::fprintf(stderr, "isxgen words: N is 1 to 4000000\n");
            return 2;
        }
        return WriteFile(argv[3], isxcorpus::FourByteRecords(uint32_t(count)).Bytes()) ? 0 : 2;
    }
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "corpus") {
        for (const isxcorpus::Seed& seed : isxcorpus::Corpus())
            if (!WriteFile(std::string(argv[2]) + "/" + seed.first + isxcorpus::Extension(seed.second), seed.second))
                return 2;
        return 0;
    }
    if (mode == "elf") return WriteFile(argv[2], isxcorpus::ElfProgram().Bytes()) ? 0 : 2;
    if (mode == "elf-layouts") {
        for (const isxcorpus::ElfLayout& layout : isxcorpus::ElfLayouts())
            if (!WriteFile(std::string(argv[2]) + "/" + layout.name + ".elf", layout.elf.Bytes())) return 2;
        return 0;
    }
    if (mode == "elf-bad") {
        for (const isxcorpus::Seed& form : isxcorpus::ElfBadForms())
            if (!WriteFile(std::string(argv[2]) + "/" + form.first + ".elf", form.second)) return 2;
        return 0;
    }
    if (mode != "example" && mode != "example-header" && mode != "large") {
        (void)std::fprintf(stderr, "usage: isxgen example|example-header|large|elf FILE\n"
                                   "       isxgen corpus|elf-bad|elf-layouts DIR\n"
                                   "       isxgen stack N FILE\n"
                                   "       isxgen tiny|words N FILE\n");
        return 2;
    }
    IsxBuilder isx = mode == "large" ? isxcorpus::Large() : isxcorpus::Example(mode == "example-header");
    return WriteFile(argv[2], isx.Bytes()) ? 0 : 2;
}

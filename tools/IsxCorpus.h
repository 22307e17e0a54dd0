// The input files of the project's own making, as bytes: the ISX examples, the
// benchmark input, the ELF program and its bad forms, and the seeds of the fuzzer
// (every record kind and every way to break one). isxgen writes them out; tests
// read them directly.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/ElfBuilder.h"
#include "tools/IsxBuilder.h"

namespace isxcorpus {

// Deterministic filler that looks like code rather than a constant.
inline std::vector<uint8_t> Pattern(std::size_t size, uint32_t seed) {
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

inline std::string FormatHex(uint32_t value) {
    char text[9];
    (void)std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// The bytes of the i-th of FourByteRecords.
inline std::vector<uint8_t> FourBytes(uint32_t i) { return {uint8_t(i), uint8_t(i >> 8), 0x5A, 0xA5}; }

// count records of four bytes, one after the other from 0x07000000: a display of
// many short lines for the window.
inline IsxBuilder FourByteRecords(uint32_t count) {
    IsxBuilder isx;
    isx.FileHeader("long run");
    for (uint32_t i = 0; i < count; ++i) isx.Data(0x07000000 + 4 * i, FourBytes(i));
    isx.Byte(0x14);
    return isx;
}

inline IsxBuilder Large() {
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


// The interrupt vectors at the top of the ROM, 16 bytes each: every one returns at
// once (reti) but the last, the reset vector, which jumps to the code at 0x07000000
// (movhi 0x0700, r0, r1; movea 0, r1, r1; jmp [r1]).
inline std::vector<uint8_t> Vectors() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 31; ++i) {
        const std::vector<uint8_t> reti = {0x00, 0x64};
        bytes.insert(bytes.end(), reti.begin(), reti.end());
        bytes.resize(bytes.size() + 14, 0);
    }
    const std::vector<uint8_t> reset = {0x20, 0xBC, 0x00, 0x07, 0x21, 0xA0, 0x00, 0x00, 0x01, 0x18};
    bytes.insert(bytes.end(), reset.begin(), reset.end());
    bytes.resize(0x200, 0);
    return bytes;
}

// A V810 program as its linker leaves it for a 512 KiB ROM: code at 0x07000000,
// initialised data stored right after the code but run at 0x05000000 (work RAM),
// bss with no file bytes, and the ROM header and vectors as a segment at the top of
// the ROM (0x0707FDE0 to 0x07080000). codeSize sets how much code.
inline elf::ElfBuilder ElfProgram(uint32_t codeSize = 0x1000, uint32_t dataSize = 0x100) {
    std::vector<uint8_t> top = RomHeaderBytes("HALDRIM ELF", "HD", "HELF", 2);
    const std::vector<uint8_t> vectors = Vectors();
    top.insert(top.end(), vectors.begin(), vectors.end());
    elf::ElfBuilder program;
    program.Load(0x07000000, 0x07000000, Pattern(codeSize, 11), ".text")
        .Load(0x07000000 + codeSize, 0x05000000, Pattern(dataSize, 12), ".data", 6)
        .Bss(0x07000000 + codeSize + dataSize, 0x05000000 + dataSize, 0x400, ".bss")
        .Load(0x0707FDE0, 0x0707FDE0, top, ".vbvectors");
    return program;
}

// Code that the CPU can run: a branch to itself (br 0) at its start, so a ROM whose
// reset vector reaches it stays in the ROM window for good; filler after it.
inline std::vector<uint8_t> LoopingCode(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> code = Pattern(size, seed);
    code[0] = 0x00;
    code[1] = 0x8A;
    return code;
}

// The ROM header and the vectors: the 0x220 bytes every linker script puts at the top.
inline std::vector<uint8_t> HeaderAndVectors(const std::string& title) {
    std::vector<uint8_t> top = RomHeaderBytes(title, "HD", "HLAY", 0);
    const std::vector<uint8_t> vectors = Vectors();
    top.insert(top.end(), vectors.begin(), vectors.end());
    return top;
}

// The header options set the example's header; the second example brings its own.
// Both boot: the vectors sit in the header area, and the reset vector reaches code
// at 0x07000000 that loops for good.
inline IsxBuilder Example(bool withHeader) {
    IsxBuilder isx;
    isx.FileHeader("ISX example written by isxgen.");
    isx.Data(0x07000000, LoopingCode(0x100, 1));
    isx.Data(0x07000100, Pattern(0x80, 2));
    isx.Data(0x07001000, Pattern(0x40, 3));
    if (withHeader) isx.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM EXAMPLE", "HD", "HEXA", 1));
    isx.Data(0xFFFFFE00, Vectors());
    isx.Byte(0x13);  // range section: the scan ends here
    return isx;
}

// An ELF with the program headers that one family of public Virtual Boy linker
// scripts gives, and the ROM size that script targets for it.
struct ElfLayout {
    std::string name;
    std::string source;  // which scripts lay it out so
    uint32_t romSize;
    elf::ElfBuilder elf;
};

inline std::vector<ElfLayout> ElfLayouts() {
    std::vector<ElfLayout> layouts;
    const std::vector<uint8_t> top = HeaderAndVectors("HALDRIM LAYOUT");
    const std::vector<uint8_t> info(top.begin(), top.begin() + 0x20);
    const std::vector<uint8_t> vectors(top.begin() + 0x20, top.end());
    {
        // Code and read-only data from 0x07000000, initialised data stored after them
        // (run in work RAM, sharing its segment with bss), and the vectors' section run
        // and stored at the top of the smallest power of two that holds it all.
        elf::ElfBuilder e;
        e.Load(0x07000000, 0x07000000, LoopingCode(0x30000, 21), ".text")
            .Load(0x07030000, 0x05000000, Pattern(0x800, 22), ".data", 6, 0x1800)
            .Load(0x0703FDE0, 0x0703FDE0, top, ".vbvectors");
        layouts.push_back({"vectors-at-the-top", "gccvb's vb.ld; VUEngine's vb.ld, vb_sram.ld and extra/vb.ld", 0x40000, e});
    }
    {
        // The vectors run at 0x07FFFDE0 but are stored at the top of the ROM the code
        // needs: p_vaddr 0x07FFFDE0, p_paddr 0x07001DE0.
        elf::ElfBuilder e;
        e.Load(0x07000000, 0x07000000, LoopingCode(0x1800, 23), ".text")
            .Load(0x07001800, 0x05000000, Pattern(0x200, 24), ".data", 6, 0x600)
            .Load(0x07001DE0, 0x07FFFDE0, top, ".vbvectors");
        layouts.push_back({"vectors-stored-at-the-top", "the V810 LLVM sample project's vb.ld and its copies", 0x2000, e});
    }
    {
        // ROM information and vectors as two sections at the top; data for DRAM and
        // SRAM stored after the work-RAM data.
        elf::ElfBuilder e;
        e.Load(0x07000000, 0x07000000, LoopingCode(0xC0000, 25), ".text")
            .Load(0x070C0000, 0x05000000, Pattern(0x1000, 26), ".data", 6, 0x3000)
            .Load(0x070C1000, 0x0003A000, Pattern(0x400, 27), ".dram_data", 6)
            .Load(0x070C1400, 0x06000000, Pattern(0x100, 28), ".sram_data", 6)
            .Load(0x070FFDE0, 0x070FFDE0, info, ".rominfo", 4)
            .Load(0x070FFE00, 0x070FFE00, vectors, ".vbvectors");
        layouts.push_back({"rominfo-and-vectors", "VUEngine core's linker/vb.ld", 0x100000, e});
    }
    {
        // Header and handlers run at 0x07FFFDE0 and 0x07FFFE00, stored at the top of
        // the ROM the sections need.
        elf::ElfBuilder e;
        e.Load(0x07000000, 0x07000000, LoopingCode(0x180000, 29), ".text")
            .Load(0x07180000, 0x05000000, Pattern(0x2000, 30), ".data", 6, 0x2400)
            .Load(0x071FFDE0, 0x07FFFDE0, info, ".rom_header", 4)
            .Load(0x071FFE00, 0x07FFFE00, vectors, ".handlers");
        layouts.push_back({"header-and-handlers-stored-at-the-top", "rust-vb-platform's link.x", 0x200000, e});
    }
    return layouts;
}

using Seed = std::pair<std::string, std::vector<uint8_t>>;

// Every way an ELF is refused, each made from the program by changing what its name
// says; and the two that hold no loadable bytes.
inline std::vector<Seed> ElfBadForms() {
    using elf::Put16;
    using elf::Put32;
    const std::vector<uint8_t> good = ElfProgram(0x40, 0x10).Bytes();
    const std::size_t firstPh = elf::kHeaderSize;
    std::vector<Seed> forms;
    auto changed = [&](const std::string& name, std::size_t at, uint32_t value, int width) {
        std::vector<uint8_t> bytes = good;
        if (width == 1) bytes.at(at) = uint8_t(value);
        else if (width == 2) Put16(bytes, at, uint16_t(value));
        else Put32(bytes, at, value);
        forms.emplace_back(name, bytes);
    };
    forms.emplace_back("elf64", elf::Elf64Header());
    forms.emplace_back("big-endian", ElfProgram(0x40, 0x10).BigEndian().Bytes());
    forms.emplace_back("machine-62", ElfProgram(0x40, 0x10).Machine(62).Bytes());
    changed("class-0", elf::kClassAt, 0, 1);
    changed("data-encoding-3", elf::kDataAt, 3, 1);
    forms.emplace_back("too-short", std::vector<uint8_t>(good.begin(), good.begin() + 51));
    changed("table-past-end", elf::kPhoffAt, uint32_t(good.size() - 100), 4);
    changed("table-offset-huge", elf::kPhoffAt, 0xFFFFFFF0u, 4);
    changed("too-many-headers", elf::kPhnumAt, 1000, 2);
    changed("phnum-xnum", elf::kPhnumAt, 0xFFFF, 2);
    changed("phentsize-16", elf::kPhentsizeAt, 16, 2);
    changed("segment-past-end", firstPh + elf::kOffsetAt, uint32_t(good.size() - 8), 4);
    changed("segment-offset-huge", firstPh + elf::kOffsetAt, 0xFFFFFFF0u, 4);
    changed("segment-too-long", firstPh + elf::kFileszAt, 0x01000001, 4);
    changed("segment-past-7fffffff", firstPh + elf::kPaddrAt, 0x7FFFFFF0, 4);
    // Not refused: converted like an empty ISX, the scan not ending well.
    std::vector<uint8_t> bare(good.begin(), good.begin() + elf::kHeaderSize);
    Put16(bare, elf::kPhnumAt, 0);
    forms.emplace_back("header-only", bare);
    forms.emplace_back("bss-only", elf::ElfBuilder()
                                       .Bss(0x07000000, 0x05000000, 0x100, ".bss")
                                       .Other(elf::kNote, 0, {1, 2, 3, 4})
                                       .Bytes());
    return forms;
}

// Seeds for the fuzzer: each names what it exercises. Kept small so that the
// fuzzer runs fast; sizes that matter are reached through addresses, not bulk.
// The name ending isxgen gives a seed: by its content, as the reader is chosen.
inline std::string Extension(const std::vector<uint8_t>& bytes) {
    const bool elf = bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
    return elf ? ".elf" : ".isx";
}

// ELF seeds: the program and its bad forms, every cut of its headers, and segments
// that fold, overlap, sit in the header area or are of another type.
inline void AddElfSeeds(std::vector<Seed>& seeds) {
    const std::vector<uint8_t> small = ElfProgram(0x40, 0x10).Bytes();
    seeds.emplace_back("elf-program", small);
    for (const Seed& form : ElfBadForms()) seeds.emplace_back("elf-" + form.first, form.second);
    const std::size_t headers = elf::kHeaderSize + 4 * elf::kProgramHeaderSize;
    for (std::size_t keep = 4; keep < small.size(); keep += keep <= headers ? 1 : 64)
        seeds.emplace_back("elf-cut-" + std::to_string(keep), std::vector<uint8_t>(small.begin(), small.begin() + long(keep)));
    seeds.emplace_back("elf-v800", ElfProgram(0x40, 0x10).Machine(elf::kMachineV800).Bytes());
    // The linker-script layouts small enough for a seed: their size rule, not the ISX's.
    for (const ElfLayout& layout : ElfLayouts())
        if (layout.romSize <= 0x2000) seeds.emplace_back("elf-layout-" + layout.name, layout.elf.Bytes());
    seeds.emplace_back("elf-spaced-headers", ElfProgram(0x40, 0x10).ProgramHeaderSize(45).Bytes());
    const std::vector<uint8_t> header = RomHeaderBytes("ELF SEED", "FZ", "FELF", 4);
    seeds.emplace_back("elf-odd-segments", elf::ElfBuilder()
                                               .Other(elf::kNote, 0x07000000, Pattern(12, 5))
                                               .Load(0x07000010, 0x07000010, Pattern(40, 6), ".text")
                                               .Load(0x07000020, 0x07000020, Pattern(8, 7), "")  // overlaps
                                               .Load(0xFFFFFDE0, 0xFFFFFDE0, header, ".header")
                                               .Load(0x0707FFF0, 0x0707FFF0, Pattern(32, 8), ".folds")
                                               .Load(0x80000000, 0x80000000, Pattern(16, 9), ".high")
                                               .Bss(0x07000100, 0x05000000, 0x10, ".bss")
                                               .Bytes());
}

inline std::vector<Seed> Corpus() {
    std::vector<Seed> seeds;
    auto add = [&seeds](const std::string& name, const IsxBuilder& isx) { seeds.emplace_back(name, isx.Bytes()); };
    const std::vector<uint8_t> header = RomHeaderBytes("FUZZ SEED", "FZ", "FUZZ", 3);

    add("empty", IsxBuilder());
    add("example", Example(false));
    add("example-header", Example(true));
    // Every type byte the scan knows, and a few it does not.
    for (uint8_t section : std::vector<uint8_t>{0x13, 0x14, 0x20}) {
        add("section-" + std::to_string(section) + "-last", IsxBuilder().Data(0x07000000, {1, 2}).Byte(section));
        add("section-" + std::to_string(section) + "-middle",
            IsxBuilder().Byte(section).Data(0x07000000, {3}).Data(0xFFFFFDE0, header));
    }
    for (uint8_t unknown : std::vector<uint8_t>{0x00, 0x0A, 0x0D, 0x12, 0x48, 0xFF})
        add("unknown-" + std::to_string(unknown), IsxBuilder().Data(0x07000000, {9}).Byte(unknown).Data(0x07000010, {8}));

    // File header records whose 31 bytes hold line breaks, NULs and log-like text.
    const std::string tricky[] = {
        std::string("CR\rLF\nCRLF\r\nNUL\0end", 19), "\r\nBIN: ADDR:07000000 BYTS:00000001",
        "\r\nEOF: End of file detected", std::string(31, '\r'), std::string(31, '\n'), std::string(31, '\0'),
        "\r\nHDR: I\r\nScanning ISX File: ",
    };
    int n = 0;
    for (const std::string& text : tricky)
        add("file-header-" + std::to_string(n++),
            IsxBuilder().FileHeader(text).Data(0x07000000, Pattern(16, 7)).FileHeader(text).Data(0x07000100, {0xEE}));

    // Cut short at every byte of a file that holds one record of each kind.
    IsxBuilder whole;
    whole.FileHeader("cut").Data(0x07000000, Pattern(6, 9)).Data(0xFFFFFDE0, header).Byte(0x14);
    const std::vector<uint8_t>& all = whole.Bytes();
    for (std::size_t keep = 1; keep < all.size(); ++keep)
        seeds.emplace_back("cut-" + std::to_string(keep), std::vector<uint8_t>(all.begin(), all.begin() + long(keep)));

    // Length fields at and past every limit.
    const std::pair<uint32_t, uint32_t> lengths[] = {
        {0x07000000, 0x01000000}, {0x07000000, 0x01000001}, {0x07000000, 0x7FFFFFFF}, {0x07000000, 0x80000000},
        {0x07000000, 0xFFFFFFFF}, {0x7FFFFFF0, 0x10},       {0x7FFFFFF0, 0x0F},       {0xFFFFFDE0, 0x220},
        {0xFFFFFFFF, 0x02},       {0x80000000, 0x00FFFFFF},
    };
    for (const auto& l : lengths)
        add("length-" + FormatHex(l.first) + "-" + FormatHex(l.second),
            IsxBuilder().DataWithLength(l.first, l.second, Pattern(8, l.second)));

    // Addresses that fold, mirror, collide or reach the size rule's edges.
    const uint32_t addresses[] = {0x00000000, 0x07080000, 0x070FFFFF, 0x07FFFFFF, 0x08000000, 0x80000000,
                                  0xFFFFEFFF, 0xFFFFF000, 0xFFFFFDE0, 0xFFFFFFFF, 0x06FFFFFF, 0x0707FFE0};
    for (uint32_t address : addresses)
        add("address-" + FormatHex(address),
            IsxBuilder().Data(0x07000000, Pattern(4, address)).Data(address, Pattern(32, address)).Data(0xFFFFFDE0, header));

    // Many small records, overlapping and in no order.
    IsxBuilder many;
    for (uint32_t i = 0; i < 1000; ++i) many.Data(0x07000000 + (i * 7919u) % 0x2000u, {uint8_t(i), uint8_t(i >> 8)});
    add("many-small-records", many);
    IsxBuilder zero;
    for (uint32_t i = 0; i < 200; ++i) zero.Data(0x07000000 + i, {});
    add("many-empty-records", zero);
    // One-byte records in order (one run of the image), and records of other places
    // that fold onto them in a 512 KiB image, before, after and between them: where
    // two addresses fold onto one byte, the later record wins.
    const auto inOrder = [](IsxBuilder& isx, uint32_t from, uint32_t count, uint8_t seed) {
        for (uint32_t i = 0; i < count; ++i) isx.Data(from + i, {uint8_t(i * 7 + seed)});
    };
    IsxBuilder foldedAfter;
    inOrder(foldedAfter, 0x07000000, 3000, 1);
    foldedAfter.Data(0x05800000, Pattern(64, 2)).Data(0x80000100, Pattern(16, 3));
    inOrder(foldedAfter, 0x07000000 + 3000, 100, 4);
    add("runs-folded-after", foldedAfter);
    IsxBuilder foldedBefore;
    foldedBefore.Data(0x05800000, Pattern(64, 5)).Data(0x00000100, Pattern(16, 6));
    inOrder(foldedBefore, 0x07000000, 3000, 7);
    add("runs-folded-before", foldedBefore);
    IsxBuilder interleaved;
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t first = i % 3 == 0 ? 0x05800000 : 0x07000000;
        interleaved.Data(first + i, {uint8_t(i)}).Data((first ^ 0x05800000 ^ 0x07000000) + i, {uint8_t(~i)});
    }
    add("runs-interleaved", interleaved);
    // Runs that end where the record length changes, and records that go round the
    // end of the 32 MiB space (0x07FFFFFF to 0x08000000) in the middle of a run.
    IsxBuilder ofLengths;
    for (uint32_t i = 0; i < 50; ++i) ofLengths.Data(0x07000000 + 2 * i, Pattern(2, i));
    for (uint32_t i = 0; i < 50; ++i) ofLengths.Data(0x07000064 + 3 * i, Pattern(3, i));
    ofLengths.Data(0x07000010, Pattern(40, 8));
    for (uint32_t i = 0; i < 6; ++i) ofLengths.Data(0x07FFFFC8 + 16 * i, Pattern(16, 20 + i));
    ofLengths.Data(0x07FFFFF0, {0xAB}).Data(0x08000004, Pattern(3, 9));
    add("runs-of-lengths", ofLengths);
    AddElfSeeds(seeds);
    return seeds;
}


}  // namespace isxcorpus

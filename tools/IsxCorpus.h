// The ISX files of the project's own making, as bytes: the examples, the benchmark
// input, and the seeds of the fuzzer (every record kind and every way to break
// one). isxgen writes them out; tests read them directly.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

// The header options set the example's header; the second example brings its own.
inline IsxBuilder Example(bool withHeader) {
    IsxBuilder isx;
    isx.FileHeader("ISX example written by isxgen.");
    isx.Data(0x07000000, Pattern(0x100, 1));
    isx.Data(0x07000100, Pattern(0x80, 2));
    isx.Data(0x07001000, Pattern(0x40, 3));
    if (withHeader) isx.Data(0xFFFFFDE0, RomHeaderBytes("HALDRIM EXAMPLE", "HD", "HEXA", 1));
    isx.Byte(0x13);  // range section: the scan ends here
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

using Seed = std::pair<std::string, std::vector<uint8_t>>;

// Seeds for the fuzzer: each names what it exercises. Kept small so that the
// fuzzer runs fast; sizes that matter are reached through addresses, not bulk.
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
    return seeds;
}


}  // namespace isxcorpus

// What the generator's bad ELF forms (isxcorpus::ElfBadForms) must give: the
// run-time error after "cannot convert \"PATH\": ", made from the form's size
// where the message quotes it, or nothing for the two that hold no loadable bytes
// (their scan does not end well).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AddressMath.h"
#include "tools/IsxCorpus.h"

// Pairs a bad form's name with the expected message, which is built from the form's byte size so
// that messages quoting the file length match whatever size the generator gives the form.
struct ElfFormOutcome {
    std::string name;
    std::function<std::string(std::size_t size)> why;  // nullptr: no error, the scan fails
};

// The table is built once, on the first call, and every call returns the same vector; each name is
// meant to match a form of isxcorpus::ElfBadForms.
inline const std::vector<ElfFormOutcome>& ElfFormOutcomes() {
    static const std::vector<ElfFormOutcome> outcomes = {
        {"elf64", [](std::size_t) { return std::string("it is an ELF64 file; only ELF32 files are read"); }},
        {"big-endian",
         [](std::size_t) { return std::string("it is a big-endian ELF file; only little-endian ELF files are read"); }},
        {"machine-62",
         [](std::size_t) {
             // Size-independent messages ignore their argument and return fixed text.
             return std::string("it is an ELF file for machine 62 (0x003E), not for the V810 (0x9081 or 36)");
         }},
        {"class-0", [](std::size_t) { return std::string("its ELF class is 0, not 1 (ELF32)"); }},
        {"data-encoding-3", [](std::size_t) { return std::string("its ELF data encoding is 3, not 1 (little-endian)"); }},
        {"too-short", [](std::size_t) { return std::string("the file ends inside its ELF header (51 of 52 bytes)"); }},
        {"table-past-end",
         [](std::size_t n) {
             // The table's offset is the file size minus 100, so 4 headers of 32 bytes (128 bytes)
             // end 28 bytes past the end: a 300-byte form quotes offset 200 (0xC8, as
             // FormatAddress writes it) and 300 bytes.
             return "its program header table (4 program headers of 32 bytes at file offset 0x" +
                    FormatAddress(uint32_t(n - 100)) + ") runs past the end of the file (" + std::to_string(n) +
                    " bytes)";
         }},
        {"table-offset-huge",
         [](std::size_t n) {
             // The offset is fixed here, so only the quoted file size follows the form's size.
             return "its program header table (4 program headers of 32 bytes at file offset 0xFFFFFFF0) runs past "
                    "the end of the file (" + std::to_string(n) + " bytes)";
         }},
        {"too-many-headers",
         [](std::size_t n) {
             // Only the file size varies; the header count in the text stays 1000.
             return "it claims 1000 program headers of 32 bytes, more than its " + std::to_string(n) +
                    " bytes can hold";
         }},
        {"phnum-xnum",
         [](std::size_t) {
             return std::string("it has 65535 or more program headers (e_phnum 0xFFFF); at most 65534 are read");
         }},
        {"phentsize-16",
         [](std::size_t) {
             return std::string("its program headers are 16 bytes long, shorter than the 32 of an ELF32 program header");
         }},
        {"segment-past-end",
         [](std::size_t n) {
             // The segment's offset is eight bytes before the end, fewer than the quoted length,
             // so the quoted offset moves with the form's size.
             return "the segment at address 07000000 (file offset 0x" + FormatAddress(uint32_t(n - 8)) +
                    ", length 00000040) runs past the end of the file (" + std::to_string(n) + " bytes)";
         }},
        {"segment-offset-huge",
         [](std::size_t n) {
             // As with table-offset-huge, the offset is fixed and only the size varies.
             return "the segment at address 07000000 (file offset 0xFFFFFFF0, length 00000040) runs past the end of "
                    "the file (" + std::to_string(n) + " bytes)";
         }},
        {"segment-too-long",
         [](std::size_t) { return std::string("impossible segment length 01000001 for the segment at address 07000000"); }},
        {"segment-past-7fffffff",
         [](std::size_t) {
             return std::string("the segment at address 7FFFFFF0 with length 00000040 runs past address 7FFFFFFF");
         }},
        {"header-only", nullptr},
        {"bss-only", nullptr},
    };
    return outcomes;
}

// The generator's bytes of a form.
inline std::vector<uint8_t> ElfFormBytes(const std::string& name) {
    // Searches the generator's forms in order and returns the bytes of the first whose name
    // matches.
    for (const isxcorpus::Seed& form : isxcorpus::ElfBadForms())
        if (form.first == name) return form.second;
    // An unknown name gives no bytes.
    return {};
}

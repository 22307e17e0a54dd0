// Writes ELF32 files laid out as V810 linkers leave them: the ELF header, the
// program header table, each segment's bytes, then the section names and the
// section header table. The project's own generator for ELF fixtures and seeds:
// no ELF file from elsewhere is used.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace elf {

// Field values and places of the ELF32 format.
inline constexpr uint16_t kMachineV810 = 0x9081;  // what the GCC and LLVM V810 ports write
inline constexpr uint16_t kMachineV800 = 36;      // EM_V800, older V810 toolchains
inline constexpr uint32_t kLoad = 1;              // PT_LOAD
inline constexpr uint32_t kNote = 4;              // PT_NOTE
inline constexpr std::size_t kHeaderSize = 52;
inline constexpr std::size_t kProgramHeaderSize = 32;
// Offsets in the ELF header.
inline constexpr std::size_t kClassAt = 4;
inline constexpr std::size_t kDataAt = 5;
inline constexpr std::size_t kMachineAt = 18;
inline constexpr std::size_t kPhoffAt = 28;
inline constexpr std::size_t kPhentsizeAt = 42;
inline constexpr std::size_t kPhnumAt = 44;
// Offsets in a program header.
inline constexpr std::size_t kOffsetAt = 4;
inline constexpr std::size_t kPaddrAt = 12;
inline constexpr std::size_t kFileszAt = 16;

inline void Put16(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value, bool big = false) {
    for (std::size_t i = 0; i < 2; ++i) bytes.at(at + (big ? 1 - i : i)) = uint8_t(value >> (8 * i));
}
inline void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, bool big = false) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + (big ? 3 - i : i)) = uint8_t(value >> (8 * i));
}

class ElfBuilder {
public:
    // A loadable segment: its bytes go at paddr (where the ROM holds them) and run at
    // vaddr; memsz beyond the bytes is zero-filled at run time (bss). section names
    // the section that covers it, if any.
    ElfBuilder& Load(uint32_t paddr, uint32_t vaddr, const std::vector<uint8_t>& bytes, const std::string& section,
                     uint32_t flags = 5, uint32_t memsz = 0) {
        segments_.push_back({kLoad, paddr, vaddr, bytes, memsz ? memsz : uint32_t(bytes.size()), flags, section});
        return *this;
    }
    // A loadable segment with no file bytes, only memory (bss).
    ElfBuilder& Bss(uint32_t paddr, uint32_t vaddr, uint32_t memsz, const std::string& section) {
        segments_.push_back({kLoad, paddr, vaddr, {}, memsz, 6, section});
        return *this;
    }
    // A segment of another type, with bytes that no loader places.
    ElfBuilder& Other(uint32_t type, uint32_t address, const std::vector<uint8_t>& bytes) {
        segments_.push_back({type, address, address, bytes, uint32_t(bytes.size()), 4, ""});
        return *this;
    }
    ElfBuilder& Machine(uint16_t machine) {
        machine_ = machine;
        return *this;
    }
    // Program headers this many bytes apart (at least 32; the rest is zero).
    ElfBuilder& ProgramHeaderSize(uint16_t size) {
        phentsize_ = size;
        return *this;
    }
    // Every field most significant byte first, and the header saying so.
    ElfBuilder& BigEndian() {
        big_ = true;
        return *this;
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(kHeaderSize + segments_.size() * phentsize_, 0);
        const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, uint8_t(big_ ? 2 : 1), 1};
        for (std::size_t i = 0; i < sizeof ident; ++i) out[i] = ident[i];
        Put16(out, 16, 2, big_);  // ET_EXEC
        Put16(out, kMachineAt, machine_, big_);
        Put32(out, 20, 1, big_);  // EV_CURRENT
        Put32(out, 24, 0x07000000, big_);
        Put32(out, kPhoffAt, uint32_t(kHeaderSize), big_);
        Put16(out, 40, uint16_t(kHeaderSize), big_);
        Put16(out, kPhentsizeAt, phentsize_, big_);
        Put16(out, kPhnumAt, uint16_t(segments_.size()), big_);
        Put16(out, 46, 40, big_);  // e_shentsize

        // Segment bytes, each at a 4-byte boundary; a section for each named segment.
        std::string names(1, '\0');
        std::vector<std::vector<uint8_t>> sections;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const Segment& s = segments_[i];
            while (out.size() % 4) out.push_back(0);
            const uint32_t offset = uint32_t(out.size());
            out.insert(out.end(), s.bytes.begin(), s.bytes.end());
            const std::size_t ph = kHeaderSize + i * phentsize_;
            Put32(out, ph, s.type, big_);
            Put32(out, ph + kOffsetAt, offset, big_);
            Put32(out, ph + 8, s.vaddr, big_);
            Put32(out, ph + kPaddrAt, s.paddr, big_);
            Put32(out, ph + kFileszAt, uint32_t(s.bytes.size()), big_);
            Put32(out, ph + 20, s.memsz, big_);
            Put32(out, ph + 24, s.flags, big_);
            Put32(out, ph + 28, 4, big_);
            if (s.section.empty()) continue;
            std::vector<uint8_t> sh(40, 0);
            Put32(sh, 0, uint32_t(names.size()), big_);
            Put32(sh, 4, s.bytes.empty() ? 8 : 1, big_);  // SHT_NOBITS or SHT_PROGBITS
            // SHF_ALLOC, with SHF_WRITE or SHF_EXECINSTR from the segment's flags.
            Put32(sh, 8, 2u | ((s.flags & 2) ? 1u : 0u) | ((s.flags & 1) ? 4u : 0u), big_);
            Put32(sh, 12, s.vaddr, big_);
            Put32(sh, 16, offset, big_);
            Put32(sh, 20, s.bytes.empty() ? s.memsz : uint32_t(s.bytes.size()), big_);
            Put32(sh, 32, 4, big_);
            sections.push_back(sh);
            names += s.section + '\0';
        }
        const uint32_t namesAt = uint32_t(names.size());
        names += std::string(".shstrtab") + '\0';
        const uint32_t namesOffset = uint32_t(out.size());
        out.insert(out.end(), names.begin(), names.end());
        std::vector<uint8_t> table(40, 0);  // section 0 is empty
        for (const std::vector<uint8_t>& sh : sections) table.insert(table.end(), sh.begin(), sh.end());
        std::vector<uint8_t> strtab(40, 0);
        Put32(strtab, 0, namesAt, big_);
        Put32(strtab, 4, 3, big_);  // SHT_STRTAB
        Put32(strtab, 16, namesOffset, big_);
        Put32(strtab, 20, uint32_t(names.size()), big_);
        Put32(strtab, 32, 1, big_);
        table.insert(table.end(), strtab.begin(), strtab.end());
        while (out.size() % 4) out.push_back(0);
        Put32(out, 32, uint32_t(out.size()), big_);  // e_shoff
        Put16(out, 48, uint16_t(sections.size() + 2), big_);
        Put16(out, 50, uint16_t(sections.size() + 1), big_);
        out.insert(out.end(), table.begin(), table.end());
        return out;
    }

private:
    struct Segment {
        uint32_t type;
        uint32_t paddr;
        uint32_t vaddr;
        std::vector<uint8_t> bytes;
        uint32_t memsz;
        uint32_t flags;  // PF_X 1, PF_W 2, PF_R 4
        std::string section;
    };
    std::vector<Segment> segments_;
    uint16_t machine_ = kMachineV810;
    uint16_t phentsize_ = uint16_t(kProgramHeaderSize);
    bool big_ = false;
};

// The 64-byte header of an ELF64 file for the same machine, with no program headers.
inline std::vector<uint8_t> Elf64Header() {
    std::vector<uint8_t> out(64, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    for (std::size_t i = 0; i < sizeof ident; ++i) out[i] = ident[i];
    Put16(out, 16, 2);
    Put16(out, kMachineAt, kMachineV810);
    Put32(out, 20, 1);
    Put16(out, 52, 64);  // e_ehsize
    Put16(out, 54, 56);  // e_phentsize
    Put16(out, 58, 64);  // e_shentsize
    return out;
}

}  // namespace elf

/*
 * Scans a little-endian ELF32 file for the V810 into the same recorder an ISX's data records use.
 * ElfScanner reads the ELF header, then the whole program header table, collecting the PT_LOAD
 * entries with file bytes and checking each before any is placed. Only then does Run read each
 * segment from its file offset, through ScanRecorder, which keeps the bounds and places the bytes.
 * Every refusal throws ConversionError naming the path. A table with no loadable segment ends with
 * a stop line and false. ScanElfSource hands the scanner to ScanWith.
 */
#include "engine/ElfReader.h"

#include <vector>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"
#include "engine/InputKinds.h"

namespace {

// The ELF header is read at fixed offsets: class at 4, data encoding at 5, e_machine at 18,
// e_phoff at 28, e_phentsize at 42 and e_phnum at 44.
constexpr std::size_t kHeaderSize = 52;
constexpr std::size_t kProgramHeaderSize = 32;
// PT_LOAD, the only program header type whose bytes are placed.
constexpr uint32_t kLoadType = 1;
// e_phnum's mark for a count kept in the first section header instead.
constexpr uint16_t kCountElsewhere = 0xFFFF;

uint16_t Le16(const uint8_t* b) { return uint16_t(b[0] | (b[1] << 8)); }

// It shows only 32 bits, which covers every offset here, since all of them come from 32-bit
// fields.
std::string Offset(uint64_t value) { return "0x" + FormatAddress(uint32_t(value)); }

// A segment whose file bytes are loaded.
struct Segment {
    uint32_t address;  // p_paddr
    uint32_t length;   // p_filesz
    uint32_t offset;   // p_offset
};

class ElfScanner {
public:
    ElfScanner(ConversionState& state, const std::string& path, const ScanOutputs& outputs)
        : out_(state, path, outputs), path_(path) {}

    void ShowWhatWasRead() { out_.ShowWhatWasRead(); }
    void Begin(ConversionView& view) { out_.Begin(DescribeInput(InputKind::Elf).scanningLine, view); }

    bool Run(ByteSource& source, ConversionView& view) {
        source_ = &source;
        view.PumpEvents();
        const int64_t length = source.Length();
        // The length is compared as unsigned, so a negative length is refused as too large as
        // well.
        if (uint64_t(length) > uint64_t(kLargestInput)) throw ConversionError(TooLargeText(path_));
        length_ = uint64_t(length);
        ReadHeader();
        ReadProgramHeaders();

        bool result = true;
        if (segments_.empty()) {
            out_.NewLine();
            // Where the loadable segments would have been declared.
            out_.Stop(logtext::kElfNothingLoaded, phnum_ ? int64_t(phoff_) : 0);
            result = false;
        }
        // done counts the bytes read over all segments, for progress against total_.
        uint64_t done = 0;
        for (const Segment& segment : segments_) {
            out_.MaybeShowProgress(int64_t(done), int64_t(total_));
            out_.NewLine();
            out_.AppendDataLineHead(segment.address, segment.length);
            out_.KeepBounds(segment.address, segment.length);
            // After this Seek, each call of the callback reads on from where the last one stopped,
            // so the segment's bytes come in order from segment.offset.
            source.Seek(segment.offset);
            out_.PlaceData(segment.address, segment.length, [&](uint8_t* at, std::size_t size) {
                // Checked against the file's length: only a file cut meanwhile ends here.
                if (source.Read(at, size) < size)
                    throw ConversionError("cannot read \"" + path_ + "\": the file ended inside the segment at address " +
                                          FormatAddress(segment.address));
                done += size;
                out_.MaybeShowProgress(int64_t(done), int64_t(total_));
            });
        }
        out_.NewLine();
        out_.Append(logtext::kElfEnd);
        // The end line and Finish happen even when no segment was found; only the result tells the
        // two cases apart.
        out_.Finish(view);
        return result;
    }

private:
    [[noreturn]] void Refuse(const std::string& why) const {
        throw ConversionError("cannot convert \"" + path_ + "\": " + why);
    }

    void ReadHeader() {
        uint8_t h[kHeaderSize];
        const std::size_t got = source_->ReadAt(0, h, sizeof h);
        if (got < sizeof h)
            Refuse("the file ends inside its ELF header (" + std::to_string(got) + " of " +
                   std::to_string(kHeaderSize) + " bytes)");
        // ELF64 and big-endian files get their own wording; any other class or encoding is
        // reported with its number.
        if (h[4] == 2) Refuse("it is an ELF64 file; only ELF32 files are read");
        if (h[4] != 1) Refuse("its ELF class is " + std::to_string(h[4]) + ", not 1 (ELF32)");
        if (h[5] == 2) Refuse("it is a big-endian ELF file; only little-endian ELF files are read");
        if (h[5] != 1) Refuse("its ELF data encoding is " + std::to_string(h[5]) + ", not 1 (little-endian)");
        const uint16_t machine = Le16(h + 18);
        if (machine != kElfMachineV810 && machine != kElfMachineV800) {
            std::string hex = HexText(machine, 4);
            Refuse("it is an ELF file for machine " + std::to_string(machine) + " (0x" + hex +
                   "), not for the V810 (0x9081 or 36)");
        }
        // e_phoff is a 32-bit field held in 64 bits, so phoff_ + tableSize below cannot wrap.
        phoff_ = LittleEndian32(h + 28);
        phentsize_ = Le16(h + 42);
        phnum_ = Le16(h + 44);
    }

    // The whole table is checked before any segment is read, so that a bad file shows
    // nothing but its first line.
    void ReadProgramHeaders() {
        // Zero program headers leaves segments_ empty, and Run then stops with nothing loaded.
        if (phnum_ == 0) return;
        if (phnum_ == kCountElsewhere)
            Refuse("it has 65535 or more program headers (e_phnum 0xFFFF); at most 65534 are read");
        if (phentsize_ < kProgramHeaderSize)
            Refuse("its program headers are " + std::to_string(phentsize_) + " bytes long, shorter than the " +
                   std::to_string(kProgramHeaderSize) + " of an ELF32 program header");
        // At most 65534 × 65535 bytes, which fits in 64 bits. For example, 3 headers of 32 bytes
        // give 96 bytes, and at offset 52 the file must be at least 148 bytes long.
        const uint64_t tableSize = uint64_t(phnum_) * phentsize_;
        const std::string table = std::to_string(phnum_) + " program headers of " + std::to_string(phentsize_) + " bytes";
        if (tableSize > length_)
            Refuse("it claims " + table + ", more than its " + std::to_string(length_) + " bytes can hold");
        if (phoff_ + tableSize > length_)
            Refuse("its program header table (" + table + " at file offset " + Offset(phoff_) +
                   ") runs past the end of the file (" + std::to_string(length_) + " bytes)");

        for (uint32_t i = 0; i < phnum_; ++i) {
            uint8_t ph[kProgramHeaderSize];
            // Entries larger than 32 bytes are read only for their first 32; the rest of each
            // entry is skipped by the stride.
            if (source_->ReadAt(int64_t(phoff_ + uint64_t(i) * phentsize_), ph, sizeof ph) < sizeof ph)
                throw ConversionError("cannot read \"" + path_ + "\": the file ended inside its program header table");
            const uint32_t type = LittleEndian32(ph);
            // p_type is at 0, p_offset at 4, p_paddr at 12 and p_filesz at 16 of each entry.
            const uint32_t length = LittleEndian32(ph + 16);
            // Segments of other types, and bss with no file bytes, add nothing.
            if (type != kLoadType || length == 0) continue;
            const Segment segment{LittleEndian32(ph + 12), length, LittleEndian32(ph + 4)};
            // Each segment is checked as a data record, with "segment" naming it in the message.
            CheckRecordLimits(path_, segment.address, segment.length, "segment");
            // The sum is taken in 64 bits, so an offset near 4 GiB plus a length cannot wrap past
            // the check.
            if (uint64_t(segment.offset) + segment.length > length_)
                Refuse("the segment at address " + FormatAddress(segment.address) + " (file offset " +
                       Offset(segment.offset) + ", length " + FormatAddress(segment.length) +
                       ") runs past the end of the file (" + std::to_string(length_) + " bytes)");
            // Segments may share file bytes; what is read stays within an ISX's limit.
            total_ += segment.length;
            if (total_ > uint64_t(kLargestInput)) Refuse("the segments run past 2 GiB");
            segments_.push_back(segment);
        }
    }

    ScanRecorder out_;
    // path_ refers to the caller's string, which must outlive the scanner.
    const std::string& path_;
    ByteSource* source_ = nullptr;
    uint64_t length_ = 0;
    uint64_t phoff_ = 0;
    uint32_t phentsize_ = 0;
    uint32_t phnum_ = 0;
    uint64_t total_ = 0;
    std::vector<Segment> segments_;
};

}  // namespace

// The size is checked first, so fewer than four bytes are never an ELF and are never read.
bool HasElfMagic(const uint8_t* bytes, std::size_t size) {
    return size >= kElfMagicSize && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
}

bool ScanElfSource(ConversionState& state, const std::string& elfPath, ByteSource& source, ConversionView& view, const ScanOutputs& outputs) {
    return ScanWith<ElfScanner>(state, elfPath, source, view, outputs);
}

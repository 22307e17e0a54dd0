// Builds the ROM image in one pass. The scan places each data record's bytes as it
// reads them, before the image's size is known: into a space as large as the
// largest image (every smaller size divides it), where only the pages written take
// memory, keeping where the records went as runs. A run is a stretch of the space
// written by records of one length that follow one another, so a file of many
// small records in order costs one run, not one per record. The size then folds
// the runs into the image in the order they came, so later bytes win, and the
// header fields go under them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/HeaderField.h"

// The largest image the size rule gives.
inline constexpr uint32_t kLargestRomSize = 0x02000000;

// A header field (named by its first byte's address) whose bytes data records
// replaced: the last such record's address, and whether they replaced every byte of it.
struct HeaderFieldCover {
    uint32_t fieldAddress = 0;
    uint32_t recordAddress = 0;
    bool whole = false;
};

// Bytes a record wrote over an earlier record's different bytes at the same
// address: length of them from address; the later record wins.
struct RecordOverlap {
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t earlierRecord = 0;
    uint32_t laterRecord = 0;
};

class RomImageBuilder {
public:
    explicit RomImageBuilder(uint8_t fill = 0xFF);
    ~RomImageBuilder();
    RomImageBuilder(const RomImageBuilder&) = delete;
    RomImageBuilder& operator=(const RomImageBuilder&) = delete;

    // A data record's bytes follow in file order: Room gives space for up to wanted
    // of the next ones (fewer where the space wraps), the caller fills them and
    // says how many with Advance. length is the whole record's.
    void BeginRecord(uint32_t address, uint32_t length);
    uint8_t* Room(std::size_t wanted, std::size_t& room);
    void Advance(std::size_t filled);
    // A whole record at once.
    void PlaceRecord(uint32_t address, const uint8_t* data, std::size_t size);

    // Where records wrote over earlier ones' different bytes, in the order met; the
    // first kMostOverlaps of them, and how many more there were. Finish adds those
    // that only the image's size folds together (a record at 0x05800000 onto code
    // at 0x07000000 in a 512 KiB image), named by the record whose byte the image
    // keeps and each record whose different byte it lost.
    static constexpr std::size_t kMostOverlaps = 1000;
    const std::vector<RecordOverlap>& Overlaps() const { return overlaps_; }
    std::size_t OverlapsLeftOut() const { return overlapsLeftOut_; }

    // The image of romSize bytes (a power of two up to kLargestRomSize): the fill,
    // the header fields (text fields, then byte fields, each kind in order), then
    // every record in order, each byte at its own address folded into the image.
    // Valid while the builder lives; called once. covers, when given, receives the
    // header fields that records replaced. Throws ConversionError for a bad size, or
    // when memory runs out.
    const uint8_t* Finish(int32_t romSize, const std::vector<HeaderField>& fields,
                          std::vector<HeaderFieldCover>* covers = nullptr);

private:
    // A stretch of the space that records wrote in order. A fresh run's records landed
    // only on bytes no record had written, each at or a little after the last one's
    // end, and each has its start bit. Another run's records, over bytes written
    // before, are step bytes long each and follow one another. A record that went
    // round the space goes on in a run whose position is first bytes into it.
    struct Run {
        uint32_t position;  // in the space
        uint32_t length;
        uint32_t address;   // of the byte at position
        uint32_t first;
        uint32_t step;
        bool fresh;
    };
    // The last record that wrote a position of the space, and the position from
    // which that may change (its record's or run's end, or a later run's start).
    struct Writer {
        bool found = false;
        std::size_t run = 0;
        uint32_t record = 0;   // the record's address
        uint32_t address = 0;  // the byte's own address
        uint32_t from = 0;
        uint32_t until = 0;
    };
    // A run's bytes as they fall into the image: a stretch of the image that they
    // fill, and which stretch of the space (which size-long block) they come from.
    struct Piece {
        uint32_t offset;    // in the image
        uint32_t length;
        uint32_t position;  // in the space
        uint32_t block;     // position / size
        std::size_t run;    // order of the write
    };
    // A header field as it lands: its bytes in order.
    struct FieldBytes {
        uint32_t address;
        std::string bytes;
    };
    // The steps of Finish: cut the runs at the image's size, tell whether pieces of
    // different blocks land on the same bytes, place, and report the covered fields.
    std::vector<Piece> CutRuns(uint32_t size, std::vector<uint64_t>& blockBytes) const;
    static bool PiecesCross(const std::vector<Piece>& pieces);
    static std::vector<FieldBytes> FieldBytesOf(const std::vector<HeaderField>& fields);
    bool LastWriter(const std::vector<Piece>& pieces, uint32_t offset, std::size_t& run, uint32_t& position) const;
    uint8_t* PlaceFolded(uint32_t size, const std::vector<Piece>& pieces, const std::vector<FieldBytes>& fields);
    uint8_t* PlaceInHomeBlock(uint32_t size, const std::vector<Piece>& pieces, const std::vector<uint64_t>& blockBytes,
                              const std::vector<FieldBytes>& fields);
    std::vector<HeaderFieldCover> CoversOf(uint32_t size, const std::vector<Piece>& pieces,
                                           const std::vector<FieldBytes>& fields) const;
    Writer WriterOf(uint32_t position) const;
    void Touch(uint32_t from, std::size_t count);
    bool AnyWritten(uint32_t from, std::size_t count) const;
    void MarkWritten(uint32_t from, std::size_t count);
    void MarkStart(uint32_t at);
    // The written bytes of a stretch of the space: the others keep what is under them.
    void CopyWritten(uint8_t* to, uint32_t from, uint32_t count) const;
    // The overlaps as records come (a piece over written bytes) and as the image's
    // size folds the space's blocks onto one another.
    class Differences;
    struct Folds;
    void AddOverlap(std::size_t& open, const RecordOverlap& overlap);
    void NoteOverlaps(uint32_t from, const uint8_t* incoming, std::size_t count);
    std::size_t NoteOverlapAt(const Differences& differs, uint32_t from, std::size_t i, std::size_t count);
    void NoteFoldedOverlaps(const uint8_t* image, uint32_t size);
    void NoteFoldedByte(Folds& folds, const uint8_t* image, uint32_t size, uint32_t offset);
    Writer KeptWriter(Folds& folds, uint32_t size, uint32_t offset, uint8_t kept) const;
    Writer FoldWriter(Folds& folds, uint32_t fold, uint32_t position) const;

    uint8_t fill_;
    std::unique_ptr<uint8_t[]> space_;
    // One bit a byte of the space: written by a record. Only the pages of it that
    // are set take memory, as for the space.
    struct FreeBits {
        void operator()(uint64_t* bits) const;
    };
    std::unique_ptr<uint64_t, FreeBits> written_;
    // One bit a byte of the space: a record of a fresh run starts there.
    std::unique_ptr<uint64_t, FreeBits> starts_;
    std::vector<uint8_t> incoming_;  // a piece that may land on written bytes, before it does
    bool pending_ = false;
    std::vector<RecordOverlap> overlaps_;
    std::size_t overlapsLeftOut_ = 0;
    std::vector<bool> touched_;
    std::vector<Run> runs_;
    uint32_t next_ = 0;
    uint32_t record_ = 0;
    uint32_t recordLength_ = 0;
    std::size_t recordDone_ = 0;  // bytes of the record placed so far
    bool newRun_ = true;
    bool fresh_ = false;  // the piece Room gave lands on bytes no record wrote
    std::vector<uint8_t> folded_;
};

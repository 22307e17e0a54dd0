#include "engine/RomImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"

namespace {

constexpr uint32_t kSpace = kLargestRomSize;
// Pages of the space are filled when first written, a piece this large at a time.
constexpr uint32_t kPiece = 0x10000;
// A record this far past the end of the run before it, on bytes nobody wrote, goes
// on in that run: linkers leave gaps between sections that are aligned.
constexpr uint32_t kMostSkipped = 0x1000;
// A few equal bytes inside an overlap do not end it.
constexpr uint32_t kOverlapGap = 64;

bool BitAt(const uint64_t* bits, uint32_t at) { return (bits[at >> 6] & (uint64_t(1) << (at & 63))) != 0; }

ConversionError CannotBuild(const std::string& why) { return ConversionError("cannot build the ROM image: " + why); }

}  // namespace

RomImageBuilder::RomImageBuilder(uint8_t fill) : fill_(fill), touched_(kSpace / kPiece, false) {}

RomImageBuilder::~RomImageBuilder() = default;

void RomImageBuilder::FreeBits::operator()(uint64_t* bits) const { std::free(bits); }

bool RomImageBuilder::AnyWritten(uint32_t from, std::size_t count) const {
    if (!written_ || count == 0) return false;
    // Pieces never touched hold nothing written: no need to look at their bits.
    bool touched = false;
    for (uint32_t piece = from / kPiece; piece <= uint32_t((from + count - 1) / kPiece); ++piece)
        touched = touched || touched_[piece];
    if (!touched) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t at = uint32_t(from + i);
        if ((at & 63) == 0 && i + 64 <= count) {
            if (written_.get()[at >> 6] != 0) return true;
            i += 63;
            continue;
        }
        if (written_.get()[at >> 6] & (uint64_t(1) << (at & 63))) return true;
    }
    return false;
}

void RomImageBuilder::MarkWritten(uint32_t from, std::size_t count) {
    if (!written_) {
        // Zeroed by the system: pages never set are never touched.
        written_.reset(static_cast<uint64_t*>(std::calloc(kSpace / 64, sizeof(uint64_t))));
        if (!written_) throw CannotBuild("not enough memory");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t at = uint32_t(from + i);
        if ((at & 63) == 0 && i + 64 <= count) {
            written_.get()[at >> 6] = ~uint64_t(0);
            i += 63;
            continue;
        }
        written_.get()[at >> 6] |= uint64_t(1) << (at & 63);
    }
}

void RomImageBuilder::MarkStart(uint32_t at) {
    if (!starts_) {
        starts_.reset(static_cast<uint64_t*>(std::calloc(kSpace / 64, sizeof(uint64_t))));
        if (!starts_) throw CannotBuild("not enough memory");
    }
    starts_.get()[at >> 6] |= uint64_t(1) << (at & 63);
}

void RomImageBuilder::CopyWritten(uint8_t* to, uint32_t from, uint32_t count) const {
    const uint64_t* bits = written_.get();
    const uint8_t* space = space_.get();
    for (uint32_t i = 0; i < count;) {
        const uint32_t at = from + i;
        if ((at & 63) == 0 && count - i >= 64) {
            const uint64_t word = bits[at >> 6];
            if (word == ~uint64_t(0)) std::memcpy(to + i, space + at, 64);
            else
                for (uint32_t k = 0; k < 64; ++k)
                    if ((word >> k) & 1) to[i + k] = space[at + k];
            i += 64;
            continue;
        }
        if ((bits[at >> 6] >> (at & 63)) & 1) to[i] = space[at];
        ++i;
    }
}

// The bytes a piece brings over the space's: which of them differ from bytes a
// record wrote, and where a chain of such bytes ends.
class RomImageBuilder::Differences {
public:
    Differences(const uint64_t* written, uint32_t from, const uint8_t* earlier, const uint8_t* incoming)
        : written_(written), from_(from), earlier_(earlier), incoming_(incoming) {}

    bool At(std::size_t i) const { return earlier_[i] != incoming_[i] && BitAt(written_, uint32_t(from_ + i)); }

    // Where the overlap that starts at i ends: its last differing byte before end
    // with no more than kOverlapGap equal ones between any two.
    std::size_t ChainEnd(std::size_t i, std::size_t end) const {
        std::size_t last = i;
        for (;;) {
            const std::size_t to = std::min(end, last + kOverlapGap + 1);
            const std::size_t found = LastDiffering(last + 1, to);
            if (found == to) return last;
            last = found;
        }
    }

private:
    // The last position in [first, to) that differs, or to when none does: a chain of
    // differing bytes is mostly found at a window's far end at once.
    std::size_t LastDiffering(std::size_t first, std::size_t to) const {
        for (std::size_t k = to; k > first; --k)
            if (At(k - 1)) return k - 1;
        return to;
    }

    const uint64_t* written_;
    uint32_t from_;
    const uint8_t* earlier_;
    const uint8_t* incoming_;
};

// What the search of the folds keeps per fold of the space (which size-long block):
// the writer last looked up, the last offset where the fold lost a byte (for the
// count past the listed ones), and the overlap it has open.
struct RomImageBuilder::Folds {
    explicit Folds(uint32_t count) : cached(count), lastLost(count, -int64_t(kOverlapGap) - 2), open(count, SIZE_MAX) {}
    std::vector<Writer> cached;
    std::vector<int64_t> lastLost;
    std::vector<std::size_t> open;
    std::vector<uint32_t> here;  // the folds that wrote the offset looked at
};

// Each search hands its overlaps here: one that names the same records as the one
// at open, at most kOverlapGap bytes after it, widens that one; any other is added
// and open names it.
void RomImageBuilder::AddOverlap(std::size_t& open, const RecordOverlap& overlap) {
    if (open < overlaps_.size()) {
        RecordOverlap& previous = overlaps_[open];
        if (previous.laterRecord == overlap.laterRecord && previous.earlierRecord == overlap.earlierRecord &&
            overlap.address - (previous.address + previous.length) <= kOverlapGap) {
            previous.length = overlap.address + overlap.length - previous.address;
            return;
        }
    }
    open = overlaps_.size();
    overlaps_.push_back(overlap);
}

void RomImageBuilder::NoteOverlaps(uint32_t from, const uint8_t* incoming, std::size_t count) {
    const uint8_t* earlier = space_.get() + from;
    if (std::memcmp(earlier, incoming, count) == 0) return;
    const Differences differs(written_.get(), from, earlier, incoming);
    for (std::size_t i = 0; i < count;) {
        // Equal stretches are passed a block at a time.
        if (count - i >= kOverlapGap && std::memcmp(earlier + i, incoming + i, kOverlapGap) == 0) {
            i += kOverlapGap;
            continue;
        }
        i = differs.At(i) ? NoteOverlapAt(differs, from, i, count) + 1 : i + 1;
    }
}

// The overlap that starts at byte i of the piece at from; returns its last byte.
std::size_t RomImageBuilder::NoteOverlapAt(const Differences& differs, uint32_t from, std::size_t i,
                                           std::size_t count) {
    // Past the listed ones only the count is kept: no search for the writer, so a
    // hostile file of many records cannot make each overlap cost them all.
    if (overlaps_.size() >= kMostOverlaps) {
        ++overlapsLeftOut_;
        return differs.ChainEnd(i, count);
    }
    // The earlier record: the last that wrote this position; the range ends where
    // it stops being the writer. Ranges rarely merge, so this search runs about as
    // often as ranges are listed.
    const Writer writer = WriterOf(uint32_t(from + i));
    const std::size_t runEnd = writer.found ? std::min<std::size_t>(count, writer.until - from) : i + 1;
    const std::size_t last = differs.ChainEnd(i, runEnd);
    std::size_t open = overlaps_.empty() ? SIZE_MAX : overlaps_.size() - 1;
    AddOverlap(open, {record_ + uint32_t(recordDone_ + i), uint32_t(last - i + 1), writer.record, record_});
    return last;
}

void RomImageBuilder::NoteFoldedOverlaps(const uint8_t* image, uint32_t size) {
    const uint32_t count = kSpace / size;
    if (count < 2 || !written_) return;
    Folds folds(count);
    const uint32_t chunkLength = std::min(size, kPiece);
    for (uint32_t chunk = 0; chunk < size; chunk += chunkLength) {
        // Only pieces of the space that more than one fold wrote can collide.
        uint32_t touched = 0;
        for (uint32_t f = 0; f < count; ++f) touched += touched_[(f * size + chunk) / kPiece] ? 1 : 0;
        if (touched < 2) continue;
        for (uint32_t offset = chunk; offset < chunk + chunkLength; ++offset) {
            folds.here.clear();
            for (uint32_t f = 0; f < count; ++f)
                if (BitAt(written_.get(), f * size + offset)) folds.here.push_back(f);
            if (folds.here.size() >= 2) NoteFoldedByte(folds, image, size, offset);
        }
    }
}

// An image offset that two or more folds wrote: each fold whose byte the image did
// not keep lost it to the fold whose byte it kept.
void RomImageBuilder::NoteFoldedByte(Folds& folds, const uint8_t* image, uint32_t size, uint32_t offset) {
    const uint8_t kept = image[offset];
    for (uint32_t loser : folds.here) {
        const uint32_t lostAt = loser * size + offset;
        if (space_[lostAt] == kept) continue;
        const bool chained = int64_t(offset) - folds.lastLost[loser] <= int64_t(kOverlapGap) + 1;
        folds.lastLost[loser] = offset;
        if (overlaps_.size() >= kMostOverlaps) {
            if (!chained) ++overlapsLeftOut_;
            continue;
        }
        const Writer winner = KeptWriter(folds, size, offset, kept);
        const Writer earlier = FoldWriter(folds, loser, lostAt);
        // A record longer than the image folds onto itself: no second record to name.
        if (earlier.run == winner.run && earlier.record == winner.record) continue;
        // Each fold that loses bytes has its range open: three places folded onto
        // one another give two ranges, not one per byte in turn.
        AddOverlap(folds.open[loser], {winner.address, 1, earlier.record, winner.record});
    }
}

// The writer of the byte the image kept at offset: of the folds that hold it, the
// one written last.
RomImageBuilder::Writer RomImageBuilder::KeptWriter(Folds& folds, uint32_t size, uint32_t offset,
                                                    uint8_t kept) const {
    Writer winner;
    for (uint32_t f : folds.here) {
        if (space_[f * size + offset] != kept) continue;
        const Writer w = FoldWriter(folds, f, f * size + offset);
        if (!winner.found || w.run > winner.run || (w.run == winner.run && w.from > winner.from)) winner = w;
    }
    return winner;
}

// The writer of a position of one fold, looked up again only when the position
// leaves the stretch the last one wrote.
RomImageBuilder::Writer RomImageBuilder::FoldWriter(Folds& folds, uint32_t fold, uint32_t position) const {
    Writer& cached = folds.cached[fold];
    if (!cached.found || position < cached.from || position >= cached.until) cached = WriterOf(position);
    Writer at = cached;
    at.address = cached.address + (position - cached.from);
    at.from = position;
    return at;
}

namespace {

// The highest set bit in [low, at], or none.
bool HighestBit(const uint64_t* bits, uint32_t low, uint32_t at, uint32_t& found) {
    for (uint32_t word = at >> 6;; --word) {
        uint64_t w = bits[word];
        if (word == at >> 6 && (at & 63) != 63) w &= (uint64_t(1) << ((at & 63) + 1)) - 1;
        if (w != 0) {
            uint32_t bit = 63;
            while ((w >> bit) == 0) --bit;
            found = (word << 6) + bit;
            return found >= low;
        }
        if (word == low >> 6) return false;
    }
}

// The lowest set bit in [at, high), or high.
uint32_t LowestBit(const uint64_t* bits, uint32_t at, uint32_t high) {
    while (at < high) {
        const uint64_t w = bits[at >> 6] >> (at & 63);
        if (w != 0) {
            uint32_t bit = 0;
            while (((w >> bit) & 1) == 0) ++bit;
            return std::min(high, at + bit);
        }
        at = (at | 63) + 1;
    }
    return high;
}

}  // namespace

RomImageBuilder::Writer RomImageBuilder::WriterOf(uint32_t position) const {
    Writer writer;
    uint32_t until = kSpace;
    for (std::size_t i = runs_.size(); i-- > 0;) {
        const Run& run = runs_[i];
        if (position >= run.position && position - run.position < run.length) {
            const uint32_t end = run.position + run.length;
            // In a fresh run the bits inside it are its own records' starts: another
            // fresh record lies only in a gap between them, never inside one.
            const uint32_t inRun = position - run.position;
            writer.found = true;
            writer.run = i;
            writer.address = run.address + inRun;
            writer.from = position;
            if (run.fresh) {
                uint32_t start = 0;
                const bool started = HighestBit(starts_.get(), run.position, position, start);
                writer.record = started ? run.address + (start - run.position) : run.address - run.first;
                writer.until = std::min(until, LowestBit(starts_.get(), position + 1, end));
            } else {
                // Records of step bytes from first bytes before position.
                const uint64_t begins = uint64_t((inRun + uint64_t(run.first)) / run.step) * run.step;
                writer.record = run.address - run.first + uint32_t(begins);
                writer.until = uint32_t(std::min<uint64_t>({until, run.position + begins + run.step - run.first, end}));
            }
            return writer;
        }
        if (run.position > position) until = std::min(until, run.position);
    }
    return writer;
}

void RomImageBuilder::Touch(uint32_t from, std::size_t count) {
    if (!space_) {
        try {
            // Not filled here: only the pages that are written ever take memory.
            space_.reset(new uint8_t[kSpace]);
        } catch (const std::bad_alloc&) {
            throw CannotBuild("not enough memory");
        }
    }
    if (count == 0) return;
    for (uint32_t piece = from / kPiece; piece <= uint32_t((from + count - 1) / kPiece); ++piece) {
        if (touched_[piece]) continue;
        std::memset(space_.get() + std::size_t(piece) * kPiece, fill_, kPiece);
        touched_[piece] = true;
    }
}

void RomImageBuilder::BeginRecord(uint32_t address, uint32_t length) {
    next_ = address % kSpace;
    record_ = address;
    recordLength_ = std::max<uint32_t>(length, 1);
    recordDone_ = 0;
    newRun_ = true;
}

uint8_t* RomImageBuilder::Room(std::size_t wanted, std::size_t& room) {
    room = std::min<std::size_t>(wanted, kSpace - next_);
    Touch(next_, room);
    // Bytes that land on an earlier record's are held back until they can be compared.
    pending_ = AnyWritten(next_, room);
    fresh_ = !pending_;
    if (!pending_) return space_.get() + next_;
    incoming_.resize(room);
    return incoming_.data();
}

void RomImageBuilder::Advance(std::size_t filled) {
    if (filled == 0) return;
    if (pending_) {
        NoteOverlaps(next_, incoming_.data(), filled);
        std::memcpy(space_.get() + next_, incoming_.data(), filled);
        pending_ = false;
    }
    // More bytes than the record said: the rest is a record of its own length.
    if (recordDone_ + filled > recordLength_) {
        recordLength_ = UINT32_MAX;
        newRun_ = true;
    }
    Run* last = runs_.empty() ? nullptr : &runs_.back();
    const uint32_t lastEnd = last ? last->position + last->length : 0;
    const bool starts = newRun_ && recordDone_ == 0 && last;
    // On bytes nobody wrote, at or a little after the last fresh run's end: it goes on
    // there, with a start bit to tell its records apart.
    const bool freshGoesOn = starts && fresh_ && last->fresh && next_ >= lastEnd &&
                             next_ - lastEnd <= kMostSkipped &&
                             record_ - (last->address + last->length) == next_ - lastEnd &&
                             !AnyWritten(lastEnd, next_ - lastEnd);
    // Over written bytes, right after a record of the same length that was too.
    const bool writtenGoesOn = starts && !fresh_ && !last->fresh && last->step == recordLength_ &&
                               (uint64_t(last->length) + last->first) % last->step == 0 && lastEnd == next_ &&
                               last->address + last->length == record_;
    if (freshGoesOn) {
        last->length = next_ + uint32_t(filled) - last->position;
    } else if (!writtenGoesOn && (newRun_ || (last->fresh && !fresh_))) {
        runs_.push_back({next_, uint32_t(filled), record_ + uint32_t(recordDone_), uint32_t(recordDone_),
                         recordLength_, fresh_ && (newRun_ || last->fresh)});
    } else {
        last->length += uint32_t(filled);
    }
    if (fresh_ && recordDone_ == 0) MarkStart(next_);
    newRun_ = false;
    MarkWritten(next_, filled);
    recordDone_ += filled;
    next_ = uint32_t((next_ + filled) % kSpace);
    // A record that wraps round the space goes on in a run of its own.
    if (next_ == 0) newRun_ = true;
}

void RomImageBuilder::PlaceRecord(uint32_t address, const uint8_t* data, std::size_t size) {
    BeginRecord(address, uint32_t(std::min<std::size_t>(size, UINT32_MAX)));
    while (size > 0) {
        std::size_t room = 0;
        uint8_t* at = Room(size, room);
        std::memcpy(at, data, room);
        Advance(room);
        data += room;
        size -= room;
    }
}

std::vector<RomImageBuilder::Piece> RomImageBuilder::CutRuns(uint32_t size, std::vector<uint64_t>& blockBytes) const {
    std::vector<Piece> pieces;
    blockBytes.assign(kSpace / size, 0);
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        uint32_t position = runs_[r].position;
        uint32_t left = runs_[r].length;
        while (left > 0) {
            const uint32_t offset = position % size;
            const uint32_t length = std::min(left, size - offset);
            pieces.push_back({offset, length, position, position / size, r});
            blockBytes[position / size] += length;
            position += length;
            left -= length;
        }
    }
    return pieces;
}

// Pieces from different blocks that land on the same bytes: then the order of the
// writes decides, else each byte has one writer and the order is free.
bool RomImageBuilder::PiecesCross(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> byOffset;
    byOffset.reserve(pieces.size());
    for (const Piece& p : pieces) byOffset.push_back(&p);
    std::sort(byOffset.begin(), byOffset.end(), [](const Piece* a, const Piece* b) { return a->offset < b->offset; });
    uint64_t reach = 0;
    uint32_t reachBlock = 0;
    for (const Piece* p : byOffset) {
        if (p->offset < reach && p->block != reachBlock) return true;
        if (p->offset + uint64_t(p->length) > reach) {
            reach = p->offset + uint64_t(p->length);
            reachBlock = p->block;
        }
    }
    return false;
}

// The header fields' bytes, in the order they are written.
std::vector<RomImageBuilder::FieldBytes> RomImageBuilder::FieldBytesOf(const std::vector<HeaderField>& fields) {
    std::vector<FieldBytes> fieldBytes;
    for (const HeaderField& f : fields) {
        if (f.kind != HeaderFieldKind::Text) continue;
        std::string bytes = f.text;
        if (bytes.size() < f.maxLength) bytes.resize(f.maxLength, ' ');
        fieldBytes.push_back({f.address, std::move(bytes)});
    }
    for (const HeaderField& f : fields)
        if (f.kind == HeaderFieldKind::Byte) fieldBytes.push_back({f.address, std::string(1, char(f.byte))});
    return fieldBytes;
}

// The last run that lands on an image offset, and the position it wrote there.
bool RomImageBuilder::LastWriter(const std::vector<Piece>& pieces, uint32_t offset, std::size_t& run,
                                 uint32_t& position) const {
    bool found = false;
    for (const Piece& p : pieces) {
        if (offset < p.offset || offset - p.offset >= p.length) continue;
        // A fresh run's gaps hold no byte of it.
        if (!BitAt(written_.get(), p.position + (offset - p.offset))) continue;
        if (!found || p.run > run) {
            run = p.run;
            position = p.position + (offset - p.offset);
        }
        found = true;
    }
    return found;
}

// Fill, fields, then every run in order from the space, where each position holds
// the last byte written there.
uint8_t* RomImageBuilder::PlaceFolded(uint32_t size, const std::vector<Piece>& pieces,
                                      const std::vector<FieldBytes>& fields) {
    folded_.assign(size, fill_);
    uint8_t* image = folded_.data();
    for (const FieldBytes& fb : fields)
        for (std::size_t j = 0; j < fb.bytes.size(); ++j) image[uint32_t(fb.address + j) % size] = uint8_t(fb.bytes[j]);
    for (const Piece& p : pieces) CopyWritten(image + p.offset, p.position, p.length);
    NoteFoldedOverlaps(image, size);
    return image;
}

// The block that holds most already is the image: the others' pieces move in, and
// the fields go only where no record writes.
uint8_t* RomImageBuilder::PlaceInHomeBlock(uint32_t size, const std::vector<Piece>& pieces,
                                           const std::vector<uint64_t>& blockBytes,
                                           const std::vector<FieldBytes>& fields) {
    const uint32_t home = uint32_t(std::max_element(blockBytes.begin(), blockBytes.end()) - blockBytes.begin());
    Touch(home * size, size);
    uint8_t* image = space_.get() + std::size_t(home) * size;
    for (const Piece& p : pieces)
        if (p.block != home) CopyWritten(image + p.offset, p.position, p.length);
    for (const FieldBytes& fb : fields) {
        for (std::size_t j = 0; j < fb.bytes.size(); ++j) {
            const uint32_t offset = uint32_t(fb.address + j) % size;
            std::size_t run = 0;
            uint32_t position = 0;
            if (!LastWriter(pieces, offset, run, position)) image[offset] = uint8_t(fb.bytes[j]);
        }
    }
    return image;
}

// The fields that records replaced: the last record that wrote one of their bytes,
// and whether records wrote them all.
std::vector<HeaderFieldCover> RomImageBuilder::CoversOf(uint32_t size, const std::vector<Piece>& pieces,
                                                        const std::vector<FieldBytes>& fields) const {
    std::vector<HeaderFieldCover> covers;
    for (const FieldBytes& fb : fields) {
        bool any = false;
        bool whole = true;
        std::size_t last = 0;
        uint32_t lastPosition = 0;
        for (std::size_t j = 0; j < fb.bytes.size(); ++j) {
            std::size_t run = 0;
            uint32_t position = 0;
            if (LastWriter(pieces, uint32_t(fb.address + j) % size, run, position)) {
                // In one run the records came in the order of their positions.
                if (!any || run > last || (run == last && position > lastPosition)) {
                    last = run;
                    lastPosition = position;
                }
                any = true;
            } else {
                whole = false;
            }
        }
        if (any) covers.push_back({fb.address, WriterOf(lastPosition).record, whole});
    }
    return covers;
}

const uint8_t* RomImageBuilder::Finish(int32_t romSize, const std::vector<HeaderField>& fields,
                                       std::vector<HeaderFieldCover>* covers) {
    if (romSize <= 0 || uint32_t(romSize) > kSpace || (romSize & (romSize - 1)) != 0)
        throw CannotBuild(std::to_string(romSize) + " bytes is no power of two up to 32 MiB");
    const uint32_t size = uint32_t(romSize);
    try {
        Touch(0, 0);
        std::vector<uint64_t> blockBytes;
        const std::vector<Piece> pieces = CutRuns(size, blockBytes);
        const std::vector<FieldBytes> fieldBytes = FieldBytesOf(fields);
        uint8_t* image = PiecesCross(pieces) ? PlaceFolded(size, pieces, fieldBytes)
                                             : PlaceInHomeBlock(size, pieces, blockBytes, fieldBytes);
        if (covers) *covers = CoversOf(size, pieces, fieldBytes);
        return image;
    } catch (const std::bad_alloc&) {
        throw CannotBuild("not enough memory");
    }
}

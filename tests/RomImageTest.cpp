// The image built in one pass: records placed as they are read, folded once the
// size is known, the header fields under them.
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <map>

#include "engine/AddressMath.h"
#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/RomImage.h"
#include "tests/support/LogReplay.h"
#include "tools/IsxCorpus.h"

namespace {

std::vector<uint8_t> Slice(const uint8_t* image, std::size_t at, std::size_t n) {
    return std::vector<uint8_t>(image + at, image + at + n);
}

struct Placed {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Build(int32_t size, const std::vector<HeaderField>& fields, const std::vector<Placed>& records,
                           std::vector<HeaderFieldCover>* covers = nullptr) {
    RomImageBuilder builder;
    for (const Placed& r : records) builder.PlaceRecord(r.address, r.bytes.data(), r.bytes.size());
    const uint8_t* image = builder.Finish(size, fields, covers);
    return std::vector<uint8_t>(image, image + size);
}

// The model: fill, fields, then every record byte by byte at its address folded.
std::vector<uint8_t> Model(int32_t size, const std::vector<HeaderField>& fields, const std::vector<Placed>& records) {
    std::vector<uint8_t> image(std::size_t(size), 0xFF);
    auto put = [&](uint32_t address, uint8_t value) { image[(address & 0x7FFFFFFFu) % uint32_t(size)] = value; };
    for (const HeaderField& f : fields) {
        if (f.kind != HeaderFieldKind::Text) continue;
        std::string value = f.text;
        value.resize(std::max(value.size(), std::size_t(f.maxLength)), ' ');
        for (std::size_t i = 0; i < value.size(); ++i) put(uint32_t(f.address + i), uint8_t(value[i]));
    }
    for (const HeaderField& f : fields)
        if (f.kind == HeaderFieldKind::Byte) put(f.address, f.byte);
    for (const Placed& r : records)
        for (std::size_t i = 0; i < r.bytes.size(); ++i) put(uint32_t(r.address + i), r.bytes[i]);
    return image;
}

std::vector<uint8_t> Bytes(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 13 + seed);
    return v;
}

}  // namespace

TEST(RomImageBuilder, PutsTheEditorsFieldsAtTheTopOfAFilledImage) {
    std::vector<HeaderField> fields = DefaultHeaderFields();
    fields[0].text = "HELLO";  // title, 20 bytes
    fields.back().byte = 5;    // version
    const std::vector<uint8_t> image = Build(0x80000, fields, {});
    std::vector<uint8_t> title = {'H', 'E', 'L', 'L', 'O'};
    title.resize(20, 0x20);
    EXPECT_EQ(Slice(image.data(), 0x7FDE0, 20), title);
    EXPECT_EQ(Slice(image.data(), 0x7FDF4, 5), std::vector<uint8_t>(5, 0x00));
    EXPECT_EQ(Slice(image.data(), 0x7FDF9, 6), (std::vector<uint8_t>{'V', 'B', 'V', 'I', 'S', 'X'}));
    EXPECT_EQ(image[0x7FDFF], 0x05);
    EXPECT_TRUE(image == Model(0x80000, fields, {}));
}

// Where records meet, across the places the size folds together or not, and in
// images of several sizes: always the model's bytes, later writes winning.
TEST(RomImageBuilder, EveryByteLandsAtItsOwnAddressFoldedLaterWritesWinning) {
    struct Case {
        const char* what;
        int32_t size;
        std::vector<Placed> records;
    };
    const std::vector<Case> cases = {
        {"code and a mirror write", 0x80000, {{0x07000000, {1, 2, 3, 4}}, {0x07080002, {0xAA, 0xBB}}}},
        {"an empty record writes nothing", 0x80000, {{0x07000000, {1}}, {0x07000000, {}}}},
        {"below the window, across a boundary", 0x80000, {{0x06FFFFF0, Bytes(32, 1)}}},
        {"at the window's top", 0x80000, {{0x07FFFFF0, Bytes(32, 2)}}},
        {"across 2^32", 0x80000, {{0xFFFFFFF8, Bytes(16, 3)}}},
        {"longer than the image", 0x80000, {{0x07000010, Bytes(0x80030, 4)}}},
        {"work RAM data on top of code", 0x100000, {{0x07000000, Bytes(0x200, 5)}, {0x05000100, Bytes(0x40, 6)}}},
        {"code over earlier RAM data", 0x100000, {{0x05000100, Bytes(0x40, 7)}, {0x07000000, Bytes(0x200, 8)}}},
        {"the same place twice", 0x80000, {{0x07000000, Bytes(64, 9)}, {0x07000000, Bytes(16, 10)}}},
        {"a full 16 MiB image with a header", 0x1000000,
         {{0x07000000, Bytes(0x1000000 - 0x220, 11)}, {0xFFFFFDE0, Bytes(0x20, 12)}}},
        {"32 MiB", 0x2000000, {{0x07FFFF00, Bytes(0x200, 13)}, {0xFFFFFDE0, Bytes(0x20, 14)}}},
        {"no records", 0x80000, {}},
    };
    for (const Case& c : cases) {
        const std::vector<HeaderField> fields = DefaultHeaderFields();
        EXPECT_TRUE(Build(c.size, fields, c.records) == Model(c.size, fields, c.records)) << c.what;
    }
}

// Records in runs, folded together from places that differ in every block of the
// space, at every size: the model's bytes. Records often continue where the last
// one ended or a little after, so runs grow, stop and resume between other places.
TEST(RomImageBuilder, RunsOfRecordsFoldLikeTheirBytesOneByOne) {
    const uint32_t places[] = {0x07000000, 0x05800000, 0x80000000, 0x00000000, 0xFFFFFDE0,
                               0x07080000, 0x07FFFFF0, 0x06F80000, 0x0707FFFC};
    const std::size_t lengths[] = {1, 1, 1, 2, 3, 16};
    uint32_t random = 12345;
    const auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    for (int trial = 0; trial < 100; ++trial) {
        std::vector<Placed> records;
        const uint32_t count = 1 + next(80);
        for (uint32_t r = 0; r < count; ++r) {
            if (!records.empty() && next(3) != 0) {
                // At the last one's end, or a little after it (a run with a gap).
                const Placed& last = records.back();
                const uint32_t skipped = next(4) == 0 ? next(24) : 0;
                records.push_back({uint32_t(last.address + last.bytes.size() + skipped),
                                   Bytes(lengths[next(sizeof lengths / sizeof lengths[0])], uint8_t(next(256)))});
                continue;
            }
            const uint32_t address = places[next(sizeof places / sizeof places[0])] + next(0x40);
            records.push_back({address, Bytes(lengths[next(sizeof lengths / sizeof lengths[0])], uint8_t(next(256)))});
        }
        // The large sizes fold less and cost more: every twentieth trial.
        const int32_t largest = trial % 20 == 0 ? 0x2000000 : 0x200000;
        for (int32_t size = 0x80000; size <= largest; size *= 2) {
            const std::vector<HeaderField> fields = DefaultHeaderFields();
            ASSERT_TRUE(Build(size, fields, records) == Model(size, fields, records))
                << "trial " << trial << ", size " << size;
        }
    }
}

// Header fields that records replace are told, with the last record that did and
// whether it replaced all of the field.
TEST(RomImageBuilder, ReportsTheHeaderFieldsThatRecordsReplace) {
    std::vector<HeaderFieldCover> covers;
    Build(0x80000, DefaultHeaderFields(), {{0xFFFFFDE0, {'A', 'B'}}, {0x0707FFFF, {1, 2, 3}}}, &covers);
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].fieldAddress, 0xFFFFFDE0u);
    EXPECT_EQ(covers[0].recordAddress, 0xFFFFFDE0u);
    EXPECT_FALSE(covers[0].whole);

    // A whole header from the ISX, then a later record over the maker code alone.
    Build(0x80000, DefaultHeaderFields(), {{0xFFFFFDE0, Bytes(0x20, 1)}, {0x0707FDF9, {'X', 'Y'}}}, &covers);
    ASSERT_EQ(covers.size(), 9u);
    for (const HeaderFieldCover& cover : covers) {
        EXPECT_TRUE(cover.whole) << cover.fieldAddress;
        EXPECT_EQ(cover.recordAddress, cover.fieldAddress == 0xFFFFFDF9 ? 0x0707FDF9u : 0xFFFFFDE0u)
            << cover.fieldAddress;
    }

    Build(0x80000, DefaultHeaderFields(), {{0x07000000, Bytes(0x100, 2)}}, &covers);
    EXPECT_TRUE(covers.empty());
}

TEST(RomImageBuilder, RefusesSizesItCannotWrite) {
    for (int32_t size : {0, -1, 1000, 0x80001, 0x4000000}) {
        RomImageBuilder builder;
        EXPECT_THROW(builder.Finish(size, {}), ConversionError) << size;
    }
}

// Text fields first, padded to their length or written whole when longer, then
// byte fields, so a byte on a text's place wins.
TEST(RomImageBuilder, WritesTextFieldsThenByteFields) {
    const std::vector<uint8_t> image = Build(0x80000,
                                             {HeaderByteField(0x07000001, 7), HeaderTextField(0x07000000, "AB", 4),
                                              HeaderTextField(0x07000010, "TOOLONG", 2)},
                                             {});
    EXPECT_EQ(Slice(image.data(), 0, 5), (std::vector<uint8_t>{'A', 7, ' ', ' ', 0xFF}));
    EXPECT_EQ(Slice(image.data(), 0x10, 8), (std::vector<uint8_t>{'T', 'O', 'O', 'L', 'O', 'N', 'G', 0xFF}));
}

// What the log shows is what the ROM holds: for every seed of the fuzzer, the
// image that the log's lines describe is the image the one pass made.
TEST(RomImageBuilder, TheLogDescribesTheImageOfEverySeed) {
    struct YesView : ScriptedView {
        bool AskYesNo(const std::string&, const std::string&) override { return true; }
    };
    struct MemorySink : RomImageSink {
        std::vector<uint8_t> image;
        void PutRomImage(const std::string&, const uint8_t* bytes, std::size_t size) override {
            image.assign(bytes, bytes + size);
        }
    };
    int compared = 0;
    for (const isxcorpus::Seed& seed : isxcorpus::Corpus()) {
        ConversionState state;
        state.isxPath = seed.first + ".isx";
        state.romPath = seed.first + ".VB";
        YesView view;
        MemoryByteSource source(seed.second.data(), seed.second.size());
        MemorySink sink;
        RunOptions options;
        options.isxSource = &source;
        options.romSink = &sink;
        int32_t size = 0;
        try {
            size = RunConversion(state, view, options).romSize;
        } catch (const ConversionError&) {
            continue;  // an impossible record: nothing is built
        }
        EXPECT_TRUE(sink.image == ReplayLogIntoImage(size, view.fields, state.logText)) << seed.first;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// Overlaps with different bytes are found as the records come, named by both
// records; equal bytes are no overlap, and a few equal bytes do not split one.
TEST(RomImageBuilder, FindsRecordsThatWriteOverOthersDifferentBytes) {
    RomImageBuilder builder;
    const std::vector<uint8_t> ones(0x100, 1);
    builder.PlaceRecord(0x07000000, ones.data(), ones.size());
    builder.PlaceRecord(0x07000010, ones.data(), 0x10);  // the same bytes
    std::vector<uint8_t> later(0x80, 1);
    later[0x08] = 2;
    later[0x30] = 2;   // 40 equal bytes after the first: one range
    later[0x7F] = 2;   // 78 after the second: a range of its own
    builder.PlaceRecord(0x07000020, later.data(), later.size());
    const std::vector<uint8_t> high = {9, 9};
    builder.PlaceRecord(0x05000000, high.data(), high.size());  // folds onto 0x07000000 in any image
    const std::vector<RecordOverlap> want = {
        {0x07000028, 0x29, 0x07000000, 0x07000020},
        {0x0700009F, 0x01, 0x07000000, 0x07000020},
        {0x05000000, 0x02, 0x07000000, 0x05000000},
    };
    ASSERT_EQ(builder.Overlaps().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(builder.Overlaps()[i].address, want[i].address);
        EXPECT_EQ(builder.Overlaps()[i].length, want[i].length);
        EXPECT_EQ(builder.Overlaps()[i].earlierRecord, want[i].earlierRecord);
        EXPECT_EQ(builder.Overlaps()[i].laterRecord, want[i].laterRecord);
    }
    EXPECT_EQ(builder.OverlapsLeftOut(), 0u);
}

// Past the listed ones only a count is kept; many small records between an overlap
// and the record it overlaps do not hide the earlier record.
TEST(RomImageBuilder, ListsTheFirstOverlapsAndCountsTheRest) {
    RomImageBuilder builder;
    const std::vector<uint8_t> base(0x10000, 1);
    builder.PlaceRecord(0x07000000, base.data(), base.size());
    const uint8_t one = 1;
    for (uint32_t i = 0; i < 100000; ++i) builder.PlaceRecord(0x07100000 + 2 * i, &one, 1);
    const uint8_t two = 2;
    const std::size_t total = RomImageBuilder::kMostOverlaps + 500;
    for (uint32_t i = 0; i < total; ++i) builder.PlaceRecord(0x07000000 + 0x20 * i, &two, 1);
    EXPECT_EQ(builder.Overlaps().size(), RomImageBuilder::kMostOverlaps);
    EXPECT_EQ(builder.Overlaps().back().earlierRecord, 0x07000000u);
    EXPECT_EQ(builder.OverlapsLeftOut(), total - RomImageBuilder::kMostOverlaps);
}

// Records in one run are still named one by one: an overlap over one-byte records
// in order names each of them, and over records with a gap between them, or of one
// length over bytes written before, each.
TEST(RomImageBuilder, NamesEachRecordOfARunThatIsWrittenOver) {
    RomImageBuilder builder;
    for (uint32_t i = 0; i < 100; ++i) {
        const uint8_t one = 1;
        builder.PlaceRecord(0x07000000 + i, &one, 1);
    }
    const std::vector<uint8_t> two(3, 2);
    builder.PlaceRecord(0x07000010, two.data(), two.size());
    ASSERT_EQ(builder.Overlaps().size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(builder.Overlaps()[i].address, 0x07000010u + i);
        EXPECT_EQ(builder.Overlaps()[i].length, 1u);
        EXPECT_EQ(builder.Overlaps()[i].earlierRecord, 0x07000010u + i);
        EXPECT_EQ(builder.Overlaps()[i].laterRecord, 0x07000010u);
    }

    // Records of several lengths with a gap between two: one run, each record named.
    RomImageBuilder gaps;
    gaps.PlaceRecord(0x07000200, std::vector<uint8_t>(3, 1).data(), 3);
    gaps.PlaceRecord(0x07000204, std::vector<uint8_t>(2, 1).data(), 2);
    gaps.PlaceRecord(0x07000206, std::vector<uint8_t>(5, 1).data(), 5);
    gaps.PlaceRecord(0x07000201, std::vector<uint8_t>(8, 2).data(), 8);
    const std::vector<RecordOverlap> want = {
        {0x07000201, 2, 0x07000200, 0x07000201},
        {0x07000204, 2, 0x07000204, 0x07000201},
        {0x07000206, 3, 0x07000206, 0x07000201},
    };
    ASSERT_EQ(gaps.Overlaps().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gaps.Overlaps()[i].address, want[i].address);
        EXPECT_EQ(gaps.Overlaps()[i].length, want[i].length);
        EXPECT_EQ(gaps.Overlaps()[i].earlierRecord, want[i].earlierRecord);
        EXPECT_EQ(gaps.Overlaps()[i].laterRecord, want[i].laterRecord);
    }

    // Records of one length in order over written bytes are one run too.
    RomImageBuilder again;
    for (uint32_t i = 0; i < 10; ++i) again.PlaceRecord(0x07000300 + i, std::vector<uint8_t>(1, 1).data(), 1);
    for (uint32_t i = 0; i < 5; ++i) again.PlaceRecord(0x07000300 + 2 * i, std::vector<uint8_t>(2, 2).data(), 2);
    again.PlaceRecord(0x07000300, std::vector<uint8_t>(10, 3).data(), 10);
    ASSERT_EQ(again.Overlaps().size(), 15u);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RecordOverlap& o = again.Overlaps()[10 + i];
        EXPECT_EQ(o.address, 0x07000300u + 2 * i);
        EXPECT_EQ(o.length, 2u);
        EXPECT_EQ(o.earlierRecord, 0x07000300u + 2 * i);
        EXPECT_EQ(o.laterRecord, 0x07000300u);
    }
}

// Records that only the image's size folds onto one another are overlaps too, once
// the size is known: named by the record whose bytes the image keeps (the later)
// and the one whose different bytes it lost. A record longer than the image that
// folds onto itself is no overlap of two records.
TEST(RomImageBuilder, FindsOverlapsThatOnlyTheSizeFoldsTogether) {
    struct Case {
        const char* what;
        std::vector<Placed> records;
        int32_t size;
        std::vector<RecordOverlap> want;
    };
    const std::vector<uint8_t> code = Bytes(0x1000, 1);
    std::vector<uint8_t> bigRecord(0x1000000, 0x5A);
    const std::vector<Case> cases = {
        {"RAM data folded onto code", {{0x07000000, code}, {0x05800000, Bytes(16, 2)}}, 0x80000,
         {{0x05800000, 16, 0x07000000, 0x05800000}}},
        {"code over earlier RAM data", {{0x05800000, Bytes(16, 2)}, {0x07000000, code}}, 0x80000,
         {{0x07000000, 16, 0x05800000, 0x07000000}}},
        {"0x80000000 onto code", {{0x07000000, code}, {0x80000000, Bytes(8, 3)}}, 0x80000,
         {{0x80000000, 8, 0x07000000, 0x80000000}}},
        {"0x00000000 onto code", {{0x07000000, code}, {0x00000000, Bytes(8, 4)}}, 0x80000,
         {{0x00000000, 8, 0x07000000, 0x00000000}}},
        {"a 16 MiB record over 4 KiB of code", {{0x07000000, code}, {0xFFFF0000, bigRecord}}, 0x80000,
         {{0x00F80000, 0x1000, 0x07000000, 0xFFFF0000}}},
        {"equal bytes are no overlap", {{0x07000000, code}, {0x05800000, Slice(code.data(), 0, 16)}}, 0x80000, {}},
        {"apart at a larger size", {{0x07000000, code}, {0x05800000, Bytes(16, 2)}}, 0x1000000, {}},
        {"one-byte records in order under a later record",
         {{0x07000000, {1}}, {0x07000001, {1}}, {0x07000002, {1}}, {0x05800001, {7, 7}}}, 0x80000,
         {{0x05800001, 1, 0x07000001, 0x05800001}, {0x05800002, 1, 0x07000002, 0x05800001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RomImageBuilder builder;
        for (const Placed& r : c.records) builder.PlaceRecord(r.address, r.bytes.data(), r.bytes.size());
        EXPECT_TRUE(builder.Overlaps().empty());
        builder.Finish(c.size, DefaultHeaderFields());
        ASSERT_EQ(builder.Overlaps().size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(FormatAddress(builder.Overlaps()[i].address), FormatAddress(c.want[i].address));
            EXPECT_EQ(builder.Overlaps()[i].length, c.want[i].length);
            EXPECT_EQ(FormatAddress(builder.Overlaps()[i].earlierRecord), FormatAddress(c.want[i].earlierRecord));
            EXPECT_EQ(FormatAddress(builder.Overlaps()[i].laterRecord), FormatAddress(c.want[i].laterRecord));
        }
        EXPECT_EQ(builder.OverlapsLeftOut(), 0u);
    }
}

// Past the listed overlaps the folded ones are counted, a range at a time.
TEST(RomImageBuilder, CountsFoldedOverlapsPastTheListedOnes) {
    RomImageBuilder builder;
    const std::vector<uint8_t> code(0x40000, 1);
    builder.PlaceRecord(0x07000000, code.data(), code.size());
    const uint8_t two = 2;
    const std::size_t total = RomImageBuilder::kMostOverlaps + 300;
    // Far enough apart that no two ranges join.
    for (uint32_t i = 0; i < total; ++i) builder.PlaceRecord(0x05800000 + 0x80 * i, &two, 1);
    builder.Finish(0x80000, DefaultHeaderFields());
    EXPECT_EQ(builder.Overlaps().size(), RomImageBuilder::kMostOverlaps);
    EXPECT_EQ(builder.Overlaps().back().earlierRecord, 0x07000000u);
    EXPECT_EQ(builder.OverlapsLeftOut(), total - RomImageBuilder::kMostOverlaps);
}

// Every overlap, as records come and as the size folds them, names the records a
// byte-by-byte model finds: for each byte written over a different one, the record
// that wrote it before; for each byte of the image, the record whose byte it keeps
// against each whose different byte it lost. Ranges start and end on such bytes.
TEST(RomImageBuilder, OverlapsNameTheRecordsABytewiseModelFinds) {
    struct Event {
        uint32_t earlier;
        uint32_t later;
    };
    const uint32_t places[] = {0x07000000, 0x05800000, 0x80000000, 0x07000100, 0x0707FFF0};
    uint32_t random = 777;
    const auto next = [&random](uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % below;
    };
    const auto check = [](const std::vector<RecordOverlap>& found, const std::multimap<uint32_t, Event>& events,
                          const char* what) {
        for (const auto& e : events) {
            bool covered = false;
            for (const RecordOverlap& o : found)
                covered = covered || (e.first - o.address < o.length && o.earlierRecord == e.second.earlier &&
                                      o.laterRecord == e.second.later);
            EXPECT_TRUE(covered) << what << " at " << FormatAddress(e.first) << ": "
                                 << FormatAddress(e.second.later) << " over " << FormatAddress(e.second.earlier);
        }
        for (const RecordOverlap& o : found) {
            const auto named = [&](uint32_t address) {
                const auto range = events.equal_range(address);
                for (auto it = range.first; it != range.second; ++it)
                    if (it->second.earlier == o.earlierRecord && it->second.later == o.laterRecord) return true;
                return false;
            };
            EXPECT_TRUE(named(o.address) && named(o.address + o.length - 1))
                << what << " range " << FormatAddress(o.address) << "+" << o.length;
        }
    };
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Placed> records;
        for (uint32_t r = 0, count = 1 + next(40); r < count; ++r) {
            const uint32_t length = 1 + next(next(2) ? 3 : 24);
            if (!records.empty() && next(2) != 0) {
                const Placed& last = records.back();
                records.push_back({uint32_t(last.address + last.bytes.size() + (next(4) == 0 ? next(8) : 0)),
                                   std::vector<uint8_t>(length, uint8_t(next(3)))});
            } else {
                records.push_back({places[next(5)] + next(0x30), std::vector<uint8_t>(length, uint8_t(next(3)))});
            }
        }
        // The model: each position of the 32 MiB space, its byte, record and time.
        struct Byte {
            uint8_t value;
            uint32_t record;
            uint32_t address;
            std::size_t time;
        };
        std::map<uint32_t, Byte> space;
        std::multimap<uint32_t, Event> asTheyCome;
        std::size_t time = 0;
        for (const Placed& r : records) {
            for (std::size_t i = 0; i < r.bytes.size(); ++i) {
                const uint32_t address = uint32_t(r.address + i);
                const uint32_t position = address % kLargestRomSize;
                const auto at = space.find(position);
                if (at != space.end() && at->second.value != r.bytes[i])
                    asTheyCome.insert({address, {at->second.record, r.address}});
                space[position] = {r.bytes[i], r.address, address, time++};
            }
        }
        RomImageBuilder builder;
        for (const Placed& r : records) builder.PlaceRecord(r.address, r.bytes.data(), r.bytes.size());
        ASSERT_LT(builder.Overlaps().size(), RomImageBuilder::kMostOverlaps);
        const std::vector<RecordOverlap> scanned = builder.Overlaps();
        check(scanned, asTheyCome, "as they come");

        const uint32_t size = 0x80000;
        std::map<uint32_t, std::vector<Byte>> folded;
        for (const auto& p : space) folded[p.first % size].push_back(p.second);
        std::multimap<uint32_t, Event> byTheSize;
        for (const auto& f : folded) {
            const Byte* kept = &f.second.front();
            for (const Byte& b : f.second)
                if (b.time > kept->time) kept = &b;
            for (const Byte& b : f.second)
                if (b.value != kept->value && b.record != kept->record)
                    byTheSize.insert({kept->address, {b.record, kept->record}});
        }
        builder.Finish(int32_t(size), DefaultHeaderFields());
        const std::vector<RecordOverlap> all = builder.Overlaps();
        check(std::vector<RecordOverlap>(all.begin() + long(scanned.size()), all.end()), byTheSize, "by the size");
    }
}

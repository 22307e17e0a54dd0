// libFuzzer target: the whole conversion run of one input held in memory, ISX or
// ELF (scan, report, size, image, log), checked against a model that reads the
// records straight from the bytes (an ISX's data records, an ELF's loadable
// segments at their load addresses), and against the image the log's "BIN:" lines
// describe, so a record that the image or the log loses or garbles shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/AddressMath.h"
#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/HeaderField.h"
#include "engine/IsxScanner.h"
#include "tests/support/LogReplay.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    (void)std::fprintf(stderr, "fuzz_conversion: %s\n", what);
    std::abort();
}

// The run's view with nobody at the window; "Save ROM?" gets the answer the
// input chose.
class QuietView : public ConversionView {
public:
    explicit QuietView(bool answer) : answer_(answer) {}
    void LockInputs() override { locked = true; }
    void UnlockInputs() override { locked = false; }
    std::string GetDisplayText() override { return display; }
    void SetDisplayText(const std::string& text) override { display = text; }
    void AppendDisplayText(const std::string& text) override { display += text; }
    bool AskYesNo(const std::string&, const std::string&) override {
        asked = true;
        return answer_;
    }
    void ShowInformation(const std::string&, const std::string&) override {}
    void PumpEvents() override {}
    std::vector<HeaderField> GetHeaderFields() override { return DefaultHeaderFields(); }

    std::string display;
    bool locked = false;
    bool asked = false;

private:
    bool answer_;
};

class MemorySink : public RomImageSink {
public:
    void PutRomImage(const std::string&, const uint8_t* bytes, std::size_t size) override {
        if (written) Fail("the image was put twice");
        written = true;
        image.assign(bytes, bytes + size);
    }
    bool written = false;
    std::vector<uint8_t> image;
};


struct Record {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// What the scan must make of the bytes, read without the log.
struct Model {
    bool runTimeError = false;
    bool endedWell = true;
    bool tooSlow = false;
    std::vector<Record> records;
};

// A record cut short by megabytes takes the same path as one cut short by a few
// bytes, only a hundred times slower. A campaign (fuzz.sh) sets
// HALDRIM_FUZZ_MAX_MISSING to pass over such inputs; without it (the seed pass
// of ./test.sh) every input runs whole.
std::size_t gMaxMissing = SIZE_MAX;

Model ReadModel(const uint8_t* data, std::size_t size) {
    Model model;
    // A file of no bytes holds no ISX.
    if (size == 0) model.endedWell = false;
    std::size_t at = 0;
    std::size_t missing = 0;
    // Missing bytes past the end read as 0x00.
    auto take = [&](std::size_t n, std::vector<uint8_t>& out) {
        std::size_t have = at < size ? std::min(n, size - at) : 0;
        missing += n - have;
        if (missing > gMaxMissing) {
            model.tooSlow = true;
            return false;
        }
        out.assign(n, 0);
        if (have) std::memcpy(out.data(), data + at, have);
        at += n;
        return have == n;
    };
    auto word = [](const std::vector<uint8_t>& b) {
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    };
    std::vector<uint8_t> field;
    while (at < size) {
        const uint8_t type = data[at++];
        if (type == 0x49) {
            if (!take(31, field)) model.endedWell = false;
        } else if (type == 0x11) {
            bool whole = take(4, field);
            const uint32_t address = word(field);
            whole = take(4, field) && whole;
            const uint32_t length = word(field);
            if (length > kMaxRecordLength || (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu) ||
                uint64_t(address) + length > 0x100000000u) {
                model.runTimeError = true;
                return model;
            }
            Record record{address, {}};
            whole = take(length, record.bytes) && whole;
            if (model.tooSlow) return model;
            model.records.push_back(std::move(record));
            if (!whole) model.endedWell = false;
        } else if (type == 0x13 || type == 0x14 || type == 0x20) {
            return model;
        } else {
            model.endedWell = false;
            return model;
        }
        if (!model.endedWell) return model;
    }
    return model;
}

// An ELF read by the rules alone: the header's class, byte order and machine, the
// program header table inside the file, and every PT_LOAD segment with file bytes
// inside the file, within the limits of an ISX's record, in table order.
Model ReadElfModel(const uint8_t* data, std::size_t size) {
    Model model;
    auto u16 = [&](std::size_t at) { return uint32_t(data[at] | data[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (size < 52 || data[4] != 1 || data[5] != 1 || (u16(18) != 0x9081 && u16(18) != 36)) {
        model.runTimeError = true;
        return model;
    }
    const uint64_t phoff = u32(28), entry = u16(42), count = u16(44);
    if (count > 0 && (count == 0xFFFF || entry < 32 || phoff + count * entry > size)) {
        model.runTimeError = true;
        return model;
    }
    uint64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const std::size_t ph = std::size_t(phoff + i * entry);
        const uint32_t type = u32(ph), offset = u32(ph + 4), address = u32(ph + 12), length = u32(ph + 16);
        if (type != 1 || length == 0) continue;
        total += length;
        if (length > kMaxRecordLength || (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu) ||
            uint64_t(address) + length > 0x100000000u || uint64_t(offset) + length > size || total > 0x7FFFFFFF) {
            model.runTimeError = true;
            return model;
        }
        model.records.push_back({address, std::vector<uint8_t>(data + offset, data + offset + length)});
    }
    // Nothing to load: like an empty ISX.
    if (model.records.empty()) model.endedWell = false;
    return model;
}

// The image the fields and records must give, built here byte by byte. The
// buffer is reused: a fresh half-megabyte per input costs more than the run.
const std::vector<uint8_t>& ModelImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                       const std::vector<Record>& records) {
    static std::vector<uint8_t> image;
    image.assign(std::size_t(romSize), 0xFF);
    // Every byte at its own address, folded: the image never grows.
    auto put = [&](uint32_t address, const uint8_t* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            image[std::size_t(uint32_t(address + i) & 0x7FFFFFFFu) % std::size_t(romSize)] = bytes[i];
    };
    for (const HeaderField& f : fields) {
        if (f.kind != HeaderFieldKind::Text) continue;
        std::string value = f.text;
        if (value.size() < f.maxLength) value.resize(f.maxLength, ' ');
        put(f.address, reinterpret_cast<const uint8_t*>(value.data()), value.size());
    }
    for (const HeaderField& f : fields)
        if (f.kind == HeaderFieldKind::Byte) put(f.address, &f.byte, 1);
    for (const Record& r : records) put(r.address, r.bytes.data(), r.bytes.size());
    return image;
}

// Data and a header that need more than the ROM window are refused by the size rule
// (tested on its own); the model only checks that the bounds call for it.
bool TooLargeForTheWindow(bool isElf, const ConversionState& state, const Model& model) {
    const auto dataLow = uint32_t(state.dataLow), dataHigh = uint32_t(state.dataHigh);
    const auto headerLow = uint32_t(state.headerLow), headerHigh = uint32_t(state.headerHigh);
    int64_t extent = 0;
    for (const Record& r : model.records)
        if (r.address >= kRomWindowFirst && r.address <= kRomWindowLast && !r.bytes.empty())
            extent = std::max<int64_t>(extent, int64_t(r.address) - kRomWindowFirst + int64_t(r.bytes.size()));
    try {
        if (isElf)
            CalculateElfRomSize(kRomWindowFirst, kRomWindowLast, extent, dataLow, dataHigh, headerLow, headerHigh);
        else CalculateRomSize(kRomWindowFirst, kRomWindowLast, dataLow, dataHigh, headerLow, headerHigh, kMinimumRomSize);
    } catch (const ConversionError&) {
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* limit = std::getenv("HALDRIM_FUZZ_MAX_MISSING")) gMaxMissing = std::strtoull(limit, nullptr, 10);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const bool isElf = size >= 4 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F';
    const Model model = isElf ? ReadElfModel(data, size) : ReadModel(data, size);
    if (model.tooSlow) return 0;
    ConversionState state;
    state.isxPath = "fuzz.isx";
    state.romPath = "fuzz.VB";
    // Yes for two inputs in three, so both answers keep being tried.
    QuietView view(size % 3 != 0);
    MemoryByteSource source(data, size);
    MemorySink sink;
    try {
        RunOptions options;
        options.isxSource = &source;
        options.romSink = &sink;
        RunConversion(state, view, options);
    } catch (const ConversionError&) {
        if (!model.runTimeError && !TooLargeForTheWindow(isElf, state, model)) Fail("the run refused a file the model accepts");
        return 0;
    }
    if (model.runTimeError) Fail("the run accepted an impossible record");
    if (view.asked == model.endedWell) Fail("the scan's result differs from the model's");
    if (view.locked) Fail("the run left the inputs locked");
    const std::string complete = "\r\nComplete.";
    for (const std::string* text : {&state.logText, &view.display})
        if (text->size() < complete.size() || text->compare(text->size() - complete.size(), complete.size(), complete) != 0)
            Fail("a text does not end with the closing line");

    const bool cancelled = view.asked && size % 3 == 0;
    if (sink.written == cancelled) Fail("the image was written against the answer");
    if (!sink.written) return 0;
    const int32_t romSize = int32_t(sink.image.size());
    const int32_t smallest = int32_t(isElf ? kSmallestElfRomSize : kMinimumRomSize);
    if (romSize < smallest || romSize > int32_t(kRomWindowLast - kRomWindowFirst + 1) || (romSize & (romSize - 1)) != 0)
        Fail("the ROM size is not a power of two inside the window");
    if (sink.image != ModelImage(romSize, view.GetHeaderFields(), model.records))
        Fail("the image differs from the records");
    // What the log shows is what the ROM holds.
    if (sink.image != ReplayLogIntoImage(romSize, view.GetHeaderFields(), state.logText))
        Fail("the image differs from the log's data lines");
    return 0;
}

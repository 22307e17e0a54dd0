#include "tests/support/LogReplay.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"
#include "engine/LogFormat.h"

namespace {

// Value of every character as a hex digit, kNotHex for the others.
constexpr uint8_t kNotHex = 0xFF;
struct HexDigitTable {
    uint8_t value[256];
    constexpr HexDigitTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = kNotHex;
        for (int c = '0'; c <= '9'; ++c) value[c] = uint8_t(c - '0');
        for (int c = 'A'; c <= 'F'; ++c) value[c] = uint8_t(c - 'A' + 10);
        for (int c = 'a'; c <= 'f'; ++c) value[c] = uint8_t(c - 'a' + 10);
    }
};
constexpr HexDigitTable kHexDigit;

// The byte that two characters spell as hex digits, indexed by the first plus 256 times
// the second, or kNotHexPair. One lookup per data byte and no branch: the data digits
// are random, so a branch per digit is mispredicted half the time.
constexpr uint16_t kNotHexPair = 0x100;
struct HexPairTable {
    uint16_t value[0x10000];
    HexPairTable() {
        for (unsigned pair = 0; pair < 0x10000; ++pair) {
            const uint8_t high = kHexDigit.value[pair & 0xFF];
            const uint8_t low = kHexDigit.value[pair >> 8];
            value[pair] = high == kNotHex || low == kNotHex ? kNotHexPair : uint16_t(high << 4 | low);
        }
    }
};

const HexPairTable& HexPairs() {
    static const HexPairTable table;
    return table;
}

int HexDigitValue(char c) {
    uint8_t v = kHexDigit.value[uint8_t(c)];
    return v == kNotHex ? -1 : v;
}

uint32_t ParseHex(const std::string& text, std::size_t at, std::size_t count, const char* what) {
    if (count == 0 || at + count > text.size())
        throw ConversionError(std::string("cannot build the ROM image: ") + what + " is missing");
    uint32_t value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        int digit = HexDigitValue(text[i]);
        if (digit < 0)
            throw ConversionError(std::string("cannot build the ROM image: ") + what +
                                  " is not hexadecimal");
        value = (value << 4) | uint32_t(digit);
    }
    return value;
}

// The image is always exactly its size: every byte lands at its own address folded
// into the image, so a write that runs past the end goes on at the start.
// Each byte lands at its own address folded into the image, which keeps its size.
class Image {
public:
    explicit Image(int32_t size) : size_(std::size_t(size)), bytes_(std::size_t(size), 0xFF) {}

    std::size_t Offset(uint32_t address) const { return std::size_t(address & 0x7FFFFFFFu) % size_; }

    // Calls place(offset, first, count) for each piece of a write of length bytes at
    // address: bytes first to first + count - 1 go to offset onwards.
    template <typename Place>
    void Pieces(uint32_t address, std::size_t length, Place place) {
        std::size_t offset = Offset(address);
        for (std::size_t first = 0; first < length;) {
            const std::size_t count = std::min(length - first, size_ - offset);
            place(offset, first, count);
            first += count;
            offset = 0;
        }
    }

    void Put(uint32_t address, const uint8_t* data, std::size_t length) {
        Pieces(address, length, [&](std::size_t offset, std::size_t first, std::size_t count) {
            std::memcpy(bytes_.data() + offset, data + first, count);
        });
    }

    uint8_t* Data() { return bytes_.data(); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::size_t size_;
    std::vector<uint8_t> bytes_;
};

bool StartsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// Index of the CR that ends the line starting at start; the text's end when none does.
std::size_t LineEnd(const std::string& log, std::size_t start) {
    std::size_t cr = log.find('\r', start);
    return cr == std::string::npos ? log.size() : cr;  // a last line without CR still counts
}

void ReplayDataLines(Image& image, const std::string& log) {
    using namespace logtext;
    std::size_t start = 0;
    while (start < log.size()) {
        if (StartsWith(log, start, kData)) {
            uint32_t address = ParseHex(log, start + kAddressColumn - 1, 8, "a record address");
            uint32_t count = ParseHex(log, start + kCountColumn - 1, 8, "a record length") & 0x7FFFFFFFu;
            const std::size_t data = start + kDataColumn - 1;
            const std::size_t digits = 2 * std::size_t(count);
            // A line almost always ends just after its digits: test that one place rather
            // than search twice the data for a CR. The decode proves the digits hold none.
            const bool endsThere = data < log.size() && digits < log.size() - data &&
                                   log[data + digits] == '\r' &&
                                   std::memchr(log.data() + start, '\r', data - start) == nullptr;
            const std::size_t cr = endsThere ? data + digits : LineEnd(log, start);
            const auto fewerBytes = [&] {
                return ConversionError("cannot build the ROM image: the record at " + FormatAddress(address) +
                                       " holds fewer bytes than its length");
            };
            if (data > cr || digits > cr - data) throw fewerBytes();
            if (count > 0) {
                const uint8_t* in = reinterpret_cast<const uint8_t*>(log.data()) + data;
                const uint16_t* pairs = HexPairs().value;
                // One test per record: kNotHexPair is the only value above a byte.
                unsigned seen = 0;
                image.Pieces(address, count, [&](std::size_t offset, std::size_t first, std::size_t n) {
                    uint8_t* out = image.Data() + offset;
                    const uint8_t* digitsAt = in + 2 * first;
                    for (std::size_t i = 0; i < n; ++i) {
                        const unsigned value = pairs[digitsAt[2 * i] | digitsAt[2 * i + 1] << 8];
                        seen |= value;
                        out[i] = uint8_t(value);
                    }
                });
                if (seen > 0xFF) {
                    // A CR among the digits means the line was short, as a search would have found.
                    if (endsThere && LineEnd(log, start) < cr) throw fewerBytes();
                    throw ConversionError("cannot build the ROM image: the record at " +
                                          FormatAddress(address) + " holds a digit that is not hexadecimal");
                }
            }
            start = cr + 2;
        } else if (StartsWith(log, start, kHeader)) {
            // The record's raw bytes may hold CR or LF: pass over it by its fixed length.
            start += std::strlen(kHeader) + std::strlen(kHeaderMark) + kHeaderBytes + 2;
        } else if (StartsWith(log, start, "Scan")) {
            start = LineEnd(log, start) + 2;
        } else {
            break;
        }
    }
}

std::vector<uint8_t> BuildImage(int32_t romSize, const std::vector<HeaderField>& fields, const std::string& log) {
    if (romSize <= 0) throw ConversionError("cannot build the ROM image: the ROM size is not positive");
    Image image(romSize);
    for (const HeaderField& field : fields) {
        if (field.kind != HeaderFieldKind::Text) continue;
        std::string value = field.text;
        if (value.size() < field.maxLength) value.resize(field.maxLength, ' ');
        image.Put(field.address, reinterpret_cast<const uint8_t*>(value.data()), value.size());
    }
    for (const HeaderField& field : fields)
        if (field.kind == HeaderFieldKind::Byte) image.Put(field.address, &field.byte, 1);
    ReplayDataLines(image, log);
    return std::move(image.Bytes());
}

}  // namespace

std::vector<uint8_t> ReplayLogIntoImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                        const std::string& log) {
    try {
        return BuildImage(romSize, fields, log);
    } catch (const std::bad_alloc&) {
        throw ConversionError("cannot build the ROM image: not enough memory");
    }
}

/*
 * Builds the ROM image in memory by layering writes on a buffer of 0xFF bytes: text header fields
 * first, then byte header fields, then the data lines replayed from the log. Each later write wins
 * over an earlier one at the same byte. Parse failures and running out of memory both surface as
 * ConversionError, and WriteRomImage hands the finished bytes to WriteFileReplacing.
 */
#include "RomWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AddressMath.h"
#include "ConversionError.h"
#include "FileStore.h"
#include "IsxScanner.h"

namespace {

// Returns -1 for any character outside 0-9, A-F and a-f, and every caller treats that as a parse
// failure.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads count hex digits starting at at, most significant first. An empty or overrunning span and
// any non-hex digit throw, with what naming the value in the message. Eight digits fill the 32
// bits exactly: "0700001A" gives 0x0700001A.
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

// A growable byte buffer that starts as size bytes of 0xFF. At maps an address to a start offset
// modulo the starting size, not the buffer's current length.
class Image {
public:
    explicit Image(int32_t size) : size_(std::size_t(size)), bytes_(std::size_t(size), 0xFF) {}

    // Only the start folds into the image; what runs past the end makes it longer.
    uint8_t* At(uint32_t address, std::size_t length) {
        // The top bit is dropped before the modulo: in a 0x80000 image, 0xFFFFFDE0 becomes
        // 0x7FFFFDE0 and lands at 0x7FDE0, 0x220 bytes below the end.
        std::size_t offset = std::size_t(address & 0x7FFFFFFFu) % size_;
        if (offset + length > bytes_.size()) bytes_.resize(offset + length);
        return bytes_.data() + offset;
    }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::size_t size_;
    std::vector<uint8_t> bytes_;
};

bool StartsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::strlen(prefix), prefix) == 0;
}

uint8_t ParseByteValue(const HeaderField& field) {
    const std::string& v = field.strValue;
    // Only one to three decimal digits pass, so stoi cannot throw, and signs, spaces and hex are
    // refused. "256" passes this test but fails the range check below.
    bool digits = !v.empty() && v.size() <= 3 &&
                  std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    int value = digits ? std::stoi(v) : -1;
    if (value < 0 || value > 255)
        throw ConversionError("cannot build the ROM image: header field " + field.strTag +
                              " holds \"" + v + "\", not a byte from 0 to 255");
    return uint8_t(value);
}

void ReplayDataLines(Image& image, const std::string& log) {
    using namespace logtext;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t cr = log.find('\r', start);
        if (cr == std::string::npos) cr = log.size();  // a last line without CR still counts
        // Each line is taken to end at a CR followed by one more character, hence cr + 2. A line
        // that is neither data, header nor Scan ends the replay without error and leaves the rest
        // of the log unread.
        if (StartsWith(log, start, kData)) {
            uint32_t address = ParseHex(log, start + kAddressColumn - 1, 8, "a record address");
            uint32_t count = ParseHex(log, start + kCountColumn - 1, 8, "a record length") & 0x7FFFFFFFu;
            // The columns are counted from one, so subtracting one turns them into string offsets.
            std::size_t data = start + kDataColumn - 1;
            // Divided, not multiplied: twice a 31-bit count overflows a 32-bit size_t.
            if (data > cr || (cr - data) / 2 < count)
                throw ConversionError("cannot build the ROM image: the record at " +
                                      FormatAddress(address) + " holds fewer bytes than its length");
            if (count > 0) {
                // A record with count 3 needs six digits, and each pair becomes one byte written
                // in place from the folded start.
                uint8_t* out = image.At(address, count);
                for (std::size_t i = 0; i < count; ++i) {
                    int high = HexDigitValue(log[data + 2 * i]);
                    int low = HexDigitValue(log[data + 2 * i + 1]);
                    if (high < 0 || low < 0)
                        throw ConversionError("cannot build the ROM image: the record at " +
                                              FormatAddress(address) + " holds a digit that is not hexadecimal");
                    out[i] = uint8_t((high << 4) | low);
                }
            }
            start = cr + 2;
        } else if (StartsWith(log, start, kHeader)) {
            // The record's raw bytes may hold CR or LF: pass over it by its fixed length.
            start += kHeaderLineLength + 2;
        } else if (StartsWith(log, start, "Scan")) {
            start = cr + 2;
        } else {
            break;
        }
    }
}

std::vector<uint8_t> BuildImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                const std::string& log) {
    if (romSize <= 0) throw ConversionError("cannot build the ROM image: the ROM size is not positive");
    Image image(romSize);
    for (const HeaderField& field : fields) {
        // Text fields are the non-list fields tagged A: followed by a hex address. A value shorter
        // than lngMaxLength is padded with spaces, a longer one is written whole, and a negative
        // length counts as zero.
        if (field.blnListField || field.strTag.compare(0, 2, "A:") != 0) continue;
        uint32_t address = ParseHex(field.strTag, 2, field.strTag.size() - 2, "a field address");
        std::string value = field.strValue;
        if (value.size() < std::size_t(std::max<int32_t>(field.lngMaxLength, 0)))
            value.resize(std::size_t(field.lngMaxLength), ' ');
        if (!value.empty()) std::memcpy(image.At(address, value.size()), value.data(), value.size());
    }
    for (const HeaderField& field : fields) {
        // Byte fields are list fields tagged B:. Each writes one byte after every text field has
        // been written, so a byte field at the same address wins.
        if (!field.blnListField || field.strTag.compare(0, 2, "B:") != 0) continue;
        uint32_t address = ParseHex(field.strTag, 2, field.strTag.size() - 2, "a field address");
        *image.At(address, 1) = ParseByteValue(field);
    }
    // Records replay last, so their bytes cover any header field they overlap.
    ReplayDataLines(image, log);
    return std::move(image.Bytes());
}

}  // namespace

std::vector<uint8_t> BuildRomImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                   const std::string& log) {
    try {
        return BuildImage(romSize, fields, log);
    } catch (const std::bad_alloc&) {
        throw ConversionError("cannot build the ROM image: not enough memory");
    }
}

void WriteRomImage(const std::string& romPath, int32_t romSize,
                   const std::vector<HeaderField>& fields, const std::string& log) {
    std::vector<uint8_t> image = BuildRomImage(romSize, fields, log);
    WriteFileReplacing(romPath, reinterpret_cast<const char*>(image.data()), image.size());
}

// reference: the plainest ISX to ROM conversion, the yardstick for haldrim-cli.
//   reference INPUT.isx OUTPUT.rom [LOG]
// Reads the whole ISX, places its data records into an image filled with 0xFF and
// writes it. No header editor, no temporary file: nothing but the bytes. With LOG,
// it also writes the bulk of a log: every record as its "BIN:" line with the data
// as hex digits, the bytes haldrim-cli -l writes for them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMinimumSize = 0x80000;
// The header area runs from its lowest record to the top of the address space.
constexpr uint32_t kHeaderStart = 0xFFFFF000;
constexpr uint32_t kAddressSpaceTop = 0x01000000;  // window offsets are 24 bits

uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Record {
    uint32_t address;
    uint32_t length;
    std::size_t at;  // offset of the bytes in the file
};

int Fail(const char* what, const char* path) {
    std::fprintf(stderr, "reference: %s: %s\n", path, what);
    return 2;
}

// Every record's line, data digits included, lines joined by CR LF.
bool WriteLog(const char* path, const std::vector<uint8_t>& isx, const std::vector<Record>& records) {
    static const char digits[] = "0123456789ABCDEF";
    std::FILE* log = std::fopen(path, "wb");
    if (!log) return false;
    std::vector<char> line;
    bool ok = true;
    for (const Record& r : records) {
        char head[48];
        const int n = std::snprintf(head, sizeof head, "\r\nBIN: ADDR:%08X BYTS:%08X DATA:", unsigned(r.address),
                                    unsigned(r.length));
        line.assign(head, head + n);
        line.resize(std::size_t(n) + 2 * std::size_t(r.length));
        char* out = line.data() + n;
        for (uint32_t i = 0; i < r.length; ++i) {
            const uint8_t b = isx[r.at + i];
            out[2 * i] = digits[b >> 4];
            out[2 * i + 1] = digits[b & 15];
        }
        ok = ok && std::fwrite(line.data(), 1, line.size(), log) == line.size();
    }
    return std::fclose(log) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: reference INPUT.isx OUTPUT.rom [LOG]\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return Fail("cannot open", argv[1]);
    // One read of the known length: no growing buffer, no copy.
    if (std::fseek(in, 0, SEEK_END) != 0) return Fail("cannot read", argv[1]);
    const long length = std::ftell(in);
    if (length < 0 || std::fseek(in, 0, SEEK_SET) != 0) return Fail("cannot read", argv[1]);
    std::vector<uint8_t> isx(static_cast<std::size_t>(length));
    const bool read = std::fread(isx.data(), 1, isx.size(), in) == isx.size();
    std::fclose(in);
    if (!read) return Fail("cannot read", argv[1]);

    std::vector<Record> records;
    uint32_t dataLow = 0xFFFFFFFF, dataHigh = 0, headerLow = 0xFFFFFFFF;
    std::size_t pos = 0;
    while (pos < isx.size()) {
        const uint8_t type = isx[pos++];
        if (type == 0x49) {
            pos += 31;
        } else if (type == 0x11) {
            if (pos + 8 > isx.size()) return Fail("record cut short", argv[1]);
            Record r{Word(&isx[pos]), Word(&isx[pos + 4]), pos + 8};
            if (r.length > isx.size() - r.at) return Fail("record cut short", argv[1]);
            pos = r.at + r.length;
            if (r.address >= kHeaderStart) {
                if (r.address < headerLow) headerLow = r.address;
            } else {
                if (r.address < dataLow) dataLow = r.address;
                if (r.address + r.length > dataHigh) dataHigh = r.address + r.length;
            }
            records.push_back(r);
        } else if (type == 0x13 || type == 0x14 || type == 0x20) {
            break;
        } else {
            return Fail("unknown record type", argv[1]);
        }
    }

    // Smallest power of two from 512 KiB up that holds the code and the header area.
    uint64_t need = 0;
    if (dataHigh > dataLow) need += dataHigh - dataLow;
    if (headerLow != 0xFFFFFFFF) need += kAddressSpaceTop - (headerLow & (kAddressSpaceTop - 1));
    uint64_t size = kMinimumSize;
    while (size < need) size *= 2;

    std::vector<uint8_t> image(size, 0xFF);
    for (const Record& r : records) {
        const uint64_t offset = (r.address & 0x7FFFFFFFu) % size;
        if (offset + r.length > size) return Fail("record runs past the end of the image", argv[1]);
        std::memcpy(image.data() + offset, isx.data() + r.at, r.length);
    }

    if (argc == 4 && !WriteLog(argv[3], isx, records)) return Fail("cannot write", argv[3]);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return Fail("cannot create", argv[2]);
    bool ok = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    ok = std::fclose(out) == 0 && ok;
    return ok ? 0 : Fail("cannot write", argv[2]);
}

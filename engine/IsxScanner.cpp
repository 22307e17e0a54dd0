#include "IsxScanner.h"

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "AddressMath.h"
#include "ConversionError.h"
#include "FileStore.h"

namespace {

constexpr int64_t kMaxByteCount = 0x7FFFFFFF;

// Two upper-case hex digits for every byte value.
struct HexPairs {
    char text[512];
    HexPairs() {
        static const char digits[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < 256; ++i) {
            text[2 * i] = digits[i >> 4];
            text[2 * i + 1] = digits[i & 0xF];
        }
    }
};
const HexPairs kHex;

// Both hex digits of every byte, upper case. Each byte's two digits are worked out
// side by side in 16 bits with no table and no branch, a loop compilers vectorize.
void EncodeHexDigits(const uint8_t* bytes, std::size_t size, char* out) {
    for (std::size_t i = 0; i < size; ++i) {
        const uint16_t nibbles = uint16_t((bytes[i] >> 4) | ((bytes[i] & 0x0F) << 8));
        // 1 in each half whose nibble is 10 or more: letters start 7 places after '9'.
        const uint16_t letters = uint16_t(((nibbles + 0x0606) >> 4) & 0x0101);
        const uint16_t digits = uint16_t(nibbles + 0x3030 + letters * 7);
        out[2 * i] = char(digits & 0xFF);
        out[2 * i + 1] = char(digits >> 8);
    }
}

uint32_t LittleEndian32(const uint8_t* b) {
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::string& path) : path_(path) {
        file_ = OpenInputFile(path);
        // Our own buffer, so asking for the length (a seek) never throws away read-ahead.
        // Should the stream keep its buffer, a seek only discards it: nothing to handle.
        (void)std::setvbuf(file_, nullptr, _IONBF, 0);
        buffer_.resize(std::size_t(256) * 1024);
        // Read at once, so an unreadable file fails here and not as an empty scan.
        try {
            Fill();
        } catch (...) {
            (void)std::fclose(file_);
            throw;
        }
    }
    // Closing a file only read from cannot lose data.
    ~FileByteSource() override { (void)std::fclose(file_); }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    int64_t Length() override {
        if (std::fseek(file_, 0, SEEK_END) != 0) throw ReadError();
        long end = std::ftell(file_);
        if (end < 0) throw ConversionError("cannot read \"" + path_ + "\": the file is 2 GiB or larger");
        if (std::fseek(file_, static_cast<long>(fetched_), SEEK_SET) != 0) throw ReadError();
        return end;
    }

    std::size_t Read(uint8_t* out, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            if (position_ == filled_ && Fill() == 0) break;
            std::size_t take = std::min(size - done, filled_ - position_);
            std::memcpy(out + done, buffer_.data() + position_, take);
            position_ += take;
            done += take;
        }
        return done;
    }

private:
    std::size_t Fill() {
        filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        position_ = 0;
        fetched_ += int64_t(filled_);
        if (filled_ == 0 && std::ferror(file_)) throw ReadError();
        return filled_;
    }

    ConversionError ReadError() const { return ConversionError(DescribeFileError("cannot read", path_)); }

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<uint8_t> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    int64_t fetched_ = 0;
};

class Scanner {
public:
    Scanner(ConversionState& state, const std::string& path, ScanProblem* problem)
        : state_(state), log_(state.strLog), path_(path), problem_(problem) {}

    // The first line is shown before the file is opened, so a run that fails to
    // open it has a log of its own to add the failure to. Events are let run once
    // the file is open (Run).
    void Begin(ConversionView& view) {
        log_.clear();
        state_.lngDataLow = int32_t(0xFFFFFFFFu);
        state_.lngHeaderLow = int32_t(0xFFFFFFFFu);
        state_.lngDataHigh = 0;
        state_.lngHeaderHigh = 0;
        log_ = logtext::kScanning;
        log_ += path_;
        display_ = log_;
        view.SetDisplayText(display_);
    }

    bool Run(ByteSource& source, ConversionView& view, const std::string& headerPrefix) {
        source_ = &source;
        view_ = &view;
        view.PumpEvents();
        bool result = true;

        int64_t length = CheckedLength();
        knownLength_ = length;
        // Room for two digits per byte up front, so the log is not copied while it grows.
        log_.reserve(std::size_t(std::min<int64_t>(2 * length + length / 16 + int64_t(path_.size()) + 4096,
                                                   int64_t(256) << 20)));

        // A file of no bytes holds no ISX at all; converting it would replace a ROM with a blank one.
        if (length == 0) {
            NewLine();
            Stop(logtext::kEmptyFile);
            result = false;
        }
        for (; result;) {
            // The length is asked again whenever the count reaches it, so a file that
            // grows is read on; one that shrinks shows as a record cut short.
            if (count_ >= length) {
                length = CheckedLength();
                knownLength_ = length;
                if (count_ >= length) break;
            }
            MaybeShowProgress();
            recordStart_ = count_;
            uint8_t type = 0;
            if (source_->Read(&type, 1) != 1) break;
            count_ += 1;
            NewLine();
            if (type == 0x49) {
                ScanFileHeader();
            } else if (type == 0x11) {
                ScanDataRecord(headerPrefix);
            } else if (type == 0x13 || type == 0x14 || type == 0x20) {
                Append(type == 0x13 ? logtext::kRange
                                    : type == 0x14 ? logtext::kSymbol : logtext::kSource);
                break;
            } else {
                Stop(std::string("ERR: Unknown Partition Information (") + kHex.text[2 * std::size_t(type)] +
                     kHex.text[2 * std::size_t(type) + 1] + "). ISX file scan terminated.");
                result = false;
                break;
            }
            if (cutShort_) {
                // Missing bytes were read as 0x00; the ROM would silently lack them.
                NewLine();
                Stop(logtext::kCutShort);
                result = false;
                break;
            }
        }
        if (count_ >= CheckedLength()) {
            NewLine();
            Append(logtext::kEndOfFile);
        }
        view.SetDisplayText(display_);
        view.PumpEvents();
        return result;
    }

private:
    int64_t CheckedLength() {
        int64_t length = source_->Length();
        if (length > kMaxByteCount)
            throw ConversionError("cannot read \"" + path_ + "\": the file is 2 GiB or larger");
        return length;
    }

    // The line that ends a scan that did not end well, and where its record starts.
    void Stop(const std::string& line) {
        Append(line);
        if (problem_) {
            problem_->lngOffset = recordStart_;
            problem_->strLine = line;
        }
    }

    void NewLine() {
        log_ += logtext::kNewLine;
        display_ += logtext::kNewLine;
    }
    void Append(const std::string& text) {
        log_ += text;
        display_ += text;
    }

    // Reads exactly size bytes; what the file no longer holds reads as 0x00.
    void ReadRecordBytes(uint8_t* out, std::size_t size) {
        if (count_ + int64_t(size) > kMaxByteCount)
            throw ConversionError("cannot convert \"" + path_ + "\": the records run past 2 GiB");
        std::size_t got = source_->Read(out, size);
        if (got < size) {
            std::memset(out + got, 0, size - got);
            cutShort_ = true;
        }
        count_ += int64_t(size);
    }

    void ScanFileHeader() {
        uint8_t bytes[31];
        ReadRecordBytes(bytes, sizeof bytes);
        Append(logtext::kHeader);
        Append(" I");
        // The log keeps the raw bytes; shown as they are, control bytes would reach the
        // terminal (an escape sequence) or cut the window's text (a NUL).
        const std::string raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
        log_ += raw;
        for (char c : raw) display_ += (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) ? ' ' : c;
    }

    void ScanDataRecord(const std::string& headerPrefix) {
        Append(logtext::kData);
        uint8_t field[4];
        ReadRecordBytes(field, 4);
        const uint32_t address = LittleEndian32(field);
        const std::string addressText = FormatAddress(address);
        Append(" ADDR:" + addressText);

        if (CompareUnsigned(address, uint32_t(state_.lngDataLow), 1)) state_.lngDataLow = int32_t(address);
        const bool isHeader = addressText.compare(0, headerPrefix.size(), headerPrefix) == 0 &&
                              headerPrefix.size() <= addressText.size();
        uint32_t dataEnd = address;
        uint32_t headerEnd = 0;
        if (isHeader) {
            if (CompareUnsigned(address, uint32_t(state_.lngHeaderLow), 1))
                state_.lngHeaderLow = int32_t(address);
            dataEnd = 0;
            headerEnd = address;
        }

        ReadRecordBytes(field, 4);
        const uint32_t length = LittleEndian32(field);
        Append(" BYTS:" + FormatAddress(length));
        if (length > kMaxRecordLength)
            throw ConversionError("cannot convert \"" + path_ + "\": impossible record length " +
                                  FormatAddress(length) + " for the record at address " + addressText);
        if (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu)
            throw ConversionError("cannot convert \"" + path_ + "\": the record at address " +
                                  addressText + " with length " + FormatAddress(length) +
                                  " runs past address 7FFFFFFF");

        // Ends wrap modulo 2^32 from 0x80000000 up; an end of 0 never raises a bound.
        if (dataEnd != 0) dataEnd += length;
        if (headerEnd != 0) headerEnd += length;
        if (CompareUnsigned(dataEnd, uint32_t(state_.lngDataHigh), 2)) state_.lngDataHigh = int32_t(dataEnd);
        if (CompareUnsigned(headerEnd, uint32_t(state_.lngHeaderHigh), 2))
            state_.lngHeaderHigh = int32_t(headerEnd);

        log_ += " DATA:";
        chunk_.resize(std::size_t(64) * 1024);
        uint32_t left = length;
        while (left > 0) {
            std::size_t take = std::min<std::size_t>(left, chunk_.size());
            ReadRecordBytes(chunk_.data(), take);
            std::size_t at = log_.size();
            log_.resize(at + 2 * take);
            EncodeHexDigits(chunk_.data(), take, &log_[at]);
            left -= uint32_t(take);
            MaybeShowProgress();
        }
    }

    // Tells the view how far the scan has read, at most every 50 ms, so that a
    // window can answer while a large file is read.
    void MaybeShowProgress() {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextProgress_) return;
        nextProgress_ = now + std::chrono::milliseconds(50);
        view_->ShowProgress(count_, knownLength_);
    }

    ConversionState& state_;
    ConversionView* view_ = nullptr;
    std::chrono::steady_clock::time_point nextProgress_ = std::chrono::steady_clock::now() +
                                                           std::chrono::milliseconds(50);
    int64_t knownLength_ = 0;
    std::string& log_;
    std::string display_;
    const std::string& path_;
    ByteSource* source_ = nullptr;
    std::vector<uint8_t> chunk_;
    int64_t count_ = 0;
    int64_t recordStart_ = 0;
    bool cutShort_ = false;
    ScanProblem* problem_ = nullptr;
};

}  // namespace

std::size_t MemoryByteSource::Read(uint8_t* buffer, std::size_t size) {
    std::size_t take = std::min(size, size_ - position_);
    if (take) std::memcpy(buffer, data_ + position_, take);
    position_ += take;
    return take;
}

bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source,
                   ConversionView& view, const std::string& headerPrefix, ScanProblem* problem) {
    try {
        Scanner scanner(state, isxPath, problem);
        scanner.Begin(view);
        return scanner.Run(source, view, headerPrefix);
    } catch (const std::bad_alloc&) {
        throw ConversionError("cannot convert \"" + isxPath + "\": not enough memory for its log");
    }
}

bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix, ScanProblem* problem) {
    try {
        Scanner scanner(state, isxPath, problem);
        scanner.Begin(view);
        FileByteSource source(isxPath);
        return scanner.Run(source, view, headerPrefix);
    } catch (const std::bad_alloc&) {
        throw ConversionError("cannot convert \"" + isxPath + "\": not enough memory for its log");
    }
}

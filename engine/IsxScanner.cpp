#include "engine/IsxScanner.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"

namespace {

constexpr int64_t kMaxByteCount = 0x7FFFFFFF;
// Record bytes are read, placed and encoded this many at a time.
constexpr std::size_t kDataChunk = std::size_t(1) << 20;

uint32_t LittleEndian32(const uint8_t* b) {
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

class Scanner {
public:
    Scanner(ConversionState& state, const std::string& path, const ScanOutputs& outputs)
        : state_(state), path_(path), log_(outputs.log), image_(outputs.image), problem_(outputs.problem),
          keepsData_(outputs.log && outputs.log->Keeps()) {}

    // The first line is shown before the file is opened, so a run that fails to
    // open it has a log of its own to add the failure to. Events are let run once
    // the file is open (Run).
    void Begin(ConversionView& view) {
        state_.strLog.clear();
        state_.lngDataLow = int32_t(0xFFFFFFFFu);
        state_.lngHeaderLow = int32_t(0xFFFFFFFFu);
        state_.lngDataHigh = 0;
        state_.lngHeaderHigh = 0;
        Append(logtext::kScanning);
        Append(path_);
        view.SetDisplayText(display_);
    }

    bool Run(ByteSource& source, ConversionView& view, const std::string& headerPrefix) {
        source_ = &source;
        view_ = &view;
        view.PumpEvents();
        bool result = true;

        int64_t length = CheckedLength();
        knownLength_ = length;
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
                Append(type == 0x13 ? logtext::kRange : type == 0x14 ? logtext::kSymbol : logtext::kSource);
                break;
            } else {
                Stop(logtext::UnknownTypeLine(type));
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
        const int64_t length = source_->Length();
        if (length > kMaxByteCount)
            throw ConversionError("cannot read \"" + path_ + "\": the file is 2 GiB or larger");
        return length;
    }

    void Log(const char* text, std::size_t size) {
        if (log_) log_->Write(text, size);
    }
    // Text for both the log and the display.
    void Append(const std::string& text) {
        Log(text.data(), text.size());
        display_ += text;
    }
    void NewLine() { Append(logtext::kNewLine); }

    // The line that ends a scan that did not end well, and where its record starts.
    void Stop(const std::string& line) {
        Append(line);
        if (problem_) {
            problem_->lngOffset = recordStart_;
            problem_->strLine = line;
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

    // Reads exactly size bytes; what the file no longer holds reads as 0x00.
    void ReadRecordBytes(uint8_t* out, std::size_t size) {
        if (count_ + int64_t(size) > kMaxByteCount)
            throw ConversionError("cannot convert \"" + path_ + "\": the records run past 2 GiB");
        const std::size_t got = source_->Read(out, size);
        if (got < size) {
            std::memset(out + got, 0, size - got);
            cutShort_ = true;
        }
        count_ += int64_t(size);
    }

    void ScanFileHeader() {
        uint8_t bytes[logtext::kHeaderBytes];
        ReadRecordBytes(bytes, sizeof bytes);
        Append(logtext::kHeader);
        Append(logtext::kHeaderMark);
        // The log keeps the raw bytes; shown as they are, control bytes would reach the
        // terminal (an escape sequence) or cut the window's text (a NUL).
        Log(reinterpret_cast<const char*>(bytes), sizeof bytes);
        for (uint8_t c : bytes) display_ += (c < 0x20 || c == 0x7F) ? ' ' : char(c);
    }

    void ScanDataRecord(const std::string& headerPrefix) {
        uint8_t field[4];
        ReadRecordBytes(field, 4);
        const uint32_t address = LittleEndian32(field);
        ReadRecordBytes(field, 4);
        const uint32_t length = LittleEndian32(field);
        Append(logtext::DataLineHead(address, length));
        const std::string addressText = FormatAddress(address);
        if (length > kMaxRecordLength)
            throw ConversionError("cannot convert \"" + path_ + "\": impossible record length " +
                                  FormatAddress(length) + " for the record at address " + addressText);
        if (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu)
            throw ConversionError("cannot convert \"" + path_ + "\": the record at address " + addressText +
                                  " with length " + FormatAddress(length) + " runs past address 7FFFFFFF");

        // The low bound takes every record; the header test decides which ends it sets.
        if (CompareUnsigned(address, uint32_t(state_.lngDataLow), 1)) state_.lngDataLow = int32_t(address);
        const bool isHeader = headerPrefix.size() <= addressText.size() &&
                              addressText.compare(0, headerPrefix.size(), headerPrefix) == 0;
        uint32_t dataEnd = address;
        uint32_t headerEnd = 0;
        if (isHeader) {
            if (CompareUnsigned(address, uint32_t(state_.lngHeaderLow), 1)) state_.lngHeaderLow = int32_t(address);
            dataEnd = 0;
            headerEnd = address;
        }
        // Ends wrap modulo 2^32 from 0x80000000 up; an end of 0 never raises a bound.
        if (dataEnd != 0) dataEnd += length;
        if (headerEnd != 0) headerEnd += length;
        if (CompareUnsigned(dataEnd, uint32_t(state_.lngDataHigh), 2)) state_.lngDataHigh = int32_t(dataEnd);
        if (CompareUnsigned(headerEnd, uint32_t(state_.lngHeaderHigh), 2)) state_.lngHeaderHigh = int32_t(headerEnd);

        if (log_) log_->Write(logtext::kDataPart, std::strlen(logtext::kDataPart));
        if (image_) image_->BeginRecord(address);
        std::size_t left = length;
        while (left > 0) {
            std::size_t room = std::min(left, kDataChunk);
            uint8_t* at = nullptr;
            if (image_) {
                at = image_->Room(room, room);
            } else {
                chunk_.resize(kDataChunk);
                at = chunk_.data();
            }
            ReadRecordBytes(at, room);
            if (keepsData_) {
                hex_.resize(2 * kDataChunk);
                EncodeHexDigits(at, room, hex_.data());
                log_->Write(hex_.data(), 2 * room);
            }
            if (image_) image_->Advance(room);
            left -= room;
            MaybeShowProgress();
        }
    }

    ConversionState& state_;
    const std::string& path_;
    LogSink* log_;
    RomImageBuilder* image_;
    ScanProblem* problem_;
    const bool keepsData_;
    ConversionView* view_ = nullptr;
    ByteSource* source_ = nullptr;
    std::string display_;
    std::vector<uint8_t> chunk_;
    std::vector<char> hex_;
    std::chrono::steady_clock::time_point nextProgress_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    int64_t knownLength_ = 0;
    int64_t count_ = 0;
    int64_t recordStart_ = 0;
    bool cutShort_ = false;
};

ConversionError OutOfMemory(const std::string& path) {
    return ConversionError("cannot convert \"" + path + "\": not enough memory");
}

}  // namespace

bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view,
                   const std::string& headerPrefix, const ScanOutputs& outputs) {
    try {
        Scanner scanner(state, isxPath, outputs);
        scanner.Begin(view);
        return scanner.Run(source, view, headerPrefix);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(isxPath);
    }
}

bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix, const ScanOutputs& outputs) {
    try {
        Scanner scanner(state, isxPath, outputs);
        scanner.Begin(view);
        const std::unique_ptr<ByteSource> source = OpenFileSource(isxPath);
        return scanner.Run(*source, view, headerPrefix);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(isxPath);
    }
}

// The log goes straight into strLog, so a scan stopped by an error leaves what it had.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix) {
    StringLogSink sink(state.strLog);
    ScanOutputs outputs;
    outputs.log = &sink;
    return ScanIsxFile(state, isxPath, view, headerPrefix, outputs);
}

bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view,
                   const std::string& headerPrefix) {
    StringLogSink sink(state.strLog);
    ScanOutputs outputs;
    outputs.log = &sink;
    return ScanIsxSource(state, isxPath, source, view, headerPrefix, outputs);
}

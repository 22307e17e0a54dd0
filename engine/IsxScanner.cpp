#include "engine/IsxScanner.h"

#include <cstring>
#include <new>

#include "engine/ConversionError.h"
#include "engine/InputKinds.h"

namespace {

class Scanner {
public:
    Scanner(ConversionState& state, const std::string& path, const ScanOutputs& outputs)
        : out_(state, path, outputs), path_(path) {}

    void ShowWhatWasRead() { out_.ShowWhatWasRead(); }
    void Begin(ConversionView& view) { out_.Begin(DescribeInput(InputKind::Isx).scanningLine, view); }

    // Events are let run once the file is open.
    bool Run(ByteSource& source, ConversionView& view) {
        source_ = &source;
        view.PumpEvents();
        bool result = true;

        int64_t length = CheckedLength();
        knownLength_ = length;
        // A file of no bytes holds no ISX at all; converting it would replace a ROM with a blank one.
        if (length == 0) {
            out_.NewLine();
            out_.Stop(logtext::kEmptyFile, recordStart_);
            result = false;
        }
        Step step = Step::Next;
        while (result && step == Step::Next) {
            // The length is asked again whenever the count reaches it, so a file that
            // grows is read on; one that shrinks shows as a record cut short.
            if (count_ >= length) {
                length = CheckedLength();
                knownLength_ = length;
                if (count_ >= length) break;
            }
            out_.MaybeShowProgress(count_, knownLength_);
            step = ReadRecord();
            result = step != Step::Failed;
        }
        if (count_ >= CheckedLength()) {
            out_.NewLine();
            out_.Append(logtext::kEndOfFile);
        }
        out_.Finish(view);
        return result;
    }

private:
    // The record types an ISX holds.
    static constexpr uint8_t kFileHeaderRecord = 0x49;
    static constexpr uint8_t kDataRecord = 0x11;
    static constexpr uint8_t kRangeRecord = 0x13;
    static constexpr uint8_t kSymbolRecord = 0x14;
    static constexpr uint8_t kSourceLineRecord = 0x20;

    enum class Step { Next, End, Failed };

    // One record, from its type byte on.
    Step ReadRecord() {
        recordStart_ = count_;
        uint8_t type = 0;
        if (source_->Read(&type, 1) != 1) return Step::End;
        count_ += 1;
        out_.NewLine();
        switch (type) {
            case kFileHeaderRecord: ScanFileHeader(); break;
            case kDataRecord: ScanDataRecord(); break;
            // The sections after the data end the scan.
            case kRangeRecord: out_.Append(logtext::kRange); return Step::End;
            case kSymbolRecord: out_.Append(logtext::kSymbol); return Step::End;
            case kSourceLineRecord: out_.Append(logtext::kSource); return Step::End;
            default: out_.Stop(logtext::UnknownTypeLine(type), recordStart_); return Step::Failed;
        }
        if (!cutShort_) return Step::Next;
        // Missing bytes were read as 0x00; the ROM would silently lack them.
        out_.NewLine();
        out_.Stop(logtext::kCutShort, recordStart_);
        return Step::Failed;
    }

    int64_t CheckedLength() {
        const int64_t length = source_->Length();
        if (length > kLargestInput) throw ConversionError(TooLargeText(path_));
        return length;
    }

    // Reads exactly size bytes; what the file no longer holds reads as 0x00.
    void ReadRecordBytes(uint8_t* out, std::size_t size) {
        if (count_ + int64_t(size) > kLargestInput)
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
        out_.Append(logtext::kHeader);
        out_.Append(logtext::kHeaderMark);
        // The log keeps the raw bytes; shown as they are, control bytes would reach the
        // terminal (an escape sequence) or cut the window's text (a NUL).
        out_.Log(reinterpret_cast<const char*>(bytes), sizeof bytes);
        std::string shown;
        for (uint8_t c : bytes) shown += (c < 0x20 || c == 0x7F) ? ' ' : char(c);
        out_.Show(shown);
    }

    void ScanDataRecord() {
        uint8_t field[4];
        ReadRecordBytes(field, 4);
        const uint32_t address = LittleEndian32(field);
        ReadRecordBytes(field, 4);
        const uint32_t length = LittleEndian32(field);
        out_.AppendDataLineHead(address, length);
        CheckRecordLimits(path_, address, length, "record");
        out_.KeepBounds(address, length);
        out_.PlaceData(address, length, [this](uint8_t* at, std::size_t size) {
            ReadRecordBytes(at, size);
            out_.MaybeShowProgress(count_, knownLength_);
        });
    }

    ScanRecorder out_;
    const std::string& path_;
    ByteSource* source_ = nullptr;
    int64_t knownLength_ = 0;
    int64_t count_ = 0;
    int64_t recordStart_ = 0;
    bool cutShort_ = false;
};

}  // namespace

bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view, const ScanOutputs& outputs) {
    return ScanWith<Scanner>(state, isxPath, source, view, outputs);
}

bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view, const ScanOutputs& outputs) {
    try {
        Scanner scanner(state, isxPath, outputs);
        scanner.Begin(view);
        const std::unique_ptr<ByteSource> source = OpenFileSource(isxPath);
        try {
            return scanner.Run(*source, view);
        } catch (...) {
            scanner.ShowWhatWasRead();
            throw;
        }
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(isxPath);
    }
}

// The log goes straight into logText, so a scan stopped by an error leaves what it had.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view) {
    StringLogSink sink(state.logText);
    ScanOutputs outputs;
    outputs.log = &sink;
    return ScanIsxFile(state, isxPath, view, outputs);
}

bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view) {
    StringLogSink sink(state.logText);
    ScanOutputs outputs;
    outputs.log = &sink;
    return ScanIsxSource(state, isxPath, source, view, outputs);
}

// What every input reader (ISX, ELF) makes of its data records, so that from the
// record on every input takes one road: the log (every data byte in hex, for
// whoever keeps it) and the shorter display text, the four address bounds with
// their limits, each record's bytes placed in the image as they are read, why a
// scan did not end well, and how far it has read.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/ByteSource.h"
#include "engine/ConversionError.h"
#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/LogFormat.h"
#include "engine/LogSink.h"
#include "engine/RomImage.h"
#include "engine/RomLayout.h"

// A record longer than the whole ROM window cannot be real.
inline constexpr uint32_t kMaxRecordLength = 0x01000000;

// Why a scan did not end well: its "ERR:" line and the file offset of the record
// it concerns.
struct ScanProblem {
    int64_t offset = 0;
    std::string line;
};

// A data record's place: its address and length.
struct RecordSpan {
    uint32_t address = 0;
    uint32_t length = 0;
};

// Records outside the ROM window and the header area: they fold into the image
// wherever their low bits say. The first kMostListed, and how many more.
struct OutsideRecords {
    static constexpr std::size_t kMostListed = 100;
    std::vector<RecordSpan> listed;
    std::size_t unlisted = 0;
};

// Where a scan's results go besides the state record and the display.
struct ScanOutputs {
    LogSink* log = nullptr;            // the log; none: no log is made
    RomImageBuilder* image = nullptr;  // the data records' bytes; none: not kept
    ScanProblem* problem = nullptr;    // why the scan did not end well
    OutsideRecords* outside = nullptr;  // records outside the ROM window and the header area
    // How far into the ROM window its records reach: the highest end of a record that
    // starts inside it, from the window's start; 0 while none has.
    int64_t* windowExtent = nullptr;
};

// Throws ConversionError, naming the file, for a record longer than the ROM window,
// one below 0x80000000 whose end passes 0x7FFFFFFF, or one whose end passes
// 0xFFFFFFFF. noun says what the input
// calls a record ("record", "segment").
void CheckRecordLimits(const std::string& path, uint32_t address, uint32_t length, const char* noun);

class ScanRecorder {
public:
    ScanRecorder(ConversionState& state, const std::string& path, const ScanOutputs& outputs);

    // Empties logText, restarts the bounds and shows the first line: the text and the
    // path. Done before the input is opened, so that a run that fails to open it
    // has a log of its own to add the failure to.
    void Begin(const char* firstLine, ConversionView& view);

    // Text for both the log and the display, for the log only, for the display only.
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    void Append(const char* text) { Append(text, std::char_traits<char>::length(text)); }
    void Append(const char* text, std::size_t size) {
        Log(text, size);
        display_.append(text, size);
        MaybeHandOverDisplay();
    }
    // A data record's "BIN:" line as far as the display shows it.
    void AppendDataLineHead(uint32_t address, uint32_t length) {
        char line[logtext::kDataLineHeadSize];
        logtext::WriteDataLineHead(address, length, line);
        Append(line, sizeof line);
    }
    void Log(const char* text, std::size_t size) {
        if (log_) log_->Write(text, size);
    }
    void Show(const std::string& text) {
        display_ += text;
        MaybeHandOverDisplay();
    }
    void NewLine() { Append(logtext::kNewLine); }

    // The line that ends a scan that did not end well, and where its record starts.
    void Stop(const std::string& line, int64_t offset);

    // Tells the view how far the scan has read, at most every 50 ms, so that a
    // window can answer while a large file is read. The clock is read only every so
    // many calls: as many as take about a millisecond, judged from the last ones, so
    // that millions of small records do not spend their time reading it.
    void MaybeShowProgress(int64_t done, int64_t total) {
        if (--callsToSkip_ > 0) return;
        CheckProgress(done, total);
    }

    // A data record's address and length: the low bound takes every record; whether
    // it lies in the header area (kHeaderAreaFirst and up) decides which ends it sets.
    void KeepBounds(uint32_t address, uint32_t length);

    // A data record's bytes, in input order: read(out, size) fills size bytes at out,
    // a piece at a time. They go into the image and, as digits, into the log after
    // " DATA:".
    template <typename ReadBytes>
    void PlaceData(uint32_t address, uint32_t length, ReadBytes read) {
        Log(logtext::kDataPart, std::char_traits<char>::length(logtext::kDataPart));
        if (image_) image_->BeginRecord(address, length);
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
            read(at, room);
            if (keepsData_) LogDigits(at, room);
            if (image_) image_->Advance(room);
            left -= room;
        }
    }

    // Shows the display text as the scan leaves it, and lets events run.
    void Finish(ConversionView& view);
    // A scan stopped by an error: the display still shows what was read, as the log
    // holds it. A second failure here is dropped for the first one's sake.
    void ShowWhatWasRead();

    const std::string& Path() const { return path_; }

private:
    // Record bytes are read, placed and encoded this many at a time.
    static constexpr std::size_t kDataChunk = std::size_t(1) << 20;
    // The display goes to the view in pieces of about this size: memory stays flat
    // however many records there are.
    static constexpr std::size_t kDisplayPiece = std::size_t(64) << 10;
    void MaybeHandOverDisplay() {
        if (display_.size() >= kDisplayPiece && view_) HandOverDisplay();
    }
    void HandOverDisplay();
    void CheckProgress(int64_t done, int64_t total);
    void LogDigits(const uint8_t* bytes, std::size_t size);

    ConversionState& state_;
    const std::string& path_;
    LogSink* log_;
    RomImageBuilder* image_;
    ScanProblem* problem_;
    OutsideRecords* outside_;
    int64_t* windowExtent_;
    const bool keepsData_;
    ConversionView* view_ = nullptr;
    std::string display_;
    std::vector<uint8_t> chunk_;
    std::vector<char> hex_;
    std::chrono::steady_clock::time_point nextProgress_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    int64_t reportedTotal_ = -1;  // the total of the last progress told, if any
    std::chrono::steady_clock::time_point lastCheck_ = std::chrono::steady_clock::now();
    int64_t callsToSkip_ = 1;
    int64_t callsPerCheck_ = 1;
};

// A reader's one pass over source, the same for every kind: its first lines, the
// scan, what it read shown also when it fails, and running out of memory refused
// under the input's name. Reader takes (state, path, outputs) and has Begin, Run
// and ShowWhatWasRead.
template <class Reader>
bool ScanWith(ConversionState& state, const std::string& path, ByteSource& source, ConversionView& view,
              const ScanOutputs& outputs) {
    try {
        Reader reader(state, path, outputs);
        reader.Begin(view);
        try {
            return reader.Run(source, view);
        } catch (...) {
            reader.ShowWhatWasRead();
            throw;
        }
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(path);
    }
}

// Reads an ISX file once, record by record, into the scan log (every data byte
// in hex) and the shorter display text, and keeps the four address bounds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ConversionState.h"
#include "ConversionView.h"

// The line texts of the log. The ROM writer replays "BIN:" lines by column, so
// these are a format, not wording.
namespace logtext {
inline constexpr const char* kScanning = "Scanning ISX File: ";
inline constexpr const char* kHeader = "HDR:";
inline constexpr const char* kData = "BIN:";
inline constexpr const char* kRange = "RNG: Range section detected, ending ISX file scan";
inline constexpr const char* kSymbol = "SYM: Symbol section detected, ending ISX file scan";
inline constexpr const char* kSource = "SRC: Source Line section detected, ending ISX file scan";
inline constexpr const char* kEndOfFile = "EOF: End of file detected, ending ISX file scan";
inline constexpr const char* kCutShort =
    "ERR: Unexpected end of file inside a record. ISX file scan terminated.";
inline constexpr const char* kEmptyFile = "ERR: The file is empty. ISX file scan terminated.";
inline constexpr const char* kNewLine = "\r\n";
// "HDR:", " I" and the 31 bytes of the record.
inline constexpr std::size_t kHeaderLineLength = 37;
// Columns (from 1) of a "BIN:" line.
inline constexpr std::size_t kAddressColumn = 11;
inline constexpr std::size_t kCountColumn = 25;
inline constexpr std::size_t kDataColumn = 39;
}  // namespace logtext

// Prefix of the address text that marks a header-area record.
inline constexpr const char* kHeaderPrefix = "FFFFF";
// A record longer than the whole ROM window cannot be real.
inline constexpr uint32_t kMaxRecordLength = 0x01000000;

// Where the scan reads its bytes: a file, or memory for tests and fuzzing.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The current length of the input.
    virtual int64_t Length() = 0;
    // Reads up to size bytes at the current position; fewer only at the end.
    virtual std::size_t Read(uint8_t* buffer, std::size_t size) = 0;
};

class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int64_t Length() override { return int64_t(size_); }
    std::size_t Read(uint8_t* buffer, std::size_t size) override;

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Why a scan did not end well: its "ERR:" line and the file offset of the record
// (the type byte) it concerns.
struct ScanProblem {
    int64_t lngOffset = 0;
    std::string strLine;
};

// Opens the file at path; throws ConversionError when it cannot be opened.
// problem, when given, receives the reason of a scan that did not end well.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix, ScanProblem* problem = nullptr);
// The same scan over any source; isxPath only names it in the texts.
bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source,
                   ConversionView& view, const std::string& headerPrefix, ScanProblem* problem = nullptr);

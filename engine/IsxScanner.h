// Reads an ISX file once, record by record: the lines of the log (every data byte
// in hex, for whoever keeps the log) and of the shorter display text, the four
// address bounds, and each data record's bytes placed in the image as they are read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ByteSource.h"
#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/LogFormat.h"
#include "engine/LogSink.h"
#include "engine/RomImage.h"

// Prefix of the address text that marks a header-area record.
inline constexpr const char* kHeaderPrefix = "FFFFF";
// A record longer than the whole ROM window cannot be real.
inline constexpr uint32_t kMaxRecordLength = 0x01000000;

// Why a scan did not end well: its "ERR:" line and the file offset of the record
// (the type byte) it concerns.
struct ScanProblem {
    int64_t lngOffset = 0;
    std::string strLine;
};

// Where a scan's results go besides the state record and the display.
struct ScanOutputs {
    LogSink* log = nullptr;            // the log; none: no log is made
    RomImageBuilder* image = nullptr;  // the data records' bytes; none: not kept
    ScanProblem* problem = nullptr;    // why the scan did not end well
};

// Opens the file at path (only once the first line is shown); throws
// ConversionError when it cannot be opened or read, or for an impossible record.
// strLog is emptied; the log goes to outputs.log.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix, const ScanOutputs& outputs);
// The same scan over any source; isxPath only names it in the texts.
bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view,
                   const std::string& headerPrefix, const ScanOutputs& outputs);

// The scan with its log in strLog and no image kept.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view,
                 const std::string& headerPrefix);
bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view,
                   const std::string& headerPrefix);

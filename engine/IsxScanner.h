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
#include "engine/ScanRecorder.h"

// Opens the file at path (only once the first line is shown); throws
// ConversionError when it cannot be opened or read, or for an impossible record.
// logText is emptied; the log goes to outputs.log.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view, const ScanOutputs& outputs);
// The same scan over any source; isxPath only names it in the texts.
bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view, const ScanOutputs& outputs);

// The scan with its log in logText and no image kept.
bool ScanIsxFile(ConversionState& state, const std::string& isxPath, ConversionView& view);
bool ScanIsxSource(ConversionState& state, const std::string& isxPath, ByteSource& source, ConversionView& view);

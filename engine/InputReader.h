// The choice of reader by the input's content, not its name: the ELF magic
// (0x7F 'E' 'L' 'F') calls for the ELF reader, anything else is read as an ISX (an
// ISX starts with a record type byte, never 0x7F).
#pragma once
#include <string>

#include "engine/ByteSource.h"
#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/InputKinds.h"
#include "engine/ScanRecorder.h"

// Opens the file at path and scans it with its reader. A file that cannot be
// opened or read leaves the ISX's first line, as before there was a choice, and
// throws ConversionError. kind, when given, receives the reader chosen.
bool ScanInputFile(ConversionState& state, const std::string& path, ConversionView& view, const ScanOutputs& outputs, InputKind* kind = nullptr);
// The same over any source, from its start; path only names it in the texts.
bool ScanInputSource(ConversionState& state, const std::string& path, ByteSource& source, ConversionView& view, const ScanOutputs& outputs, InputKind* kind = nullptr);

// Reads the ELF32 files of V810 toolchains. Every PT_LOAD program header with file
// bytes is a data record at its load address (p_paddr, where the ROM holds the
// bytes, not p_vaddr, where they run), in program header order; from there the
// input takes the road of an ISX's data records (ScanRecorder). The file is read at
// offsets in blocks: the ELF header, the program header table, then each segment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ByteSource.h"
#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/ScanRecorder.h"

// The ELF magic: 0x7F 'E' 'L' 'F'.
inline constexpr std::size_t kElfMagicSize = 4;
bool HasElfMagic(const uint8_t* bytes, std::size_t size);

// The machines read: what the GCC and LLVM V810 ports write, and EM_V800 of older
// toolchains.
inline constexpr uint16_t kElfMachineV810 = 0x9081;
inline constexpr uint16_t kElfMachineV800 = 36;

// Checks the ELF header and the whole program header table before it shows or
// places anything; throws ConversionError naming the file for a file that is no
// little-endian ELF32 for the V810, a program header table or segment that runs
// past the end of the file, and a segment the ROM window cannot hold. Returns false
// when no segment holds loadable bytes. logText is emptied; the log goes to
// outputs.log. elfPath only names the input in the texts.
bool ScanElfSource(ConversionState& state, const std::string& elfPath, ByteSource& source, ConversionView& view, const ScanOutputs& outputs);

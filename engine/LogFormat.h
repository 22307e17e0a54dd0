// The one owner of the log's text: every line form the scan and the run write,
// the columns of a "BIN:" line, and the hex encoding. Nothing else spells them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace logtext {

inline constexpr const char* kNewLine = "\r\n";

// Lines of the scan.
inline constexpr const char* kScanning = "Scanning ISX File: ";
inline constexpr const char* kHeader = "HDR:";
inline constexpr const char* kHeaderMark = " I";  // after "HDR:", before the 31 raw bytes
inline constexpr std::size_t kHeaderBytes = 31;
inline constexpr const char* kData = "BIN:";
inline constexpr const char* kDataPart = " DATA:";  // the log's only; the display stops before it
inline constexpr const char* kRange = "RNG: Range section detected, ending ISX file scan";
inline constexpr const char* kSymbol = "SYM: Symbol section detected, ending ISX file scan";
inline constexpr const char* kSource = "SRC: Source Line section detected, ending ISX file scan";
inline constexpr const char* kEndOfFile = "EOF: End of file detected, ending ISX file scan";
inline constexpr const char* kCutShort = "ERR: Unexpected end of file inside a record. ISX file scan terminated.";
inline constexpr const char* kEmptyFile = "ERR: The file is empty. ISX file scan terminated.";

// Lines of an ELF's scan: its own first line, one "BIN:" line per loaded segment as
// for an ISX's data record, then its own last lines.
inline constexpr const char* kScanningElf = "Scanning ELF File: ";
inline constexpr const char* kElfEnd = "END: End of program headers detected, ending ELF file scan";
inline constexpr const char* kElfNothingLoaded = "ERR: No segment holds loadable bytes. ELF file scan terminated.";

// Columns (from 1) of a "BIN:" line: " ADDR:" and the address, " BYTS:" and the
// count, then " DATA:" and two digits per byte.
inline constexpr std::size_t kAddressColumn = 11;
inline constexpr std::size_t kCountColumn = 25;
inline constexpr std::size_t kDataColumn = 39;

// Lines of the run.
inline constexpr const char* kLowestData = "Lowest data address: ";
inline constexpr const char* kHighestData = "Highest data address: ";
inline constexpr const char* kLowestHeader = "Lowest header address: ";
inline constexpr const char* kHighestHeader = "Highest header address: ";
inline constexpr const char* kRomSize = "Calculated ROM size: ";
inline constexpr const char* kGenerating = "Generating ROM file: ";
inline constexpr const char* kCancelled = "ROM save cancelled.";
inline constexpr const char* kNote = "NOTE: An error occurred during ISX file scan. ROM contents may not be correct.";
inline constexpr const char* kElfNote = "NOTE: An error occurred during ELF file scan. ROM contents may not be correct.";
inline constexpr const char* kComplete = "Complete.";

// "BIN: ADDR:07000000 BYTS:00000100": the line as far as the display shows it.
std::string DataLineHead(uint32_t address, uint32_t length);
// The same into out, kDataLineHeadSize characters: no allocation for each record.
inline constexpr std::size_t kDataLineHeadSize = 32;
void WriteDataLineHead(uint32_t address, uint32_t length, char* out);
// "ERR: Unknown Partition Information (0A). ISX file scan terminated."
std::string UnknownTypeLine(uint8_t type);

}  // namespace logtext

// Both upper-case hex digits of every byte, 2 * size characters to out.
void EncodeHexDigits(const uint8_t* bytes, std::size_t size, char* out);

// One conversion from start to end: the body of the convert command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ConversionState.h"
#include "engine/ConversionView.h"
#include "engine/InputReader.h"
#include "engine/RomImage.h"
#include "engine/RomLayout.h"

// Takes the finished image in place of the ROM file, so that a caller can hold it
// back (the command line writes the ROM and its log together) or keep it in memory.
class RomImageSink {
public:
    virtual ~RomImageSink() = default;
    virtual void PutRomImage(const std::string& romPath, const uint8_t* image, std::size_t size) = 0;
};

// Either end of a run replaced, where the log goes, and the image's fill. A null
// pointer keeps the file (isxPath, romPath) or, for the log, logText.
struct RunOptions {
    ByteSource* isxSource = nullptr;  // the input, ISX or ELF
    RomImageSink* romSink = nullptr;
    LogSink* log = nullptr;
    // The byte of the image that neither a header field nor a record writes.
    uint8_t fillByte = kDefaultFillByte;
};

// How a run ended, for front ends that report more than the view shows.
struct RunOutcome {
    bool scanEndedWell = false;
    bool romWritten = false;               // written, or handed to the sink
    InputKind kind = InputKind::Isx;       // the reader the input's content chose
    int32_t romSize = 0;                   // the size the run reported, once it did
    // The address bounds the run reported, once it did.
    uint32_t dataLow = 0;
    uint32_t dataHigh = 0;
    uint32_t headerLow = 0;
    uint32_t headerHigh = 0;
    ScanProblem problem;                   // why the scan did not end well
    std::vector<HeaderFieldCover> covers;  // header fields that data records replaced
    std::vector<RecordOverlap> overlaps;   // records written over earlier ones' different bytes
    std::size_t overlapsLeftOut = 0;
    OutsideRecords outside;                // records outside the ROM window and the header area
};

// Throws ConversionError for a run-time failure; the inputs are then still locked
// and the caller unlocks them. What the run logged until then stays in the log.
RunOutcome RunConversion(ConversionState& state, ConversionView& view, const RunOptions& options = {});

#include "engine/ScanRecorder.h"

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"

void CheckRecordLimits(const std::string& path, uint32_t address, uint32_t length, const char* noun) {
    if (length > kMaxRecordLength)
        throw ConversionError("cannot convert \"" + path + "\": impossible " + noun + " length " +
                              FormatAddress(length) + " for the " + noun + " at address " + FormatAddress(address));
    if (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu)
        throw ConversionError("cannot convert \"" + path + "\": the " + noun + " at address " + FormatAddress(address) +
                              " with length " + FormatAddress(length) + " runs past address 7FFFFFFF");
    // Its bytes would wrap round onto the code at the ROM's start; one that ends at
    // exactly 2^32 (the header record at FFFFFDE0) is whole.
    if (uint64_t(address) + length > 0x100000000u)
        throw ConversionError("cannot convert \"" + path + "\": the " + noun + " at address " + FormatAddress(address) +
                              " with length " + FormatAddress(length) + " runs past address FFFFFFFF");
}

ScanRecorder::ScanRecorder(ConversionState& state, const std::string& path, const ScanOutputs& outputs)
    : state_(state), path_(path), log_(outputs.log), image_(outputs.image), problem_(outputs.problem),
      outside_(outputs.outside), windowExtent_(outputs.windowExtent), keepsData_(outputs.log && outputs.log->Keeps()) {}

void ScanRecorder::Begin(const char* firstLine, ConversionView& view) {
    view_ = &view;
    state_.logText.clear();
    state_.dataLow = int32_t(kNoLowBound);
    state_.headerLow = int32_t(kNoLowBound);
    state_.dataHigh = 0;
    state_.headerHigh = 0;
    Append(firstLine);
    Append(path_);
    view.SetDisplayText(display_);
    display_.clear();
}

void ScanRecorder::HandOverDisplay() {
    view_->AppendDisplayText(display_);
    display_.clear();
    // A window may take a while over the text: the clock is read at the next chance.
    callsToSkip_ = 1;
}

void ScanRecorder::Stop(const std::string& line, int64_t offset) {
    Append(line);
    if (problem_) {
        problem_->offset = offset;
        problem_->line = line;
    }
}

void ScanRecorder::CheckProgress(int64_t done, int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // About a millisecond's worth of calls until the next look, by the pace of the
    // last: twice as many at most, so a slow read met now and then keeps it low.
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(now - lastCheck_).count();
    const int64_t perMillisecond = spent > 0 ? callsPerCheck_ * 1000 / spent : callsPerCheck_ * 2;
    callsPerCheck_ = std::max<int64_t>(1, std::min({perMillisecond, callsPerCheck_ * 2, int64_t(4096)}));
    callsToSkip_ = callsPerCheck_;
    lastCheck_ = now;
    if (now < nextProgress_ || !view_) return;
    nextProgress_ = now + std::chrono::milliseconds(50);
    view_->ShowProgress(done, total);
    reportedTotal_ = total;
}

void ScanRecorder::KeepBounds(uint32_t address, uint32_t length) {
    // The bounds are words read without sign: 0x80000000 and up count as high.
    if (address < uint32_t(state_.dataLow)) state_.dataLow = int32_t(address);
    const bool isHeader = address >= kHeaderAreaFirst;
    uint32_t dataEnd = address;
    uint32_t headerEnd = 0;
    // Anything outside the ROM window but the header area only lands in the image folded.
    const bool inWindow = address >= kRomWindowFirst && address <= kRomWindowLast;
    if (windowExtent_ && inWindow && length > 0)
        *windowExtent_ = std::max<int64_t>(*windowExtent_, int64_t(address) - kRomWindowFirst + length);
    if (outside_ && !isHeader && length > 0 && !inWindow) {
        if (outside_->listed.size() < OutsideRecords::kMostListed)
            outside_->listed.push_back({address, length});
        else
            ++outside_->unlisted;
    }
    if (isHeader) {
        if (address < uint32_t(state_.headerLow)) state_.headerLow = int32_t(address);
        dataEnd = 0;
        headerEnd = address;
    }
    // Ends wrap modulo 2^32 from 0x80000000 up; an end of 0 never raises a bound.
    if (dataEnd != 0) dataEnd += length;
    if (headerEnd != 0) headerEnd += length;
    if (dataEnd > uint32_t(state_.dataHigh)) state_.dataHigh = int32_t(dataEnd);
    if (headerEnd > uint32_t(state_.headerHigh)) state_.headerHigh = int32_t(headerEnd);
}

void ScanRecorder::LogDigits(const uint8_t* bytes, std::size_t size) {
    hex_.resize(2 * kDataChunk);
    EncodeHexDigits(bytes, size, hex_.data());
    log_->Write(hex_.data(), 2 * size);
}

void ScanRecorder::Finish(ConversionView& view) {
    // A scan that told its progress tells that it has read everything, before the
    // display takes the whole text, which may take a while itself.
    if (reportedTotal_ >= 0) view.ShowProgress(reportedTotal_, reportedTotal_);
    if (!display_.empty()) view.AppendDisplayText(display_);
    display_.clear();
    view.PumpEvents();
}

void ScanRecorder::ShowWhatWasRead() {
    if (!view_ || display_.empty()) return;
    try {
        HandOverDisplay();
    } catch (...) {
        display_.clear();
    }
}

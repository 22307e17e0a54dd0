#include "engine/ScanRecorder.h"

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"

void CheckRecordLimits(const std::string& path, uint32_t address, uint32_t length, const char* noun) {
    const std::string addressText = FormatAddress(address);
    if (length > kMaxRecordLength)
        throw ConversionError("cannot convert \"" + path + "\": impossible " + noun + " length " +
                              FormatAddress(length) + " for the " + noun + " at address " + addressText);
    if (address < 0x80000000u && uint64_t(address) + length > 0x7FFFFFFFu)
        throw ConversionError("cannot convert \"" + path + "\": the " + noun + " at address " + addressText +
                              " with length " + FormatAddress(length) + " runs past address 7FFFFFFF");
}

ScanRecorder::ScanRecorder(ConversionState& state, const std::string& path, const ScanOutputs& outputs)
    : state_(state), path_(path), log_(outputs.log), image_(outputs.image), problem_(outputs.problem),
      outside_(outputs.outside), keepsData_(outputs.log && outputs.log->Keeps()) {}

void ScanRecorder::Begin(const char* firstLine, ConversionView& view) {
    view_ = &view;
    state_.strLog.clear();
    state_.lngDataLow = int32_t(0xFFFFFFFFu);
    state_.lngHeaderLow = int32_t(0xFFFFFFFFu);
    state_.lngDataHigh = 0;
    state_.lngHeaderHigh = 0;
    Append(firstLine);
    Append(path_);
    view.SetDisplayText(display_);
    display_.clear();
}

void ScanRecorder::HandOverDisplay() {
    view_->AppendDisplayText(display_);
    display_.clear();
}

void ScanRecorder::Append(const std::string& text) {
    Log(text.data(), text.size());
    Show(text);
}

void ScanRecorder::Stop(const std::string& line, int64_t offset) {
    Append(line);
    if (problem_) {
        problem_->lngOffset = offset;
        problem_->strLine = line;
    }
}

void ScanRecorder::MaybeShowProgress(int64_t done, int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextProgress_ || !view_) return;
    nextProgress_ = now + std::chrono::milliseconds(50);
    view_->ShowProgress(done, total);
    reportedTotal_ = total;
}

void ScanRecorder::KeepBounds(uint32_t address, uint32_t length, const std::string& headerPrefix) {
    if (CompareUnsigned(address, uint32_t(state_.lngDataLow), 1)) state_.lngDataLow = int32_t(address);
    const std::string addressText = FormatAddress(address);
    const bool isHeader = headerPrefix.size() <= addressText.size() &&
                          addressText.compare(0, headerPrefix.size(), headerPrefix) == 0;
    uint32_t dataEnd = address;
    uint32_t headerEnd = 0;
    // The ROM window is 0x07000000 to 0x07FFFFFF; anything else but the header area
    // only lands in the image folded.
    if (outside_ && !isHeader && length > 0 && (address < 0x07000000u || address > 0x07FFFFFFu)) {
        if (outside_->listed.size() < OutsideRecords::kMostListed)
            outside_->listed.push_back({address, length});
        else
            ++outside_->lngMore;
    }
    if (isHeader) {
        if (CompareUnsigned(address, uint32_t(state_.lngHeaderLow), 1)) state_.lngHeaderLow = int32_t(address);
        dataEnd = 0;
        headerEnd = address;
    }
    // Ends wrap modulo 2^32 from 0x80000000 up; an end of 0 never raises a bound.
    if (dataEnd != 0) dataEnd += length;
    if (headerEnd != 0) headerEnd += length;
    if (CompareUnsigned(dataEnd, uint32_t(state_.lngDataHigh), 2)) state_.lngDataHigh = int32_t(dataEnd);
    if (CompareUnsigned(headerEnd, uint32_t(state_.lngHeaderHigh), 2)) state_.lngHeaderHigh = int32_t(headerEnd);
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

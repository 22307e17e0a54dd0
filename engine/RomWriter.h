// Builds the ROM image from the size, the header fields and the "BIN:" lines of
// the log, and writes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HeaderField.h"

// A header field whose bytes data records replaced: the last such record's
// address, and whether they replaced every byte of it.
struct HeaderFieldCover {
    std::string strTag;
    uint32_t lngRecordAddress = 0;
    bool blnWhole = false;
};

// The image in memory: size bytes of 0xFF, the text fields, the list fields, then
// every data record of the log. It is always exactly size bytes: each byte lands at
// its own address folded into the image, so a write that runs past the end goes on
// at the start. covers, when given, receives the header fields that records replaced.
std::vector<uint8_t> BuildRomImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                   const std::string& log, std::vector<HeaderFieldCover>* covers = nullptr);

// Builds the image and writes it to romPath through a temporary file.
void WriteRomImage(const std::string& romPath, int32_t romSize,
                   const std::vector<HeaderField>& fields, const std::string& log);

// Builds the ROM image from the size, the header fields and the "BIN:" lines of
// the log, and writes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HeaderField.h"

// The image in memory: size bytes of 0xFF, the text fields, the list fields, then
// every data record of the log. A write that runs past the end makes it longer.
std::vector<uint8_t> BuildRomImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                   const std::string& log);

// Builds the image and writes it to romPath through a temporary file.
void WriteRomImage(const std::string& romPath, int32_t romSize,
                   const std::vector<HeaderField>& fields, const std::string& log);

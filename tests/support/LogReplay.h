// The image that a log's "BIN:" lines describe, read back from the log text: the
// way the ROM was once made, kept to show that what the log shows is what the ROM
// holds. The image is size bytes of 0xFF, the text fields, the list fields, then
// every data line's bytes, each byte at its own address folded into the image.
// A file header line is passed over by its fixed length (its raw bytes may hold CR
// or LF); the replay ends at the first line of another kind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/HeaderField.h"

std::vector<uint8_t> ReplayLogIntoImage(int32_t romSize, const std::vector<HeaderField>& fields,
                                        const std::string& log);

// The file operations the engine needs beyond reading: writing a whole file so
// that a failure never leaves a partial or lost file, and file identity.
// The implementations live in platform/ (POSIX and Win32).
#pragma once
#include <cstddef>
#include <string>

// "cannot open \"path\": reason" from errno after a failed standard library call.
std::string DescribeFileError(const std::string& verb, const std::string& path);

// Writes the bytes to a new temporary file in the target's folder and then puts it
// in the target's place. On failure throws ConversionError; an earlier file at the
// path stays as it was and no temporary file is left.
void WriteFileReplacing(const std::string& path, const char* data, std::size_t size);

// True when both paths name one existing file (links and spellings included).
bool IsSameFile(const std::string& first, const std::string& second);

#include "engine/LogSpool.h"

#include <vector>

#include "engine/ConversionError.h"

LogSpool::LogSpool() : file_(CreateScratchFile()) {}

LogSpool::~LogSpool() { RemoveTemporary(file_); }

void LogSpool::WriteThrough(const char* data, std::size_t size) {
    WriteTemporary("the log kept aside", file_, data, size);
    size_ += size;
}

void LogSpool::CopyTo(const std::function<void(const char* data, std::size_t size)>& take) {
    Flush();
    std::vector<char> block(std::size_t(1) << 20);
    for (uint64_t at = 0; at < size_;) {
        const std::size_t got = ReadTemporary(file_, at, block.data(), block.size());
        if (got == 0) throw ConversionError("cannot read the log kept aside: it is shorter than written");
        take(block.data(), got);
        at += got;
    }
}

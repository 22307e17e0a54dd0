/*
 * Keeps the log in a scratch file. BufferedLogSink hands gathered blocks to WriteThrough, which
 * appends them and adds their length to size_. CopyTo flushes first, then reads the file back from
 * offset zero in 1 MiB blocks until size_ bytes have gone to take. Failures of the file are
 * rethrown naming the temporary folder.
 */
#include "engine/LogSpool.h"

#include <vector>

#include "engine/ConversionError.h"

namespace {

// The scratch file's failure as what it means here: the file is one the user never chose.
template <typename Step>
auto Keep(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const ConversionError& e) {
        throw ConversionError("cannot keep the log in the temporary folder \"" + TemporaryFolder() + "\": " + e.Reason(),
                              e.Reason());
    }
}

}  // namespace

LogSpool::LogSpool() : file_(Keep([] { return CreateScratchFile(); })) {}

LogSpool::~LogSpool() { RemoveTemporary(file_); }

void LogSpool::WriteThrough(const char* data, std::size_t size) {
    Keep([&] { WriteTemporary("", file_, data, size); });
    size_ += size;
}

void LogSpool::CopyTo(const std::function<void(const char* data, std::size_t size)>& take) {
    Flush();
    std::vector<char> block(std::size_t(1) << 20);
    for (uint64_t at = 0; at < size_;) {
        const std::size_t got = ReadTemporary(file_, at, block.data(), block.size());
        // Without this throw, a read that returns zero would never advance at, and the loop would
        // not end.
        if (got == 0) throw ConversionError("cannot read back the log kept in the temporary folder: it is shorter than written");
        take(block.data(), got);
        at += got;
    }
}

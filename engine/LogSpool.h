// The log of the last run kept aside in a file of its own, for a window that may
// save it later: the full log can be far larger than anyone wants in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/FileStore.h"
#include "engine/LogSink.h"

class LogSpool : public BufferedLogSink {
public:
    // In the user's temporary folder; throws ConversionError when it cannot be made.
    LogSpool();
    ~LogSpool() override;
    LogSpool(const LogSpool&) = delete;
    LogSpool& operator=(const LogSpool&) = delete;

    // Everything written so far, handed to take a block at a time.
    void CopyTo(const std::function<void(const char* data, std::size_t size)>& take);
    uint64_t Size() const { return size_; }

protected:
    void WriteThrough(const char* data, std::size_t size) override;

private:
    TemporaryFile file_;
    uint64_t size_ = 0;
};

// Where the log's text goes as it is made: a file being written, memory, or
// nowhere. The full log holds every data byte as two digits, so it is produced
// only for someone who wants it and never held whole unless asked.
#pragma once
#include <cstddef>
#include <string>

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    // Everything written so far reaches its place; throws ConversionError when it cannot.
    virtual void Flush() {}
    // False when nobody reads the log: the data digits are then not even made.
    virtual bool Keeps() const { return true; }
};

// The log in memory, as the state record's text.
class StringLogSink : public LogSink {
public:
    explicit StringLogSink(std::string& text) : text_(text) {}
    void Write(const char* data, std::size_t size) override { text_.append(data, size); }

private:
    std::string& text_;
};

// No log at all.
class NoLogSink : public LogSink {
public:
    void Write(const char*, std::size_t) override {}
    bool Keeps() const override { return false; }
};

// Collects small writes into large ones for a sink that writes to a file.
class BufferedLogSink : public LogSink {
public:
    void Write(const char* data, std::size_t size) override {
        if (buffer_.size() + size > kBufferSize) Flush();
        if (size >= kBufferSize) {
            WriteThrough(data, size);
        } else {
            buffer_.append(data, size);
        }
    }
    void Flush() override {
        if (buffer_.empty()) return;
        WriteThrough(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

protected:
    virtual void WriteThrough(const char* data, std::size_t size) = 0;

private:
    static constexpr std::size_t kBufferSize = std::size_t(256) * 1024;
    std::string buffer_;
};

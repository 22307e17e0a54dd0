// Where a scan reads its bytes: a file, or memory for tests and fuzzing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The input, and all that a reader takes of it, stays below 2 GiB.
inline constexpr int64_t kLargestInput = 0x7FFFFFFF;

// The refusal of a file at path past kLargestInput.
std::string TooLargeText(const std::string& path);

inline uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The current length of the input.
    virtual int64_t Length() = 0;
    // Reads up to size bytes at the current position; fewer only at the end.
    virtual std::size_t Read(uint8_t* buffer, std::size_t size) = 0;
    // Moves the position the next Read starts at; past the end, Read gives nothing.
    virtual void Seek(int64_t offset) = 0;
    // Called by a reader that will ask for the whole length and read at offsets: a
    // source that can only read on (a pipe) keeps everything first.
    virtual void ReadWhole() {}
    // Reads up to size bytes at offset; the next Read goes on after them.
    std::size_t ReadAt(int64_t offset, uint8_t* buffer, std::size_t size) {
        Seek(offset);
        return Read(buffer, size);
    }
};

class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int64_t Length() override { return int64_t(size_); }
    std::size_t Read(uint8_t* buffer, std::size_t size) override;
    void Seek(int64_t offset) override;

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The file at path, read in large blocks. Throws ConversionError naming the path
// when it cannot be opened or read, or is no plain file.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);

// Standard input. A plain file is read in place. Anything else (a pipe) is read as
// the scan asks for it, so a scan that stops early reads no further; only a reader
// that reads at offsets (an ELF's segments) has it kept whole in a scratch file,
// up to 2 GiB. Throws ConversionError when it cannot be read or kept.
std::unique_ptr<ByteSource> OpenStandardInput();

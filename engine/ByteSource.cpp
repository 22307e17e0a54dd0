#include "engine/ByteSource.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/ConversionError.h"
#include "engine/FileStore.h"

std::size_t MemoryByteSource::Read(uint8_t* buffer, std::size_t size) {
    const std::size_t take = std::min(size, size_ - position_);
    if (take) std::memcpy(buffer, data_ + position_, take);
    position_ += take;
    return take;
}

void MemoryByteSource::Seek(int64_t offset) {
    if (offset <= 0) position_ = 0;
    else position_ = uint64_t(offset) >= size_ ? size_ : std::size_t(offset);
}

namespace {

class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::string& path) : path_(path), file_(OpenInputFile(path)) {
        // Our own buffer, so asking for the length (a seek) never throws away read-ahead.
        // Should the stream keep its buffer, a seek only discards it: nothing to handle.
        (void)std::setvbuf(file_, nullptr, _IONBF, 0);
        // Read at once, so an unreadable file fails here and not as an empty scan.
        try {
            buffer_.resize(kBlock);
            Fill();
        } catch (...) {
            (void)std::fclose(file_);
            throw;
        }
    }
    // Closing a file only read from cannot lose data.
    ~FileByteSource() override { (void)std::fclose(file_); }
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    int64_t Length() override {
        if (std::fseek(file_, 0, SEEK_END) != 0) throw ReadError();
        const long end = std::ftell(file_);
        if (end < 0) throw ConversionError("cannot read \"" + path_ + "\": the file is 2 GiB or larger");
        if (std::fseek(file_, static_cast<long>(fetched_), SEEK_SET) != 0) throw ReadError();
        return end;
    }

    std::size_t Read(uint8_t* out, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            if (position_ == filled_) {
                // A large read goes straight to its place rather than through the buffer.
                if (size - done >= kBlock) {
                    const std::size_t wanted = size - done;
                    const std::size_t got = std::fread(out + done, 1, wanted, file_);
                    fetched_ += int64_t(got);
                    done += got;
                    // The buffer no longer holds the bytes around the position.
                    bufferStart_ = fetched_;
                    filled_ = position_ = 0;
                    if (got < wanted) {
                        if (std::ferror(file_)) throw ReadError();
                        break;
                    }
                    continue;
                }
                if (Fill() == 0) break;
            }
            const std::size_t take = std::min(size - done, filled_ - position_);
            std::memcpy(out + done, buffer_.data() + position_, take);
            position_ += take;
            done += take;
        }
        return done;
    }

    void Seek(int64_t offset) override {
        if (offset < 0) offset = 0;
        // Within the buffer (a peek at the start, program headers read in turn) no
        // call reaches the file.
        if (offset >= bufferStart_ && offset - bufferStart_ <= int64_t(filled_)) {
            position_ = std::size_t(offset - bufferStart_);
            return;
        }
        if (offset > LONG_MAX)
            throw ConversionError("cannot read \"" + path_ + "\": the file is 2 GiB or larger");
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) throw ReadError();
        fetched_ = bufferStart_ = offset;
        filled_ = position_ = 0;
    }

private:
    static constexpr std::size_t kBlock = std::size_t(256) * 1024;

    std::size_t Fill() {
        bufferStart_ = fetched_;
        filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        position_ = 0;
        fetched_ += int64_t(filled_);
        if (filled_ == 0 && std::ferror(file_)) throw ReadError();
        return filled_;
    }

    ConversionError ReadError() const { return ConversionError(DescribeFileError("cannot read", path_)); }

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<uint8_t> buffer_;
    // The buffer holds the file's bytes from bufferStart_ on, filled_ of them; the
    // next byte read is the one at bufferStart_ + position_, and the file itself
    // stands at fetched_.
    int64_t bufferStart_ = 0;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    int64_t fetched_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) { return std::make_unique<FileByteSource>(path); }

namespace {

class ScratchByteSource : public ByteSource {
public:
    ScratchByteSource(TemporaryFile file, int64_t length) : file_(std::move(file)), length_(length) {}
    ~ScratchByteSource() override { RemoveTemporary(file_); }
    ScratchByteSource(const ScratchByteSource&) = delete;
    ScratchByteSource& operator=(const ScratchByteSource&) = delete;

    int64_t Length() override { return length_; }
    std::size_t Read(uint8_t* buffer, std::size_t size) override {
        if (position_ >= length_) return 0;
        const std::size_t got =
            ReadTemporary(file_, uint64_t(position_), reinterpret_cast<char*>(buffer),
                          std::size_t(std::min<int64_t>(int64_t(size), length_ - position_)));
        position_ += int64_t(got);
        return got;
    }
    void Seek(int64_t offset) override { position_ = offset; }

private:
    TemporaryFile file_;
    int64_t length_;
    int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> ReadStandardInput() {
    TemporaryFile file = CreateScratchFile();
    int64_t length = 0;
    try {
        std::vector<char> block(std::size_t(1) << 20);
        for (;;) {
            const std::size_t got = std::fread(block.data(), 1, block.size(), stdin);
            if (got > 0) {
                try {
                    WriteTemporary("standard input", file, block.data(), got);
                } catch (const ConversionError& e) {
                    // The file the layer would name is one the user never chose.
                    throw ConversionError("cannot keep standard input in the temporary folder: " + e.Reason());
                }
            }
            length += int64_t(got);
            if (got < block.size()) {
                if (std::ferror(stdin)) throw ConversionError(DescribeFileError("cannot read", "standard input"));
                break;
            }
        }
    } catch (...) {
        RemoveTemporary(file);
        throw;
    }
    return std::make_unique<ScratchByteSource>(file, length);
}

#include "engine/ByteSource.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/ConversionError.h"
#include "engine/FileStore.h"

std::string TooLargeText(const std::string& path) {
    return "cannot read \"" + path + "\": the file is 2 GiB or larger";
}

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
    explicit FileByteSource(const std::string& path) : FileByteSource(path, OpenInputFile(path)) {}
    // Takes the open file over.
    FileByteSource(const std::string& path, std::FILE* file) : path_(path), file_(file) {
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
        if (end < 0) throw ConversionError(TooLargeText(path_));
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
        if (offset > LONG_MAX) throw ConversionError(TooLargeText(path_));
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

// A pipe, read as the scan asks. The block read last stays in memory, so a look at
// the start (the reader's choice by content) can go back to it; a reader that needs
// more has it all kept in a scratch file first.
class StreamByteSource : public ByteSource {
public:
    StreamByteSource() : block_(kBlock) {}
    ~StreamByteSource() override { RemoveTemporary(scratch_); }
    StreamByteSource(const StreamByteSource&) = delete;
    StreamByteSource& operator=(const StreamByteSource&) = delete;

    // What has been read so far, and a block more when the position has reached it:
    // a scan that reads on while the length grows reads it all.
    int64_t Length() override {
        if (whole_) return length_;
        if (position_ == blockStart_ + int64_t(filled_)) Fill();
        return blockStart_ + int64_t(filled_);
    }

    std::size_t Read(uint8_t* out, std::size_t size) override {
        if (whole_) {
            if (position_ >= length_) return 0;
            const std::size_t got =
                ReadTemporary(scratch_, uint64_t(position_), reinterpret_cast<char*>(out),
                              std::size_t(std::min<int64_t>(int64_t(size), length_ - position_)));
            position_ += int64_t(got);
            return got;
        }
        std::size_t done = 0;
        while (done < size) {
            const int64_t end = blockStart_ + int64_t(filled_);
            if (position_ == end) {
                if (ended_) break;
                // A large read goes straight to its place.
                if (size - done >= kBlock) {
                    const std::size_t got = ReadStandardInputSome(reinterpret_cast<char*>(out + done), size - done);
                    if (got == 0) ended_ = true;
                    done += got;
                    position_ += int64_t(got);
                    blockStart_ = position_;
                    filled_ = 0;
                    continue;
                }
                Fill();
                continue;
            }
            const std::size_t take = std::min(size - done, std::size_t(end - position_));
            std::memcpy(out + done, block_.data() + (position_ - blockStart_), take);
            position_ += int64_t(take);
            done += take;
        }
        return done;
    }

    void Seek(int64_t offset) override {
        if (offset < 0) offset = 0;
        if (!whole_ && offset < blockStart_)
            throw ConversionError("cannot read standard input: it cannot go back to bytes already read");
        if (whole_ || offset <= blockStart_ + int64_t(filled_)) {
            position_ = offset;
            return;
        }
        // On to a later byte: the ones between are read and passed over.
        while (position_ < offset && !ended_) {
            position_ = blockStart_ + int64_t(filled_);
            Fill();
            position_ = std::min<int64_t>(offset, blockStart_ + int64_t(filled_));
        }
    }

    void ReadWhole() override {
        if (whole_) return;
        if (blockStart_ != 0)
            throw ConversionError("cannot read standard input: it cannot go back to bytes already read");
        Keep([this] { scratch_ = CreateScratchFile(); });
        Keep([this] { WriteTemporary("", scratch_, reinterpret_cast<const char*>(block_.data()), filled_); });
        length_ = int64_t(filled_);
        while (!ended_) {
            const std::size_t got = ReadStandardInputSome(reinterpret_cast<char*>(block_.data()), block_.size());
            if (got == 0) break;
            // What would be refused anyway is not kept.
            if (length_ + int64_t(got) > kLargestInput)
                throw ConversionError("cannot read standard input: it is 2 GiB or larger");
            Keep([&] { WriteTemporary("", scratch_, reinterpret_cast<const char*>(block_.data()), got); });
            length_ += int64_t(got);
        }
        std::vector<uint8_t>().swap(block_);
        whole_ = true;
        ended_ = true;
    }

private:
    static constexpr std::size_t kBlock = std::size_t(256) * 1024;

    // The next bytes: after the ones in the block while it has room, so the start
    // stays there however little each read brings; else in its place.
    void Fill() {
        if (ended_) return;
        if (filled_ == block_.size()) {
            blockStart_ += int64_t(filled_);
            filled_ = 0;
        }
        const std::size_t got =
            ReadStandardInputSome(reinterpret_cast<char*>(block_.data()) + filled_, block_.size() - filled_);
        if (got == 0) ended_ = true;
        filled_ += got;
    }

    // A scratch file's failure, told as what it means here: the file the layer would
    // name is one the user never chose.
    template <typename Step>
    static void Keep(Step step) {
        try {
            step();
        } catch (const ConversionError& e) {
            throw ConversionError("cannot keep standard input in the temporary folder \"" + TemporaryFolder() +
                                      "\": " + e.Reason(),
                                  e.Reason());
        }
    }

    std::vector<uint8_t> block_;
    int64_t blockStart_ = 0;  // the offset of block_'s first byte
    std::size_t filled_ = 0;
    int64_t position_ = 0;
    bool ended_ = false;
    // Kept whole: the scratch file and its length.
    bool whole_ = false;
    TemporaryFile scratch_;
    int64_t length_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenStandardInput() {
    if (std::FILE* file = StandardInputAsFile()) return std::make_unique<FileByteSource>("standard input", file);
    return std::make_unique<StreamByteSource>();
}

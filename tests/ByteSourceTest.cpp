// Reading at offsets: inside the file source's buffer, outside it, after a read
// large enough to bypass it, and past the end; the memory source alike.
#include "tests/support/TestSupport.h"

#include <memory>

#include "engine/ByteSource.h"

namespace {

std::string Numbered(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + i / 251) & 0xFF);
    return bytes;
}

}  // namespace

TEST(ByteSource, ReadsAtAnyOffsetAndGoesOnFromThere) {
    // Three times the file source's block, and an odd size.
    const std::string bytes = Numbered(3 * 256 * 1024 + 17);
    TempDir dir;
    WriteBytes(dir / "in.bin", bytes);
    std::unique_ptr<ByteSource> file = OpenFileSource(dir / "in.bin");
    MemoryByteSource memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    struct Step {
        int64_t offset;  // -1: go on where the last read ended
        std::size_t size;
    };
    const std::size_t block = 256 * 1024;
    const std::vector<Step> steps = {
        {0, 4},                           // a peek at the start
        {0, block},                       // back to the start: the whole first block
        {-1, 300000},                     // more than a block, read straight to its place
        {int64_t(block) - 40, 100},       // back into the first block and across its end
        {0, 100},                         // the start again
        {-1, 10},                         // on from there
        {600000, 32},                     // beyond the first block
        {100, 8},                         // back before it
        {-1, 300000},                     // on, across blocks
        {int64_t(bytes.size()) - 3, 10},  // cut by the end
        {int64_t(bytes.size()) + 50, 4},  // past the end
        {7, 3},                           // and back again
    };
    int64_t position = 0;
    for (const Step& step : steps) {
        const int64_t at = step.offset < 0 ? position : step.offset;
        const std::size_t expected =
            at >= int64_t(bytes.size()) ? 0 : std::min(step.size, bytes.size() - std::size_t(at));
        for (ByteSource* source : {file.get(), static_cast<ByteSource*>(&memory)}) {
            std::string got(step.size, '\0');
            uint8_t* out = reinterpret_cast<uint8_t*>(&got[0]);
            const std::size_t n = step.offset < 0 ? source->Read(out, step.size) : source->ReadAt(at, out, step.size);
            ASSERT_EQ(n, expected) << "at " << at << (source == file.get() ? " (file)" : " (memory)");
            EXPECT_TRUE(n == 0 || got.compare(0, n, bytes, std::size_t(at), n) == 0)
                << "at " << at << (source == file.get() ? " (file)" : " (memory)");
        }
        position = at + int64_t(expected);
        // Asking for the length leaves the position where it was.
        EXPECT_EQ(file->Length(), int64_t(bytes.size()));
    }
}

// The file layer under the engine, natively: an image written to its file
// replaces the earlier file whole, or on failure keeps it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "tests/support/TestSupport.h"

namespace {

// Passes the string's own bytes and length, so an image holding NUL or 0xFF bytes is written
// whole.
void Write(const std::string& path, const std::string& bytes) { WriteFileReplacing(path, bytes.data(), bytes.size()); }

}  // namespace

TEST(WriteFileReplacing, ReplacesAnEarlierLongerFileWhole) {
    TempDir dir;
    // The earlier file is 1 MiB and the new image 512 KiB, so reading back exactly the image shows
    // that no tail of the longer file survives.
    WriteBytes(dir / "rom.vb", std::string(0x100000, 'x'));
    std::string image(0x80000, '\xFF');
    image[0] = '\x7E';
    image.replace(0x7FDE0, 20, "CONVERTED BY HALDRIM");
    Write(dir / "rom.vb", image);
    EXPECT_EQ(ReadBytes(dir / "rom.vb"), image);
}

TEST(WriteFileReplacing, AFailureKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteBytes(dir / "keep.vb", "earlier");
    // Taking write permission away makes the first case fail; the assertion stops the test if the
    // shell command fails.
    ASSERT_EQ(std::system(("chmod a-w '" + dir.Path() + "/keep.vb'").c_str()), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "keep.vb", "read-only"},
        {dir / "no-such-folder/rom.vb", "No such file or directory"},
        {dir.Path(), "it is a folder"},
        {"", "no file name given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // Each failure must name the path it could not create and give the reason text.
            Write(c.path, std::string(0x80000, '\xFF'));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot create \"" + c.path + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadBytes(dir / "keep.vb"), "earlier");
    // Counts every entry with ls -A: one entry, keep.vb, means no failed write left a temporary
    // file beside it.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.Path() + "' | wc -l) -eq 1").c_str()), 0);
}

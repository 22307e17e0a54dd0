/*
 * Checks the text helpers the window shows: version strings, title-bar and progress captions,
 * captions built from the system name, error lines, display text, the program's folder, and the
 * fixed version read from a version resource block. Each test feeds plain values and compares
 * exact strings, so any change in wording must be made here as well. The version reader's input is
 * built byte by byte by VersionBlock, and malformed or short blocks must be refused.
 */
#include <gtest/gtest.h>

#include "HaldrimVersion.h"
#include "engine/ConversionState.h"
#include "ui/AppInfo.h"
#include "ui/Captions.h"

TEST(Captions, VersionTextJoinsMinorAndRevision) {
    struct Case { int major, minor, revision; const char* text; };
    const Case cases[] = {
        {1, 0, 0, "1.00"},
        {2, 1, 15, "2.115"},
        {10, 12, 3, "10.123"},
        {0, 0, 7, "0.07"},
    };
    // Minor and revision are written one after the other with no padding. So 2, 1, 15 gives 2.115,
    // and 0, 0, 7 gives 0.07.
    for (const Case& c : cases) EXPECT_EQ(VersionText(c.major, c.minor, c.revision), c.text);
    // Text built from the version macros must equal the version text macro the build defines.
    EXPECT_EQ(VersionText(HALDRIM_VERSION_MAJOR, HALDRIM_VERSION_MINOR, HALDRIM_VERSION_PATCH), HALDRIM_VERSION_TEXT);
}

TEST(Captions, WindowCaptionFromTitleAndVersion) {
    EXPECT_EQ(WindowCaption("Dronak HALDRIM", "1.00"), "Dronak HALDRIM v1.00");
    // The title bar shows the version --version prints.
    const std::string caption = WindowCaption("Dronak HALDRIM", VersionText(HALDRIM_VERSION_MAJOR, HALDRIM_VERSION_MINOR,
                                                                             HALDRIM_VERSION_PATCH));
    EXPECT_EQ(caption.substr(caption.size() - std::string(HALDRIM_VERSION_TEXT).size()), HALDRIM_VERSION_TEXT);
    // A version the program could not read is left out, never made up; the title stays.
    const std::string unread = WindowCaption("X", "");
    EXPECT_EQ(unread.rfind("X", 0), 0u) << unread;
    EXPECT_EQ(unread.find_first_of("0123456789"), std::string::npos) << unread;
}

TEST(Captions, ProgressShowsTheShareReadInTheCaption) {
    struct Case { int64_t done, total; int percent; };
    const Case cases[] = {
        {0, 1000, 0},      {9, 1000, 0},       {10, 1000, 1},   {999, 1000, 99}, {1000, 1000, 100},
        // A file that grew or shrank while it was read, and one with nothing in it.
        {1500, 1000, 100}, {-1, 1000, 0},      {0, 0, 0},       {5, 0, 0},
        // Counts near 2 GiB do not overflow on the way to the share.
        {0x7FFFFFFE, 0x7FFFFFFF, 99},
    };
    // The share is done times 100 divided by total, rounded down and held within 0 to 100, and a
    // zero total gives 0. For 0x7FFFFFFE of 0x7FFFFFFF the product needs more than 32 bits, so 99
    // comes out only if the product is kept wide.
    for (const Case& c : cases) EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
    // The percentage follows the caption after a spaced dash.
    EXPECT_EQ(ProgressCaption("Dronak HALDRIM v1.00", 42), "Dronak HALDRIM v1.00 - 42%");
}

TEST(Captions, CaptionsBuiltFromTheSystemName) {
    EXPECT_EQ(ConvertButtonCaption(kSystemName), "CONVERT ISX TO VIRTUAL BOY ROM");
    EXPECT_EQ(HeaderFrameCaption(kSystemName), "Virtual Boy Header Information:");
    // The button caption upper-cases the system name, while the frame caption keeps it as given.
    EXPECT_EQ(ConvertButtonCaption("Game boy 2"), "CONVERT ISX TO GAME BOY 2 ROM");
    // With no system name the button and the frame still say what they are for.
    const std::string button = ConvertButtonCaption("");
    EXPECT_EQ(button.rfind("CONVERT ISX TO", 0), 0u) << button;
    EXPECT_EQ(button.substr(button.size() - 4), " ROM") << button;
    const std::string frame = HeaderFrameCaption("");
    EXPECT_EQ(frame.substr(frame.size() - 19), "Header Information:") << frame;
}

TEST(Captions, RunErrorTextsCarryTheCause) {
    const std::string cause = "cannot create \"C:\\out\\game.VB\": Access denied";
    // The display line wraps the cause between a fixed prefix and a closing sentence.
    EXPECT_EQ(RunErrorDisplayLine(cause), "ERROR: " + cause + ". Conversion stopped.");
    const std::string box = RunErrorMessage(cause);
    EXPECT_EQ(box.rfind("The conversion stopped: " + cause + ".\r\n", 0), 0u) << box;
    // The message box text must hold no NUL byte.
    EXPECT_EQ(box.find('\0'), std::string::npos);
}

TEST(Captions, DisplayShowsNulAsBlankAndKeepsEverythingElse) {
    // The length 20 is passed so that the two embedded NULs stay in the string instead of ending
    // it.
    const std::string raw("HDR: Iabc\0\0\r\nBIN: \x01\xFF", 20);
    const std::string shown = DisplayableText(raw);
    // Each NUL becomes one space. CR, LF, 0x01 and 0xFF pass through unchanged.
    EXPECT_EQ(shown, std::string("HDR: Iabc  \r\nBIN: \x01\xFF", 20));
    EXPECT_EQ(DisplayableText("plain\r\ntext"), "plain\r\ntext");
}

TEST(AppInfo, ProgramFolderOfThePath) {
    struct Case { const char* path; const char* folder; };
    const Case cases[] = {
        {"C:\\Tools\\Haldrim\\Haldrim.exe", "C:\\Tools\\Haldrim"},
        {"C:\\Haldrim.exe", "C:\\"},
        {"Z:\\tmp\\build\\window_tests.exe", "Z:\\tmp\\build"},
        {"\\\\server\\share\\Haldrim.exe", "\\\\server\\share"},
        {"Haldrim.exe", ""},
    };
    // The folder is everything before the last backslash, except that a drive root keeps its
    // backslash. A bare file name gives an empty folder.
    for (const Case& c : cases) EXPECT_EQ(ProgramFolderOf(c.path), c.folder) << c.path;
}

namespace {

// A VS_VERSION_INFO block as a resource compiler lays it out, value only.
std::vector<unsigned char> VersionBlock(uint32_t ms, uint32_t ls, uint16_t valueLength = 52,
                                        uint32_t signature = 0xFEEF04BD) {
    // w16 writes little-endian, and w32 writes its low word first.
    std::vector<unsigned char> b;
    auto w16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto w32 = [&](uint32_t v) { w16(v & 0xFFFF); w16(v >> 16); };
    // The header is the total length 92, the value length and type 0. Then comes the key in 16-bit
    // characters with its terminator: 6 + 32 = 38 bytes, padded to 40, where the value starts.
    w16(92);
    w16(valueLength);
    w16(0);
    for (const char* k = "VS_VERSION_INFO"; ; ++k) {
        w16(uint8_t(*k));
        if (!*k) break;
    }
    while (b.size() % 4) b.push_back(0);
    // The value is the signature, the structure version, then the most and least significant
    // version words. Filler brings the block to 92 bytes, which is 40 plus the 52-byte value.
    w32(signature);
    w32(0x00010000);
    w32(ms);
    w32(ls);
    while (b.size() < 92) b.push_back(0);
    return b;
}

}  // namespace

TEST(AppInfo, ReadsTheFixedFileVersion) {
    ProgramVersion v;
    std::vector<unsigned char> block = VersionBlock(0x00010002, 0x00030004);
    // The high word of ms gives the major and its low word the minor. The high word of ls gives
    // the revision; the low word of ls is not checked here.
    ASSERT_TRUE(ReadFixedVersion(block.data(), block.size(), v));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 2);
    EXPECT_EQ(v.revision, 3);

    block = VersionBlock(0xFFFF0000, 0x00070000);
    ASSERT_TRUE(ReadFixedVersion(block.data(), block.size(), v));
    // Major 65535, minor 0 and revision 7 give 65535.07.
    EXPECT_EQ(VersionText(v.major, v.minor, v.revision), "65535.07");
}

TEST(AppInfo, RefusesWhatIsNotAVersionBlock) {
    ProgramVersion v;
    // Each case breaks one part: the signature, a zero value length, byte 8 (inside the key), and
    // then the length passed in.
    std::vector<unsigned char> bad = VersionBlock(1, 2, 52, 0x12345678);
    EXPECT_FALSE(ReadFixedVersion(bad.data(), bad.size(), v));
    bad = VersionBlock(1, 2, 0);
    EXPECT_FALSE(ReadFixedVersion(bad.data(), bad.size(), v));
    bad = VersionBlock(1, 2);
    bad[8] = 'W';
    EXPECT_FALSE(ReadFixedVersion(bad.data(), bad.size(), v));
    std::vector<unsigned char> good = VersionBlock(1, 2);
    // 60 bytes reach past both version words but stop short of the 92-byte block's end, and the
    // block is still refused.
    EXPECT_FALSE(ReadFixedVersion(good.data(), 60, v));  // cut short
    EXPECT_FALSE(ReadFixedVersion(good.data(), 0, v));
}

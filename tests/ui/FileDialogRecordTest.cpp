/*
 * Tests that PrepareFileDialog turns a bar-separated filter into the NUL-separated form, splits an
 * initial path into a starting folder and a proposed name, and drops names or folders past their
 * length limits. A FakeFiles object answers the existence and folder questions through PathTest
 * callbacks, so no real disk is touched. BufferText checks that each record buffer has the fixed
 * dialog size and holds only NULs after its text. The last test checks that ExtractDialogResult
 * reads a confirmed buffer up to its first NUL and trims blanks.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/FileDialogRecord.h"

namespace {

using namespace std::string_literals;

// The folder a record falls back to when the initial path is empty; FakeFiles lists it among its
// folders.
const std::string kAppFolder = "C:\\Program Files\\Haldrim";

// A small Windows file system for the file tests the dialogs ask about.
struct FakeFiles {
    // The bare "game.isx" exists here, yet the cases expect no folder and no name for it, so
    // existence alone does not make a proposal.
    std::set<std::string> files{"C:\\dev\\game.isx", "C:\\game.isx", "game.isx"};
    std::set<std::string> folders{"C:\\dev", kAppFolder};
    PathTest Exists() const {
        // The callback captures this, so the FakeFiles must outlive every PrepareFileDialog call
        // that uses it; each test keeps its fs in scope for that reason.
        return [this](const std::string& p) { return files.count(p) > 0; };
    }
    PathTest IsFolder() const {
        return [this](const std::string& p) { return folders.count(p) > 0; };
    }
};

// The text a buffer holds up to its first NUL, after checking that only NULs follow.
std::string BufferText(const std::vector<char>& buffer) {
    // EXPECT rather than ASSERT, so a wrong size is reported and the text is still returned for
    // the caller's own check.
    EXPECT_EQ(buffer.size(), std::size_t(kDialogBufferSize));
    // Building from data() stops at the first NUL; the loop below then checks every later byte.
    const std::string text(buffer.data());
    for (std::size_t i = text.size(); i < buffer.size(); ++i) {
        if (buffer[i] != '\0') {
            ADD_FAILURE() << "byte " << i << " after the text is not NUL";
            // Reports only the first stray byte, not one failure per byte.
            break;
        }
    }
    return text;
}

}  // namespace

TEST(FileDialogRecord, FilterTurnsFromBarFormIntoNulForm) {
    struct Case { std::string bar; std::string nul; };
    // The "s" literals keep the embedded NULs, which a plain char literal would cut at the first
    // one. An empty filter gets the all-files default, and a trailing bar adds no empty pair.
    const Case cases[] = {
        {"", "All Files (*.*)\0*.*\0\0"s},
        {"Intelligent Systems ISX Files (*.ISX)|*.ISX|All Files (*.*)|*.*",
         "Intelligent Systems ISX Files (*.ISX)\0*.ISX\0All Files (*.*)\0*.*\0\0"s},
        {"Log Files (*.LOG)|*.LOG|", "Log Files (*.LOG)\0*.LOG\0\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterToNulForm(c.bar), c.nul) << c.bar;
}

TEST(FileDialogRecord, InitialPathIsSplitIntoFolderAndName) {
    struct Case { FileDialogKind kind; const char* initial; bool hasFolder; std::string folder; const char* name; };
    using K = FileDialogKind;
    // Folders are given without a trailing backslash: "C:\game.isx" splits into "C:" and the name.
    // The Save case "C:\out\" keeps the folder although C:\out is not in FakeFiles.
    const Case cases[] = {
        {K::Open, "C:\\dev", true, "C:\\dev", ""},
        {K::Save, "C:\\dev", true, "C:\\dev", ""},
        {K::Open, "C:\\dev\\game.isx", true, "C:\\dev", "game.isx"},
        {K::Save, "C:\\dev\\game.isx", true, "C:\\dev", "game.isx"},
        // A missing file proposes nothing to open but is a name to save under.
        {K::Open, "C:\\dev\\missing.isx", false, "", ""},
        {K::Save, "C:\\dev\\missing.VB", true, "C:\\dev", "missing.VB"},
        {K::Open, "C:\\game.isx", true, "C:", "game.isx"},
        {K::Save, "C:\\out\\", true, "C:\\out", ""},
        // A bare name has no folder to split off.
        {K::Open, "game.isx", false, "", ""},
        {K::Save, "rom.VB", false, "", ""},
        {K::Open, "", true, kAppFolder, ""},
        {K::Save, "", true, kAppFolder, ""},
    };
    const FakeFiles fs;
    for (const Case& c : cases) {
        const FileDialogRecord r =
            PrepareFileDialog(c.kind, "T", c.initial, "", kAppFolder, fs.Exists(), fs.IsFolder());
        EXPECT_EQ(r.hasInitialDir, c.hasFolder) << c.initial;
        // The folder buffer is compared only when the record says it carries one.
        if (r.hasInitialDir) {
            EXPECT_EQ(BufferText(r.initialDirBuffer), c.folder) << c.initial;
        }
        // The name buffer is checked in every case, and must be empty whenever nothing is
        // proposed.
        EXPECT_EQ(BufferText(r.fileBuffer), c.name) << c.initial;
    }
}

TEST(FileDialogRecord, RecordCarriesFlagsTitleAndEmptyBuffers) {
    const FakeFiles fs;
    const FileDialogRecord open = PrepareFileDialog(FileDialogKind::Open, "Load ISX File...", "C:\\dev\\game.isx",
                                                    "A|*.A", kAppFolder, fs.Exists(), fs.IsFolder());
    // Open and Save records carry different flag values; the exact numbers are pinned here.
    EXPECT_EQ(open.flags, 4100u);
    EXPECT_EQ(open.title, "Load ISX File...");
    EXPECT_EQ(open.filter, "A\0*.A\0\0"s);
    EXPECT_EQ(BufferText(open.fileTitleBuffer), "");
    // No space padding anywhere: the name box shows just the name.
    EXPECT_EQ(std::string(open.fileBuffer.data()), "game.isx");

    const FileDialogRecord save = PrepareFileDialog(FileDialogKind::Save, "Save ROM File As...", "C:\\dev\\g.VB",
                                                    "", kAppFolder, fs.Exists(), fs.IsFolder());
    EXPECT_EQ(save.flags, 0u);
    EXPECT_EQ(BufferText(save.fileTitleBuffer), "");
}

// Wine's dialogs crash on long initial texts: a name past the limit is not proposed
// (the buffer itself would hold 1022 characters).
TEST(FileDialogRecord, TextsTooLongForTheirBufferAreNotProposed) {
    const FakeFiles fs;
    // fits is exactly kLongestDialogName characters; tooLong is one character more.
    const std::string fits(kLongestDialogName, 'n');
    const std::string tooLong(kLongestDialogName + 1, 'n');
    FileDialogRecord r = PrepareFileDialog(FileDialogKind::Save, "T", "C:\\dev\\" + fits, "", kAppFolder,
                                           fs.Exists(), fs.IsFolder());
    EXPECT_EQ(BufferText(r.fileBuffer), fits);
    r = PrepareFileDialog(FileDialogKind::Save, "T", "C:\\dev\\" + tooLong, "", kAppFolder, fs.Exists(),
                          fs.IsFolder());
    EXPECT_EQ(BufferText(r.fileBuffer), "");
    // Dropping an over-long name still keeps its folder.
    EXPECT_TRUE(r.hasInitialDir);
    r = PrepareFileDialog(FileDialogKind::Save, "T", "C:\\" + tooLong + "\\rom.VB", "", kAppFolder, fs.Exists(),
                          fs.IsFolder());
    // Here the folder is dropped while its short name is still proposed.
    EXPECT_FALSE(r.hasInitialDir);
    EXPECT_EQ(BufferText(r.fileBuffer), "rom.VB");
}

TEST(FileDialogRecord, LongFoldersAreNotHandedToTheDialog) {
    FakeFiles fs;
    // "C:\" adds 3 characters, so longest is exactly kLongestDialogFolder characters and tooLong
    // is one character past it.
    const std::string longest = "C:\\" + std::string(kLongestDialogFolder - 3, 'f');
    const std::string tooLong = longest + "g";
    // Both folders must exist for the Open cases, which propose only folders that exist.
    fs.folders.insert(longest);
    fs.folders.insert(tooLong);
    fs.files.insert(tooLong + "\\game.isx");
    struct Case { FileDialogKind kind; std::string initial; bool hasFolder; std::string name; };
    using K = FileDialogKind;
    const Case cases[] = {
        {K::Open, longest, true, ""},
        {K::Open, tooLong, false, ""},
        // The name still comes with the default folder.
        {K::Open, tooLong + "\\game.isx", false, "game.isx"},
        {K::Save, longest + "\\new.VB", true, "new.VB"},
        {K::Save, tooLong + "\\new.VB", false, "new.VB"},
        {K::Save, "C:\\" + std::string(400, 'f') + "\\" + std::string(300, 'f') + "\\new.VB", false, "new.VB"},
    };
    for (const Case& c : cases) {
        const FileDialogRecord r = PrepareFileDialog(c.kind, "T", c.initial, "", kAppFolder, fs.Exists(), fs.IsFolder());
        EXPECT_EQ(r.hasInitialDir, c.hasFolder) << c.initial.size();
        if (r.hasInitialDir) {
            // Only longest ever reaches the buffer, so a kept folder must be exactly
            // kLongestDialogFolder characters long.
            EXPECT_EQ(BufferText(r.initialDirBuffer).size(), kLongestDialogFolder);
        }
        EXPECT_EQ(BufferText(r.fileBuffer), c.name) << c.initial.size();
    }
}

TEST(FileDialogRecord, ResultIsTheBufferUpToItsFirstNul) {
    const FakeFiles fs;
    // The proposed name is longer than the path the user ends up choosing.
    FileDialogRecord r = PrepareFileDialog(FileDialogKind::Save, "T", "C:\\dev\\a_long_proposed_name.VB", "",
                                           kAppFolder, fs.Exists(), fs.IsFolder());
    const std::string chosen = "C:\\b.VB";
    // Stands in for the dialog writing a shorter chosen path over the longer proposed name.
    std::copy(chosen.begin(), chosen.end(), r.fileBuffer.begin());
    r.fileBuffer[chosen.size()] = '\0';
    // A leftover non-NUL byte after the terminator shows that the result stops at the first NUL,
    // not at the end of the old text.
    ASSERT_NE(r.fileBuffer[chosen.size() + 1], '\0');  // what is left of the proposed name
    EXPECT_EQ(ExtractDialogResult(true, r.fileBuffer), chosen);

    struct Case { bool confirmed; std::string buffer; const char* result; };
    // Blanks are trimmed on both sides, a blank or NUL-first buffer gives "", and an unconfirmed
    // dialog gives "" whatever the buffer holds.
    const Case cases[] = {
        {true, "C:\\dev\\game.isx\0\0\0"s, "C:\\dev\\game.isx"},
        {true, "  C:\\dev\\game.isx  \0rest"s, "C:\\dev\\game.isx"},
        {true, "   \0"s, ""},
        {true, "\0C:\\x"s, ""},
        {false, "C:\\dev\\game.isx\0"s, ""},  // cancelled: whatever the buffer holds
    };
    for (const Case& c : cases) {
        // Building from the string's iterators keeps its embedded NULs and the bytes after them.
        const std::vector<char> buffer(c.buffer.begin(), c.buffer.end());
        EXPECT_EQ(ExtractDialogResult(c.confirmed, buffer), c.result) << c.buffer;
    }
}

// The Windows file layer where it differs from POSIX: file identity through letter
// case, short names and the spellings Windows ignores; inputs that are no plain
// file; names too long. (Wine 8 refuses GenerateConsoleCtrlEvent here, so the
// console's interrupt is not driven from a test.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/ConversionError.h"
#include "engine/FileStore.h"
#include "tests/win32/WinTestSupport.h"

namespace {

// Runs the call and gives back the message of the ConversionError it throws, or "no error" when it
// returns normally; any other exception passes through to the test.
std::string ErrorOf(void (*call)(const std::string&), const std::string& path) {
    try {
        call(path);
    } catch (const ConversionError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(WindowsFileLayer, PathsAreComparedAsFilesWhetherOrNotTheyExist) {
    TempFolder dir;
    ASSERT_TRUE(CreateDirectoryA((dir / "sub").c_str(), nullptr));
    WriteBytes(dir / "Existing Long Name.VB", "ROM");
    char shortName[MAX_PATH + 1] = {};
    ASSERT_NE(GetShortPathNameA((dir / "Existing Long Name.VB").c_str(), shortName, sizeof shortName), 0u);
    // Without an 8.3 name on this volume the short path equals the long one, and the short-name
    // case would prove nothing.
    ASSERT_NE(std::string(shortName), dir / "Existing Long Name.VB") << "no short name to compare with";

    struct Case {
        std::string first;
        std::string second;
        bool same;
    };
    // "Existing Long Name.VB" exists on disk while "new.VB" never does, so each spelling (letter
    // case, dot segments, a trailing dot, a forward slash) is checked both with and without a file
    // behind it.
    const std::vector<Case> cases = {
        {dir / "Existing Long Name.VB", dir / "EXISTING long name.vb", true},
        {dir / "Existing Long Name.VB", shortName, true},
        {dir / "Existing Long Name.VB", dir / "sub\\..\\Existing Long Name.VB", true},
        {dir / "new.VB", dir / "NEW.vb", true},
        {dir / "new.VB", dir / "sub\\..\\.\\new.VB", true},
        {dir / "new.VB", dir / "new.VB.", true},
        {dir / "new.VB", dir.Path() + "/new.VB", true},
        {dir / "new.VB", dir / "new.LOG", false},
        {dir / "new.VB", dir / "sub\\new.VB", false},
        {dir / "Existing Long Name.VB", dir / "new.VB", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PathsNameOneFile(c.first, c.second), c.same) << c.first << " | " << c.second;
}

TEST(WindowsFileLayer, OnlyAPlainFileIsAnInput) {
    TempFolder dir;
    ASSERT_TRUE(CreateDirectoryA((dir / "folder.isx").c_str(), nullptr));
    // The FILE is closed only when OpenInputFile returns; when it throws, ErrorOf catches the
    // error first.
    const auto open = [](const std::string& path) { (void)std::fclose(OpenInputFile(path)); };
    EXPECT_EQ(ErrorOf(open, dir / "folder.isx"), "cannot open \"" + (dir / "folder.isx") + "\": it is a folder");
    // NUL opens as a device, so it must be turned away for not being a regular file rather than
    // for being missing.
    EXPECT_EQ(ErrorOf(open, "NUL"), "cannot open \"NUL\": it is not a regular file");
    EXPECT_EQ(ErrorOf(open, dir / "missing.isx"),
              "cannot open \"" + (dir / "missing.isx") + "\": No such file or directory");
    WriteBytes(dir / "game.isx", "I");
    EXPECT_EQ(ErrorOf(open, dir / "game.isx"), "no error");
}

TEST(WindowsFileLayer, AnOutputThatCannotBePutInPlaceFailsBeforeAnythingIsWritten) {
    TempFolder dir;
    // MAX_PATH 'n's plus ".VB" make a name of 263 characters, longer than MAX_PATH before the
    // folder is even counted.
    const std::string tooLong = dir / (std::string(MAX_PATH, 'n') + ".VB");
    const auto write = [](const std::string& path) { WriteFileReplacing(path, "x", 1); };
    const std::string message = ErrorOf(write, tooLong);
    // Only the prefix is fixed; the reason that follows it is not checked.
    EXPECT_EQ(message.rfind("cannot create \"" + tooLong + "\": ", 0), 0u) << message;
    EXPECT_EQ(ErrorOf(write, dir / "missing\\game.VB"),
              "cannot create \"" + (dir / "missing\\game.VB") + "\": the folder does not exist");
    // Neither failed call may leave any file behind in the folder.
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }

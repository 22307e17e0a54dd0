// The texts of the common file dialogs' record, prepared without the platform, and
// the chosen path read back. The shell copies them into OPENFILENAMEA (76-byte
// form), fills owner and instance (0 meaning the main window and the application),
// calls GetOpenFileNameA or GetSaveFileNameA, and hands the file buffer back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class FileDialogKind { Open, Save };

// Size of the file, file-title and folder buffers, terminating NUL included;
// also nMaxFile and nMaxFileTitle.
inline constexpr int32_t kDialogBufferSize = 1023;
// The dialog flags this portable code needs, with the values of commdlg.h's
// OFN_FILEMUSTEXIST and OFN_HIDEREADONLY (the shell checks that they agree).
inline constexpr uint32_t kDialogFileMustExist = 0x1000;
inline constexpr uint32_t kDialogHideReadOnly = 0x4;
// The save dialog has no flags: the caller asks about overwriting itself.
inline constexpr uint32_t kOpenDialogFlags = kDialogFileMustExist | kDialogHideReadOnly;
inline constexpr uint32_t kSaveDialogFlags = 0;
inline constexpr uint32_t kDialogRecordSize = 76;
// An initial folder or file name longer than this is not handed over: the dialogs
// of Wine 8 end the program with an access violation on an existing folder of about
// 258 characters or more, and on long new file paths. The dialog then opens in its
// default folder, or with an empty name box.
inline constexpr std::size_t kLongestDialogFolder = 249;
inline constexpr std::size_t kLongestDialogName = 249;

// Platform file tests. fileExists: a file of any attributes (hidden and system
// ones too), never a folder. isFolder: the path names a folder.
using PathTest = std::function<bool(const std::string& path)>;

struct FileDialogRecord {
    uint32_t flags = 0;
    std::string title;
    // The filter as the platform reads it: parts each ended by a NUL, then one more NUL.
    std::string filter;
    std::vector<char> fileBuffer;       // lpstrFile: proposed name, NUL, then NULs
    std::vector<char> fileTitleBuffer;  // lpstrFileTitle: all NULs
    bool hasInitialDir = false;   // lpstrInitialDir is null when false
    std::vector<char> initialDirBuffer; // folder, NUL, then NULs
};

// "A|*.A|B|*.B" -> "A\0*.A\0B\0*.B\0\0"; an empty filter offers all files.
std::string FilterToNulForm(const std::string& barFilter);

// Everything the record's texts need. An empty initial path means the application's
// folder. A folder opens as itself with no name; otherwise the path is split at its
// last backslash: always for Save, for Open only when the file exists. A folder
// longer than kLongestDialogFolder or a name longer than kLongestDialogName is not
// proposed.
FileDialogRecord PrepareFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialPath,
                                   const std::string& barFilter, const std::string& applicationFolder,
                                   const PathTest& fileExists, const PathTest& isFolder);

// The chosen path: empty when the platform call returned 0 (cancel or failure);
// otherwise the file buffer up to its first NUL, without spaces at either end.
std::string ExtractDialogResult(bool confirmed, const std::vector<char>& fileBuffer);

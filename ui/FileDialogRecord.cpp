#include "ui/FileDialogRecord.h"

#include <algorithm>

namespace {

// A text, its NUL, and NULs up to the buffer's size; a text with no room is left out
// rather than cut, so the dialog never proposes a wrong name or folder.
std::vector<char> BufferHolding(const std::string& text) {
    std::vector<char> buffer(kDialogBufferSize, '\0');
    if (text.size() < buffer.size()) std::copy(text.begin(), text.end(), buffer.begin());
    return buffer;
}

}  // namespace

std::string FilterToNulForm(const std::string& barFilter) {
    std::string filter = barFilter.empty() ? std::string("All Files (*.*)\0*.*\0", 20) : barFilter;
    for (char& c : filter) {
        if (c == '|') c = '\0';
    }
    if (filter.back() != '\0') filter += '\0';
    // The list's own terminator, kept in the text so a copy of its bytes is complete.
    filter += '\0';
    return filter;
}

FileDialogRecord PrepareFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialPath,
                                   const std::string& barFilter, const std::string& applicationFolder,
                                   const PathTest& fileExists, const PathTest& isFolder) {
    FileDialogRecord record;
    record.flags = kind == FileDialogKind::Open ? kOpenDialogFlags : kSaveDialogFlags;
    record.title = title;
    record.filter = FilterToNulForm(barFilter);
    record.fileTitleBuffer.assign(kDialogBufferSize, '\0');

    const std::string path = initialPath.empty() ? applicationFolder : initialPath;
    const bool exists = fileExists(path);
    std::string folder;
    std::string name;
    bool hasFolder = false;
    if (!exists && isFolder(path)) {
        folder = path;
        hasFolder = true;
    } else if (kind == FileDialogKind::Save || exists) {
        // A missing file proposes nothing to open, but is a fine name to save under.
        const std::size_t slash = path.rfind('\\');
        if (slash != std::string::npos) {
            folder = path.substr(0, slash);
            name = path.substr(slash + 1);
            hasFolder = true;
        }
    }
    record.hasInitialDir = hasFolder && folder.size() <= kLongestDialogFolder;
    if (record.hasInitialDir) record.initialDirBuffer = BufferHolding(folder);
    record.fileBuffer = BufferHolding(name.size() <= kLongestDialogName ? name : std::string());
    return record;
}

std::string ExtractDialogResult(bool confirmed, const std::vector<char>& fileBuffer) {
    if (!confirmed) return std::string();
    std::string path;
    for (char c : fileBuffer) {
        if (c == '\0') break;
        path += c;
    }
    const std::size_t first = path.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = path.find_last_not_of(' ');
    return path.substr(first, last - first + 1);
}

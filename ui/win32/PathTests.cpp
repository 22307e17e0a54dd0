#include "ui/win32/PathTests.h"

#include <windows.h>

bool PathNamesFile(const std::string& path) {
    // Attributes of any kind count: a hidden or system file is still there to read
    // or to be replaced.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathNamesFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

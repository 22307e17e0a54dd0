#include "ui/win32/PathTests.h"

#include <windows.h>

#include "platform/win32/WidePath.h"

bool PathNamesFile(const std::string& path) {
    // Attributes of any kind count: a hidden or system file is still there to read
    // or to be replaced.
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathNamesFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

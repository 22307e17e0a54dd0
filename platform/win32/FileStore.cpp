#include "FileStore.h"

#include <windows.h>

#include <algorithm>

#include "ConversionError.h"

namespace {

std::string SystemMessage(DWORD error) {
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

// The system's words for a missing folder or drive ("Directory name invalid")
// read as if the path were malformed.
std::string Reason(DWORD error) {
    if (error == ERROR_DIRECTORY || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE)
        return "the folder does not exist";
    return SystemMessage(error);
}

[[noreturn]] void Fail(const std::string& verb, const std::string& path, const std::string& temp) {
    const DWORD error = GetLastError();
    if (!temp.empty()) DeleteFileA(temp.c_str());
    throw ConversionError(verb + " \"" + path + "\": " + Reason(error));
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path) { return path; }

std::string WriteTemporaryBeside(const std::string& shown, const std::string& target, const char* data,
                                 std::size_t size) {
    if (target.empty()) throw ConversionError("cannot create \"\": no file name given");
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            throw ConversionError("cannot create \"" + shown + "\": it is a folder");
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw ConversionError("cannot create \"" + shown + "\": the file is read-only");
    }
    char temp[MAX_PATH + 1] = {};
    if (GetTempFileNameA(FolderOf(target).c_str(), "hal", 0, temp) == 0) Fail("cannot create", shown, "");
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create", shown, temp);
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 24));
        DWORD wrote = 0;
        if (!WriteFile(file, data + done, chunk, &wrote, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            SetLastError(error);
            Fail("cannot write", shown, temp);
        }
        done += wrote;
    }
    if (!CloseHandle(file)) Fail("cannot write", shown, temp);
    return temp;
}

void ReplaceWithTemporary(const std::string& shown, const std::string& temp, const std::string& target) {
    if (!MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) Fail("cannot create", shown, temp);
}

void RemoveTemporary(const std::string& temp) noexcept { DeleteFileA(temp.c_str()); }

bool IsSameFile(const std::string& first, const std::string& second) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ok != 0;
    };
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    if (!identify(first, a) || !identify(second, b)) return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

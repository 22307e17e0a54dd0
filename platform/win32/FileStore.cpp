#include "engine/FileStore.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <utility>

#include "engine/ConversionError.h"
#include "platform/win32/WidePath.h"

namespace {

std::string SystemMessage(DWORD error) {
    // The system's words for a missing folder or drive ("Directory name invalid")
    // read as if the path were malformed.
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY || error == ERROR_INVALID_DRIVE)
        return "the folder does not exist";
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

[[noreturn]] void Fail(const std::string& verb, const std::string& path, DWORD error) {
    const std::string reason = SystemMessage(error);
    throw ConversionError(verb + " \"" + path + "\": " + reason, reason);
}

// The temporary files being written, for the console's control handler, which runs
// on a thread of its own while the program goes on.
constexpr int kSlots = 8;
wchar_t g_names[kSlots][MAX_PATH + 1];
volatile LONG g_used[kSlots];
volatile LONG g_interrupted;

void Forget(const std::string& name) {
    const std::wstring wide = WidePath(name);
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i] && wide == g_names[i]) InterlockedExchange(&g_used[i], 0);
}

BOOL WINAPI RemoveTemporariesAndEnd(DWORD) {
    InterlockedExchange(&g_interrupted, 1);
    // The files are open for deleting too: each goes when its last handle closes,
    // at the latest when the process ends.
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) DeleteFileW(g_names[i]);
    return FALSE;  // the default handler ends the program
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// Windows drops the blanks and dots at a name's end: a name of nothing else (but
// "." and "..", which name folders) leaves no file name at all.
bool NamesNoFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != ".." && name.find_first_not_of(" .") == std::string::npos;
}

bool IsPlainFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

}  // namespace

std::string ResolveWriteTarget(const std::string&, const std::string& path) { return path; }

TemporaryFile CreateTemporaryBeside(const std::string& shown, const std::string& target) {
    if (target.empty()) throw ConversionError(DescribePathRefusal("cannot create", "", PathRefusal::NoName));
    if (NamesNoFile(target)) throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::NoName));
    // A name too long would fail only when the file is put in place, after another
    // output may have been: refuse it now.
    const std::wstring wideTarget = WidePath(target);
    if (wideTarget.size() >= MAX_PATH) Fail("cannot create", shown, ERROR_FILENAME_EXCED_RANGE);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::Folder));
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::ReadOnly));
        HANDLE existing = CreateFileW(wideTarget.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        if (existing != INVALID_HANDLE_VALUE) {
            const bool plain = IsPlainFile(existing);
            CloseHandle(existing);
            if (!plain) throw ConversionError(DescribePathRefusal("cannot create", shown, PathRefusal::NotRegular));
        }
    }
    // A short name of its own: the target's name may already be as long as a name can be.
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(WidePath(FolderOf(target)).c_str(), L"hal", 0, name) == 0)
        Fail("cannot create", shown, GetLastError());
    TemporaryFile temp;
    temp.name = PathText(name);
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i]) continue;
        lstrcpynW(g_names[i], name, MAX_PATH + 1);
        InterlockedExchange(&g_used[i], 1);
        break;
    }
    HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        RemoveTemporary(temp);
        Fail("cannot create", shown, error);
    }
    temp.handle = reinterpret_cast<intptr_t>(file);
    return temp;
}

void WriteTemporary(const std::string& shown, const TemporaryFile& temp, const char* data, std::size_t size) {
    HANDLE file = reinterpret_cast<HANDLE>(temp.handle);
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 24));
        DWORD wrote = 0;
        if (!WriteFile(file, data + done, chunk, &wrote, nullptr)) Fail("cannot write", shown, GetLastError());
        done += wrote;
    }
}

void ReplaceWithTemporary(const std::string& shown, TemporaryFile& temp, const std::string& target) {
    HANDLE file = reinterpret_cast<HANDLE>(std::exchange(temp.handle, -1));
    if (!CloseHandle(file)) {
        const DWORD error = GetLastError();
        RemoveTemporary(temp);
        Fail("cannot write", shown, error);
    }
    // An interrupt may have removed the file already; never put a file in place then.
    if (g_interrupted) {
        RemoveTemporary(temp);
        throw ConversionError("cannot create \"" + shown + "\": interrupted");
    }
    if (!MoveFileExW(WidePath(temp.name).c_str(), WidePath(target).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        RemoveTemporary(temp);
        Fail("cannot create", shown, error);
    }
    Forget(temp.name);
}

void RemoveTemporary(TemporaryFile& temp) noexcept {
    if (temp.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(std::exchange(temp.handle, -1)));
    if (temp.name.empty()) return;
    DeleteFileW(WidePath(temp.name).c_str());
    Forget(temp.name);
}

void RemoveTemporariesOnInterrupt() { SetConsoleCtrlHandler(RemoveTemporariesAndEnd, TRUE); }

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return "%TEMP%";
    return PathText(folder);
}

TemporaryFile CreateScratchFile() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) Fail("cannot create a file in", "%TEMP%", GetLastError());
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder, L"hal", 0, name) == 0) Fail("cannot create a file in", PathText(folder), GetLastError());
    // Gone when its handle closes, also when the program ends without closing it.
    // Writes always go to the end, whatever was read back meanwhile.
    HANDLE file = CreateFileW(name, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        DeleteFileW(name);
        Fail("cannot create", PathText(name), error);
    }
    TemporaryFile temp;
    temp.handle = reinterpret_cast<intptr_t>(file);
    return temp;
}

std::size_t ReadTemporary(const TemporaryFile& temp, uint64_t offset, char* data, std::size_t size) {
    HANDLE file = reinterpret_cast<HANDLE>(temp.handle);
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at = {};
        at.Offset = DWORD((offset + done) & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        const DWORD chunk = DWORD(std::min<std::size_t>(size - done, 1u << 24));
        DWORD got = 0;
        if (!ReadFile(file, data + done, chunk, &got, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            Fail("cannot read back a file in", TemporaryFolder(), error);
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void UseBinaryStandardStreams(bool input, bool output) {
    if (input) (void)_setmode(_fileno(stdin), _O_BINARY);
    if (output) (void)_setmode(_fileno(stdout), _O_BINARY);
}

// Outputs are written through handles of their own, never through a stream number.
int OccupyClosedStandardStreams() { return 0; }

std::FILE* OpenInputFile(const std::string& path) {
    const std::wstring wide = WidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ConversionError(DescribePathRefusal("cannot open", path, PathRefusal::Folder));
    std::FILE* file = _wfopen(wide.c_str(), L"rb");
    if (!file) throw ConversionError(DescribeFileError("cannot open", path));
    if (!IsPlainFile(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) {
        (void)std::fclose(file);
        throw ConversionError(DescribePathRefusal("cannot open", path, PathRefusal::NotRegular));
    }
    return file;
}

namespace {

// What a path names: an existing file by its identity, a file yet to be made by
// its folder's identity and its name (letter case aside), and, when even the
// folder is missing, the full path's text.
struct Identity {
    int kind = 0;  // 0 the file, 1 folder and name, 2 text
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    std::wstring name;

    bool operator==(const Identity& other) const {
        return kind == other.kind && volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow && lstrcmpiW(name.c_str(), other.name.c_str()) == 0;
    }
};

bool IdentifyExisting(const std::wstring& path, Identity& id) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.indexHigh = info.nFileIndexHigh;
    id.indexLow = info.nFileIndexLow;
    return true;
}

Identity Identify(const std::string& text) {
    Identity id;
    const std::wstring path = WidePath(text);
    if (IdentifyExisting(path, id)) return id;
    // The full path drops "." and "..", and the dots and blanks that Windows ignores
    // at a name's end.
    std::wstring full(MAX_PATH, L'\0');
    DWORD got = GetFullPathNameW(path.c_str(), DWORD(full.size()), &full[0], nullptr);
    if (got >= full.size()) {
        full.resize(got + 1);
        got = GetFullPathNameW(path.c_str(), DWORD(full.size()), &full[0], nullptr);
    }
    full.resize(got < full.size() ? got : 0);
    if (full.empty()) full = path;
    const std::size_t slash = full.find_last_of(L"\\/");
    id.name = slash == std::wstring::npos ? full : full.substr(slash + 1);
    if (IdentifyExisting(WidePath(FolderOf(PathText(full))), id)) {
        id.kind = 1;
        return id;
    }
    id.kind = 2;
    id.name = full;
    return id;
}

}  // namespace

bool PathsNameOneFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    return Identify(first) == Identify(second);
}

std::string KeepAside(const std::string& shown, const std::string& target) {
    const std::wstring wideTarget = WidePath(target);
    if (GetFileAttributesW(wideTarget.c_str()) == INVALID_FILE_ATTRIBUTES) return "";
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(WidePath(FolderOf(target)).c_str(), L"hal", 0, name) == 0)
        Fail("cannot create", shown, GetLastError());
    // A second name for the same file, or a copy where the volume has no links.
    DeleteFileW(name);
    if (!CreateHardLinkW(name, wideTarget.c_str(), nullptr) && !CopyFileW(wideTarget.c_str(), name, TRUE)) {
        const DWORD error = GetLastError();
        DeleteFileW(name);
        Fail("cannot create", shown, error);
    }
    return PathText(name);
}

bool PutBack(const std::string& kept, const std::string& target) noexcept {
    try {
        const std::wstring wideTarget = WidePath(target);
        if (kept.empty()) return DeleteFileW(wideTarget.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
        return MoveFileExW(WidePath(kept).c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    } catch (...) {
        return false;  // no memory for the wide names: the caller says the old file is kept aside
    }
}

void RemoveKept(const std::string& kept) noexcept {
    try {
        if (!kept.empty()) DeleteFileW(WidePath(kept).c_str());
    } catch (...) {
        // Nothing to do: a file kept aside stays, as after an interrupt.
    }
}

std::FILE* StandardInputAsFile() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // Read from its start, as a file named would be; one already read from is not.
    if (in == INVALID_HANDLE_VALUE || in == nullptr || !IsPlainFile(in)) return nullptr;
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    if (!SetFilePointerEx(in, zero, &at, FILE_CURRENT) || at.QuadPart != 0) return nullptr;
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(own), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(own);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (!file) _close(fd);
    return file;
}

std::size_t ReadStandardInputSome(char* data, std::size_t size) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD got = 0;
    if (!ReadFile(in, data, DWORD(std::min<std::size_t>(size, 1u << 24)), &got, nullptr)) {
        const DWORD error = GetLastError();
        // The writer's end closed: the input has ended.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        Fail("cannot read", "standard input", error);
    }
    return got;
}

bool PathNamesStandardInput(const std::string& path) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == INVALID_HANDLE_VALUE || in == nullptr || !IsPlainFile(in)) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(in, &info)) return false;
    const Identity id = Identify(path);
    return id.kind == 0 && id.volume == info.dwVolumeSerialNumber && id.indexHigh == info.nFileIndexHigh &&
           id.indexLow == info.nFileIndexLow;
}

int StandardStreamsOnTerminal() {
    // A console, not any character device (NUL is one too).
    int terminals = 0;
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        DWORD mode = 0;
        if (GetConsoleMode(GetStdHandle(streams[i]), &mode)) terminals |= 1 << i;
    }
    return terminals;
}

bool LockForWriting(const std::string& shown, const std::string& target, TemporaryFile& lock) {
    std::string name = target + ".lock";
    if (name.size() >= MAX_PATH) {
        // The longest names: one of the same length for every run that writes this one.
        const std::size_t slash = target.find_last_of("\\/");
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        uint64_t hash = 14695981039346656037u;
        // Letter case aside, as the names are.
        for (char c : base) hash = (hash ^ static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c)) * 1099511628211u;
        char text[40];
        (void)snprintf(text, sizeof text, "\\.haldrim-%016llx.lock", static_cast<unsigned long long>(hash));
        name = FolderOf(target) + text;
    }
    lock.name = name;
    // Gone when the program ends, however it ends.
    HANDLE file = CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
        Fail("cannot create", shown, error);
    }
    lock.handle = reinterpret_cast<intptr_t>(file);
    return true;
}

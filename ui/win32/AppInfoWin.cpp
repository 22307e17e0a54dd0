/*
 * Fills ApplicationInfo from the running module: the folder from the executable's path, the title
 * from the string table and the version from the version resource.
 */
#include "ui/win32/AppInfoWin.h"

#include "platform/win32/WidePath.h"
#include "ui/win32/resource.h"

ApplicationInfo ReadApplicationInfo(HINSTANCE instance) {
    ApplicationInfo info;
    std::wstring path(MAX_PATH, L'\0');
    // When the path is cut short, GetModuleFileNameW fills the whole buffer, so the buffer doubles
    // until the result is shorter than it.
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        path.resize(path.size() * 2);
    }
    info.folder = ProgramFolderOf(PathText(path));

    char title[256] = {};
    // A missing string leaves the title at its default.
    if (LoadStringA(instance, IDS_APP_TITLE, title, sizeof title) > 0) info.title = title;

    if (HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION)) {
        const DWORD size = SizeofResource(instance, found);
        HGLOBAL loaded = LoadResource(instance, found);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        // If any resource step fails, the version stays untouched.
        if (bytes) ReadFixedVersion(static_cast<const unsigned char*>(bytes), size, info.version);
    }
    return info;
}

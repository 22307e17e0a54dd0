#include "FileDialogs.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>

#include "MainWindow.h"
#include "ui/FileCommands.h"

namespace {

// The record in its first, 76-byte form: the members up to lpTemplateName.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == kDialogRecordSize,
              "OPENFILENAMEA does not start with the 76-byte record");

HWND g_mainWindow = nullptr;

std::string ShowFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialPath,
                           const std::string& filter, HWND owner, HINSTANCE instance) {
    if (!owner) owner = g_mainWindow;
    if (!instance) instance = GetModuleHandleA(nullptr);
    FileDialogRecord record = PrepareFileDialog(kind, title, initialPath, filter,
                                                ReadApplicationInfo(instance).strFolder, PathNamesFile,
                                                PathNamesFolder);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = kDialogRecordSize;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = record.strFilter.data();
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = record.bytFile.data();
    ofn.nMaxFile = DWORD(record.bytFile.size());
    ofn.lpstrFileTitle = record.bytFileTitle.data();
    ofn.nMaxFileTitle = DWORD(record.bytFileTitle.size());
    ofn.lpstrInitialDir = record.blnHasInitialDir ? record.bytInitialDir.data() : nullptr;
    ofn.lpstrTitle = record.strTitle.c_str();
    ofn.Flags = record.lngFlags;
    const BOOL confirmed = kind == FileDialogKind::Open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    return ExtractDialogResult(confirmed != FALSE, record.bytFile);
}

}  // namespace

void SetDialogMainWindow(HWND mainWindow) { g_mainWindow = mainWindow; }

std::string ShowOpenDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance) {
    return ShowFileDialog(FileDialogKind::Open, title, initialPath, filter, owner, instance);
}

std::string ShowSaveDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance) {
    return ShowFileDialog(FileDialogKind::Save, title, initialPath, filter, owner, instance);
}

int ShowAbout(const std::string& caption, const std::string& otherText, HWND owner) {
    return ShellAboutA(owner ? owner : g_mainWindow, caption.c_str(), otherText.c_str(), nullptr);
}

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

std::string ShowDialogFor(const FileDialogRequest& request) {
    return request.kind == FileDialogKind::Open
               ? ShowOpenDialog(request.strTitle, request.strInitialPath, request.strFilter, nullptr, nullptr)
               : ShowSaveDialog(request.strTitle, request.strInitialPath, request.strFilter, nullptr, nullptr);
}

#include "ui/win32/FileDialogs.h"

#include <commdlg.h>

#include <cstddef>

#include "ui/win32/AppInfoWin.h"
#include "ui/win32/PathTests.h"

namespace {

// The record in its first, 76-byte form: the members up to lpTemplateName.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == kDialogRecordSize,
              "OPENFILENAMEA does not start with the 76-byte record");

std::string ShowFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialPath,
                           const std::string& filter, HWND owner, HINSTANCE instance) {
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

std::string ShowOpenDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance) {
    return ShowFileDialog(FileDialogKind::Open, title, initialPath, filter, owner, instance);
}

std::string ShowSaveDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance) {
    return ShowFileDialog(FileDialogKind::Save, title, initialPath, filter, owner, instance);
}

std::string ShowDialogFor(const FileDialogRequest& request, HWND owner) {
    return request.kind == FileDialogKind::Open
               ? ShowOpenDialog(request.strTitle, request.strInitialPath, request.strFilter, owner, nullptr)
               : ShowSaveDialog(request.strTitle, request.strInitialPath, request.strFilter, owner, nullptr);
}

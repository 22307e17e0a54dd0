/*
 * Shows the open and save dialogs in their wide form. PrepareFileDialog builds the record's narrow
 * texts, and ShowFileDialog converts each text to wide. It then fills OPENFILENAMEW with the
 * 76-byte size and calls GetOpenFileNameW or GetSaveFileNameW. The chosen name is converted back
 * to narrow text and passed to ExtractDialogResult. ShowDialogFor always passes a null instance,
 * which ShowFileDialog replaces with the executable's module handle.
 */
#include "ui/win32/FileDialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/win32/WidePath.h"

#include "ui/win32/AppInfoWin.h"
#include "ui/win32/PathTests.h"
#include "ui/win32/WindowHelpers.h"

// Fails the build unless the portable flags can go into Flags unchanged.
static_assert(kDialogFileMustExist == OFN_FILEMUSTEXIST && kDialogHideReadOnly == OFN_HIDEREADONLY,
              "the portable dialog flags are commdlg.h's");

namespace {

// The record in its first, 76-byte form: the members up to lpTemplateName.
static_assert(offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR) == kDialogRecordSize,
              "OPENFILENAMEW does not start with the 76-byte record");

// A buffer of the record's, wide, at its size in characters.
std::vector<wchar_t> WideBuffer(const std::vector<char>& bytes) {
    // Only the text before the first NUL is converted; a buffer with no NUL is taken whole.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    std::wstring wide = WidePath(text);
    // The wide buffer is at least the narrow buffer's size, so nMaxFile grows only when the
    // converted text needs more room; the rest is NUL.
    std::vector<wchar_t> buffer(std::max(bytes.size(), wide.size() + 1), L'\0');
    std::copy(wide.begin(), wide.end(), buffer.begin());
    return buffer;
}

std::string ShowFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialPath,
                           const std::string& filter, HWND owner, HINSTANCE instance) {
    // A null instance becomes the executable's own module.
    if (!instance) instance = GetModuleHandleA(nullptr);
    FileDialogRecord record = PrepareFileDialog(kind, title, initialPath, filter,
                                                ReadApplicationInfo(instance).folder, PathNamesFile,
                                                PathNamesFolder);
    // The wide forms: names beyond the system's code page come back whole.
    const std::wstring wideFilter = WidePieces(record.filter, '\0');
    const std::wstring wideTitle = WidePath(record.title);
    std::vector<wchar_t> file = WideBuffer(record.fileBuffer);
    // The file-title buffer starts all NULs, so only its size is carried over.
    std::vector<wchar_t> fileTitle(record.fileTitleBuffer.size(), L'\0');
    const std::vector<wchar_t> initialDir = WideBuffer(record.initialDirBuffer);
    OPENFILENAMEW ofn = {};
    // The 76-byte size makes the platform read only the members up to lpTemplateName.
    ofn.lStructSize = kDialogRecordSize;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance;
    ofn.lpstrFilter = wideFilter.c_str();
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrFileTitle = fileTitle.data();
    ofn.nMaxFileTitle = DWORD(fileTitle.size());
    // Without a prepared folder, lpstrInitialDir stays null.
    ofn.lpstrInitialDir = record.hasInitialDir ? initialDir.data() : nullptr;
    ofn.lpstrTitle = wideTitle.c_str();
    ofn.Flags = record.flags;
    const BOOL confirmed = kind == FileDialogKind::Open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    // The name is read back even after a cancel; ExtractDialogResult discards it when confirmed is
    // false.
    const std::string chosen = PathText(std::wstring(file.begin(), std::find(file.begin(), file.end(), L'\0')));
    std::vector<char> bytes(chosen.begin(), chosen.end());
    // One terminating NUL is enough, because ExtractDialogResult stops at the first one.
    bytes.push_back('\0');
    return ExtractDialogResult(confirmed != FALSE, bytes);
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
    // Both branches pass a null instance, so the dialog always uses the application's own module.
    return request.kind == FileDialogKind::Open
               ? ShowOpenDialog(request.title, request.initialPath, request.filter, owner, nullptr)
               : ShowSaveDialog(request.title, request.initialPath, request.filter, owner, nullptr);
}

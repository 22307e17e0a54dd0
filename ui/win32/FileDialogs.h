// The platform's common file dialogs and About box behind one call each, and the
// file tests the file commands ask. The record's texts come from
// ui/FileDialogRecord.h; only the calls are here.
#pragma once
#include <windows.h>

#include <string>

#include "ui/FileDialogRecord.h"

// The window that owns dialogs called with no owner: the main window, which
// registers itself once it exists.
void SetDialogMainWindow(HWND mainWindow);

// The chosen path, or empty when the user cancelled or the dialog failed. An owner
// of 0 means the main window, an instance of 0 the application's own.
std::string ShowOpenDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance);
std::string ShowSaveDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance);

// ShellAboutA with the platform's own icon; its result, nonzero on success.
int ShowAbout(const std::string& caption, const std::string& otherText, HWND owner);

// A file of any attributes, hidden and system ones included; never a folder.
bool PathNamesFile(const std::string& path);
bool PathNamesFolder(const std::string& path);

struct FileDialogRequest;
// The open or save dialog a file command asks for, owned by the main window.
std::string ShowDialogFor(const FileDialogRequest& request);

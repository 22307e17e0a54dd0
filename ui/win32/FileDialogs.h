// The platform's common file dialogs behind one call each. The record's texts
// come from ui/FileDialogRecord.h; only the calls are here.
#pragma once
#include <windows.h>

#include <string>

#include "ui/FileCommands.h"

// The chosen path, or empty when the user cancelled or the dialog failed. The
// owner is the window the dialog belongs to; an instance of 0 means the
// application's own.
std::string ShowOpenDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance);
std::string ShowSaveDialog(const std::string& title, const std::string& initialPath, const std::string& filter,
                           HWND owner, HINSTANCE instance);

// The open or save dialog a file command's request asks for.
std::string ShowDialogFor(const FileDialogRequest& request, HWND owner);

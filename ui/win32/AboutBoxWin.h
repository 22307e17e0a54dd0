// The platform's About box for the texts of ui/AboutBox.h.
#pragma once
#include <windows.h>

#include <string>

// ShellAboutA with the platform's own icon, owned by owner; its result, nonzero on success.
int ShowAbout(const std::string& caption, const std::string& otherText, HWND owner);

/*
 * Shows the platform's About box through ShellAboutA, with no icon passed.
 */
#include "ui/win32/AboutBoxWin.h"

#include <shellapi.h>

int ShowAbout(const std::string& caption, const std::string& otherText, HWND owner) {
    return ShellAboutA(owner, caption.c_str(), otherText.c_str(), nullptr);
}

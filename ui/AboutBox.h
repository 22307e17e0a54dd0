// The About box's text and the mouse button that opens it. The shell calls
// ShowAbout (ShellAboutA, no icon) with the window's caption and BuildAboutText().
#pragma once
#include <string>

// Button codes of IsxLabelReleased.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Two lines joined by CR LF: maker, four spaces, (web address); "By", author, four
// spaces, (e-mail address). An address that is not known is left out with its
// spaces and parentheses.
std::string BuildAboutText(const std::string& maker, const std::string& webAddress, const std::string& author,
                           const std::string& email);
// The program's own: the maker and authors of the build, and the addresses it was
// packaged with.
std::string BuildAboutText();

// Only the right button's release over the "ISX:" label opens the About box.
bool OpensAboutBox(int button);

// The About box's text and the mouse button that opens it. The shell calls
// ShowAbout (ShellAboutA, no icon) with the window's caption and BuildAboutText().
#pragma once
#include <string>

inline constexpr const char* kMakerName = "Haldrim Project";
inline constexpr const char* kMakerWebAddress = "https://haldrim.example.org";
inline constexpr const char* kAuthorName = "Haldrim Team";
inline constexpr const char* kAuthorEmail = "team@haldrim.example.org";

// Button codes of lblLoad_MouseUp.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// Two lines joined by CR LF: maker, four spaces, (web address); "By", author, four
// spaces, (e-mail address).
std::string BuildAboutText();

// Only the right button's release over the "ISX:" label opens the About box.
bool OpensAboutBox(int button);

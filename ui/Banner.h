// The start-up banner of the display and the stamping of the version into it.
#pragma once
#include <string>

// Every banner line is this wide: the display's fixed-pitch font shows it as a block.
inline constexpr std::size_t kBannerWidth = 49;

// The seven lines joined by CR LF, with "XXXX" where the version goes.
std::string BannerTemplate();

// Pads the text with blanks on both sides to the banner's width (an odd blank
// goes to the right); a text as wide or wider is returned as it is.
std::string CentreInBanner(const std::string& text);

// Writes the version over the banner character by character, starting two
// characters after the first lower-case "v". The length never changes: a short
// version leaves "X"s standing, a long one overwrites what follows.
std::string StampVersion(const std::string& banner, const std::string& versionText);

// The banner as the window shows it at start-up.
std::string StartupBanner(const std::string& versionText);

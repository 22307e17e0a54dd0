#include "ui/Banner.h"

#include "HaldrimVersion.h"

std::string CentreInBanner(const std::string& text) {
    if (text.size() >= kBannerWidth) return text;
    // A 20-character text leaves 29 blanks: 14 go left and 15 right, so the line is exactly 49
    // wide.
    const std::size_t left = (kBannerWidth - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(kBannerWidth - text.size() - left, ' ');
}

std::string BannerTemplate() {
    const std::string stars = "         *******************************         ";
    const char* const newLine = "\r\n";
    // Nothing above line 4 may hold a lower-case "v": the stamp looks for the first.
    return stars + newLine +
           "         * D r o n a k   H A L D R I M *         " + newLine +
           stars + newLine +
           "             Dronak  HALDRIM  v XXXX             " + newLine +
           CentreInBanner(HALDRIM_COPYRIGHT) + newLine +
           CentreInBanner("Written by " HALDRIM_AUTHOR_NAME) + newLine +
           CentreInBanner("All rights reserved.");
}

std::string StampVersion(const std::string& banner, const std::string& versionText) {
    std::string stamped = banner;
    const std::size_t v = stamped.find('v');
    if (v == std::string::npos) return stamped;
    // Two past the "v" skips its following blank to reach the first "X"; the loop also stops at
    // the string's end, so the length never grows.
    for (std::size_t i = 0; i < versionText.size() && v + 2 + i < stamped.size(); ++i)
        stamped[v + 2 + i] = versionText[i];
    return stamped;
}

std::string StartupBanner(const std::string& versionText) {
    return StampVersion(BannerTemplate(), versionText);
}

/*
 * Builds the About box's two-line text from the build's maker, author and addresses, and decides
 * which label button opens it.
 */
#include "ui/AboutBox.h"

#include "HaldrimVersion.h"

namespace {

std::string WithAddress(const std::string& name, const std::string& address) {
    // An empty address drops the four spaces and parentheses, leaving the name alone.
    return address.empty() ? name : name + "    (" + address + ")";
}

}  // namespace

std::string BuildAboutText(const std::string& maker, const std::string& webAddress, const std::string& author,
                           const std::string& email) {
    return WithAddress(maker, webAddress) + "\r\nBy " + WithAddress(author, email);
}

std::string BuildAboutText() {
    return BuildAboutText(HALDRIM_MAKER_NAME, HALDRIM_WEB_ADDRESS, HALDRIM_AUTHOR_NAME, HALDRIM_CONTACT_EMAIL);
}

bool OpensAboutBox(int button) { return button == kRightButton; }

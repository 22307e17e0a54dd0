#include "ui/AboutBox.h"

std::string BuildAboutText() {
    return std::string(kMakerName) + "    (" + kMakerWebAddress + ")\r\nBy " + kAuthorName + "    (" +
           kAuthorEmail + ")";
}

bool OpensAboutBox(int button) { return button == kRightButton; }

/*
 * Formats the texts the window shows: version, caption, progress, button and frame captions, and
 * the messages of a stopped conversion.
 */
#include "ui/Captions.h"

namespace {

// Single-byte text: only the ASCII letters have a case of their own here.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string VersionText(int major, int minor, int revision) {
    // No dot joins minor and revision, so 1.2.10 gives "1.210".
    return std::to_string(major) + "." + std::to_string(minor) + std::to_string(revision);
}

std::string WindowCaption(const std::string& appTitle, const std::string& versionText) {
    return appTitle + " v" + versionText;
}

int ProgressPercent(int64_t done, int64_t total) {
    // A zero or negative total, or nothing done yet, gives 0, so the division below never sees a
    // zero total.
    if (total <= 0 || done <= 0) return 0;
    if (done >= total) return 100;
    // Rounded down by integer division: 421 of 1000 bytes gives 42.
    return int(done * 100 / total);
}

std::string ProgressCaption(const std::string& caption, int percent) {
    return caption + " - " + std::to_string(percent) + "%";
}

std::string ConvertButtonCaption(const std::string& systemName) {
    return "CONVERT ISX TO " + UpperCase(systemName) + " ROM";
}

std::string HeaderFrameCaption(const std::string& systemName) {
    return systemName + " Header Information:";
}

std::string RunErrorMessage(const std::string& cause) {
    return "The conversion stopped: " + cause + ".\r\n\r\n"
           "A ROM file that was already at the ROM path is left as it was.";
}

std::string RunErrorDisplayLine(const std::string& cause) {
    return "ERROR: " + cause + ". Conversion stopped.";
}

std::string DisplayableText(const std::string& text) {
    std::string shown = text;
    // Each NUL, padding included, becomes one blank, so the length and every character after it
    // stay.
    for (char& c : shown)
        if (c == '\0') c = ' ';
    return shown;
}

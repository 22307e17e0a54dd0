// Texts the window builds from the program's version and the target system,
// and the texts of a conversion that stopped at a run-time error.
#pragma once
#include <cstdint>
#include <string>

// Major, ".", minor and revision, with nothing between the last two: 1.0.0 gives "1.00".
std::string VersionText(int major, int minor, int revision);

// "Dronak HALDRIM" and "1.00" give "Dronak HALDRIM v1.00".
std::string WindowCaption(const std::string& appTitle, const std::string& versionText);

// "Virtual Boy" gives "CONVERT ISX TO VIRTUAL BOY ROM".
std::string ConvertButtonCaption(const std::string& systemName);

// "Virtual Boy" gives "Virtual Boy Header Information:".
std::string HeaderFrameCaption(const std::string& systemName);

// The caption while a run has read done of total bytes of the ISX: "Dronak HALDRIM
// v1.00 - 42%". The share is rounded down and kept within 0 to 100.
int ProgressPercent(int64_t done, int64_t total);
std::string ProgressCaption(const std::string& caption, int percent);

// A conversion that stopped at a run-time error: the critical box and the
// display line. The cause is the engine's message, which names the file.
inline constexpr const char* kRunErrorTitle = "Conversion failed";
std::string RunErrorMessage(const std::string& cause);
std::string RunErrorDisplayLine(const std::string& cause);

// The display text box ends its text at a NUL, and the file header line of a
// scan carries raw bytes, usually NUL-padded: shown as blanks, nothing after is lost.
std::string DisplayableText(const std::string& text);

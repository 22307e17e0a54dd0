// Application information read from the running program: its folder and the
// fixed version of its version resource. Portable, so the rules are tested natively.
#pragma once
#include <cstddef>
#include <string>

// The folder that holds the program file, without a trailing separator except
// at a drive's root: C:\Tools\Haldrim.exe gives C:\Tools, C:\Haldrim.exe gives C:\.
std::string ProgramFolderOf(const std::string& programPath);

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// What start-up reads from the running program rather than from constants; the
// Win32 twin (ui/win32/AppInfoWin.h) reads it from the program's resources.
struct ApplicationInfo {
    std::string folder;  // the folder that holds the program file
    std::string title;   // the application title, from the string table
    ProgramVersion version;  // the file version of the version resource
};

// Reads the file version (major.minor.revision.build) from the bytes of a
// VS_VERSION_INFO resource. False when the bytes are not one.
bool ReadFixedVersion(const unsigned char* data, std::size_t size, ProgramVersion& version);

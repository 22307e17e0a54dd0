// The file tests the file commands ask, from the file's attributes.
#pragma once
#include <string>

// A file of any attributes, hidden and system ones included; never a folder.
bool PathNamesFile(const std::string& path);
bool PathNamesFolder(const std::string& path);

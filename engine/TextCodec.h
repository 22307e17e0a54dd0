// Shift-JIS, the header title's encoding, from and to the text the user's terminal
// speaks, through the platform's own converters (iconv; Windows' code page 932):
// code page 932 on both, so both give the same bytes.
#pragma once
#include <string>
#include <vector>

// From UTF-8 (the command line's text: on Windows the wide command line as UTF-8).
// False when a character has no Shift-JIS form; bad then holds it, as UTF-8.
bool EncodeShiftJis(const std::string& utf8, std::string& sjis, std::string& bad);

// To the terminal's encoding (UTF-8 where the system does not say). False when
// the bytes are no valid Shift-JIS; text then holds what came before the fault.
bool DecodeShiftJis(const std::string& sjis, std::string& text);

// The command line's arguments, as UTF-8 where the platform has them wide (Windows),
// else as the program was given them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// A path from those arguments as the file calls take it: on Windows in the system's
// code page, elsewhere as it is.
std::string NativePath(const std::string& argument);

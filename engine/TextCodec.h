// Shift-JIS, the header title's encoding, from and to the text the user's terminal
// speaks, through the platform's own converters (iconv; Windows' code page 932):
// code page 932 on both, so both give the same bytes.
#pragma once
#include <string>
#include <vector>

// From UTF-8 (the command line's text: on Windows the wide command line as UTF-8).
// False when a character has no Shift-JIS form; bad then holds it, as UTF-8. A
// character counts only when it comes back from the bytes as it went in: the
// converters' one-way forms (the yen sign as 0x5C, for one) are taken by some
// platforms and refused by others, and the ROM would not say what was typed.
bool EncodeShiftJis(const std::string& utf8, std::string& sjis, std::string& bad);

// The first character that code page 932 holds only as a vendor's extension, which
// the platforms map differently: C1 controls and the private-use area. Empty when
// there is none.
std::string FirstVendorOnlyCharacter(const std::string& utf8);

// True when text is well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// The first control character (C0, DEL, C1) of a UTF-8 text, as UTF-8; empty when
// there is none. A header field never holds one: it would drive whatever shows it.
std::string FirstControlCharacter(const std::string& utf8);

// To the terminal's encoding (UTF-8 where the system does not say). False when
// the bytes are no valid Shift-JIS; text then holds what came before the fault.
bool DecodeShiftJis(const std::string& sjis, std::string& text);

// The command line's arguments, as UTF-8 where the platform has them wide (Windows),
// else as the program was given them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// A path from those arguments as the file layer takes it: on Windows in the system's
// code page, or in UTF-8 when a character has no form there (platform/win32/WidePath.h);
// elsewhere as it is.
std::string NativePath(const std::string& argument);

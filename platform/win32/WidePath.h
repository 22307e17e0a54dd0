// Paths beyond the system's code page. A path is carried as text in the system's
// code page when every character of it has a form there (the bytes the program
// has always written), else in UTF-8; the file calls take the wide form.
#pragma once
#include <string>

// The wide form of a path in that text. UTF-8 is taken only when the bytes are valid
// UTF-8 and name a character the code page lacks.
std::wstring WidePath(const std::string& text);
// The text of a wide path.
std::string PathText(const std::wstring& wide);

// The ROM header's fields: the one table of them (names, places, defaults and
// limits) that RomCheck, the window's editor, the command line and the page read;
// the one check of the values users give; and a field as the editor hands it to
// the writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class HeaderFieldKind { Text, Byte };

// A field as the writer gets it: at address, a text padded with blanks to
// maxLength, or one byte.
struct HeaderField {
    HeaderFieldKind kind = HeaderFieldKind::Text;
    uint32_t address = 0;
    std::string text;  // the bytes the ROM holds (the title in Shift-JIS); written whole
    uint32_t maxLength = 0;
    uint8_t byte = 0;
};

HeaderField HeaderTextField(uint32_t address, std::string text, uint32_t maxLength);
HeaderField HeaderByteField(uint32_t address, uint8_t value);

enum class EditorStepKind { Label, TextField, ListField, NewRow };

struct HeaderEditorStep {
    EditorStepKind kind;
    std::string text;  // caption or default text
    int16_t maxLength;
    uint32_t address;  // a field's first byte; 0 for labels and rows
    bool visible;
    std::vector<int> items;  // a list's values in the order shown; the first is selected at start
};

// A field of the header at kHeaderAddress, as users read it.
enum class HeaderFieldId { Title, Reserved, MakerCode, GameCode, Version };
struct HeaderFieldInfo {
    HeaderFieldId id;
    const char* name;      // as reports name it: "title"
    const char* fullName;  // as options and their messages name it: "game title"
    bool chosen;           // users set it; the reserved bytes are nobody's choice
    uint32_t offset;       // from kHeaderAddress
    uint32_t length;       // in bytes
    bool text;             // text, or bytes each from 0 to highest
    const char* defaultText;
    int highest;
    bool shiftJis;  // the ROM holds the text in Shift-JIS
};

// In the header's order.
const std::vector<HeaderFieldInfo>& HeaderFieldTable();
const HeaderFieldInfo& HeaderFieldOf(HeaderFieldId id);
uint32_t HeaderFieldAddress(const HeaderFieldInfo& field);
// The field whose first byte is at address, or nullptr.
const HeaderFieldInfo* HeaderFieldAt(uint32_t address);

// Why a text cannot go in its field, in the one wording every face shows, or "".
// shown is the value as the user typed it (UTF-8), stored the bytes the ROM would hold.
std::string HeaderTextProblem(const HeaderFieldInfo& field, const std::string& shown, const std::string& stored);
// A text typed in UTF-8 made into the bytes the ROM holds (Shift-JIS for the title);
// the problem, or "".
std::string HeaderTextFromTyped(const HeaderFieldInfo& field, const std::string& typed, std::string& stored);
// A title character that has no Shift-JIS form, worded as the checks above.
std::string NoShiftJisFormProblem(const HeaderFieldInfo& field, const std::string& shown, const std::string& bad);
// A byte field's value typed in decimal or 0x-hex; the problem, or "".
std::string HeaderByteFromTyped(const HeaderFieldInfo& field, const std::string& typed, int& value);
// The image's fill byte, typed the same way.
std::string FillByteFromTyped(const std::string& typed, int& value);
// Decimal, or hexadecimal after "0x"; no sign, no blanks; from 0 to highest.
bool ParseSmallNumber(const std::string& text, long highest, int& value);

// The editor's build table, in order.
const std::vector<HeaderEditorStep>& HeaderEditorTable();

// The fields as the editor holds them right after start-up: text fields in table
// order, then list fields in table order, each list with its first item selected.
std::vector<HeaderField> DefaultHeaderFields();

// The field step of the table at address, or nullptr.
const HeaderEditorStep* FindEditorStep(uint32_t address);

// The ROM header's fields: the one table of them (names, places, defaults and
// limits) that RomCheck, the window's editor, the command line and the page read;
// the one check of the values users give; and a field as the editor hands it to
// the writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HeaderField {
    bool isList = false;
    std::string tag;    // "A:" text field or "B:" byte field, then 8 hex digits
    std::string value;  // text as typed, or the selected item's decimal text
    int32_t maxLength = 0;
};

enum class EditorStepKind { Label, TextField, ListField, NewRow };

struct HeaderEditorStep {
    EditorStepKind kind;
    std::string text;  // caption or default text
    int16_t maxLength;
    std::string tag;
    bool visible;
    std::vector<int> items;  // a list's values in the order shown; the first is selected at start
};

// A field of the header at kHeaderAddress, as users read it.
enum class HeaderFieldId { Title, Reserved, MakerCode, GameCode, Version };
struct HeaderFieldInfo {
    HeaderFieldId id;
    const char* name;      // as reports name it: "title"
    const char* fullName;  // as options and their messages name it: "game title"
    const char* tag;       // the editor's tag; nullptr for the reserved bytes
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
// The field a tag names, or nullptr.
const HeaderFieldInfo* HeaderFieldTagged(const std::string& tag);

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

// Tags of the fields that the command line sets.
inline constexpr const char* kTagTitle = "A:FFFFFDE0";
inline constexpr const char* kTagMakerCode = "A:FFFFFDF9";
inline constexpr const char* kTagGameCode = "A:FFFFFDFB";
inline constexpr const char* kTagVersion = "B:FFFFFDFF";

// The editor's build table, in order.
const std::vector<HeaderEditorStep>& HeaderEditorTable();

// The fields as the editor holds them right after start-up: text fields in table
// order, then list fields in table order, each list with its first item selected.
std::vector<HeaderField> DefaultHeaderFields();

// The step of the table that carries the tag, or nullptr.
const HeaderEditorStep* FindEditorStep(const std::string& tag);

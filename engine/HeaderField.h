// One ROM header field as the editor hands it to the writer, and the one table
// of editor steps that both the window's editor and the command line read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HeaderField {
    bool blnListField = false;
    std::string strTag;    // "A:" text field or "B:" byte field, then 8 hex digits
    std::string strValue;  // text as typed, or the selected item's decimal text
    int32_t lngMaxLength = 0;
};

enum class EditorStepKind { Label, TextField, ListField, NewRow };

struct HeaderEditorStep {
    EditorStepKind kind;
    std::string text;  // caption, default text, or items text (pieces split at commas)
    int16_t maxLength;
    std::string tag;
    bool visible;
};

// Tags of the fields that the command line sets.
inline constexpr const char* kTagTitle = "A:FFFFFDE0";
inline constexpr const char* kTagMakerCode = "A:FFFFFDF9";
inline constexpr const char* kTagGameCode = "A:FFFFFDFB";
inline constexpr const char* kTagVersion = "B:FFFFFDFF";

// The editor's build table, in order.
const std::vector<HeaderEditorStep>& HeaderEditorTable();

// Cuts an items text at commas: "" gives none, "0," one, ",0" two.
std::vector<std::string> CutItemsText(const std::string& itemsText);

// An item as the list shows it: the piece read as a decimal number (empty reads as 0).
std::string ItemTextFromPiece(const std::string& piece);

// The fields as the editor holds them right after start-up: text fields in table
// order, then list fields in table order, each list with its first item selected.
std::vector<HeaderField> DefaultHeaderFields();

// The step of the table that carries the tag, or nullptr.
const HeaderEditorStep* FindEditorStep(const std::string& tag);

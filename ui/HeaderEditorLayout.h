// Where the header editor's members go and what they hold, worked out from the one
// field table. The shell creates one control per member (a copy of the array's
// template), places it, fills it, shows the visible ones and sizes picHeader to
// the layout's right x bottom pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/HeaderField.h"

// The editor's counters, placement cursor and extents: the window's own, not the
// conversion's. After the build, right x bottom is picHeader's size in pixels.
struct EditorLayoutState {
    int16_t labelCount = 0;
    int16_t textCount = 0;
    int16_t listCount = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t cursorX = 2;
    int32_t cursorY = 2;
};

enum class EditorMemberKind { Label, TextField, ListField };

// One member of lbl, txt or lst, in pixels of picHeader.
struct EditorMember {
    EditorMemberKind kind = EditorMemberKind::Label;
    int16_t index = 0;  // 1 to the array's count; 0 is the template
    int32_t left = 0;
    int32_t top = 0;
    // Widths and heights may be fractional when captions are measured so; the
    // control takes RoundHalfEven of them.
    double width = 0;
    double height = 0;
    bool visible = false;
    std::string text;              // label caption or text field's default text
    std::vector<std::string> items;   // list items, as the list shows them
    std::vector<int> values;       // list items' values, in the same order
    int16_t selected = -1;         // list's selected item; -1 when it names none
    int16_t maxLength = 0;         // text field's limit in characters
    uint32_t address = 0;          // text and list fields: the field's first byte
};

// What the placement needs from the platform: the label font's caption widths and
// the members' heights (the templates' 13, 16 and 23 pixels by default).
struct HeaderEditorMetrics {
    std::function<double(const std::string& caption)> measureCaption;
    double labelHeight = 13;
    double textHeight = 16;
    double listHeight = 23;
};

// The three builders: each adds the next member of its array at the layout cursor
// and moves the counters, cursor and extents of the layout.
EditorMember AddHeaderLabel(EditorLayoutState& layout, const std::string& caption, bool visible,
                            const HeaderEditorMetrics& metrics);
EditorMember AddHeaderTextField(EditorLayoutState& layout, const std::string& defaultText, int16_t maxLength,
                                uint32_t address, bool visible, const HeaderEditorMetrics& metrics);
EditorMember AddHeaderListField(EditorLayoutState& layout, const std::vector<int>& items, int16_t selectedIndex,
                                uint32_t address, bool visible, const HeaderEditorMetrics& metrics);

// Start-up's editor step: counters, extents and cursor reset, the field table run in
// order, the 2-pixel margin added. Returns the members in creation order.
std::vector<EditorMember> BuildHeaderEditor(EditorLayoutState& layout, const HeaderEditorMetrics& metrics);

// What a member's real control holds now: a text field's bytes and its limit in
// characters, or the index of a list field's selected item (-1 for none).
struct EditorFieldValue {
    std::string text;
    uint32_t maxLength = 0;
    int selected = -1;
};

// GetHeaderFields over the members: text fields in order, then list fields in order,
// hidden ones included, each with the value its control holds now. Throws
// ConversionError for a list that has no item selected: the header is not guessed.
std::vector<HeaderField> GatherHeaderFields(const std::vector<EditorMember>& members,
                                            const std::function<EditorFieldValue(const EditorMember&)>& currentValue);

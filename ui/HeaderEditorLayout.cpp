/*
 * Lays out the header editor's labels, text fields and lists in pixel rows from the field table,
 * and later reads their controls' values back as header fields. BuildHeaderEditor resets the
 * shared EditorLayoutState, then hands each table step to one of the three Add builders. Each
 * builder takes the next index of its kind, places the member at the cursor, and moves the cursor
 * and extents on. A NewRow step moves the cursor below the lowest visible member so far.
 * GatherHeaderFields walks the built members twice, asking the caller for each control's current
 * value.
 */
#include "ui/HeaderEditorLayout.h"

#include <utility>

#include "engine/AddressMath.h"
#include "engine/ConversionError.h"
#include "ui/RoundHalfEven.h"


namespace {

// Pixels between a member and the next one in its row.
constexpr int32_t kMemberGap = 8;
// Fixed-pitch field font: every character is this wide.
constexpr int32_t kCharWidth = 8;
// Captions sit this much lower than the fields of their row.
constexpr int32_t kLabelDrop = 4;
// Pixels between the lowest visible member so far and the top of the next row.
constexpr int32_t kRowGap = 8;
// The cursor starts here, both across and down, only for the first row; later rows start at x 0.
constexpr int32_t kEditorStart = 2;
// Added once to right and bottom after the last member, so picHeader extends 2 pixels beyond its
// farthest members.
constexpr int32_t kEditorMargin = 2;

// Only visible members move the extents and the cursor, so hidden fields take no room.
void ApplyPlacementRule(EditorLayoutState& layout, const EditorMember& member) {
    // A hidden member has already taken its index in MemberAtCursor, so skipping it here does not
    // shift the numbering of its array.
    if (!member.visible) return;
    const double bottom = member.top + member.height;
    // Extents only grow. A sum such as 12.5 is stored as 12, and 13.5 as 14.
    if (bottom > layout.bottom) layout.bottom = RoundHalfEven(bottom);
    const double right = member.left + member.width;
    if (right > layout.right) layout.right = RoundHalfEven(right);
    // The cursor moves on from this member's own right edge, not from the row's extent: left 2 and
    // width 40 put the next member at 50.
    layout.cursorX = RoundHalfEven(right + kMemberGap);
}

// How many members the kind's array has so far.
int16_t& CountOf(EditorLayoutState& layout, EditorMemberKind kind) {
    // ListField breaks out to the shared return so that every enumerator yields a reference, which
    // the caller increments in place.
    switch (kind) {
        case EditorMemberKind::Label: return layout.labelCount;
        case EditorMemberKind::TextField: return layout.textCount;
        case EditorMemberKind::ListField: break;
    }
    return layout.listCount;
}

// The next member of its array at the cursor, counted; a caption sits lower than
// the fields of its row.
EditorMember MemberAtCursor(EditorLayoutState& layout, EditorMemberKind kind, bool visible) {
    EditorMember member;
    member.kind = kind;
    // Pre-increment gives the first member of each kind index 1, leaving 0 to the template.
    member.index = ++CountOf(layout, kind);
    // Only labels drop: at cursorY 10 a label gets top 14 while the fields of its row get 10.
    member.top = layout.cursorY + (kind == EditorMemberKind::Label ? kLabelDrop : 0);
    member.left = layout.cursorX;
    member.visible = visible;
    return member;
}

}  // namespace

EditorMember AddHeaderLabel(EditorLayoutState& layout, const std::string& caption, bool visible,
                            const HeaderEditorMetrics& metrics) {
    EditorMember member = MemberAtCursor(layout, EditorMemberKind::Label, visible);
    member.text = caption;
    // A label sizes itself to its caption; an empty one is zero wide.
    member.width = caption.empty() || !metrics.measureCaption ? 0.0 : metrics.measureCaption(caption);
    member.height = metrics.labelHeight;
    ApplyPlacementRule(layout, member);
    return member;
}

EditorMember AddHeaderTextField(EditorLayoutState& layout, const std::string& defaultText, int16_t maxLength,
                                uint32_t address, bool visible, const HeaderEditorMetrics& metrics) {
    EditorMember member = MemberAtCursor(layout, EditorMemberKind::TextField, visible);
    member.maxLength = maxLength;
    // One character wider than the limit: maxLength 4 gives (4 + 1) * 8 = 40 pixels.
    member.width = (int32_t(maxLength) + 1) * kCharWidth;
    member.height = metrics.textHeight;
    member.text = defaultText;
    member.address = address;
    ApplyPlacementRule(layout, member);
    return member;
}

EditorMember AddHeaderListField(EditorLayoutState& layout, const std::vector<int>& items, int16_t selectedIndex,
                                uint32_t address, bool visible, const HeaderEditorMetrics& metrics) {
    EditorMember member = MemberAtCursor(layout, EditorMemberKind::ListField, visible);
    member.values = items;
    std::size_t longest = 0;
    for (int item : items) {
        // Items are shown as their decimal values, so a minus sign counts towards the longest
        // item.
        member.items.push_back(std::to_string(item));
        if (member.items.back().size() > longest) longest = member.items.back().size();
    }
    // A negative or out-of-range index leaves selected at -1, so the list starts with nothing
    // chosen.
    if (selectedIndex >= 0 && std::size_t(selectedIndex) < member.items.size()) member.selected = selectedIndex;
    // Room for the drop-down button beside the longest item.
    member.width = (double(longest) + 3) * kCharWidth;
    member.height = metrics.listHeight;
    member.address = address;
    ApplyPlacementRule(layout, member);
    return member;
}

std::vector<EditorMember> BuildHeaderEditor(EditorLayoutState& layout, const HeaderEditorMetrics& metrics) {
    // Every counter, extent and cursor is reset, so a second build numbers its members from 1
    // again.
    layout.labelCount = 0;
    layout.textCount = 0;
    layout.listCount = 0;
    layout.right = 0;
    layout.bottom = 0;
    layout.cursorX = kEditorStart;
    layout.cursorY = kEditorStart;

    std::vector<EditorMember> members;
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        switch (step.kind) {
            case EditorStepKind::Label:
                members.push_back(AddHeaderLabel(layout, step.text, step.visible, metrics));
                break;
            case EditorStepKind::TextField:
                members.push_back(
                    AddHeaderTextField(layout, step.text, step.maxLength, step.address, step.visible, metrics));
                break;
            case EditorStepKind::ListField:
                // Each list starts on its first item; with no items its selection stays -1.
                members.push_back(AddHeaderListField(layout, step.items, 0, step.address, step.visible, metrics));
                break;
            case EditorStepKind::NewRow:
                // New rows start at x 0, not at kEditorStart. The row's top uses bottom, which
                // only visible members have moved.
                layout.cursorX = 0;
                layout.cursorY = layout.bottom + kRowGap;
                break;
        }
    }
    // The margin is added after the loop, so it does not affect where any member was placed.
    layout.right += kEditorMargin;
    layout.bottom += kEditorMargin;
    return members;
}

std::vector<HeaderField> GatherHeaderFields(const std::vector<EditorMember>& members,
                                            const std::function<EditorFieldValue(const EditorMember&)>& currentValue) {
    std::vector<HeaderField> fields;
    for (const EditorMember& member : members) {
        // Two passes put all text fields before all list fields, each in creation order, however
        // the table interleaves them; hidden ones are included.
        if (member.kind != EditorMemberKind::TextField) continue;
        EditorFieldValue value = currentValue(member);
        fields.push_back(HeaderTextField(member.address, std::move(value.text), value.maxLength));
    }
    for (const EditorMember& member : members) {
        if (member.kind != EditorMemberKind::ListField) continue;
        const int selected = currentValue(member).selected;
        // A selection of -1 or one past the values throws rather than picking a byte for the
        // header.
        if (selected < 0 || std::size_t(selected) >= member.values.size())
            throw ConversionError("cannot build the ROM image: no value is chosen for the header byte at " +
                                  FormatAddress(member.address));
        // The conversion to uint8_t keeps only the low 8 bits of the chosen value.
        fields.push_back(HeaderByteField(member.address, uint8_t(member.values[std::size_t(selected)])));
    }
    return fields;
}

/*
 * Tests the header field editor's layout and read-back. BuildHeaderEditor resets an
 * EditorLayoutState and returns its labels, text fields and list fields in order. Each AddHeader*
 * call places one member at the state's cursor, moves the cursor 8 pixels past each visible
 * member, grows the right and bottom extents, and counts the member whether it is shown or not.
 * Caption widths come from HeaderEditorMetrics::measureCaption, so FixedMetrics makes every place
 * a fixed number. GatherHeaderFields reads each member's value through a callback and throws
 * ConversionError when a list names no item it holds.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/ConversionError.h"
#include "tests/support/ExpectedFields.h"
#include "ui/HeaderEditorLayout.h"

namespace {

// Caption widths as a label font might measure them; the rule must not care which.
HeaderEditorMetrics FixedMetrics() {
    HeaderEditorMetrics metrics;
    metrics.measureCaption = [](const std::string& caption) {
        // Only the four non-empty captions are listed; measuring any other caption, an empty one
        // included, fails the test.
        static const std::map<std::string, double> widths = {
            {"Title:", 27}, {"Manu ID:", 42}, {"Game ID:", 43}, {"ROM Version:  1.", 80}};
        auto found = widths.find(caption);
        EXPECT_NE(found, widths.end()) << "unexpected caption " << caption;
        // Returns 0 after the failure so the layout can still finish and report the other
        // mismatches.
        return found == widths.end() ? 0.0 : found->second;
    };
    return metrics;
}

}  // namespace

TEST(HeaderEditorLayout, FieldTableIsPlacedRowByRow) {
    EditorLayoutState layout;
    const std::vector<EditorMember> members = BuildHeaderEditor(layout, FixedMetrics());

    using K = EditorMemberKind;
    struct Expected { K kind; int index; int left; int top; double width; double height; bool visible; };
    // Row 1 at top 2, labels 4 lower; row 2 at 19 + 8 = 27 (the lowest visible
    // member of row 1 is a label, 6 + 13).
    const Expected expected[] = {
        {K::Label, 1, 2, 6, 27, 13, true},        {K::TextField, 1, 37, 2, 168, 16, true},
        {K::ListField, 1, 213, 2, 32, 23, false}, {K::ListField, 2, 213, 2, 32, 23, false},
        {K::ListField, 3, 213, 2, 32, 23, false}, {K::ListField, 4, 213, 2, 32, 23, false},
        {K::ListField, 5, 213, 2, 32, 23, false}, {K::Label, 2, 213, 6, 0, 13, true},
        {K::Label, 3, 221, 6, 42, 13, true},      {K::TextField, 2, 271, 2, 24, 16, true},
        {K::Label, 4, 0, 31, 0, 13, true},        {K::Label, 5, 8, 31, 0, 13, true},
        {K::Label, 6, 16, 31, 43, 13, true},      {K::TextField, 3, 67, 27, 40, 16, true},
        {K::Label, 7, 115, 31, 0, 13, true},      {K::Label, 8, 123, 31, 80, 13, true},
        {K::ListField, 6, 211, 27, 48, 23, true},
    };
    // ASSERT rather than EXPECT, because the loop below indexes expected by the members'
    // positions.
    ASSERT_EQ(members.size(), std::size(expected));
    // Row 1: label 2 + 27 + 8 puts the title field at 37, and 37 + 168 + 8 = 213 for the hidden
    // lists and the zero-width gap label, then 221 for "Manu ID:" and 221 + 42 + 8 = 271 for its
    // field. Row 2: labels at 0, 8 and 16, then 16 + 43 + 8 = 67, 67 + 40 + 8 = 115, 123, and 123
    // + 80 + 8 = 211 for the version list.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const EditorMember& m = members[i];
        const Expected& e = expected[i];
        EXPECT_EQ(m.kind, e.kind) << i;
        EXPECT_EQ(m.index, e.index) << i;
        EXPECT_EQ(m.left, e.left) << i;
        EXPECT_EQ(m.top, e.top) << i;
        EXPECT_EQ(m.width, e.width) << i;
        EXPECT_EQ(m.height, e.height) << i;
        EXPECT_EQ(m.visible, e.visible) << i;
    }

    // The gap after the title field starts 8 pixels right of it, past the hidden lists.
    EXPECT_EQ(members[7].left, members[1].left + 168 + 8);
    // Row 2 starts 8 pixels below row 1's lowest visible member (the hidden lists reach 25).
    EXPECT_EQ(members[13].top, members[0].top + 13 + 8);

    // The counts include hidden members: 5 of the 6 lists are hidden.
    EXPECT_EQ(layout.labelCount, 8);
    EXPECT_EQ(layout.textCount, 3);
    EXPECT_EQ(layout.listCount, 6);
    // Row 1 ends at the maker code field (271 + 24), row 2 at the version list (27 + 23);
    // both grow by the 2-pixel margin.
    EXPECT_EQ(layout.right, 297);
    EXPECT_EQ(layout.bottom, 52);
    // The cursor ends 8 pixels past the version list (211 + 48 + 8 = 267) and stays on row 2's
    // top.
    EXPECT_EQ(layout.cursorX, 267);
    EXPECT_EQ(layout.cursorY, 27);
}

TEST(HeaderEditorLayout, MembersHoldTheTableTexts) {
    EditorLayoutState layout;
    const std::vector<EditorMember> members = BuildHeaderEditor(layout, FixedMetrics());
    std::vector<std::string> captions, texts;
    std::vector<int> maxLengths;
    std::vector<uint32_t> addresses;
    for (const EditorMember& m : members) {
        if (m.kind == EditorMemberKind::Label) captions.push_back(m.text);
        if (m.kind == EditorMemberKind::TextField) {
            texts.push_back(m.text);
            maxLengths.push_back(m.maxLength);
        }
        // Every non-label member carries an address, in member order: title, the five hidden
        // bytes, maker, game, version.
        if (m.kind != EditorMemberKind::Label) addresses.push_back(m.address);
        if (m.kind == EditorMemberKind::ListField) {
            // Every list starts on its first item.
            EXPECT_EQ(m.selected, 0) << m.address;
        }
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Title:", "", "Manu ID:", "", "", "Game ID:", "",
                                                  "ROM Version:  1."}));
    EXPECT_EQ(texts, (std::vector<std::string>{"CONVERTED BY HALDRIM", "VB", "VISX"}));
    EXPECT_EQ(maxLengths, (std::vector<int>{20, 2, 4}));
    EXPECT_EQ(addresses, (std::vector<uint32_t>{0xFFFFFDE0, 0xFFFFFDF4, 0xFFFFFDF5, 0xFFFFFDF6, 0xFFFFFDF7,
                                                0xFFFFFDF8, 0xFFFFFDF9, 0xFFFFFDFB, 0xFFFFFDFF}));
    const EditorMember& version = members.back();
    // The version list offers every byte value, with each item's text matching its value.
    ASSERT_EQ(version.items.size(), 256u);
    EXPECT_EQ(version.items.front(), "0");
    EXPECT_EQ(version.items[5], "5");
    EXPECT_EQ(version.items.back(), "255");
    EXPECT_EQ(version.values[200], 200);
    // A hidden fixed-byte list holds the single item "0".
    EXPECT_EQ(members[2].items, std::vector<std::string>{"0"});
}

// A hidden member takes no room: cursor and extents stay put, but the member is still counted.
TEST(HeaderEditorLayout, HiddenMembersLeaveCursorAndExtents) {
    EditorLayoutState layout;
    layout.cursorX = 10;
    layout.cursorY = 2;
    const HeaderEditorMetrics metrics = FixedMetrics();
    AddHeaderTextField(layout, "AB", 2, 0, false, metrics);
    AddHeaderListField(layout, {1, 22, 333}, 0, 0, false, metrics);
    AddHeaderLabel(layout, "Title:", false, metrics);
    EXPECT_EQ(layout.cursorX, 10);
    EXPECT_EQ(layout.right, 0);
    EXPECT_EQ(layout.bottom, 0);
    EXPECT_EQ(layout.textCount, 1);
    EXPECT_EQ(layout.listCount, 1);
    EXPECT_EQ(layout.labelCount, 1);
}

TEST(HeaderEditorLayout, FractionalSumsRoundHalfToEven) {
    struct Case { double captionWidth; int right; int cursor; };
    // Left 2: right edge 2 + w, cursor 2 + w + 8.
    const Case cases[] = {
        {26.5, 28, 36},  // 28.5 -> 28, 36.5 -> 36
        {27.5, 30, 38},  // 29.5 -> 30, 37.5 -> 38
        {27.4, 29, 37},
        {27.6, 30, 38},
    };
    for (const Case& c : cases) {
        EditorLayoutState layout;
        HeaderEditorMetrics metrics;
        // Every caption measures the same fractional width, so only the rounding of the sums is
        // tested.
        metrics.measureCaption = [&](const std::string&) { return c.captionWidth; };
        metrics.labelHeight = 12.5;  // top 6: bottom 18.5 -> 18
        const EditorMember label = AddHeaderLabel(layout, "x", true, metrics);
        // The member keeps the unrounded width; only the right extent and the cursor are rounded.
        EXPECT_EQ(label.width, c.captionWidth);
        EXPECT_EQ(layout.right, c.right) << c.captionWidth;
        EXPECT_EQ(layout.cursorX, c.cursor) << c.captionWidth;
        EXPECT_EQ(layout.bottom, 18) << c.captionWidth;
    }
}

TEST(HeaderEditorLayout, ListItemsWidthAndSelection) {
    struct Case { std::vector<int> items; int16_t selected; std::vector<std::string> expected; double width; int16_t chosen; };
    // The expected widths fit 24 plus 8 per character of the longest item: 24 for none, 32 for
    // "0", 48 for "300". A selection outside the items, including any selection in an empty list,
    // gives -1.
    const Case cases[] = {
        {{0}, 0, {"0"}, 32, 0},
        {{0, 0}, 1, {"0", "0"}, 32, 1},
        {{}, 0, {}, 24, -1},
        {{7, 300}, 1, {"7", "300"}, 48, 1},
        {{1, 2}, 2, {"1", "2"}, 32, -1},  // an index past the items selects nothing
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.items);
        EditorLayoutState layout;
        const EditorMember list = AddHeaderListField(layout, c.items, c.selected, 0, true, FixedMetrics());
        EXPECT_EQ(list.items, c.expected) << shown;
        EXPECT_EQ(list.width, c.width) << shown;
        EXPECT_EQ(list.selected, c.chosen) << shown;
        // The cursor moves from the left start at 2, past the width, plus the 8-pixel gap.
        EXPECT_EQ(layout.cursorX, 2 + int(c.width) + 8) << shown;
    }
}

TEST(HeaderEditorLayout, RebuildStartsFromAFreshCursor) {
    EditorLayoutState layout;
    // Stale counts, extents and cursor must not carry into a rebuild.
    layout.labelCount = 99;
    layout.right = 5000;
    layout.cursorX = 700;
    BuildHeaderEditor(layout, FixedMetrics());
    EXPECT_EQ(layout.labelCount, 8);
    EXPECT_EQ(layout.right, 297);
}

TEST(HeaderEditorLayout, GatheredFieldsAreTextsThenListsWithCurrentValues) {
    EditorLayoutState layout;
    const std::vector<EditorMember> members = BuildHeaderEditor(layout, FixedMetrics());
    // What the user left in the controls: a short title, a maker and game code, version 5.
    // The limits are the controls' own; a list's is never taken.
    const std::vector<HeaderField> fields = GatherHeaderFields(members, [](const EditorMember& m) {
        if (m.kind == EditorMemberKind::TextField)
            return std::vector<EditorFieldValue>{{"HELLO", 20}, {"01", 2}, {"ABCD", 4}}[std::size_t(m.index - 1)];
        return EditorFieldValue{"", 77, m.index == 6 ? 5 : 0};
    });
    // Fields come as the three texts at 0 to 2, then the six list bytes, with the version list
    // last at 8.
    std::vector<HeaderField> expected = DefaultFieldsExpected();
    expected[0].text = "HELLO";
    expected[1].text = "01";
    expected[2].text = "ABCD";
    expected[8].byte = 5;
    ExpectFields(fields, expected);
}

// A list whose control names no item (or one it does not hold) gives no byte: the
// run stops with a message rather than write a guessed header.
TEST(HeaderEditorLayout, AListWithNothingSelectedStopsTheGathering) {
    EditorLayoutState layout;
    const std::vector<EditorMember> members = BuildHeaderEditor(layout, FixedMetrics());
    // Both -1 and 256 fall outside the version list's 256 items, 0 to 255.
    for (int selected : {-1, 256}) {
        try {
            GatherHeaderFields(members, [selected](const EditorMember& m) {
                if (m.kind == EditorMemberKind::TextField) return EditorFieldValue{m.text, 20};
                return EditorFieldValue{"", 0, m.index == 6 ? selected : 0};
            });
            // Reached only when GatherHeaderFields returned without throwing.
            ADD_FAILURE() << "no error for " << selected;
        } catch (const ConversionError& e) {
            // The address in the message is the version list's, the last one in
            // MembersHoldTheTableTexts.
            EXPECT_STREQ(e.what(), "cannot build the ROM image: no value is chosen for the header byte at FFFFFDFF");
        }
    }
}

TEST(HeaderEditorLayout, DefaultsGatheredFromTheBuiltEditorMatchTheEngineDefaults) {
    EditorLayoutState layout;
    const std::vector<EditorMember> members = BuildHeaderEditor(layout, FixedMetrics());
    // Reading back the texts and selections the editor was built with must give the engine's
    // default header.
    const std::vector<HeaderField> fields = GatherHeaderFields(members, [](const EditorMember& m) {
        if (m.kind == EditorMemberKind::TextField) return EditorFieldValue{m.text, uint32_t(m.maxLength)};
        return EditorFieldValue{"", 0, m.selected};
    });
    ExpectFields(fields, DefaultFieldsExpected());
}

#include <gtest/gtest.h>

#include "engine/HeaderField.h"

TEST(HeaderFields, DefaultsAreTheNineEditorFieldsInOrder) {
    std::vector<HeaderField> fields = DefaultHeaderFields();
    struct Expected { bool list; const char* tag; const char* value; int32_t max; };
    const Expected expected[] = {
        {false, "A:FFFFFDE0", "CONVERTED BY HALDRIM", 20}, {false, "A:FFFFFDF9", "VB", 2},
        {false, "A:FFFFFDFB", "VISX", 4},                  {true, "B:FFFFFDF4", "0", 0},
        {true, "B:FFFFFDF5", "0", 0},                      {true, "B:FFFFFDF6", "0", 0},
        {true, "B:FFFFFDF7", "0", 0},                      {true, "B:FFFFFDF8", "0", 0},
        {true, "B:FFFFFDFF", "0", 0},
    };
    ASSERT_EQ(fields.size(), 9u);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].blnListField, expected[i].list) << i;
        EXPECT_EQ(fields[i].strTag, expected[i].tag) << i;
        EXPECT_EQ(fields[i].strValue, expected[i].value) << i;
        EXPECT_EQ(fields[i].lngMaxLength, expected[i].max) << i;
    }
}

TEST(HeaderFields, ItemsTextIsCutAtCommas) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CutItemsText(""), V{});
    EXPECT_EQ(CutItemsText("0,"), V{"0"});
    EXPECT_EQ(CutItemsText(",0"), (V{"", "0"}));
    EXPECT_EQ(CutItemsText("1,,2"), (V{"1", "", "2"}));
    EXPECT_EQ(ItemTextFromPiece(""), "0");
    EXPECT_EQ(ItemTextFromPiece("007"), "7");
    const HeaderEditorStep* version = FindEditorStep(kTagVersion);
    ASSERT_NE(version, nullptr);
    V items = CutItemsText(version->text);
    ASSERT_EQ(items.size(), 256u);
    EXPECT_EQ(items.front(), "0");
    EXPECT_EQ(items.back(), "255");
}

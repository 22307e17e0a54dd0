#include <gtest/gtest.h>

#include "engine/HeaderField.h"
#include "tests/support/ExpectedFields.h"

TEST(HeaderFields, DefaultsAreTheNineEditorFieldsInOrder) {
    ExpectFields(DefaultHeaderFields(), DefaultFieldsExpected());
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

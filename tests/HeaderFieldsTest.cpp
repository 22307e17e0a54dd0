#include <gtest/gtest.h>

#include "engine/HeaderField.h"
#include "tests/support/ExpectedFields.h"

TEST(HeaderFields, DefaultsAreTheNineEditorFieldsInOrder) {
    ExpectFields(DefaultHeaderFields(), DefaultFieldsExpected());
}

// The version list offers every byte value in order; the reserved bytes offer only 0.
TEST(HeaderFields, ListsOfferTheirFieldsValues) {
    const uint32_t versionAddress = HeaderFieldAddress(HeaderFieldOf(HeaderFieldId::Version));
    const HeaderEditorStep* version = FindEditorStep(versionAddress);
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(version->items.size(), 256u);
    for (std::size_t i = 0; i < version->items.size(); ++i) ASSERT_EQ(version->items[i], int(i));
    int reserved = 0;
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        if (step.kind != EditorStepKind::ListField || step.address == versionAddress) continue;
        EXPECT_EQ(step.items, std::vector<int>{0}) << step.address;
        ++reserved;
    }
    EXPECT_EQ(reserved, 5);
}

// A field is found by its first byte only: a byte inside the title is no field's
// start, and the reserved bytes are found but nobody's choice.
TEST(HeaderFields, AFieldIsFoundByItsFirstByte) {
    const struct {
        uint32_t address;
        const char* name;  // nullptr: none
    } cases[] = {
        {0xFFFFFDE0, "title"},      {0xFFFFFDE1, nullptr},   {0xFFFFFDF4, "reserved bytes"},
        {0xFFFFFDF9, "maker code"}, {0xFFFFFDFB, "game code"}, {0xFFFFFDFF, "version byte"},
        {0xFFFFFE00, nullptr},      {0x00000000, nullptr},
    };
    for (const auto& c : cases) {
        const HeaderFieldInfo* field = HeaderFieldAt(c.address);
        if (!c.name) {
            EXPECT_EQ(field, nullptr) << std::hex << c.address;
            continue;
        }
        ASSERT_NE(field, nullptr) << std::hex << c.address;
        EXPECT_STREQ(field->name, c.name);
        EXPECT_EQ(field->chosen, field->id != HeaderFieldId::Reserved) << c.name;
    }
}

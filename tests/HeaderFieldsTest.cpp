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

// The header fields as the writer gets them, written out for the tests to compare
// with: the nine fields of a fresh editor, and the one loop that compares them.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/HeaderField.h"

struct ExpectedField {
    bool list;
    const char* tag;
    const char* value;
    int32_t max;
};

// Text fields in the editor's order, then list fields: the five hidden zero bytes
// and the version.
inline std::vector<ExpectedField> DefaultFieldsExpected() {
    return {
        {false, "A:FFFFFDE0", "CONVERTED BY HALDRIM", 20}, {false, "A:FFFFFDF9", "VB", 2},
        {false, "A:FFFFFDFB", "VISX", 4},                  {true, "B:FFFFFDF4", "0", 0},
        {true, "B:FFFFFDF5", "0", 0},                      {true, "B:FFFFFDF6", "0", 0},
        {true, "B:FFFFFDF7", "0", 0},                      {true, "B:FFFFFDF8", "0", 0},
        {true, "B:FFFFFDFF", "0", 0},
    };
}

inline void ExpectFields(const std::vector<HeaderField>& fields, const std::vector<ExpectedField>& expected) {
    ASSERT_EQ(fields.size(), expected.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i);
        EXPECT_EQ(fields[i].isList, expected[i].list);
        EXPECT_EQ(fields[i].tag, expected[i].tag);
        EXPECT_EQ(fields[i].value, expected[i].value);
        EXPECT_EQ(fields[i].maxLength, expected[i].max);
    }
}

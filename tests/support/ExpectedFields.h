// The header fields as the writer gets them, written out for the tests to compare
// with: the nine fields of a fresh editor, and the one loop that compares them.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/HeaderField.h"

// Text fields in the editor's order, then byte fields: the five hidden zero bytes
// and the version.
inline std::vector<HeaderField> DefaultFieldsExpected() {
    return {
        HeaderTextField(0xFFFFFDE0, "CONVERTED BY HALDRIM", 20),
        HeaderTextField(0xFFFFFDF9, "VB", 2),
        HeaderTextField(0xFFFFFDFB, "VISX", 4),
        HeaderByteField(0xFFFFFDF4, 0),
        HeaderByteField(0xFFFFFDF5, 0),
        HeaderByteField(0xFFFFFDF6, 0),
        HeaderByteField(0xFFFFFDF7, 0),
        HeaderByteField(0xFFFFFDF8, 0),
        HeaderByteField(0xFFFFFDFF, 0),
    };
}

inline void ExpectFields(const std::vector<HeaderField>& fields, const std::vector<HeaderField>& expected) {
    ASSERT_EQ(fields.size(), expected.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i);
        EXPECT_EQ(fields[i].kind, expected[i].kind);
        EXPECT_EQ(fields[i].address, expected[i].address);
        EXPECT_EQ(fields[i].text, expected[i].text);
        EXPECT_EQ(fields[i].maxLength, expected[i].maxLength);
        EXPECT_EQ(fields[i].byte, expected[i].byte);
    }
}

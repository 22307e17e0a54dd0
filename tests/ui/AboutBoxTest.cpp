#include <gtest/gtest.h>

#include "ui/AboutBox.h"

TEST(AboutBox, TextIsMakerLineThenAuthorLine) {
    EXPECT_EQ(BuildAboutText(),
              "Haldrim Project    (https://haldrim.example.org)\r\nBy Haldrim Team    (team@haldrim.example.org)");
}

TEST(AboutBox, OnlyTheRightButtonOpensIt) {
    struct Case { int button; bool opens; };
    const Case cases[] = {{kLeftButton, false}, {kRightButton, true}, {kMiddleButton, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(OpensAboutBox(c.button), c.opens) << c.button;
}

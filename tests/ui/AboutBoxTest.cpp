#include <gtest/gtest.h>

#include "HaldrimVersion.h"
#include "ui/AboutBox.h"
#include "ui/Banner.h"
#include "ui/ControlTable.h"

TEST(AboutBox, TextIsMakerLineThenAuthorLine) {
    struct Case { const char* web; const char* email; const char* text; };
    const Case cases[] = {
        {"https://example.net/h", "h@example.net",
         "Maker Ltd    (https://example.net/h)\r\nBy the authors    (h@example.net)"},
        // An address not set when Haldrim was built is left out, parentheses and all.
        {"", "h@example.net", "Maker Ltd\r\nBy the authors    (h@example.net)"},
        {"https://example.net/h", "", "Maker Ltd    (https://example.net/h)\r\nBy the authors"},
        {"", "", "Maker Ltd\r\nBy the authors"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildAboutText("Maker Ltd", c.web, "the authors", c.email), c.text);
}

TEST(AboutBox, TheProgramsTextNamesTheMakerTheBannerNames) {
    const std::string about = BuildAboutText();
    EXPECT_EQ(about.rfind(HALDRIM_MAKER_NAME, 0), 0u) << about;
    EXPECT_NE(StartupBanner("1.00").find(std::string("(C) 2026 ") + HALDRIM_MAKER_NAME), std::string::npos);
    // Addresses come only from the build settings, never made up.
    EXPECT_EQ(about.find("example"), std::string::npos) << about;
}

// The user's way in: a right click on the "ISX:" label. The window hands the
// releases of every label that reports its buttons to the About box's rule.
TEST(AboutBox, OnlyARightClickOnTheIsxLabelOpensIt) {
    for (const ControlRow& row : ControlTable())
        EXPECT_EQ(row.reportsMouse, row.id == ControlId::lblLoad) << row.name;
    EXPECT_STREQ(RowOf(ControlId::lblLoad).text, "ISX:");
    struct Case { int button; bool opens; };
    const Case cases[] = {{kLeftButton, false}, {kRightButton, true}, {kMiddleButton, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(OpensAboutBox(c.button), c.opens) << c.button;
}

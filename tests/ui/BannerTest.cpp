/*
 * Checks the startup banner builders. StartupBanner stamps a version into the fixed seven-line
 * template that BannerTemplate returns, and StampVersion does that stamping in place.
 * CentreInBanner pads text to the 49-character width that every template line shares. The tests
 * compare whole lines and exact byte ranges, so any change to the template's layout has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "ui/Banner.h"

TEST(Banner, SevenLinesOf49CharactersWithTheFixedFirstFour) {
    const std::string banner = StartupBanner("1.00");
    const std::vector<std::string> lines = Lines(banner);
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 49u) << "[" << line << "]";
    EXPECT_EQ(lines[0], "         *******************************         ");
    EXPECT_EQ(lines[1], "         * D r o n a k   H A L D R I M *         ");
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], "             Dronak  HALDRIM  v 1.00             ");
    // The banner's last line has no trailing line break, so breaks only separate lines.
    EXPECT_NE(banner.substr(banner.size() - 2), "\r\n");
}

TEST(Banner, OwnLinesAreCentredAndCarryAYear) {
    const std::vector<std::string> lines = Lines(BannerTemplate());
    for (std::size_t i = 4; i < 7; ++i) {
        const std::string& line = lines[i];
        const std::size_t left = line.find_first_not_of(' ');
        const std::size_t right = line.size() - 1 - line.find_last_not_of(' ');
        ASSERT_NE(left, std::string::npos);
        // Centring may leave one extra space on the right, but never on the left.
        EXPECT_TRUE(right == left || right == left + 1) << "[" << line << "]";
    }
    EXPECT_NE(lines[4].find("20"), std::string::npos) << lines[4];
}

TEST(Banner, StampKeepsTheLengthWhateverTheVersionText) {
    struct Case { std::string version; std::string line4; };
    const Case cases[] = {
        {"1.00", "             Dronak  HALDRIM  v 1.00             "},
        {"2.1", "             Dronak  HALDRIM  v 2.1X             "},
        {"", "             Dronak  HALDRIM  v XXXX             "},
        {"12.345", "             Dronak  HALDRIM  v 12.345           "},
        {"65535.6553565535", "             Dronak  HALDRIM  v 65535.6553565535 "},
    };
    // The version overwrites the template's XXXX slot one character at a time. Shorter text leaves
    // Xs behind, longer text runs on into the spaces after the slot, and the line keeps its length
    // either way.
    for (const Case& c : cases) {
        const std::string banner = StartupBanner(c.version);
        EXPECT_EQ(banner.size(), BannerTemplate().size()) << c.version;
        EXPECT_EQ(Lines(banner)[3], c.line4) << c.version;
        // Only line 4 changes.
        EXPECT_EQ(banner.substr(0, 153), BannerTemplate().substr(0, 153));
        EXPECT_EQ(banner.substr(204), BannerTemplate().substr(204));
    }
}

TEST(Banner, StampStartsTwoAfterTheFirstLowerCaseV) {
    EXPECT_EQ(StampVersion("ab v XX Vv XX", "12"), "ab v 12 Vv XX");
    EXPECT_EQ(StampVersion("no such letter", "9"), "no such letter");
    EXPECT_EQ(StampVersion("end v", "123"), "end v");  // nothing past the end
    // In "end vXY" the v sits at index 4, so stamping starts at index 6 and only the Y is
    // replaced.
    EXPECT_EQ(StampVersion("end vXY", "123"), "end vX1");
}

TEST(Banner, CentreInBannerPadsToTheWidth) {
    // 49 - 2 = 47 spaces of padding, split as 23 before the text and 24 after it.
    EXPECT_EQ(CentreInBanner("ab"), std::string(23, ' ') + "ab" + std::string(24, ' '));
    EXPECT_EQ(CentreInBanner(""), std::string(49, ' '));
    const std::string wide(60, 'x');
    // Text wider than 49 characters comes back neither padded nor cut.
    EXPECT_EQ(CentreInBanner(wide), wide);
}

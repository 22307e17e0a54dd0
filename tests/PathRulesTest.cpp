/*
 * Runs the path rules over case tables with the VB extension and Windows separators: an ISX path
 * gives the ROM and log paths, a bare name is refused, and a chosen ROM path gets the extension
 * only when it has none.
 */
#include <gtest/gtest.h>

#include "engine/PathRules.h"
#include "tests/support/PathRuleCases.h"

TEST(PathRules, IsxPathGivesRomAndLogPaths) {
    for (const PathRuleCase& c : IsxPathCases()) {
        std::string rom = "old", log = "old";
        EXPECT_TRUE(DerivePathsFromIsx(c.path, "VB", kWindowsSeparators, rom, log)) << c.path;
        EXPECT_EQ(rom, c.rom);
        EXPECT_EQ(log, c.log);
    }
    // A refused path leaves both outputs as they were.
    std::string rom = "keep", log = "keep";
    EXPECT_FALSE(DerivePathsFromIsx("game", "VB", kWindowsSeparators, rom, log));
    EXPECT_EQ(rom + log, "keepkeep");
}

TEST(PathRules, ChosenRomPathGetsTheExtensionOnlyWithoutOne) {
    for (const PathRuleCase& c : ChosenRomCases()) {
        std::string rom, log;
        EXPECT_TRUE(DerivePathsFromChosenRom(c.path, "VB", kWindowsSeparators, rom, log)) << c.path;
        EXPECT_EQ(rom, c.rom);
        EXPECT_EQ(log, c.log);
    }
}

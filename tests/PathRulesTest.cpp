#include <gtest/gtest.h>

#include "engine/PathRules.h"

TEST(PathRules, IsxPathGivesRomAndLogPaths) {
    struct Case { const char* isx; const char* rom; const char* log; };
    const Case cases[] = {
        {"C:\\dev\\game.isx", "C:\\dev\\game.VB", "C:\\dev\\game.LOG"},
        {"C:\\dev\\game", "C:\\dev\\game.VB", "C:\\dev\\game.LOG"},
        {"C:\\my.dev\\game", "C:\\my.dev\\game.VB", "C:\\my.dev\\game.LOG"},
        {"C:\\dev\\game.tar.isx", "C:\\dev\\game.tar.VB", "C:\\dev\\game.tar.LOG"},
    };
    for (const Case& c : cases) {
        std::string rom = "old", log = "old";
        EXPECT_TRUE(DerivePathsFromIsx(c.isx, "VB", kWindowsSeparators, rom, log)) << c.isx;
        EXPECT_EQ(rom, c.rom);
        EXPECT_EQ(log, c.log);
    }
    std::string rom = "keep", log = "keep";
    EXPECT_FALSE(DerivePathsFromIsx("game", "VB", kWindowsSeparators, rom, log));
    EXPECT_EQ(rom + log, "keepkeep");
}

TEST(PathRules, ChosenRomPathGetsTheExtensionOnlyWithoutOne) {
    struct Case { const char* chosen; const char* rom; const char* log; };
    const Case cases[] = {
        {"D:\\out\\rom.bin", "D:\\out\\rom.bin", "D:\\out\\rom.LOG"},
        {"D:\\out\\rom", "D:\\out\\rom.VB", "D:\\out\\rom.VB.LOG"},
        {"D:\\o.ut\\rom", "D:\\o.ut\\rom.VB", "D:\\o.ut\\rom.VB.LOG"},
    };
    for (const Case& c : cases) {
        std::string rom, log;
        EXPECT_TRUE(DerivePathsFromChosenRom(c.chosen, "VB", kWindowsSeparators, rom, log)) << c.chosen;
        EXPECT_EQ(rom, c.rom);
        EXPECT_EQ(log, c.log);
    }
}

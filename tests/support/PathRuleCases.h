// The path rules' examples, one table each, for every test that applies a rule:
// the rule itself and the file commands that use it.
#pragma once
#include <vector>

struct PathRuleCase {
    const char* path;  // the ISX path, or the ROM path chosen
    const char* rom;
    const char* log;
};

// From an ISX path the ROM extension replaces the last extension or is added.
inline const std::vector<PathRuleCase>& IsxPathCases() {
    static const std::vector<PathRuleCase> cases = {
        {"C:\\dev\\game.isx", "C:\\dev\\game.VB", "C:\\dev\\game.LOG"},
        {"C:\\dev\\game", "C:\\dev\\game.VB", "C:\\dev\\game.LOG"},
        {"C:\\my.dev\\game", "C:\\my.dev\\game.VB", "C:\\my.dev\\game.LOG"},
        {"C:\\dev\\game.tar.isx", "C:\\dev\\game.tar.VB", "C:\\dev\\game.tar.LOG"},
    };
    return cases;
}

// From a chosen ROM path the extension is added only when the name has none.
inline const std::vector<PathRuleCase>& ChosenRomCases() {
    static const std::vector<PathRuleCase> cases = {
        {"D:\\out\\rom.bin", "D:\\out\\rom.bin", "D:\\out\\rom.LOG"},
        {"D:\\out\\rom", "D:\\out\\rom.VB", "D:\\out\\rom.VB.LOG"},
        {"D:\\o.ut\\rom", "D:\\o.ut\\rom.VB", "D:\\o.ut\\rom.VB.LOG"},
    };
    return cases;
}

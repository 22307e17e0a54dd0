// The option table in process: argument lists to the record they fill or the usage
// error they give, and the help made from the table.
#include <gtest/gtest.h>

#include <functional>

#include "cli/CliOptions.h"

// Runs ParseCliOptions in process on argument lists, with no program started. Each case expects
// either one exact usage error or a record that satisfies its predicate, so both the failing and
// the succeeding paths of the option table are pinned here.
TEST(CliOptions, ArgumentListsFillTheRecordOrGiveTheirError) {
    struct Case {
        std::vector<std::string> args;
        // An empty string means the list must parse. The loop then requires r.ok to be true and
        // r.error to be empty as well, so a good case also fails if the parser leaves stray error
        // text.
        std::string error;  // "" when the list is good
        // Null in every error case. The loop calls check only when it is set, so a refused list is
        // judged by its message alone, never by what the partly filled record holds.
        std::function<bool(const CliOptions&)> check;
    };
    // The order of cases does not matter: each one calls the parser afresh with its own list and
    // shares no state with the others.
    const std::vector<Case> cases = {
        {{"g.isx"}, "", [](const CliOptions& o) {
             // This first case pins every default at once: no output or log path, the three
             // placeholder header fields, version 0, and every Given flag and switch false. A
             // changed default in the table fails here first.
             return o.input == "g.isx" && o.output.empty() && o.log.empty() &&
                    o.title == "CONVERTED BY HALDRIM" && o.makerCode == "VB" && o.gameCode == "VISX" &&
                    o.romVersion == 0 && !o.titleGiven && !o.force && !o.quiet;
         }},
        {{"-o", "a.VB", "--log=a.LOG", "g.isx"}, "",
         [](const CliOptions& o) { return o.output == "a.VB" && o.log == "a.LOG"; }},
        {{"-oa.VB", "-fq", "g.isx"}, "",
         [](const CliOptions& o) { return o.output == "a.VB" && o.force && o.quiet; }},
        {{"-qfo", "a.VB", "g.isx"}, "",
         [](const CliOptions& o) { return o.output == "a.VB" && o.force && o.quiet; }},
        {{"--title", "MY GAME", "-m", "AB", "--game-id=WXYZ", "-n", "0x1f", "g.isx"}, "",
         [](const CliOptions& o) {
             // "0x1f" is read as hex, giving 31. Each header option that appears sets its own
             // Given flag whatever its value, which the empty-title case below relies on: "-t"
             // with "" still marks the title as given.
             return o.title == "MY GAME" && o.makerCode == "AB" && o.gameCode == "WXYZ" &&
                    o.romVersion == 31 && o.titleGiven && o.makerCodeGiven && o.gameCodeGiven &&
                    o.romVersionGiven;
         }},
        {{"-t", "", "g.isx"}, "", [](const CliOptions& o) { return o.title.empty() && o.titleGiven; }},
        {{"--", "-g.isx"}, "", [](const CliOptions& o) { return o.input == "-g.isx"; }},
        {{"-o", "a.VB", "-"}, "", [](const CliOptions& o) { return o.input == "-"; }},
        {{"-"}, "reading standard input needs -o FILE (or -o - for standard output)", nullptr},
        {{"-o", "-", "-l", "-", "g.isx"}, "-o - and -l - would both write to standard output", nullptr},
        {{"-o", "-", "-l", "g.LOG", "-"}, "",
         [](const CliOptions& o) { return o.output == "-" && o.log == "g.LOG" && o.input == "-"; }},
        {{"--check", "a.VB", "b.VB"}, "",
         [](const CliOptions& o) { return o.check && o.checkFiles == std::vector<std::string>{"a.VB", "b.VB"}; }},
        {{"--check"}, "--check needs a ROM file", nullptr},
        {{"--check", "-o", "x.VB", "a.VB"}, "--check takes ROM files and -q, not -o", nullptr},
        // Every conversion option alike, as spelt.
        {{"--check", "-t", "X", "a.VB"}, "--check takes ROM files and -q, not -t", nullptr},
        {{"-m", "AB", "--check", "a.VB"}, "--check takes ROM files and -q, not -m", nullptr},
        {{"--check", "--game-id=AB", "a.VB"}, "--check takes ROM files and -q, not --game-id", nullptr},
        {{"--check", "-qf", "a.VB"}, "--check takes ROM files and -q, not -f", nullptr},
        {{"--check", "-F", "0", "a.VB"}, "--check takes ROM files and -q, not -F", nullptr},
        {{"--check", "-n1", "a.VB"}, "--check takes ROM files and -q, not -n", nullptr},
        {{"--check", "--log", "x", "a.VB"}, "--check takes ROM files and -q, not --log", nullptr},
        {{"--check", "-q", "a.VB"}, "", [](const CliOptions& o) { return o.check && o.quiet; }},
        {{"--help"}, "", [](const CliOptions& o) { return o.help; }},
        {{"g.isx"}, "", [](const CliOptions& o) { return o.fill == 0xFF; }},
        {{"--fill", "0x00", "g.isx"}, "", [](const CliOptions& o) { return o.fill == 0; }},
        {{"-F255", "--fill=0x5a", "g.isx"}, "", [](const CliOptions& o) { return o.fill == 0x5A; }},
        {{"--fill", "256", "g.isx"}, "fill byte \"256\" is not a number from 0 to 255", nullptr},
        {{"-F", "-1", "g.isx"}, "fill byte \"-1\" is not a number from 0 to 255", nullptr},
        {{"--fill=0x100", "g.isx"}, "fill byte \"0x100\" is not a number from 0 to 255", nullptr},
        {{"--fill", "", "g.isx"}, "fill byte \"\" is not a number from 0 to 255", nullptr},
        {{"g.isx", "--fill"}, "option '--fill' needs a value", nullptr},
        {{"-V", "--frobnicate"}, "unknown option '--frobnicate'", nullptr},
        {{}, "no input file given", nullptr},
        {{"a.isx", "b.isx"}, "more than one input file given: \"b.isx\"", nullptr},
        {{"-x", "g.isx"}, "unknown option '-x'", nullptr},
        {{"-t", "123456789012345678901", "g.isx"}, "game title \"123456789012345678901\" is longer than 20 bytes",
         nullptr},
        {{"--maker=ABC", "g.isx"}, "maker code \"ABC\" is longer than 2 bytes", nullptr},
        {{"-g", "ABCDE", "g.isx"}, "game code \"ABCDE\" is longer than 4 bytes", nullptr},
        {{"-n", "256", "g.isx"}, "ROM version byte \"256\" is not a number from 0 to 255", nullptr},
        {{"-n", "0x", "g.isx"}, "ROM version byte \"0x\" is not a number from 0 to 255", nullptr},
        {{"g.isx", "-o"}, "option '-o' needs a value", nullptr},
        {{"g.isx", "--log"}, "option '--log' needs a value", nullptr},
        {{"-o", "", "g.isx"}, "option --output needs a file name", nullptr},
        {{"--force=yes", "g.isx"}, "option '--force' takes no value", nullptr},
        {{"-l", "a\rb", "g.isx"}, "log path holds a line break", nullptr},
        // Header fields take no control character; the title's text is UTF-8.
        {{"-t", "A\x1b[31m", "g.isx"}, "game title \"A\x1b[31m\" holds the control character U+001B", nullptr},
        {{"-t", "A\tB", "g.isx"}, "game title \"A\tB\" holds the control character U+0009", nullptr},
        {{"-t", "A\x7f", "g.isx"}, "game title \"A\x7f\" holds the control character U+007F", nullptr},
        {{"-t", "A\xc2\x9b", "g.isx"}, "game title \"A\xc2\x9b\" holds the control character U+009B", nullptr},
        {{"-m", "A\x1b", "g.isx"}, "maker code \"A\x1b\" holds the control character U+001B", nullptr},
        {{"-g", "\x07", "g.isx"}, "game code \"\x07\" holds the control character U+0007", nullptr},
        {{"-t", "A\xff", "g.isx"}, "game title \"A\xff\" is not valid UTF-8", nullptr},
        {{"-t", "\xe3\x81", "g.isx"}, "game title \"\xe3\x81\" is not valid UTF-8", nullptr},
        {{"-t", "\xc0\xaf", "g.isx"}, "game title \"\xc0\xaf\" is not valid UTF-8", nullptr},
    };
    // Each case stands alone; a failing expectation names the case by its argument list, not by
    // its place in the table.
    for (const Case& c : cases) {
        std::string what;
        // Brackets keep empty and spaced arguments visible in the failure text. For example {"-t",
        // "", "g.isx"} is reported as [-t][][g.isx], and "MY GAME" stays one bracketed argument.
        for (const std::string& a : c.args) what += "[" + a + "]";
        const CliParseResult r = ParseCliOptions(c.args);
        // Success and the message are checked separately, so a parser that sets ok but also fills
        // error, or fails with an empty message, is caught either way.
        EXPECT_EQ(r.ok, c.error.empty()) << what;
        EXPECT_EQ(r.error, c.error) << what;
        // The predicate runs on r.options even when a good case fails to parse, so its failure
        // adds to the one above rather than replacing it.
        if (c.check) {
            EXPECT_TRUE(c.check(r.options)) << what;
        }
    }
}

// The help as users and the man page know it, made from the table: the header
// options' limits and defaults come from the header field table.
TEST(CliOptions, TheHelpIsMadeFromTheTable) {
    // The help is compared whole, so any change to an option's spelling, order, default or wording
    // shows here. Descriptions start at column 26: "  -o, --output FILE" is 19 characters,
    // followed by 7 spaces, and "  -l, --log FILE" is 16, followed by 10.
    EXPECT_EQ(CliUsage(),
              "Usage: haldrim-cli [options] INPUT\n"
              "       haldrim-cli --check ROM...\n"
              "Converts an ISX file, or the ELF32 file of a V810 toolchain (told apart by their\n"
              "content), into a Virtual Boy ROM image, or checks ROM images. INPUT - reads\n"
              "standard input (not a terminal); -o - and -l - write the ROM or the log to\n"
              "standard output (the ROM not to a terminal).\n"
              "\n"
              "  -o, --output FILE       ROM path; default derived from INPUT (game.isx -> game.VB)\n"
              "  -l, --log FILE          also write the full log text, byte for byte as the window's log file\n"
              "  -t, --title TEXT        game title, at most 20 bytes in Shift-JIS (default \"CONVERTED BY HALDRIM\")\n"
              "  -m, --maker CODE        maker code, at most 2 bytes (default \"VB\")\n"
              "  -g, --game-id CODE      game code, at most 4 bytes (default \"VISX\")\n"
              "  -n, --rom-version N     ROM version byte, 0 to 255, decimal or 0x-hex (default 0)\n"
              "  -F, --fill BYTE         byte the image is filled with, 0 to 255, decimal or 0x-hex (default 0xFF)\n"
              "  -p, --pad-to SIZE       repeat the image up to SIZE, a power of two up to 16M (512K, 2MB, 0x200000), as the hardware mirrors it\n"
              "  -c, --check             check the ROM files named (size, header, reset vector) instead of converting\n"
              "  -f, --force             write the ROM even when the scan did not end well\n"
              "  -q, --quiet             print nothing but errors and warnings\n"
              "  -h, --help              show this help and exit\n"
              "  -V, --version           show the version and exit\n"
              "\n"
              "Exit status: 0 converted; 1 the scan did not end well (ROM written only with\n"
              "--force); 2 usage error, bad option value, a file that cannot be read or written,\n"
              "or another run writing the ROM; nothing was then written.\n"
              "With --check: 0 no finding; 1 warnings; 2 an error (the worst of all files).\n");
    // For every row tied to a header field, the address of that field must have an editor step.
    // Rows without a headerField are skipped, and a failure names the row by its long option name.
    for (const CliOptionRow& row : CliOptionTable())
        if (row.headerField) {
            EXPECT_NE(FindEditorStep(HeaderFieldAddress(*row.headerField)), nullptr) << row.longName;
        }
}

// --pad-to takes a size as users write one; every refusal says how to write it.
TEST(CliOptions, PadToTakesTheSpellingsUsersType) {
    // Each accepted spelling is paired with the value it must give. K counts 1024 and M counts
    // 1048576 in all suffix forms and either letter case, and bare digits are bytes in decimal or
    // 0x-hex. For example "512K" is 512 * 1024 = 0x80000, and "2097152" is 2 * 1048576 = 0x200000.
    const std::pair<const char*, uint32_t> taken[] = {
        {"1K", 0x400},          {"256K", 0x40000},     {"512K", 0x80000},   {"512k", 0x80000},
        {"512KB", 0x80000},     {"512kB", 0x80000},    {"512KiB", 0x80000}, {"2M", 0x200000},
        {"2m", 0x200000},       {"2MB", 0x200000},     {"2MiB", 0x200000},  {"16M", 0x1000000},
        {"2097152", 0x200000},  {"1024", 0x400},       {"0x200000", 0x200000}, {"0X80000", 0x80000},
        {"0x1000000", 0x1000000},
    };
    // Each spelling goes after the long option and before an input file, so only the pad size can
    // decide whether the list parses.
    for (const auto& t : taken) {
        const CliParseResult r = ParseCliOptions({"--pad-to", t.first, "g.isx"});
        // On failure the parser's own error is printed next to the spelling, which shows at once
        // which rule turned it down.
        EXPECT_TRUE(r.ok) << t.first << ": " << r.error;
        EXPECT_EQ(r.options.padTo, t.second) << t.first;
    }
    // Refused sizes: not a power of two ("3M", "0x2000001"); above 16M ("32M", "1G"); below 1K
    // ("512", "0K"); a space or a sign; a suffix that is doubled, has no digits, or follows hex;
    // an empty value; and digits too many for any integer.
    for (const char* refused : {"3M", "32M", "512", "0K", "1G", "2 M", "-2M", "0x", "0x200000K", "2MBB", "",
                                "99999999999999999999", "0x2000001", "M"}) {
        // The short -p form is used here, so both spellings of the option reach the same size
        // check.
        const CliParseResult r = ParseCliOptions({"-p", refused, "g.isx"});
        EXPECT_FALSE(r.ok) << refused;
        // Every refusal quotes the value exactly as given, an empty one as "", and ends with the
        // same hint listing the accepted forms.
        EXPECT_EQ(r.error, std::string("pad size \"") + refused +
                                  "\" is not a power of two from 1K to 16M (write it as 512K, 512KiB, 2M, 2MB, 2MiB, "
                                  "2097152 or 0x200000)")
            << refused;
    }
}

// What reaches a terminal: control bytes shown as text in names, messages, the log
// and the display; no binary written to one and no input read from one. Files and
// pipes still get every byte.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/TerminalText.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"

namespace {

struct TerminalResult {
    int status = -1;
    std::string shown;  // standard output and errors, as the terminal got them
};

// The real program with a terminal on all three standard streams.
TerminalResult RunOnTerminal(const TempDir& dir, const std::vector<std::string>& args) {
    TerminalResult result;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) return result;
    if (child == 0) {
        if (chdir(dir.Path().c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(HALDRIM_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(HALDRIM_CLI_PATH, argv.data());
        _exit(127);
    }
    // Read until the terminal closes (EIO once the program has gone); a generous bound.
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, 60000) == 1) {
        char block[4096];
        const ssize_t got = read(master, block, sizeof block);
        if (got <= 0) break;
        result.shown.append(block, std::size_t(got));
    }
    close(master);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// The bytes that must not reach a terminal raw: C0 but the line ends and tab, DEL, C1.
std::string DrivingBytes(const std::string& text) {
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c0 = c < 0x20 && c != '\n' && c != '\r' && c != '\t';
        const bool utf8C1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                            static_cast<unsigned char>(text[i + 1]) >= 0x80;
        if (c0 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || utf8C1) found += text[i];
    }
    return found;
}

}  // namespace

TEST(TerminalText, ControlsShowAsTextWhateverThePieces) {
    struct Case {
        std::vector<std::string> pieces;
        std::string escaped;
        std::string oneColumn;
    };
    const Case cases[] = {
        {{"plain text\n\tok"}, "plain text\n\tok", "plain text\n\tok"},
        {{"\x1b[31mred\x07"}, "\\x1B[31mred\\x07", "?[31mred?"},
        {{"del\x7f cr\r"}, "del\\x7F cr\\x0D", "del? cr?"},
        // A raw C1 byte, and C1 as UTF-8 (U+009B), also split between pieces.
        {{"a\x9b"}, "a\\x9B", "a?"},
        {{"b\xc2\x9b"}, "b\\xC2\\x9B", "b?"},
        {{"c\xc2", "\x9b" "d"}, "c\\xC2\\x9Bd", "c?d"},
        // Other UTF-8 passes whole, also split; U+201B ends in 9B and is no control.
        {{"\xc3\xa9", "\xe2\x80", "\x9b"}, "\xc3\xa9\xe2\x80\x9b", "\xc3\xa9\xe2\x80\x9b"},
        // A lead byte without its sequence stands alone; what follows is looked at anew.
        {{"\xc3\x1b"}, "\xc3\\x1B", "\xc3?"},
        {{"\xe3", "\x9b"}, "\xe3\\x9B", "\xe3?"},
    };
    for (const Case& c : cases) {
        for (const auto form : {TerminalText::Form::Escaped, TerminalText::Form::OneColumn}) {
            TerminalText text(form);
            std::string shown;
            for (const std::string& piece : c.pieces) shown += text.Shown(piece);
            shown += text.Rest();
            EXPECT_EQ(shown, form == TerminalText::Form::Escaped ? c.escaped : c.oneColumn) << c.pieces[0];
        }
    }
}

TEST(CliTerminal, NamesMessagesLogAndDisplayReachATerminalAsText) {
    TempDir dir;
    // An escape in the name, an OSC title and a raw C1 byte in the file header, and
    // a record type the scan does not know, so the message names the file.
    const std::string name = "x\x1b[31m.isx";
    const std::string header = std::string("\x1b]2;owned\x07 \x9b" "2J", 15);
    WriteBytes(dir / name, IsxBuilder().FileHeader(header).Data(0x07000000, {1}).Byte(0x7F).Text());

    TerminalResult shown = RunOnTerminal(dir, {"-f", name});
    EXPECT_EQ(shown.status, 1) << shown.shown;
    EXPECT_EQ(DrivingBytes(shown.shown), "") << shown.shown;
    EXPECT_NE(shown.shown.find("Scanning ISX File: x?[31m.isx"), std::string::npos) << shown.shown;
    EXPECT_NE(shown.shown.find("HDR: I ]2;owned  ?2J"), std::string::npos) << shown.shown;
    EXPECT_NE(shown.shown.find("haldrim-cli: \"x\\x1B[31m.isx\", record at offset"), std::string::npos) << shown.shown;

    TerminalResult log = RunOnTerminal(dir, {"-q", "-f", "-o", "x.vb", "-l", "-", name});
    EXPECT_EQ(log.status, 1) << log.shown;
    EXPECT_EQ(DrivingBytes(log.shown), "") << log.shown;
    EXPECT_NE(log.shown.find("HDR: I\\x1B]2;owned\\x07 \\x9B2J"), std::string::npos) << log.shown;

    TerminalResult title = RunOnTerminal(dir, {"-t", "A\xc2\x9b", "-o", "t.vb", name});
    EXPECT_EQ(title.status, 2);
    EXPECT_EQ(DrivingBytes(title.shown), "") << title.shown;
    EXPECT_NE(title.shown.find("A\\xC2\\x9B"), std::string::npos) << title.shown;

    // To a file, the same run keeps every byte: the display's header line and the names.
    CliResult piped = RunCliIn(dir, {"-f", "-o", dir / "p.vb", dir / name});
    EXPECT_NE(piped.out.find("Scanning ISX File: " + (dir / name)), std::string::npos);
    EXPECT_NE(piped.out.find("HDR: I ]2;owned  \x9b" "2J"), std::string::npos) << piped.out;
    EXPECT_NE(piped.err.find("\"" + (dir / name) + "\""), std::string::npos) << piped.err;
}

TEST(CliTerminal, NoRomIsWrittenToATerminalAndNoInputReadFromOne) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-o", "-", "g.isx"},
         "haldrim-cli: the ROM is not written to a terminal: redirect standard output to a file or a pipe"},
        {{"-o", "g.vb", "-"},
         "haldrim-cli: the input is not read from a terminal: redirect standard input from a file or a pipe"},
    };
    for (const Case& c : cases) {
        TerminalResult r = RunOnTerminal(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.shown, c.message + "\r\n");
        EXPECT_FALSE(FileExists(dir / "g.vb"));
    }
}

// Failures forced from outside: folders that refuse files, disks that fill in the
// middle of a write, an ISX that changes under the run, a ROM path that is the
// ISX. Whatever fails, the command line says so in one line and exits 2, and every
// earlier file stays byte for byte with no temporary file beside it.
#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"
#include "engine/Conversion.h"
#include "engine/ConversionError.h"
#include "engine/ConversionState.h"
#include "tools/ElfBuilder.h"

namespace {

std::vector<uint8_t> Code(std::size_t n, uint8_t seed) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 13 + seed);
    return bytes;
}

// Short contents as they are, long ones by length and checksum, so that a
// difference reads well in a failure message.
std::string Fingerprint(const std::string& bytes) {
    if (bytes.size() <= 64) return "\"" + bytes + "\"";
    uint32_t hash = 2166136261u;
    for (char c : bytes) hash = (hash ^ uint8_t(c)) * 16777619u;
    return std::to_string(bytes.size()) + " bytes, FNV-1a " + std::to_string(hash);
}

// Every file under a folder with its bytes, and every folder with its names.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> seen;
    for (const std::string& name : FolderListing(root)) {
        const std::string path = root + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            seen[path + "/"] = "folder";
            for (const auto& entry : Snapshot(path)) seen.insert(entry);
        } else if (S_ISREG(st.st_mode)) {
            seen[path] = Fingerprint(ReadBytes(path));
        } else {
            seen[path] = "special";
        }
    }
    return seen;
}

std::string Line(const std::string& message) { return "haldrim-cli: " + message + "\n"; }

const char* const kFillFileLimit = "trap '' XFSZ; exec prlimit --fsize=%LIMIT% \"$@\"";

std::string FileLimit(std::size_t bytes) {
    std::string wrapper = kFillFileLimit;
    wrapper.replace(wrapper.find("%LIMIT%"), 7, std::to_string(bytes));
    return wrapper;
}

}  // namespace

// Each case: an obstacle in the way of one output, the run, then the one-line
// message, exit status 2, and the folder exactly as it was before the run.
TEST(FailureInjection, EveryFailedWriteExitsTwoAndLeavesEarlierFilesAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        std::string rom;      // relative to the folder
        std::string log;
        std::string wrapper;  // around the process
        std::string message;  // with %D% for the folder
        std::size_t codeBytes = 0x100;
    };
    const auto mkdir = [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; };
    const std::vector<Case> cases = {
        {"ROM in a missing folder", {}, "missing/game.VB", "out/game.LOG", "exec \"$@\"",
         "cannot create \"%D%/missing/game.VB\": No such file or directory"},
        {"log in a missing folder", {}, "out/game.VB", "missing/game.LOG", "exec \"$@\"",
         "cannot create \"%D%/missing/game.LOG\": No such file or directory"},
        {"ROM path is a folder", [&](const TempDir& d) { mkdir(d / "out/folder.VB"); }, "out/folder.VB",
         "out/game.LOG", "exec \"$@\"", "cannot create \"%D%/out/folder.VB\": it is a folder"},
        {"log path is a folder", [&](const TempDir& d) { mkdir(d / "out/folder.LOG"); }, "out/game.VB",
         "out/folder.LOG", "exec \"$@\"", "cannot create \"%D%/out/folder.LOG\": it is a folder"},
        {"ROM in a read-only folder", [](const TempDir& d) { chmod((d / "out").c_str(), 0555); }, "out/game.VB",
         "out/game.LOG", AsUnprivileged(), "cannot create \"%D%/out/game.VB\": Permission denied"},
        {"log in a read-only folder",
         [&](const TempDir& d) {
             mkdir(d / "ro");
             WriteBytes(d / "ro/game.LOG", "earlier log in ro");
             chmod((d / "ro").c_str(), 0555);
         },
         "out/game.VB", "ro/game.LOG", AsUnprivileged(), "cannot create \"%D%/ro/game.LOG\": Permission denied"},
        {"ROM path names a pipe", [](const TempDir& d) { mkfifo((d / "out/pipe.VB").c_str(), 0644); },
         "out/pipe.VB", "out/game.LOG", "exec \"$@\"", "cannot create \"%D%/out/pipe.VB\": it is not a regular file"},
        // The process may write no file past the limit: the write stops half-way.
        {"ROM write cut off half-way", {}, "out/game.VB", "out/game.LOG", FileLimit(200000),
         "cannot write \"%D%/out/game.VB\": File too large"},
        // 300 KiB of code: a 512 KiB ROM fits under the limit, its 600 KiB log does not.
        {"log write cut off half-way", {}, "out/game.VB", "out/game.LOG", FileLimit(560000),
         "cannot write \"%D%/out/game.LOG\": File too large", 300 * 1024},
        {"ROM path is the ISX through a hard link",
         [](const TempDir& d) { ASSERT_EQ(link((d / "game.isx").c_str(), (d / "out/hard.VB").c_str()), 0); },
         "out/hard.VB", "out/game.LOG", "exec \"$@\"",
         "cannot create \"%D%/out/hard.VB\": it is the ISX file being converted"},
        {"ROM path is the ISX through a symbolic link",
         [](const TempDir& d) { ASSERT_EQ(symlink((d / "game.isx").c_str(), (d / "out/soft.VB").c_str()), 0); },
         "out/soft.VB", "out/game.LOG", "exec \"$@\"",
         "cannot create \"%D%/out/soft.VB\": it is the ISX file being converted"},
        {"log path is the ISX through a symbolic link",
         [](const TempDir& d) { ASSERT_EQ(symlink((d / "game.isx").c_str(), (d / "out/soft.LOG").c_str()), 0); },
         "out/game.VB", "out/soft.LOG", "exec \"$@\"",
         "cannot create \"%D%/out/soft.LOG\": it is the ISX file being converted"},
        {"ISX that cannot be read", [](const TempDir& d) { chmod((d / "game.isx").c_str(), 0); }, "out/game.VB",
         "out/game.LOG", AsUnprivileged(), "cannot open \"%D%/game.isx\": Permission denied"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "game.isx", IsxBuilder().Data(0x07000000, Code(c.codeBytes, 1)).Text());
        mkdir(dir / "out");
        WriteBytes(dir / "out/game.VB", "earlier ROM");
        WriteBytes(dir / "out/game.LOG", "earlier log");
        if (c.prepare) c.prepare(dir);
        const auto before = Snapshot(dir.Path());

        CliResult r = RunCliIn(dir, {"-o", dir / c.rom, "-l", dir / c.log, dir / "game.isx"}, c.wrapper);

        std::string message = c.message;
        message.replace(message.find("%D%"), 3, dir.Path());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, Line(message)) << c.what;
        // The display streams as the run goes: what a failed run shows is the display
        // up to where it failed (a ROM that cannot be made: to the line that names
        // it), never its end; a run that fails before reading shows nothing.
        const std::string romLine = "\nGenerating ROM file: " + (dir / c.rom) + "\n";
        const bool romFails = message.find(dir / c.rom) != std::string::npos;
        if (!r.out.empty()) {
            EXPECT_EQ(r.out.rfind("Scanning ISX File: " + (dir / "game.isx") + "\n", 0), 0u) << c.what << ": " << r.out;
            EXPECT_EQ(r.out.find("Complete."), std::string::npos) << c.what << ": " << r.out;
            if (romFails) {
                EXPECT_TRUE(r.out.size() > romLine.size() &&
                            r.out.compare(r.out.size() - romLine.size(), std::string::npos, romLine) == 0)
                    << c.what << ": " << r.out;
            }
        }
        EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    }
}

// A filesystem of the test's own, too small for the file being written: the disk
// really fills in the middle of the write.
TEST(FailureInjection, AFullDiskFailsTheWriteAndKeepsEarlierFiles) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private mount namespace here; the file size limit case covers the write";
    struct Case {
        const char* what;
        std::string rom;  // "small/" is a 256 KiB filesystem
        std::string log;
        std::string message;
    };
    const Case cases[] = {
        {"ROM on a full disk", "small/game.VB", "out/game.LOG", "cannot write \"%D%/small/game.VB\": No space left on device"},
        {"log on a full disk", "out/game.VB", "small/game.LOG", "cannot write \"%D%/small/game.LOG\": No space left on device"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // 200 KiB of code: its log (400 KiB) does not fit either.
        WriteBytes(dir / "game.isx", IsxBuilder().Data(0x07000000, Code(200 * 1024, 2)).Text());
        for (const char* folder : {"out", "small", "keep"}) ::mkdir((dir / folder).c_str(), 0755);
        WriteBytes(dir / "out/game.VB", "earlier ROM");
        WriteBytes(dir / "out/game.LOG", "earlier log");
        WriteBytes(dir / "keep/game.VB", "earlier ROM on the small disk");
        WriteBytes(dir / "keep/game.LOG", "earlier log on the small disk");
        // Inside a private mount: the small disk gets the earlier files, the run,
        // then what the disk holds afterwards is copied back out to keep/.
        const std::string wrapper =
            "exec unshare -rm sh -c '"
            "mnt=$1; keep=$2; shift 2; "
            "mount -t tmpfs -o size=256k tmpfs \"$mnt\" && cp \"$keep\"/* \"$mnt\"/ || exit 99; "
            "\"$@\"; s=$?; rm -f \"$keep\"/*; cp \"$mnt\"/* \"$keep\"/; exit $s' sh " +
            ShellQuote(dir / "small") + " " + ShellQuote(dir / "keep") + " \"$@\"";
        const auto before = Snapshot(dir.Path());

        CliResult r = RunCliIn(dir, {"-o", dir / c.rom, "-l", dir / c.log, dir / "game.isx"}, wrapper);

        if (r.status == 99) GTEST_SKIP() << "cannot mount a filesystem here: " << r.err;
        std::string message = c.message;
        message.replace(message.find("%D%"), 3, dir.Path());
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, Line(message)) << c.what;
        EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    }
}

// Standard input through a pipe is kept in the temporary folder only for an ELF
// (read at offsets), and -l - keeps the log there: a folder that fills up stops the
// run with what it was kept for and the reason, and nothing is written.
TEST(FailureInjection, StandardInputOrLogThatFillsTheTemporaryFolderStopsTheRun) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private mount namespace here";
    struct Case {
        const char* what;
        const char* input;
        std::vector<std::string> args;
        std::string message;  // with %T% for the temporary folder
    };
    const Case cases[] = {
        {"an ELF through a pipe", "game.elf", {"-q", "-o", "%D%/game.VB", "-"},
         "cannot keep standard input in the temporary folder \"%T%\": No space left on device"},
        {"the log to standard output", "game.isx", {"-q", "-o", "%D%/game.VB", "-l", "-", "-"},
         "cannot keep the log in the temporary folder \"%T%\": No space left on device"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "game.isx", IsxBuilder().Data(0x07000000, Code(400 * 1024, 3)).Text());
        WriteBytes(dir / "game.elf", [] {
            const std::vector<uint8_t> b =
                elf::ElfBuilder().Load(0x07000000, 0x07000000, Code(400 * 1024, 4), "").Bytes();
            return std::string(b.begin(), b.end());
        }());
        ::mkdir((dir / "small").c_str(), 0755);
        const std::string wrapper = "exec unshare -rm sh -c 'mount -t tmpfs -o size=256k tmpfs \"$0\" || exit 99; "
                                    "cat \"$0/../" + std::string(c.input) + "\" | TMPDIR=\"$0\" \"$@\"' " +
                                    ShellQuote(dir / "small") + " \"$@\"";
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a.find("%D%") != std::string::npos) a.replace(a.find("%D%"), 3, dir.Path());
        CliResult r = RunCliIn(dir, args, wrapper);
        if (r.status == 99) GTEST_SKIP() << "cannot mount a filesystem here: " << r.err;
        std::string message = c.message;
        message.replace(message.find("%T%"), 3, dir / "small");
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, Line(message)) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_FALSE(FileExists(dir / "game.VB")) << c.what;
    }
}

namespace {

// The run with something done to the ISX at a chosen moment: after the scan has
// opened it (the first pump) or after the scan, just before the image is written
// (the request for the header fields).
class MeddlingView : public ScriptedView {
public:
    std::function<void()> duringScan;
    std::function<void()> beforeWrite;
    void PumpEvents() override {
        ScriptedView::PumpEvents();
        if (duringScan) std::exchange(duringScan, nullptr)();
    }
    std::vector<HeaderField> GetHeaderFields() override {
        if (beforeWrite) std::exchange(beforeWrite, nullptr)();
        return ScriptedView::GetHeaderFields();
    }
};

}  // namespace

// The writer never reads the ISX again: the ROM holds what the scan read, however
// the file changes afterwards. A file that loses bytes while it is read shows as a
// record cut short, which fails the scan; the ROM is then written only on Yes.
TEST(FailureInjection, AnIsxThatChangesUnderTheRunNeverYieldsAMixedRom) {
    // Larger than the scanner's read-ahead, so a cut during the scan is seen.
    const std::vector<uint8_t> code = Code(600 * 1024, 3);
    const std::string isxBytes = IsxBuilder().Data(0x07000000, code).Text();
    const std::string fullRom = [&] {
        std::string rom(0x100000, '\xFF');
        rom.replace(0, code.size(), std::string(code.begin(), code.end()));
        rom.replace(0x100000 - 0x220, 20, "CONVERTED BY HALDRIM");
        rom.replace(0x100000 - 0x220 + 20, 5, std::string(5, '\0'));
        rom.replace(0x100000 - 0x220 + 25, 7, std::string("VBVISX\0", 7));
        return rom;
    }();
    struct Case {
        const char* what;
        bool duringScan;   // else just before the write
        bool truncate;     // else delete
        std::deque<bool> answers;
        bool scanEndsWell;
        bool romWritten;
    };
    const Case cases[] = {
        {"deleted after the scan", false, false, {}, true, true},
        {"emptied after the scan", false, true, {}, true, true},
        {"deleted while it is read", true, false, {}, true, true},
        {"cut while it is read, answered No", true, true, {false}, false, false},
        {"cut while it is read, answered Yes", true, true, {true}, false, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ConversionState state;
        state.isxPath = dir / "game.isx";
        state.romPath = dir / "game.VB";
        WriteBytes(state.isxPath, isxBytes);
        WriteBytes(state.romPath, "earlier ROM");
        MeddlingView view;
        view.answers = c.answers;
        const std::string isx = state.isxPath;
        std::function<void()> meddle = [isx, c] {
            if (c.truncate)
                ASSERT_EQ(truncate(isx.c_str(), c.duringScan ? 100 : 0), 0);
            else
                ASSERT_EQ(unlink(isx.c_str()), 0);
        };
        (c.duringScan ? view.duringScan : view.beforeWrite) = meddle;

        RunConversion(state, view);

        const bool cutShort = state.logText.find("ERR: Unexpected end of file inside a record.") != std::string::npos;
        EXPECT_EQ(!cutShort, c.scanEndsWell) << c.what;
        EXPECT_TRUE(view.answers.empty()) << c.what << ": the question was not asked";
        const std::string rom = ReadBytes(state.romPath);
        if (!c.romWritten) {
            EXPECT_EQ(rom, "earlier ROM") << c.what;
        } else if (c.scanEndsWell) {
            EXPECT_TRUE(rom == fullRom) << c.what;
        } else {
            // What the scan read before the cut, then 0x00 for every byte the file no
            // longer held: never old or stray data.
            ASSERT_EQ(rom.size(), fullRom.size()) << c.what;
            std::size_t k = 0;
            while (k < code.size() && rom[k] == fullRom[k]) ++k;
            EXPECT_GE(k, 100u - 9u) << c.what;
            EXPECT_LT(k, code.size()) << c.what;
            EXPECT_EQ(rom.find_first_not_of('\0', k), code.size()) << c.what;
            EXPECT_EQ(rom.compare(code.size(), std::string::npos, fullRom, code.size(), std::string::npos), 0)
                << c.what;
        }
        std::vector<std::string> expected = {"game.VB"};
        if (c.truncate) expected.push_back("game.isx");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderListing(dir.Path()), expected) << c.what;
    }
}

// A ROM or log path that is a link writes the file the link names; the link stays.
TEST(FailureInjection, OutputsThroughLinksReplaceTheFileTheyName) {
    TempDir dir;
    WriteBytes(dir / "game.isx", IsxBuilder().Data(0x07000000, {0x42}).Text());
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    WriteBytes(dir / "real/rom.bin", "earlier ROM");
    WriteBytes(dir / "real/log.txt", "earlier log");
    ASSERT_EQ(symlink("real/rom.bin", (dir / "game.VB").c_str()), 0);
    ASSERT_EQ(symlink((dir / "real/log.txt").c_str(), (dir / "game.LOG").c_str()), 0);

    CliResult r = RunCliIn(dir, {"-q", "-l", dir / "game.LOG", dir / "game.isx"});

    ASSERT_EQ(r.status, 0) << r.err;
    char target[256] = {};
    ASSERT_GT(readlink((dir / "game.VB").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "real/rom.bin");
    EXPECT_EQ(ReadBytes(dir / "real/rom.bin").substr(0, 2), "\x42\xFF");
    EXPECT_EQ(ReadBytes(dir / "real/log.txt").rfind("Scanning ISX File: ", 0), 0u);
    EXPECT_EQ(FolderListing(dir / "real"), (std::vector<std::string>{"log.txt", "rom.bin"}));
}

// The display goes to stdout; a full disk behind it is reported, not ignored.
TEST(FailureInjection, AFullStandardOutputIsAFailure) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
    CliResult r = RunCliIn(dir, {dir / "g.isx"}, "exec \"$@\" >/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "haldrim-cli: cannot write to standard output\n");
}

// The two outputs compared as files, whether or not they exist yet: any spelling
// of one file for both would have the log replace the ROM.
TEST(FailureInjection, ALogPathNamingTheRomIsRefusedWhateverItsSpelling) {
    struct Case {
        const char* what;
        std::string rom;  // relative to the folder
        std::string log;
        bool romExists;
    };
    const std::vector<Case> cases = {
        {"./ before the name", "a.VB", "./a.VB", false},
        {"a folder and ..", "a.VB", "sub/../a.VB", false},
        {"a doubled slash", "a.VB", "sub//../a.VB", true},
        {"a link to the ROM that does not exist yet", "a.VB", "link.LOG", false},
        {"a link to the ROM", "a.VB", "link.LOG", true},
        {"through a linked folder", "sub/a.VB", "subLink/a.VB", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {1}).Text());
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
        ASSERT_EQ(symlink((dir / "sub").c_str(), (dir / "subLink").c_str()), 0);
        ASSERT_EQ(symlink("a.VB", (dir / "link.LOG").c_str()), 0);
        if (c.romExists) WriteBytes(dir / c.rom, "earlier ROM");
        const auto before = Snapshot(dir.Path());

        CliResult r = RunCliIn(dir, {"-o", dir / c.rom, "-l", dir / c.log, dir / "g.isx"});

        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.err, Line("cannot create \"" + (dir / c.log) + "\": it is the same file as the ROM \"" +
                              (dir / c.rom) + "\""))
            << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    }
}

// A link writes the file it names, also one that does not exist yet; the link stays.
TEST(FailureInjection, OutputLinksAreFollowedAndLoopsRefused) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {0x5C}).Text());
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    ASSERT_EQ(symlink("out/target.VB", (dir / "d.VB").c_str()), 0);
    ASSERT_EQ(symlink("d2.LOG", (dir / "d1.LOG").c_str()), 0);
    ASSERT_EQ(symlink("out/target.LOG", (dir / "d2.LOG").c_str()), 0);

    CliResult made = RunCliIn(dir, {"-q", "-o", dir / "d.VB", "-l", dir / "d1.LOG", dir / "g.isx"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadBytes(dir / "out/target.VB").substr(0, 2), "\x5C\xFF");
    EXPECT_EQ(Lines(ReadBytes(dir / "out/target.LOG")).back(), "Complete.");
    struct stat st {};
    ASSERT_EQ(lstat((dir / "d.VB").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((dir / "d1.LOG").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    ASSERT_EQ(symlink("loop2.VB", (dir / "loop1.VB").c_str()), 0);
    ASSERT_EQ(symlink("loop1.VB", (dir / "loop2.VB").c_str()), 0);
    const auto before = Snapshot(dir.Path());
    CliResult loop = RunCliIn(dir, {"-o", dir / "loop1.VB", dir / "g.isx"});
    EXPECT_EQ(loop.status, 2);
    EXPECT_EQ(loop.err, Line("cannot create \"" + (dir / "loop1.VB") + "\": Too many levels of symbolic links"));
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// Only a plain file is an ISX: anything else is refused at once, never waited on.
TEST(FailureInjection, AnInputThatIsNoPlainFileIsRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.isx").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.isx").c_str(), 0755), 0);
    struct Case {
        std::string input;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir / "pipe.isx", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {dir / "folder.isx", "it is a folder"},
    };
    for (const Case& c : cases) {
        // A hang would show as the time-out's status 124, not as a stuck test.
        CliResult r = RunCliIn(dir, {"-o", dir / "out.VB", c.input}, "exec timeout 60 \"$@\"");
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(r.err, Line("cannot open \"" + c.input + "\": " + c.reason)) << c.input;
        EXPECT_FALSE(FileExists(dir / "out.VB")) << c.input;
    }
}

// Far more display than a pipe holds: a run that writes it to a pipe nobody reads
// is held there, and a reader's going is seen.
static std::string ManyRecords() {
    IsxBuilder isx;
    for (uint32_t i = 0; i < 4000; ++i) isx.Data(0x07000000 + i, {uint8_t(i)});
    return isx.Text();
}

// Standard output that cannot take the display fails the run before anything is
// put in place, so a build never finds a fresh ROM after exit 2.
TEST(FailureInjection, StandardOutputThatCannotBeWrittenLeavesNothingWritten) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a full disk", "exec \"$@\" >/dev/full"},
        {"closed", "exec \"$@\" >&-"},
        {"a reader gone", "exec bash -c '\"$@\" | true; exit ${PIPESTATUS[0]}' sh \"$@\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "g.isx", ManyRecords());
        WriteBytes(dir / "g.VB", "earlier ROM");
        const auto before = Snapshot(dir.Path());
        CliResult r = RunCliIn(dir, {"-l", dir / "g.LOG", dir / "g.isx"}, c.second);
        EXPECT_EQ(r.status, 2) << c.first << ": " << r.err;
        EXPECT_EQ(r.err.rfind("haldrim-cli: cannot write to standard output", 0), 0u) << c.first << ": " << r.err;
        EXPECT_EQ(Snapshot(dir.Path()), before) << c.first;
    }
}

namespace {

// haldrim-cli with these arguments and its display going to a pipe that nobody
// reads yet, so the run holds there with both outputs staged, as it writes its
// display before it puts anything in place. errors, when named, receives its
// standard error. The run gets the default signal handling whatever the test has.
struct HeldRun {
    pid_t child = -1;
    int display = -1;  // the pipe's reading end
};

HeldRun StartHeldRun(const std::vector<std::string>& arguments, const std::string& errors = "") {
    HeldRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    std::vector<char*> argv = {const_cast<char*>(HALDRIM_CLI_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    run.child = fork();
    if (run.child == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (!errors.empty()) {
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) (void)::signal(s, SIG_DFL);
        execv(HALDRIM_CLI_PATH, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (run.child < 0) {
        close(pipeEnds[0]);
        return run;
    }
    run.display = pipeEnds[0];
    return run;
}

// Both temporary files of a run in the folder: the run is staged. A generous bound, polled.
bool WaitUntilStaged(const std::string& folder) {
    const auto staged = [&] {
        int count = 0;
        for (const std::string& name : FolderListing(folder)) count += name.rfind(".haldrim-", 0) == 0;
        return count == 2;
    };
    for (int tries = 0; tries < 6000 && !staged(); ++tries) usleep(10000);
    return staged();
}

}  // namespace

// A run ended by a signal takes its temporary files with it; earlier files stay.
// The run is held with both outputs staged: it writes its display to a pipe that
// nobody reads, which it does before it puts anything in place.
TEST(FailureInjection, AnInterruptedRunLeavesNoTemporaryFiles) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        WriteBytes(dir / "g.isx", ManyRecords());
        WriteBytes(dir / "g.VB", "earlier ROM");
        const auto before = Snapshot(dir.Path());

        const HeldRun run = StartHeldRun({"-l", dir / "g.LOG", dir / "g.isx"});
        ASSERT_GE(run.child, 0);
        ASSERT_TRUE(WaitUntilStaged(dir.Path())) << "the run never staged its outputs";

        ASSERT_EQ(kill(run.child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(run.child, &status, 0), run.child);
        close(run.display);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
        EXPECT_EQ(Snapshot(dir.Path()), before) << "signal " << signal;
    }
}

// Exit 2 means nothing was written, also when what fails comes after the outputs
// were staged: standard output's share goes out before any file is put in place.
TEST(FailureInjection, StandardOutputThatFailsAfterTheRunLeavesTheRomAsItWas) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the log to a full disk", "exec \"$@\" >/dev/full"},
        {"the log to a reader that stops early",
         "exec bash -c '\"$@\" | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}' sh \"$@\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "g.isx", ManyRecords());
        WriteBytes(dir / "g.VB", "earlier ROM");
        const auto before = Snapshot(dir.Path());
        CliResult r = RunCliIn(dir, {"-q", "-o", dir / "g.VB", "-l", "-", dir / "g.isx"}, c.second);
        EXPECT_EQ(r.status, 2) << c.first << ": " << r.err;
        EXPECT_EQ(r.err, Line("cannot write the log to standard output")) << c.first;
        EXPECT_EQ(Snapshot(dir.Path()), before) << c.first;
    }
}

// With nothing to print, a closed standard output is no failure.
TEST(FailureInjection, AQuietRunNeedsNoStandardOutput) {
    TempDir dir;
    WriteBytes(dir / "g.isx", IsxBuilder().Data(0x07000000, {0x37}).Text());
    WriteBytes(dir / "g.VB", "earlier ROM");
    CliResult r = RunCliIn(dir, {"-q", "-o", dir / "g.VB", dir / "g.isx"}, "exec \"$@\" >&-");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / "g.VB").substr(0, 2), "\x37\xFF");
}

// The second output cannot be put in place after the first was: the first gets its
// earlier file back (or none, as before), so exit 2 still means nothing written.
TEST(FailureInjection, ALogThatCannotBePutInPlaceTakesTheRomBack) {
    for (const bool romExisted : {true, false}) {
        TempDir dir;
        WriteBytes(dir / "g.isx", ManyRecords());
        if (romExisted) WriteBytes(dir / "g.VB", "earlier ROM");
        const std::string log = dir / "g.LOG";
        const std::string errors = dir / "errors";

        const HeldRun run = StartHeldRun({"-l", log, dir / "g.isx"}, errors);
        ASSERT_GE(run.child, 0);
        // The run is held on its display with both outputs staged; the log's path
        // then becomes a folder, which no file can replace.
        ASSERT_TRUE(WaitUntilStaged(dir.Path())) << "the run never staged its outputs";
        ASSERT_EQ(::mkdir(log.c_str(), 0755), 0);
        char block[4096];
        while (read(run.display, block, sizeof block) > 0) {
        }
        close(run.display);
        int status = 0;
        ASSERT_EQ(waitpid(run.child, &status, 0), run.child);

        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
        EXPECT_EQ(ReadBytes(errors), Line("cannot create \"" + log + "\": Is a directory"));
        std::remove(errors.c_str());
        std::vector<std::string> expected = {"g.LOG", "g.isx"};
        if (romExisted) expected.push_back("g.VB");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderListing(dir.Path()), expected) << "earlier ROM: " << romExisted;
        if (romExisted) {
            EXPECT_EQ(ReadBytes(dir / "g.VB"), "earlier ROM");
        }
    }
}

// Runs that write one ROM at once never leave one's ROM with the other's log: the
// second finds the first's lock, says so and writes nothing. Pairs started together,
// many times, each run from an input of its own.
TEST(FailureInjection, TwoRunsWritingOneRomNeverMixTheirOutputs) {
    TempDir dir;
    WriteBytes(dir / "a.isx", IsxBuilder().Data(0x07000000, Code(64 * 1024, 0xA)).Text());
    WriteBytes(dir / "b.isx", IsxBuilder().Data(0x07000000, Code(64 * 1024, 0xB)).Text());
    const std::string romA = [&] {
        EXPECT_EQ(RunCliIn(dir, {"-q", "-o", dir / "a.VB", dir / "a.isx"}).status, 0);
        return ReadBytes(dir / "a.VB");
    }();
    const std::string romB = [&] {
        EXPECT_EQ(RunCliIn(dir, {"-q", "-o", dir / "b.VB", dir / "b.isx"}).status, 0);
        return ReadBytes(dir / "b.VB");
    }();
    const auto lockMessage = [](const std::string& rom) {
        return "haldrim-cli: cannot create \"" + rom + "\": another run is writing it (if none is, remove \"" + rom +
               ".lock\", which a run that was stopped left behind)\n";
    };
    int refused = 0;
    for (int pair = 0; pair < 60; ++pair) {
        const std::string script =
            "cd " + ShellQuote(dir.Path()) + " && for x in a b; do \"$0\" -q -o g.VB -l g.LOG $x.isx 2>err.$x & done; "
            "wait";
        ASSERT_EQ(std::system(("sh -c " + ShellQuote(script) + " " + ShellQuote(HALDRIM_CLI_PATH)).c_str()), 0);
        const std::string rom = ReadBytes(dir / "g.VB");
        const std::string log = ReadBytes(dir / "g.LOG");
        const bool fromA = rom == romA;
        ASSERT_TRUE(fromA || rom == romB) << "pair " << pair;
        EXPECT_EQ(log.rfind("Scanning ISX File: " + std::string(fromA ? "a" : "b") + ".isx", 0), 0u)
            << "pair " << pair << ": the ROM of one run and the log of the other";
        for (const char* x : {"a", "b"}) {
            const std::string err = ReadBytes(dir / (std::string("err.") + x));
            if (err.find("another run") == std::string::npos) continue;
            ++refused;
            EXPECT_EQ(err, lockMessage("g.VB"));
        }
        EXPECT_FALSE(FileExists(dir / "g.VB.lock")) << "pair " << pair;
    }
    std::cout << refused << " of 120 runs found the other's lock\n";

    // A lock that a stopped run left: the run says whose it is and writes nothing.
    WriteBytes(dir / "g.VB.lock", "");
    const auto before = Snapshot(dir.Path());
    CliResult r = RunCliIn(dir, {"-q", "-o", dir / "g.VB", "-l", dir / "g.LOG", dir / "a.isx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, lockMessage(dir / "g.VB"));
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A run that fails in the middle of its input shows every record it read up to the
// refused one, as the window and the log do, small or large; it says nothing of a
// ROM, and nothing was written.
TEST(FailureInjection, ARunThatFailsMidScanShowsWhatItReadAndWritesNothing) {
    for (const bool large : {true, false}) {
        TempDir dir;
        IsxBuilder isx;
        for (uint32_t i = 0; i < (large ? 4000u : 3u); ++i) isx.Data(0x07000000 + i, {uint8_t(i)});
        isx.Data(0xFFFFFFF8, std::vector<uint8_t>(16, 0x77));
        WriteBytes(dir / "g.isx", isx.Text());
        WriteBytes(dir / "g.VB", "earlier ROM");
        const auto before = Snapshot(dir.Path());

        CliResult r = RunCliIn(dir, {"-l", dir / "g.LOG", dir / "g.isx"});

        EXPECT_EQ(r.status, 2) << large;
        EXPECT_EQ(r.err, Line("cannot convert \"" + (dir / "g.isx") +
                              "\": the record at address FFFFFFF8 with length 00000010 runs past address FFFFFFFF"));
        EXPECT_EQ(Snapshot(dir.Path()), before) << large;
        EXPECT_EQ(r.out.rfind("Scanning ISX File: " + (dir / "g.isx") + "\nBIN: ADDR:07000000 BYTS:00000001\n", 0), 0u);
        const std::string refused = "BIN: ADDR:FFFFFFF8 BYTS:00000010\n";
        ASSERT_GE(r.out.size(), refused.size());
        EXPECT_EQ(r.out.substr(r.out.size() - refused.size()), refused) << large;
        // The first line, one per record read, and the refused record's.
        EXPECT_EQ(std::size_t(std::count(r.out.begin(), r.out.end(), '\n')), (large ? 4000u : 3u) + 2u) << large;
        EXPECT_EQ(r.out.find("Generating ROM file"), std::string::npos);
        EXPECT_EQ(r.out.find("\n\n"), std::string::npos);
    }
}

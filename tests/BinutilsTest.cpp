// The generator's ELF against the real tools, where binutils are installed: readelf
// reads it as the generator means it, and haldrim-cli --fill 0x00 writes what
// objcopy -O binary writes for it. Debian's binutils know no V810, so they read it
// as the generic little-endian ELF32 (-I elf32-little).
#include "tests/support/CliProcess.h"
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <sstream>

#include "tools/IsxCorpus.h"

namespace {

bool HaveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// What a command prints on standard output, and whether it ended well.
std::string Output(const std::string& command, bool& ok) {
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        ok = pclose(pipe) == 0;
    } else {
        ok = false;
    }
    return text;
}

void WriteElf(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

// readelf's program header lines: type, then the numbers as it prints them.
std::vector<std::vector<std::string>> SegmentLines(const std::string& listing) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty() && (row[0] == "LOAD" || row[0] == "NOTE")) rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(Binutils, ReadelfReadsTheGeneratedElfAsTheGeneratorMeansIt) {
    if (!HaveTool("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
    TempDir dir;
    WriteElf(dir / "program.elf", isxcorpus::ElfProgram().Bytes());
    bool ok = false;
    const std::string listing = Output("readelf -h -l " + ShellQuote(dir / "program.elf") + " 2>&1", ok);
    ASSERT_TRUE(ok) << listing;
    for (const char* fact : {"Class:                             ELF32",
                             "Data:                              2's complement, little endian",
                             "Machine:                           <unknown>: 0x9081",
                             "Number of program headers:         4"})
        EXPECT_NE(listing.find(fact), std::string::npos) << fact << "\n" << listing;
    // Type, offset, VirtAddr, PhysAddr, FileSiz, MemSiz: code; data stored after it but
    // run in work RAM; bss with no file bytes; header and vectors at the ROM's top.
    const std::vector<std::vector<std::string>> expected = {
        {"LOAD", "0x07000000", "0x07000000", "0x01000", "0x01000"},
        {"LOAD", "0x05000000", "0x07001000", "0x00100", "0x00100"},
        {"LOAD", "0x05000100", "0x07001100", "0x00000", "0x00400"},
        {"LOAD", "0x0707fde0", "0x0707fde0", "0x00220", "0x00220"},
    };
    const std::vector<std::vector<std::string>> rows = SegmentLines(listing);
    ASSERT_EQ(rows.size(), expected.size()) << listing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GE(rows[i].size(), 6u) << listing;
        EXPECT_EQ((std::vector<std::string>{rows[i][0], rows[i][2], rows[i][3], rows[i][4], rows[i][5]}), expected[i])
            << "segment " << i;
    }
    EXPECT_NE(listing.find("00     .text"), std::string::npos) << listing;
    EXPECT_NE(listing.find("01     .data"), std::string::npos) << listing;
    EXPECT_NE(listing.find("02     .bss"), std::string::npos) << listing;
    EXPECT_NE(listing.find("03     .vbvectors"), std::string::npos) << listing;

    // The bad forms are what they claim to be for the real tools too.
    struct Form {
        const char* name;
        const char* fact;
    };
    const Form forms[] = {
        {"elf64", "Class:                             ELF64"},
        {"big-endian", "Data:                              2's complement, big endian"},
        {"machine-62", "Machine:                           Advanced Micro Devices X86-64"},
    };
    for (const Form& form : forms) {
        for (const isxcorpus::Seed& seed : isxcorpus::ElfBadForms())
            if (seed.first == form.name) WriteElf(dir / "bad.elf", seed.second);
        const std::string header = Output("readelf -h " + ShellQuote(dir / "bad.elf") + " 2>&1", ok);
        EXPECT_NE(header.find(form.fact), std::string::npos) << form.name << "\n" << header;
    }
    // The big-endian form holds the same program headers, most significant byte first.
    for (const isxcorpus::Seed& seed : isxcorpus::ElfBadForms())
        if (seed.first == "big-endian") WriteElf(dir / "big.elf", seed.second);
    const std::vector<std::vector<std::string>> big =
        SegmentLines(Output("readelf -l " + ShellQuote(dir / "big.elf") + " 2>&1", ok));
    ASSERT_EQ(big.size(), 4u);
    EXPECT_EQ(big[1][3], "0x07000040");
}

// A project can switch from objcopy without a byte changing: for an ELF whose
// segments end at the ROM's size, --fill 0x00 gives objcopy's image exactly.
TEST(Binutils, FillZeroGivesWhatObjcopyWrites) {
    if (!HaveTool("objcopy")) GTEST_SKIP() << "objcopy (binutils) is not installed";
    TempDir dir;
    WriteElf(dir / "program.elf", isxcorpus::ElfProgram().Bytes());
    bool ok = false;
    const std::string said = Output("objcopy -I elf32-little -O binary " + ShellQuote(dir / "program.elf") + " " +
                                        ShellQuote(dir / "objcopy.bin") + " 2>&1",
                                    ok);
    ASSERT_TRUE(ok) << said;
    const CliResult zero = RunCliIn(dir, {"-q", "--fill", "0x00", "-o", dir / "zero.VB", dir / "program.elf"});
    ASSERT_EQ(zero.status, 0) << zero.err;
    const std::string objcopy = ReadBytes(dir / "objcopy.bin");
    ASSERT_EQ(objcopy.size(), 0x80000u);
    EXPECT_TRUE(ReadBytes(dir / "zero.VB") == objcopy);
    // The default fill is not objcopy's: the gaps show it.
    const CliResult ff = RunCliIn(dir, {"-q", "-o", dir / "ff.VB", dir / "program.elf"});
    ASSERT_EQ(ff.status, 0) << ff.err;
    EXPECT_FALSE(ReadBytes(dir / "ff.VB") == objcopy);
}

// Each layout of the public linker scripts converts to the bytes its own build's
// objcopy writes, at the size the script targeted, with the reset vector at the
// top where the CPU starts, jumping to the code at 0x07000000.
TEST(Binutils, EveryLinkerScriptLayoutGivesObjcopysRomAndBoots) {
    if (!HaveTool("objcopy")) GTEST_SKIP() << "objcopy (binutils) is not installed";
    TempDir dir;
    const std::vector<uint8_t> vectors = isxcorpus::Vectors();
    const std::string reset(vectors.end() - 16, vectors.end());
    for (const isxcorpus::ElfLayout& layout : isxcorpus::ElfLayouts()) {
        SCOPED_TRACE(layout.name);
        const std::string elf = dir / (layout.name + ".elf");
        WriteElf(elf, layout.elf.Bytes());
        bool ok = false;
        const std::string said =
            Output("objcopy -I elf32-little -O binary " + ShellQuote(elf) + " " + ShellQuote(dir / "objcopy.bin") + " 2>&1", ok);
        ASSERT_TRUE(ok) << said;
        const std::string objcopy = ReadBytes(dir / "objcopy.bin");
        EXPECT_EQ(objcopy.size(), layout.romSize);

        const CliResult zero = RunCliIn(dir, {"-q", "--fill", "0x00", "-o", dir / "zero.VB", elf});
        EXPECT_EQ(zero.status, 0) << zero.err;
        EXPECT_TRUE(ReadBytes(dir / "zero.VB") == objcopy);

        // The default fill, as a user converts: nothing says it cannot boot.
        const CliResult plain = RunCliIn(dir, {"-o", dir / "plain.VB", elf});
        EXPECT_EQ(plain.status, 0) << plain.err;
        const std::string rom = ReadBytes(dir / "plain.VB");
        ASSERT_EQ(rom.size(), layout.romSize);
        EXPECT_EQ(rom.substr(rom.size() - 16), reset);
        EXPECT_EQ(rom.substr(0, 2), std::string("\x00\x8A", 2));
        EXPECT_EQ(plain.err.find("cannot boot"), std::string::npos) << plain.err;
        EXPECT_EQ(plain.err.find("the title"), std::string::npos) << plain.err;
    }
}

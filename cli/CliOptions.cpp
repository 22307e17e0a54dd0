/*
 * Turns haldrim-cli's argument list into a CliOptions record, driven by kTable, whose rows each
 * hold the option's names, its value name, its help, an optional header field and an Apply
 * function that stores the value. The same table is read by the parser and by CliUsage, so an
 * option's names and help cannot drift apart. ParseCliOptions seeds the three header texts with
 * the field table's defaults, then hands each argument to the long or short reader, which finds
 * the row and calls Apply. It stops at the first error, and CheckOperands then settles how the
 * operands fit the mode. HeaderFieldsFromOptions and DefaultRomPath turn the record into what a
 * conversion takes.
 */
#include "cli/CliOptions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/AddressMath.h"
#include "engine/ConversionState.h"
#include "engine/PathRules.h"
#include "engine/TextCodec.h"

namespace {

// The header holds the title in Shift-JIS; the user types it in the terminal's
// text. The limits count the header's bytes.
std::string TextValue(std::string& field, bool& given, const CliOptionRow& row, const std::string& value) {
    // The option counts as given even when its value is refused; HeaderTextFromTyped's result is
    // passed back as the usage error.
    given = true;
    return HeaderTextFromTyped(*row.headerField, value, field);
}

std::string PathValue(std::string& field, const CliOptionRow& row, const std::string& value) {
    field = value;
    // The field takes the value before the check, so "--output=" stores an empty path and reports
    // the error.
    if (value.empty()) return std::string("option --") + row.longName + " needs a file name";
    return "";
}

std::string ByteValue(int& field, bool& given, const CliOptionRow& row, const std::string& value) {
    given = true;
    return HeaderByteFromTyped(*row.headerField, value, field);
}

// A power of two from 1K to the ROM window's 16M, spelt as users type sizes: 512K,
// 512KB, 512KiB, 2M, 2MB, 2MiB (K and M are 1024 and 1024 * 1024), bytes in decimal,
// or bytes in 0x-hex. Whether it holds the ROM is known only once the ROM is.
std::string PadValue(uint32_t& field, const std::string& value) {
    std::string bad = "pad size \"" + value +
                      "\" is not a power of two from 1K to 16M (write it as 512K, 512KiB, 2M, 2MB, 2MiB, "
                      "2097152 or 0x200000)";
    uint64_t size = 0;
    // Hex needs at least one character after the prefix: "0x" alone reads as decimal 0 followed by
    // the unit "X", which is refused.
    const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    std::size_t at = hex ? 2 : 0;
    const std::size_t first = at;
    // At most nine digits are read, so the value times 0x100000 stays far inside 64 bits. A tenth
    // digit stops the loop and falls into the unit, which is then refused.
    for (; at < value.size() && at - first < 9; ++at) {
        const char c = value[at];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) break;
        size = size * (hex ? 16 : 10) + uint64_t(digit);
    }
    if (at == first) return bad;
    std::string unit = value.substr(at);
    for (char& c : unit) c = char(std::toupper(static_cast<unsigned char>(c)));
    // A hex value takes no unit, so "0x200K" is refused.
    if (hex && !unit.empty()) return bad;
    if (unit == "K" || unit == "KB" || unit == "KIB") size *= 0x400;
    else if (unit == "M" || unit == "MB" || unit == "MIB") size *= 0x100000;
    else if (!unit.empty()) return bad;
    // For example, "512K" gives 512 * 0x400 = 0x80000, a power of two inside the limits, while
    // "3M" gives 0x300000 and is refused.
    if (size < kSmallestRom || size > kLargestRom || !IsPowerOfTwo(size)) return bad;
    field = uint32_t(size);
    return "";
}

// The row order is --help's order. Each lambda routes the value to its own field, and each flag's
// lambda sets its bool and returns "" through the comma operator.
const std::vector<CliOptionRow> kTable = {
    {'o', "output", "FILE", "ROM path; default derived from INPUT (game.isx -> game.VB)", nullptr,
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) { return PathValue(o.output, r, v); }},
    {'l', "log", "FILE", "also write the full log text, byte for byte as the window's log file", nullptr,
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) { return PathValue(o.log, r, v); }},
    {'t', "title", "TEXT", nullptr, &HeaderFieldOf(HeaderFieldId::Title),
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) {
         return TextValue(o.title, o.titleGiven, r, v);
     }},
    {'m', "maker", "CODE", nullptr, &HeaderFieldOf(HeaderFieldId::MakerCode),
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) {
         return TextValue(o.makerCode, o.makerCodeGiven, r, v);
     }},
    {'g', "game-id", "CODE", nullptr, &HeaderFieldOf(HeaderFieldId::GameCode),
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) {
         return TextValue(o.gameCode, o.gameCodeGiven, r, v);
     }},
    {'n', "rom-version", "N", nullptr, &HeaderFieldOf(HeaderFieldId::Version),
     [](CliOptions& o, const CliOptionRow& r, const std::string& v) {
         return ByteValue(o.romVersion, o.romVersionGiven, r, v);
     }},
    {'F', "fill", "BYTE", nullptr, nullptr,
     [](CliOptions& o, const CliOptionRow&, const std::string& v) { return FillByteFromTyped(v, o.fill); }},
    {'p', "pad-to", "SIZE", "repeat the image up to SIZE, a power of two up to 16M (512K, 2MB, 0x200000), as the hardware mirrors it",
     nullptr, [](CliOptions& o, const CliOptionRow&, const std::string& v) { return PadValue(o.padTo, v); }},
    {'c', "check", nullptr, "check the ROM files named (size, header, reset vector) instead of converting",
     nullptr, [](CliOptions& o, const CliOptionRow&, const std::string&) { return (o.check = true), std::string(); }},
    {'f', "force", nullptr, "write the ROM even when the scan did not end well", nullptr,
     [](CliOptions& o, const CliOptionRow&, const std::string&) { return (o.force = true), std::string(); }},
    {'q', "quiet", nullptr, "print nothing but errors and warnings", nullptr,
     [](CliOptions& o, const CliOptionRow&, const std::string&) { return (o.quiet = true), std::string(); }},
    {'h', "help", nullptr, "show this help and exit", nullptr,
     [](CliOptions& o, const CliOptionRow&, const std::string&) { return (o.help = true), std::string(); }},
    {'V', "version", nullptr, "show the version and exit", nullptr,
     [](CliOptions& o, const CliOptionRow&, const std::string&) { return (o.version = true), std::string(); }},
};

const CliOptionRow* FindShort(char c) {
    for (const CliOptionRow& row : kTable)
        if (row.shortName == c) return &row;
    return nullptr;
}

const CliOptionRow* FindLong(const std::string& name) {
    for (const CliOptionRow& row : kTable)
        if (name == row.longName) return &row;
    return nullptr;
}

// A header option's help: what the field is, then its limits and default.
std::string HelpOf(const CliOptionRow& row) {
    // --fill has neither a header field nor help text, so its help is built here, with the default
    // byte in hex.
    if (row.shortName == 'F')
        return "byte the image is filled with, 0 to 255, decimal or 0x-hex (default 0x" + HexText(kDefaultFillByte, 2) + ")";
    if (!row.headerField) return row.help;
    const HeaderFieldInfo& field = *row.headerField;
    if (field.text)
        return std::string(field.fullName) + ", at most " + std::to_string(field.length) + " bytes" +
               (field.shiftJis ? " in Shift-JIS" : "") + " (default \"" + field.defaultText + "\")";
    return std::string(field.fullName) + ", 0 to " + std::to_string(field.highest) + ", decimal or 0x-hex (default 0)";
}

// What --check does not take: every option that only a conversion uses.
bool IsConversionOption(const CliOptionRow& row) {
    // Only -c, -q, -h and -V are allowed alongside --check; every other row counts as a conversion
    // option.
    return std::string("cqhV").find(row.shortName) == std::string::npos;
}

std::string CheckPath(const char* what, const std::string& path) {
    // The first log line carries the path; a line break in it would make one line two.
    if (path.find_first_of("\r\n") != std::string::npos) return std::string(what) + " path holds a line break";
    return "";
}

}  // namespace

const std::vector<CliOptionRow>& CliOptionTable() { return kTable; }

const std::string& CliUsage() {
    // Built once, on the first call, and then returned by reference.
    static const std::string usage = [] {
        std::string text =
            "Usage: haldrim-cli [options] INPUT\n"
            "       haldrim-cli --check ROM...\n"
            "Converts an ISX file, or the ELF32 file of a V810 toolchain (told apart by their\n"
            "content), into a Virtual Boy ROM image, or checks ROM images. INPUT - reads\n"
            "standard input (not a terminal); -o - and -l - write the ROM or the log to\n"
            "standard output (the ROM not to a terminal).\n"
            "\n";
        for (const CliOptionRow& row : kTable) {
            std::string names = std::string("  -") + row.shortName + ", --" + row.longName;
            if (row.valueName) names += std::string(" ") + row.valueName;
            // Names are padded out to column 26, or two spaces past a longer name. For example, "
            // -p, --pad-to SIZE" has 19 characters and gains 7 spaces.
            names.resize(std::max<std::size_t>(names.size() + 2, 26), ' ');
            text += names + HelpOf(row) + "\n";
        }
        text +=
            "\n"
            "Exit status: 0 converted; 1 the scan did not end well (ROM written only with\n"
            "--force); 2 usage error, bad option value, a file that cannot be read or written,\n"
            "or another run writing the ROM; nothing was then written.\n"
            "With --check: 0 no finding; 1 warnings; 2 an error (the worst of all files).\n";
        return text;
    }();
    return usage;
}

namespace {

// The arguments being read, and the first conversion option given, as spelt.
struct ArgReader {
    // The reader shares i with ParseCliOptions' loop. NextValue advances it, so the loop's
    // increment then skips past the value already used.
    const std::vector<std::string>& args;
    std::size_t i = 0;
    CliOptions& options;
    std::string conversionOption;

    void Note(const CliOptionRow& row, const std::string& spelt) {
        // Only the first conversion option is kept, spelt as the user typed it, for the --check
        // error.
        if (conversionOption.empty() && IsConversionOption(row)) conversionOption = spelt;
    }
    // The value in the next argument; false when there is none.
    bool NextValue(const CliOptionRow& row, std::string& error) {
        // False when the option is the last argument, so there is no value to take.
        if (i + 1 >= args.size()) return false;
        error = row.Apply(options, row, args[++i]);
        return true;
    }
};

// --name, --name=VALUE, --name VALUE.
std::string ReadLongOption(ArgReader& reader, const std::string& arg) {
    const std::size_t eq = arg.find('=');
    // The name runs from after "--" to the '=' or to the end: "--pad-to=2M" gives "pad-to". "--=x"
    // gives an empty name, which no row has.
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const CliOptionRow* row = FindLong(name);
    if (!row) return "unknown option '--" + name + "'";
    reader.Note(*row, "--" + name);
    std::string error;
    if (!row->valueName) {
        if (eq != std::string::npos) return "option '--" + name + "' takes no value";
        return row->Apply(reader.options, *row, "");
    }
    // An "=" always supplies the value, even an empty one; the next argument is taken only when
    // there is no '='.
    if (eq != std::string::npos) return row->Apply(reader.options, *row, arg.substr(eq + 1));
    if (!reader.NextValue(*row, error)) return "option '--" + name + "' needs a value";
    return error;
}

// Bundled short options: -fq, -oFILE, -o FILE.
std::string ReadShortOptions(ArgReader& reader, const std::string& arg) {
    // Letters are read in turn. A letter that takes a value uses the rest of the argument, or else
    // the next argument: "-qoout.rom" sets quiet, then sends "out.rom" to -o.
    for (std::size_t k = 1; k < arg.size(); ++k) {
        const CliOptionRow* row = FindShort(arg[k]);
        if (!row) return std::string("unknown option '-") + arg[k] + "'";
        reader.Note(*row, std::string("-") + arg[k]);
        if (row->valueName) {
            if (k + 1 < arg.size()) return row->Apply(reader.options, *row, arg.substr(k + 1));
            std::string error;
            if (!reader.NextValue(*row, error)) return std::string("option '-") + arg[k] + "' needs a value";
            return error;
        }
        std::string error = row->Apply(reader.options, *row, "");
        if (!error.empty()) return error;
    }
    return "";
}

// What the options and operands ask for together; a usage error, or "".
std::string CheckOperands(CliOptions& o, const std::vector<std::string>& operands, const std::string& conversionOption) {
    // With --help or --version the operands are not checked at all.
    if (o.help || o.version) return "";
    if (o.check) {
        if (operands.empty()) return "--check needs a ROM file";
        // The error names the first conversion option as it was typed, for example "--title".
        if (!conversionOption.empty()) return "--check takes ROM files and -q, not " + conversionOption;
        o.checkFiles = operands;
        return "";
    }
    if (operands.empty()) return "no input file given";
    if (operands.size() > 1) return "more than one input file given: \"" + operands[1] + "\"";
    // Only reached with exactly one operand.
    o.input = operands[0];
    // Standard output takes one stream of bytes: the ROM or the log, not both.
    if (o.output == "-" && o.log == "-") return "-o - and -l - would both write to standard output";
    // A ROM path derived from no file name would name a file "-.VB".
    if (o.input == "-" && o.output.empty())
        return "reading standard input needs -o FILE (or -o - for standard output)";
    for (const std::string& error :
         {CheckPath("input", o.input), CheckPath("output", o.output), CheckPath("log", o.log)}) {
        if (!error.empty()) return error;
    }
    return "";
}

}  // namespace

CliParseResult ParseCliOptions(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    o.title = HeaderFieldOf(HeaderFieldId::Title).defaultText;
    o.makerCode = HeaderFieldOf(HeaderFieldId::MakerCode).defaultText;
    o.gameCode = HeaderFieldOf(HeaderFieldId::GameCode).defaultText;

    std::vector<std::string> operands;
    ArgReader reader{args, 0, o, ""};
    bool optionsEnded = false;
    for (; reader.i < args.size(); ++reader.i) {
        const std::string& arg = args[reader.i];
        std::string error;
        // A lone "-" is shorter than two characters and so stays an operand (standard input).
        // After "--", every argument is an operand, even one that starts with '-'.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') operands.push_back(arg);
        else if (arg == "--") optionsEnded = true;
        else if (arg[1] == '-') error = ReadLongOption(reader, arg);
        else error = ReadShortOptions(reader, arg);
        // The first error ends the parse with ok still false, and later arguments are never read.
        if (!error.empty()) {
            result.error = error;
            return result;
        }
    }
    // The error is empty when the options and operands fit, and ok follows from that.
    result.error = CheckOperands(o, operands, reader.conversionOption);
    result.ok = result.error.empty();
    return result;
}

std::vector<HeaderField> HeaderFieldsFromOptions(const CliOptions& options) {
    // Fields without an option keep the defaults. Each field is matched by its header address, not
    // by its position in the list.
    std::vector<HeaderField> fields = DefaultHeaderFields();
    const auto at = [](HeaderFieldId id) { return HeaderFieldAddress(HeaderFieldOf(id)); };
    for (HeaderField& field : fields) {
        if (field.address == at(HeaderFieldId::Title)) field.text = options.title;
        else if (field.address == at(HeaderFieldId::MakerCode)) field.text = options.makerCode;
        else if (field.address == at(HeaderFieldId::GameCode)) field.text = options.gameCode;
        else if (field.address == at(HeaderFieldId::Version)) field.byte = uint8_t(options.romVersion);
    }
    return fields;
}

std::string DefaultRomPath(const std::string& isxPath) {
    // The extension and separators are the host's, so the derived path follows the platform the
    // command line runs on.
    return RomPathForCommandLine(isxPath, kRomExtension, kHostSeparators);
}

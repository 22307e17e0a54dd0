#include "CliOptions.h"

#include <cstdlib>

#include "ConversionState.h"
#include "PathRules.h"

const char* const kCliUsage =
    "Usage: haldrim-cli [options] INPUT.isx\n"
    "Converts an ISX file into a Virtual Boy ROM image.\n"
    "\n"
    "  -o, --output FILE       ROM path; default derived from INPUT (game.isx -> game.VB)\n"
    "  -l, --log FILE          also write the full log text, byte for byte as the window's log file\n"
    "  -t, --title TEXT        game title, at most 20 bytes (default \"CONVERTED BY HALDRIM\")\n"
    "  -m, --maker CODE        maker code, at most 2 bytes (default \"VB\")\n"
    "  -g, --game-id CODE      game code, at most 4 bytes (default \"VISX\")\n"
    "  -n, --rom-version N     ROM version byte, 0 to 255, decimal or 0x-hex (default 0)\n"
    "  -f, --force             write the ROM even when the scan did not end well\n"
    "  -q, --quiet             print nothing but errors\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "\n"
    "Exit status: 0 converted; 1 the scan did not end well (ROM written only with\n"
    "--force); 2 usage error, bad option value or a file that cannot be read or written.\n";

namespace {

struct OptionDef {
    char shortName;
    const char* longName;
    bool takesValue;
};

const OptionDef kOptions[] = {
    {'o', "output", true},  {'l', "log", true},          {'t', "title", true},
    {'m', "maker", true},   {'g', "game-id", true},      {'n', "rom-version", true},
    {'f', "force", false},  {'q', "quiet", false},       {'h', "help", false},
    {'V', "version", false},
};

const OptionDef* FindShort(char c) {
    for (const OptionDef& o : kOptions)
        if (o.shortName == c) return &o;
    return nullptr;
}

const OptionDef* FindLong(const std::string& name) {
    for (const OptionDef& o : kOptions)
        if (name == o.longName) return &o;
    return nullptr;
}

// Decimal, or hexadecimal after "0x"; nothing else, no sign, no blanks.
bool ParseByte(const std::string& text, int& value) {
    int base = 10;
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits) {
        bool ok = base == 10 ? (c >= '0' && c <= '9')
                             : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!ok) return false;
    }
    long parsed = std::strtol(digits.c_str(), nullptr, base);
    if (parsed < 0 || parsed > 255) return false;
    value = int(parsed);
    return true;
}

std::string CheckText(const char* what, const std::string& value, const char* tag) {
    const HeaderEditorStep* step = FindEditorStep(tag);
    if (step && value.size() > std::size_t(step->maxLength))
        return std::string(what) + " \"" + value + "\" is longer than " + std::to_string(step->maxLength) +
               " bytes";
    return "";
}

// Applies one option; returns a usage error or "".
std::string Apply(CliOptions& o, const OptionDef& def, const std::string& value) {
    switch (def.shortName) {
        case 'o': o.strOutput = value; break;
        case 'l': o.strLog = value; break;
        case 't': o.strTitle = value; o.blnTitleGiven = true; return CheckText("title", value, kTagTitle);
        case 'm':
            o.strMakerCode = value;
            o.blnMakerCodeGiven = true;
            return CheckText("maker code", value, kTagMakerCode);
        case 'g':
            o.strGameCode = value;
            o.blnGameCodeGiven = true;
            return CheckText("game code", value, kTagGameCode);
        case 'n':
            o.blnRomVersionGiven = true;
            if (!ParseByte(value, o.intRomVersion))
                return "ROM version \"" + value + "\" is not a number from 0 to 255";
            break;
        case 'f': o.blnForce = true; break;
        case 'q': o.blnQuiet = true; break;
        case 'h': o.blnHelp = true; break;
        case 'V': o.blnVersion = true; break;
    }
    if ((def.shortName == 'o' || def.shortName == 'l') && value.empty())
        return std::string("option --") + def.longName + " needs a file name";
    return "";
}

std::string CheckPath(const char* what, const std::string& path) {
    // The first log line carries the path; a line break in it would end the log's
    // replay early and silently drop data records.
    if (path.find_first_of("\r\n") != std::string::npos)
        return std::string(what) + " path holds a line break";
    return "";
}

}  // namespace

CliParseResult ParseCliOptions(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions& o = result.options;
    const HeaderEditorStep* title = FindEditorStep(kTagTitle);
    const HeaderEditorStep* maker = FindEditorStep(kTagMakerCode);
    const HeaderEditorStep* game = FindEditorStep(kTagGameCode);
    o.strTitle = title->text;
    o.strMakerCode = maker->text;
    o.strGameCode = game->text;

    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg[1] == '-') {
            std::size_t eq = arg.find('=');
            std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const OptionDef* def = FindLong(name);
            if (!def) {
                error = "unknown option '--" + name + "'";
            } else if (def->takesValue) {
                if (eq != std::string::npos) {
                    error = Apply(o, *def, arg.substr(eq + 1));
                } else if (i + 1 < args.size()) {
                    error = Apply(o, *def, args[++i]);
                } else {
                    error = "option '--" + name + "' needs a value";
                }
            } else if (eq != std::string::npos) {
                error = "option '--" + name + "' takes no value";
            } else {
                error = Apply(o, *def, "");
            }
        } else {
            // Bundled short options: -fq, -oFILE, -o FILE.
            for (std::size_t k = 1; k < arg.size() && error.empty(); ++k) {
                const OptionDef* def = FindShort(arg[k]);
                if (!def) {
                    error = std::string("unknown option '-") + arg[k] + "'";
                } else if (def->takesValue) {
                    if (k + 1 < arg.size()) {
                        error = Apply(o, *def, arg.substr(k + 1));
                    } else if (i + 1 < args.size()) {
                        error = Apply(o, *def, args[++i]);
                    } else {
                        error = std::string("option '-") + arg[k] + "' needs a value";
                    }
                    break;
                } else {
                    error = Apply(o, *def, "");
                }
            }
        }
        if (!error.empty()) {
            result.strError = error;
            return result;
        }
    }
    if (o.blnHelp || o.blnVersion) {
        result.blnOk = true;
        return result;
    }
    if (operands.empty()) {
        result.strError = "no input file given";
        return result;
    }
    if (operands.size() > 1) {
        result.strError = "more than one input file given: \"" + operands[1] + "\"";
        return result;
    }
    o.strInput = operands[0];
    for (const std::string& error : {CheckPath("input", o.strInput), CheckPath("output", o.strOutput),
                              CheckPath("log", o.strLog)}) {
        if (!error.empty()) {
            result.strError = error;
            return result;
        }
    }
    result.blnOk = true;
    return result;
}

std::vector<HeaderField> HeaderFieldsFromOptions(const CliOptions& options) {
    std::vector<HeaderField> fields = DefaultHeaderFields();
    for (HeaderField& field : fields) {
        if (field.strTag == kTagTitle) field.strValue = options.strTitle;
        else if (field.strTag == kTagMakerCode) field.strValue = options.strMakerCode;
        else if (field.strTag == kTagGameCode) field.strValue = options.strGameCode;
        else if (field.strTag == kTagVersion) field.strValue = std::to_string(options.intRomVersion);
    }
    return fields;
}

std::string DefaultRomPath(const std::string& isxPath) {
#ifdef _WIN32
    const char* separators = "\\/";
#else
    const char* separators = "/";
#endif
    std::string rom;
    std::string log;
    // A bare name with no dot: the extension is added, as for any name without one.
    if (!DerivePathsFromIsx(isxPath, kRomExtension, separators, rom, log)) rom = isxPath + "." + kRomExtension;
    return rom;
}

/*
 * Converts text between UTF-8, Shift-JIS and the Windows code pages through the Win32 conversion
 * calls. Wide and Narrow wrap those calls and report failure or substitution through their bool
 * outputs. The public functions use that report to choose a form: the Shift-JIS encoder names the
 * first character it cannot map, and paths stay in the system code page unless a character needs
 * UTF-8. WidePath and PathText make the same choice in opposite directions.
 */
#include "engine/TextCodec.h"
#include "platform/win32/WidePath.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

namespace {

constexpr UINT kShiftJis = 932;

// The first call only measures the output length and the second fills the buffer. A zero length,
// such as for invalid bytes under MB_ERR_INVALID_CHARS, clears ok, while empty input succeeds with
// empty output.
std::wstring Wide(UINT codePage, const std::string& text, DWORD flags, bool& ok) {
    ok = true;
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) {
        ok = false;
        return std::wstring();
    }
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

std::string Narrow(UINT codePage, const std::wstring& wide, bool& lossless) {
    lossless = true;
    if (wide.empty()) return std::string();
    BOOL usedDefault = FALSE;
    // UTF-8 takes no default character and no best-fit guesses.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                           utf8 ? nullptr : &usedDefault);
    std::string text(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), &text[0], length, nullptr,
                            utf8 ? nullptr : &usedDefault);
    // Substitution of the default character makes the result lossy. For UTF-8 usedDefault stays
    // FALSE, so only a failed conversion counts.
    lossless = length > 0 && !usedDefault;
    return text;
}

}  // namespace

bool EncodeShiftJis(const std::string& utf8, std::string& sjis, std::string& bad) {
    bad = FirstVendorOnlyCharacter(utf8);
    if (!bad.empty()) return false;
    bool ok = false;
    const std::wstring wide = Wide(CP_UTF8, utf8, MB_ERR_INVALID_CHARS, ok);
    if (!ok) {
        // With invalid UTF-8 no single character can be named, so the whole input is reported.
        bad = utf8;
        return false;
    }
    // Character by character, so the first one without a form can be named.
    sjis.clear();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // A high surrogate followed by another unit is encoded as one pair. For example, D83D DE00
        // gives a count of 2, and the increment at the end skips the second unit.
        const std::size_t count = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
        const std::wstring one = wide.substr(i, count);
        bool lossless = false;
        const std::string bytes = Narrow(kShiftJis, one, lossless);
        if (!lossless) {
            bool unused = false;
            bad = Narrow(CP_UTF8, one, unused);
            return false;
        }
        sjis += bytes;
        i += count - 1;
    }
    return true;
}

bool DecodeShiftJis(const std::string& sjis, std::string& text) {
    bool ok = false;
    const std::wstring wide = Wide(kShiftJis, sjis, MB_ERR_INVALID_CHARS, ok);
    if (!ok) {
        text.clear();
        return false;
    }
    // The console's code page where there is a console, else the system's.
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0) codePage = GetACP();
    bool lossless = false;
    // Characters the target code page lacks are substituted, and the result still counts as
    // success.
    text = Narrow(codePage, wide, lossless);
    return true;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // Falls back to the narrow argv, and in both branches index 0, the program name, is left out.
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        bool unused = false;
        args.push_back(Narrow(CP_UTF8, wide[i], unused));
    }
    LocalFree(wide);
    return args;
}

std::string NativePath(const std::string& argument) {
    bool ok = false;
    // The UTF-8 argument is re-expressed in PathText's form, which is the system code page when
    // every character fits there.
    const std::wstring wide = Wide(CP_UTF8, argument, 0, ok);
    if (!ok) return argument;
    return PathText(wide);
}

std::wstring WidePath(const std::string& text) {
    bool ok = false;
    // Pure ASCII has the same bytes in both forms.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return Wide(CP_ACP, text, 0, ok);
    std::wstring utf8 = Wide(CP_UTF8, text, MB_ERR_INVALID_CHARS, ok);
    if (ok) {
        bool lossless = false;
        (void)Narrow(CP_ACP, utf8, lossless);
        if (!lossless) return utf8;
    }
    return Wide(CP_ACP, text, 0, ok);
}

std::string PathText(const std::wstring& wide) {
    bool lossless = false;
    std::string text = Narrow(CP_ACP, wide, lossless);
    if (lossless) return text;
    // Characters the code page lacks force UTF-8, the form WidePath accepts back.
    return Narrow(CP_UTF8, wide, lossless);
}

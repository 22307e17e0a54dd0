/*
 * Checks a Virtual Boy ROM image. CheckRomImage sets the size and runs CheckSize, stopping there
 * when the size is an error or the image is shorter than the header area. Otherwise ReadHeader
 * copies the raw title, reserved bytes, codes, version and reset vector from the image's top.
 * CheckTitle, CheckCodes and CheckResetVector then append warnings to the findings in that order.
 * The Shown and Hex helpers turn raw fields into terminal text, escaping bytes outside printable
 * ASCII.
 */
#include "engine/RomCheck.h"

#include <cctype>

#include "engine/AddressMath.h"
#include "engine/HeaderField.h"
#include "engine/TextCodec.h"

namespace {

constexpr uint64_t kHeaderFromTop = kHeaderAreaSize;
// kResetVectorAddress measured down from the top of the 32-bit address space; ReadHeader subtracts
// this from imageSize to find the vector inside the image.
constexpr uint64_t kVectorFromTop = (uint64_t(1) << 32) - kResetVectorAddress;

// Placeholders that ROMs are known to carry: a project template's and Haldrim's own.
struct Placeholder {
    HeaderFieldId field;
    const char* value;
    const char* origin;
};
// Matched against the trimmed field without regard to letter case, so "Change This Title" padded
// with spaces still matches the first entry.
const Placeholder kPlaceholders[] = {
    {HeaderFieldId::Title, "change this title", "a project template's"},
    {HeaderFieldId::MakerCode, "MF", "a project template's"},
    {HeaderFieldId::GameCode, "GMID", "a project template's"},
    {HeaderFieldId::Title, "CONVERTED BY HALDRIM", "Haldrim's default"},
    {HeaderFieldId::MakerCode, "VB", "Haldrim's default"},
    {HeaderFieldId::GameCode, "VISX", "Haldrim's default"},
};

std::string Trimmed(const std::string& field) {
    std::size_t end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
    return field.substr(0, end);
}

bool SameLetters(const std::string& a, const std::string& b) {
    // Equal length is required first, so a field that merely starts with a placeholder's text does
    // not match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Code texts as they stand, with bytes outside printable ASCII as \xNN.
std::string Printable(const std::string& bytes) {
    std::string text;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) text += char(c);
        else text += "\\x" + HexText(c, 2);
    }
    return text;
}


// The first-byte ranges of Shift-JIS two-byte characters; CheckTitle takes any such byte in a
// decodable title to mean the title uses two-byte characters.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

bool RomReport::HasErrors() const {
    for (const RomFinding& f : findings)
        if (f.level == FindingLevel::Error) return true;
    return false;
}

bool RomReport::HasWarnings() const {
    for (const RomFinding& f : findings)
        if (f.level == FindingLevel::Warning) return true;
    return false;
}

std::string TitlePadding(const std::string& title) {
    bool spaces = false;
    bool nuls = false;
    // Walks back over trailing padding only, so a space before other text is not counted: "AB C "
    // gives "spaces", and "TITLE \0\0" gives "both".
    for (std::size_t end = title.size(); end > 0 && (title[end - 1] == ' ' || title[end - 1] == '\0'); --end)
        (title[end - 1] == ' ' ? spaces : nuls) = true;
    return spaces && nuls ? "both" : spaces ? "spaces" : nuls ? "NUL bytes" : "none";
}

std::string ShownTitle(const std::string& title) {
    std::string text;
    const std::string trimmed = Trimmed(title);
    // A title that does not decode is still shown, byte by byte with escapes, instead of failing.
    if (!DecodeShiftJis(trimmed, text)) return Printable(trimmed);
    // Control bytes are valid Shift-JIS; a terminal must not get them.
    std::string shown;
    for (char c : text) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? Printable(std::string(1, c)) : std::string(1, c);
    return shown;
}

std::string ShownCode(const std::string& code) { return Printable(code); }

std::string HexBytes(const std::string& bytes) {
    std::string text;
    for (char ch : bytes) {
        if (!text.empty()) text += ' ';
        text += HexText(static_cast<unsigned char>(ch), 2);
    }
    return text;
}

namespace {

void Warn(RomReport& report, const std::string& text) { report.findings.push_back({FindingLevel::Warning, text}); }

// The size: an error where no ROM can have it, a warning where carts do not.
void CheckSize(RomReport& report) {
    const uint64_t size = report.size;
    auto error = [&](const std::string& text) { report.findings.push_back({FindingLevel::Error, text}); };
    const std::string sizeText = "its size, " + SizeText(size) + ",";
    // The three error cases exclude one another, so only the first that fails is reported for a
    // given size.
    if (size < kSmallestRom)
        error(sizeText + " is below " + SizeText(kSmallestRom) + ": no Virtual Boy ROM is that small");
    else if (size > kLargestRom)
        error(sizeText + " is above " + SizeText(kLargestRom) + ": more than the ROM window holds");
    else if (!IsPowerOfTwo(size))
        error(sizeText + " is not a power of two: emulators refuse it");
    // The usual-size warnings are left out when the size is already an error.
    if (report.HasErrors()) return;
    if (size < kSmallestUsualRom)
        Warn(report, sizeText + " is under " + SizeText(kSmallestUsualRom) +
                         ": smaller than carts and retail ROMs use; --pad-to " +
                         SizeText(kSmallestUsualRom, SizeUnits::Letters) + " makes a cart-sized ROM");
    if (size > kLargestUsualRom)
        Warn(report, sizeText + " is above " + SizeText(kLargestUsualRom) + ": larger than carts and retail ROMs use");
}

// The fields and the vector from the top of an image that holds them.
void ReadHeader(RomReport& report, const uint8_t* image, uint64_t imageSize) {
    // Precondition: imageSize is at least kHeaderFromTop, which CheckRomImage tests before
    // calling; each field is then read at its offset from this point.
    const uint8_t* header = image + (imageSize - kHeaderFromTop);
    report.headerRead = true;
    const auto fieldBytes = [header](HeaderFieldId id) {
        const HeaderFieldInfo& field = HeaderFieldOf(id);
        return std::string(reinterpret_cast<const char*>(header + field.offset), field.length);
    };
    report.title = fieldBytes(HeaderFieldId::Title);
    report.reserved = fieldBytes(HeaderFieldId::Reserved);
    report.makerCode = fieldBytes(HeaderFieldId::MakerCode);
    report.gameCode = fieldBytes(HeaderFieldId::GameCode);
    report.version = header[HeaderFieldOf(HeaderFieldId::Version).offset];
    report.resetVector.assign(reinterpret_cast<const char*>(image + (imageSize - kVectorFromTop)), kResetVectorSize);
}

void CheckTitle(RomReport& report) {
    std::string decoded;
    // An undecodable title gets one warning. Only a decodable title is scanned for lead bytes, and
    // the scan stops at the first, so that warning appears at most once.
    if (!DecodeShiftJis(report.title, decoded)) {
        Warn(report, "the title is not valid Shift-JIS");
    } else {
        for (char ch : report.title) {
            if (!IsLeadByte(static_cast<unsigned char>(ch))) continue;
            Warn(report, "the title holds two-byte characters, which some readers do not take (they take JIS X 0201 only)");
            break;
        }
    }
    const std::string padding = TitlePadding(report.title);
    if (padding == "NUL bytes" || padding == "both") Warn(report, "the title is padded with NUL bytes, not spaces");
}

void CheckCodes(RomReport& report) {
    // Compared with a zero string of the same length, so an empty reserved field counts as all
    // zero.
    if (report.reserved != std::string(report.reserved.size(), '\0'))
        Warn(report, "the reserved bytes are not all zero (" + HexBytes(report.reserved) + ")");
    // Only uppercase letters and digits pass, so lowercase letters or padding spaces in the maker
    // code warn, once for the field.
    for (char c : report.makerCode) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) continue;
        Warn(report, "the maker code \"" + Printable(report.makerCode) + "\" holds characters other than A-Z and 0-9");
        break;
    }
    for (char c : report.gameCode) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-') continue;
        Warn(report, "the game code \"" + Printable(report.gameCode) +
                         "\" holds characters other than A-Z, 0-9, space and '-'");
        break;
    }
    // Every table entry is checked against the field it names; the selection falls to gameCode for
    // any field id other than Title and MakerCode.
    for (const Placeholder& p : kPlaceholders) {
        const std::string& field = p.field == HeaderFieldId::Title       ? report.title
                                   : p.field == HeaderFieldId::MakerCode ? report.makerCode
                                                                         : report.gameCode;
        if (SameLetters(Trimmed(field), p.value))
            Warn(report, std::string("the ") + HeaderFieldOf(p.field).name + " \"" + Trimmed(field) +
                             "\" is a placeholder (" + p.origin + ")");
    }
}

void CheckResetVector(RomReport& report) {
    const std::string& vector = report.resetVector;
    // Only a vector that is all FF or all 00 counts as erased; vector[0] tells which of the two it
    // is for the message, and the finding is marked as one that stops booting.
    if (vector == std::string(kResetVectorSize, '\xFF') || vector == std::string(kResetVectorSize, '\0'))
        report.findings.push_back({FindingLevel::Warning,
                                   "the reset vector at " + FormatAddress(kResetVectorAddress) + " is erased (all " +
                                       std::string(vector[0] ? "FF" : "00") + "): the ROM cannot boot",
                                   true});
}

}  // namespace

RomReport CheckRomImage(const uint8_t* image, uint64_t imageSize, uint64_t romSize) {
    // romSize defaults to 0 and the larger of romSize and imageSize is taken, so 0 checks the
    // image's own size.
    RomReport report;
    // A repeated image has the same top; only the size is the ROM's.
    report.size = romSize > imageSize ? romSize : imageSize;
    CheckSize(report);
    // A size error ends the check before any header is read, so headerRead stays false.
    if (report.HasErrors()) return report;
    if (imageSize < kHeaderFromTop) return report;  // a repeated image too small to hold a header
    ReadHeader(report, image, imageSize);
    CheckTitle(report);
    CheckCodes(report);
    CheckResetVector(report);
    return report;
}

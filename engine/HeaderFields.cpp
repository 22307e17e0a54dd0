/*
 * Holds the header's field table and the editor's build table, each built once as a function-local
 * static, and turns what users type into the bytes the ROM holds. Lookups find a row by id or by
 * its first byte's address. The Typed functions check input through ParseSmallNumber or
 * HeaderTextProblem and return a message, which is empty on success. DefaultHeaderFields walks the
 * editor table, so the writer's first values are the ones the editor shows.
 */
#include "engine/HeaderField.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/AddressMath.h"
#include "engine/RomLayout.h"
#include "engine/TextCodec.h"

namespace {

// Offsets run back to back (20 + 5 + 2 + 4 + 1 = 32 bytes), so each row starts where the one
// before ends; resizing a row means moving every later offset, and the editor table built from
// these rows moves with them.
const HeaderFieldInfo kFields[] = {
    {HeaderFieldId::Title, "title", "game title", true, 0, 20, true, "CONVERTED BY HALDRIM", 0, true},
    {HeaderFieldId::Reserved, "reserved bytes", "reserved bytes", false, 20, 5, false, "", 0, false},
    {HeaderFieldId::MakerCode, "maker code", "maker code", true, 25, 2, true, "VB", 0, false},
    {HeaderFieldId::GameCode, "game code", "game code", true, 27, 4, true, "VISX", 0, false},
    {HeaderFieldId::Version, "version byte", "ROM version byte", true, 31, 1, false, "", 255, false},
};

// Every value of a byte field, from 0 to highest.
std::vector<int> ListItems(int highest) {
    std::vector<int> items;
    for (int i = 0; i <= highest; ++i) items.push_back(i);
    return items;
}

// The code point of a control character's UTF-8 (one or two bytes: C0, DEL, C1).
uint32_t CodePointOf(const std::string& utf8) {
    // The caller must pass one or two bytes. With two, the lead's low five bits join the
    // follower's low six, so C2 85 gives (0x02 << 6) | 0x05 = 0x85.
    uint32_t point = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 2) point = ((point & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3Fu);
    return point;
}

}  // namespace

const std::vector<HeaderFieldInfo>& HeaderFieldTable() {
    // Built on the first call and kept, so the references and pointers that HeaderFieldOf and
    // HeaderFieldAt hand out stay valid.
    static const std::vector<HeaderFieldInfo> table(std::begin(kFields), std::end(kFields));
    return table;
}

const HeaderFieldInfo& HeaderFieldOf(HeaderFieldId id) {
    for (const HeaderFieldInfo& field : HeaderFieldTable())
        if (field.id == id) return field;
    return HeaderFieldTable().front();  // every id has its row
}

uint32_t HeaderFieldAddress(const HeaderFieldInfo& field) { return kHeaderAddress + field.offset; }

// Only a field's first byte matches: kHeaderAddress + 21 to + 24, inside the reserved bytes, give
// nullptr.
const HeaderFieldInfo* HeaderFieldAt(uint32_t address) {
    for (const HeaderFieldInfo& field : HeaderFieldTable())
        if (HeaderFieldAddress(field) == address) return &field;
    return nullptr;
}

HeaderField HeaderTextField(uint32_t address, std::string text, uint32_t maxLength) {
    HeaderField field;
    field.kind = HeaderFieldKind::Text;
    field.address = address;
    field.text = std::move(text);
    field.maxLength = maxLength;
    return field;
}

HeaderField HeaderByteField(uint32_t address, uint8_t value) {
    HeaderField field;
    field.kind = HeaderFieldKind::Byte;
    field.address = address;
    field.byte = value;
    return field;
}

std::string HeaderTextProblem(const HeaderFieldInfo& field, const std::string& shown, const std::string& stored) {
    // A NUL would end the message early wherever it is read as a C string; the
    // command line's arguments never hold one.
    std::string quoted = std::string(field.fullName) + " \"";
    for (char c : shown) quoted += c == '\0' ? std::string("\\x00") : std::string(1, c);
    quoted += "\"";
    // A control character would drive whatever shows the header.
    const std::string control = FirstControlCharacter(shown);
    // The control check comes first, so a text that is too long and also holds a control character
    // is reported for the control character.
    if (!control.empty()) return quoted + " holds the control character U+" + HexText(CodePointOf(control), 4);
    // Length is measured on stored, the ROM's bytes. For the 20-byte title, a text whose Shift-JIS
    // form takes 22 bytes gives "is longer than 20 bytes in Shift-JIS (22)"; when stored equals
    // shown, the bracketed part is left off.
    if (stored.size() > field.length)
        return quoted + " is longer than " + std::to_string(field.length) + " bytes" +
               (stored == shown ? "" : " in Shift-JIS (" + std::to_string(stored.size()) + ")");
    return "";
}

std::string NoShiftJisFormProblem(const HeaderFieldInfo& field, const std::string& shown, const std::string& bad) {
    return std::string(field.fullName) + " \"" + shown + "\" holds \"" + bad + "\", which has no Shift-JIS form";
}

std::string HeaderTextFromTyped(const HeaderFieldInfo& field, const std::string& typed, std::string& stored) {
    // stored starts as the typed text, so every early return leaves that text in it; it takes the
    // Shift-JIS bytes only once they are encoded.
    stored = typed;
    if (!field.shiftJis) return HeaderTextProblem(field, typed, stored);
    if (!IsValidUtf8(typed)) return std::string(field.fullName) + " \"" + typed + "\" is not valid UTF-8";
    // Control characters are sought before encoding, so their message wins over a missing
    // Shift-JIS form; passing typed as stored is harmless because the control message returns
    // before any length check.
    if (!FirstControlCharacter(typed).empty()) return HeaderTextProblem(field, typed, typed);
    std::string sjis;
    std::string bad;
    if (!EncodeShiftJis(typed, sjis, bad)) return NoShiftJisFormProblem(field, typed, bad);
    stored = sjis;
    return HeaderTextProblem(field, typed, sjis);
}

bool ParseSmallNumber(const std::string& text, long highest, int& value) {
    int base = 10;
    std::string digits = text;
    // The prefix counts only when something follows it: "0x" alone stays decimal and fails on the
    // x, while "0x1F" is read in base 16 as "1F".
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 8) return false;
    // Each character is checked here because strtol would accept leading blanks and a sign; past
    // this loop strtol sees digits only.
    for (char c : digits) {
        const bool ok = base == 10 ? (c >= '0' && c <= '9')
                                   : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!ok) return false;
    }
    const long parsed = std::strtol(digits.c_str(), nullptr, base);
    if (parsed < 0 || parsed > highest) return false;
    value = int(parsed);
    return true;
}

std::string HeaderByteFromTyped(const HeaderFieldInfo& field, const std::string& typed, int& value) {
    if (ParseSmallNumber(typed, field.highest, value)) return "";
    return std::string(field.fullName) + " \"" + typed + "\" is not a number from 0 to " + std::to_string(field.highest);
}

std::string FillByteFromTyped(const std::string& typed, int& value) {
    if (ParseSmallNumber(typed, 0xFF, value)) return "";
    return "fill byte \"" + typed + "\" is not a number from 0 to 255";
}

const std::vector<HeaderEditorStep>& HeaderEditorTable() {
    using K = EditorStepKind;
    const HeaderFieldInfo& title = HeaderFieldOf(HeaderFieldId::Title);
    const HeaderFieldInfo& reserved = HeaderFieldOf(HeaderFieldId::Reserved);
    const HeaderFieldInfo& maker = HeaderFieldOf(HeaderFieldId::MakerCode);
    const HeaderFieldInfo& game = HeaderFieldOf(HeaderFieldId::GameCode);
    const HeaderFieldInfo& version = HeaderFieldOf(HeaderFieldId::Version);
    // The lambda runs on the first call only; later calls return the same steps, so pointers from
    // FindEditorStep stay valid.
    static const std::vector<HeaderEditorStep> table = [&] {
        std::vector<HeaderEditorStep> steps = {
            {K::Label, "Title:", 0, 0, true, {}},
            {K::TextField, title.defaultText, int16_t(title.length), HeaderFieldAddress(title), true, {}},
        };
        // The reserved bytes the header always holds as 0; hidden, but written like the rest.
        for (uint32_t i = 0; i < reserved.length; ++i) steps.push_back({K::ListField, "", 0, HeaderFieldAddress(reserved) + i, false, {0}});
        const std::vector<HeaderEditorStep> rest = {
            {K::Label, "", 0, 0, true, {}},
            {K::Label, "Manu ID:", 0, 0, true, {}},
            {K::TextField, maker.defaultText, int16_t(maker.length), HeaderFieldAddress(maker), true, {}},
            {K::NewRow, "", 0, 0, true, {}},
            {K::Label, "", 0, 0, true, {}},
            {K::Label, "", 0, 0, true, {}},
            {K::Label, "Game ID:", 0, 0, true, {}},
            {K::TextField, game.defaultText, int16_t(game.length), HeaderFieldAddress(game), true, {}},
            {K::Label, "", 0, 0, true, {}},
            {K::Label, "ROM Version:  1.", 0, 0, true, {}},
            {K::ListField, "", 0, HeaderFieldAddress(version), true, ListItems(version.highest)},
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        return steps;
    }();
    return table;
}

std::vector<HeaderField> DefaultHeaderFields() {
    std::vector<HeaderField> texts;
    std::vector<HeaderField> lists;
    // With the table as built this yields nine fields: the title, maker code and game code texts,
    // then the five reserved bytes and the version byte, all 0.
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        if (step.kind == EditorStepKind::TextField) {
            texts.push_back(HeaderTextField(step.address, step.text, uint32_t(step.maxLength)));
        } else if (step.kind == EditorStepKind::ListField && !step.items.empty()) {
            lists.push_back(HeaderByteField(step.address, uint8_t(step.items.front())));
        }
    }
    texts.insert(texts.end(), lists.begin(), lists.end());
    return texts;
}

const HeaderEditorStep* FindEditorStep(uint32_t address) {
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        const bool field = step.kind == EditorStepKind::TextField || step.kind == EditorStepKind::ListField;
        // Labels and rows hold address 0, so only field steps are compared; otherwise asking for
        // address 0 would return the first label.
        if (field && step.address == address) return &step;
    }
    return nullptr;
}

#include "engine/HeaderField.h"

#include <cstdint>

namespace {

std::string VersionItems() {
    std::string items;
    for (int i = 0; i <= 255; ++i) {
        if (i != 0) items += ',';
        items += std::to_string(i);
    }
    return items;
}

}  // namespace

const std::vector<HeaderEditorStep>& HeaderEditorTable() {
    using K = EditorStepKind;
    static const std::vector<HeaderEditorStep> table = {
        {K::Label, "Title:", 0, "", true},
        {K::TextField, "CONVERTED BY HALDRIM", 20, kTagTitle, true},
        // Five bytes the header always holds as 0; hidden, but written like the rest.
        {K::ListField, "0", 0, "B:FFFFFDF4", false},
        {K::ListField, "0", 0, "B:FFFFFDF5", false},
        {K::ListField, "0", 0, "B:FFFFFDF6", false},
        {K::ListField, "0", 0, "B:FFFFFDF7", false},
        {K::ListField, "0", 0, "B:FFFFFDF8", false},
        {K::Label, "", 0, "", true},
        {K::Label, "Manu ID:", 0, "", true},
        {K::TextField, "VB", 2, kTagMakerCode, true},
        {K::NewRow, "", 0, "", true},
        {K::Label, "", 0, "", true},
        {K::Label, "", 0, "", true},
        {K::Label, "Game ID:", 0, "", true},
        {K::TextField, "VISX", 4, kTagGameCode, true},
        {K::Label, "", 0, "", true},
        {K::Label, "ROM Version:  1.", 0, "", true},
        {K::ListField, VersionItems(), 0, kTagVersion, true},
    };
    return table;
}

std::vector<std::string> CutItemsText(const std::string& itemsText) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < itemsText.size()) {
        std::size_t comma = itemsText.find(',', start);
        if (comma == std::string::npos) comma = itemsText.size();
        pieces.push_back(itemsText.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

std::string ItemTextFromPiece(const std::string& piece) {
    std::size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Saturate rather than overflow on an absurd piece; the table holds none.
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        if (value < INT64_C(100000000000000000)) value = value * 10 + (piece[i] - '0');
    }
    if (negative && value != 0) value = -value;
    return std::to_string(value);
}

std::vector<HeaderField> DefaultHeaderFields() {
    std::vector<HeaderField> texts;
    std::vector<HeaderField> lists;
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        if (step.kind == EditorStepKind::TextField) {
            texts.push_back({false, step.tag, step.text, step.maxLength});
        } else if (step.kind == EditorStepKind::ListField) {
            std::vector<std::string> pieces = CutItemsText(step.text);
            std::string selected = pieces.empty() ? std::string() : ItemTextFromPiece(pieces.front());
            lists.push_back({true, step.tag, selected, 0});
        }
    }
    texts.insert(texts.end(), lists.begin(), lists.end());
    return texts;
}

const HeaderEditorStep* FindEditorStep(const std::string& tag) {
    for (const HeaderEditorStep& step : HeaderEditorTable()) {
        if (!tag.empty() && step.tag == tag) return &step;
    }
    return nullptr;
}

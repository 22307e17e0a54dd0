#include "ui/win32/HeaderEditor.h"

#include <commctrl.h>

#include <algorithm>

#include "engine/ConversionError.h"
#include "engine/TextCodec.h"
#include "ui/RoundHalfEven.h"
#include "ui/win32/WindowHelpers.h"

namespace {

constexpr UINT kShiftJis = 932;

// How many UTF-16 units the character at i takes.
std::size_t UnitsAt(const std::wstring& text, std::size_t i) {
    return (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
}

// The header bytes a text takes: in Shift-JIS for the title (two for a character
// without a form, which CONVERT refuses anyway), else in UTF-8.
std::size_t HeaderBytes(const FieldByteLimit& limit, const std::wstring& text) {
    if (!limit.shiftJis) return Utf8FromWide(text).size();
    std::size_t total = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = UnitsAt(text, i);
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int made = WideCharToMultiByte(kShiftJis, WC_NO_BEST_FIT_CHARS, &text[i], int(units), bytes,
                                             int(sizeof bytes), nullptr, &usedDefault);
        total += (made > 0 && !usedDefault) ? std::size_t(made) : 2;
        i += units;
    }
    return total;
}

// Where a change went in: the units before it and after it in the new text.
struct ChangePlace {
    std::size_t before = 0;
    std::size_t after = 0;
};

// Where a change to kept that gave text went in, when nothing says: the longest
// common start and end.
ChangePlace GuessPlace(const std::wstring& kept, const std::wstring& text) {
    ChangePlace place;
    const std::ptrdiff_t shorter = std::ptrdiff_t(std::min(kept.size(), text.size()));
    const auto front = std::mismatch(kept.begin(), kept.begin() + shorter, text.begin());
    const std::ptrdiff_t before = front.first - kept.begin();
    const auto back = std::mismatch(kept.rbegin(), kept.rbegin() + (shorter - before), text.rbegin());
    place.before = std::size_t(before);
    place.after = std::size_t(back.first - kept.rbegin());
    return place;
}

// After a change: a text past the limit keeps what stood before and after the
// change and, of what came in, as many whole characters as fit.
void KeepWithinLimit(HWND field, FieldByteLimit& limit, const ChangePlace* known) {
    if (limit.fitting) return;
    const std::wstring text = WindowTextWide(field);
    if (HeaderBytes(limit, text) <= limit.maxBytes) {
        limit.kept = text;
        return;
    }
    ChangePlace place = known ? *known : GuessPlace(limit.kept, text);
    place.before = std::min(place.before, text.size());
    place.after = std::min(place.after, text.size() - place.before);
    if (place.before > 0 && text[place.before - 1] >= 0xD800 && text[place.before - 1] <= 0xDBFF) --place.before;
    if (place.after > 0 && text[text.size() - place.after] >= 0xDC00 && text[text.size() - place.after] <= 0xDFFF)
        --place.after;
    const std::wstring before = text.substr(0, place.before);
    const std::wstring after = text.substr(text.size() - place.after);
    std::wstring added = text.substr(place.before, text.size() - place.before - place.after);
    // Both forms count character by character, so the parts add up.
    const std::size_t kept = HeaderBytes(limit, before) + HeaderBytes(limit, after);
    while (!added.empty() && kept + HeaderBytes(limit, added) > limit.maxBytes) {
        std::size_t last = added.size() - 1;
        if (last > 0 && added[last] >= 0xDC00 && added[last] <= 0xDFFF) --last;
        added.erase(last);
    }
    std::wstring fitted = before + added + after;
    if (HeaderBytes(limit, fitted) > limit.maxBytes) fitted = limit.kept;
    limit.fitting = true;
    SetWindowTextW(field, fitted.c_str());
    const WPARAM caret = WPARAM(std::min(fitted.size(), before.size() + added.size()));
    SendMessageW(field, EM_SETSEL, caret, LPARAM(caret));
    limit.fitting = false;
    limit.kept = fitted;
    MessageBeep(MB_OK);
}

LRESULT CALLBACK ByteLimitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& limit = *reinterpret_cast<FieldByteLimit*>(data);
    switch (message) {
        case WM_CHAR:
        case WM_IME_CHAR:
        case WM_PASTE:
        case EM_REPLACESEL:
        case WM_SETTEXT: {
            // These put their text in place of the selection (of everything, for WM_SETTEXT).
            DWORD start = 0, end = 0;
            SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const std::size_t length = std::size_t(GetWindowTextLengthW(hwnd));
            if (message == WM_SETTEXT) start = end = DWORD(length);
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            ChangePlace place;
            place.before = message == WM_SETTEXT ? 0 : start;
            place.after = message == WM_SETTEXT ? 0 : length - std::min<std::size_t>(end, length);
            KeepWithinLimit(hwnd, limit, &place);
            return result;
        }
        case WM_UNDO:
        case EM_UNDO:
        case WM_CUT:
        case WM_CLEAR:
        case WM_KEYDOWN: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            KeepWithinLimit(hwnd, limit, nullptr);
            return result;
        }
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

// The text a title or code field holds, as the header takes it (the title in
// Shift-JIS); false with the command line's message when a character cannot be written.
bool FieldBytes(HWND control, const EditorMember& member, std::string& bytes, std::string& problem) {
    const std::string utf8 = Utf8FromWide(WindowTextWide(control));
    const HeaderFieldInfo* field = HeaderFieldAt(member.address);
    if (!field || !field->shiftJis) {
        bytes = utf8;
        return true;
    }
    std::string bad;
    if (EncodeShiftJis(utf8, bytes, bad)) return true;
    problem = NoShiftJisFormProblem(*field, utf8, bad);
    return false;
}

// Items a dropped list shows at once.
constexpr int kDroppedItems = 10;

// A member of the array the row stands for, made from the row itself: a list takes
// the scroll bar style off itself for its dropped part, so a template's style
// cannot be read back.
HWND MakeControl(const ControlRow& row, HWND parent, int index, int width, int height, HFONT font) {
    const ControlClass made = ClassOf(row, "");
    auto* menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<int>(row.id) + index));
    auto* instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    // The text fields hold their characters whole, whatever the system's code page.
    HWND control = row.kind == ControlKind::TextBox
                       ? CreateWindowExW(made.exStyle, WideFromUtf8(made.className).c_str(),
                                         WideFromUtf8(index == 0 ? row.text : "").c_str(), WS_CHILD | made.style, 0,
                                         0, width, height, parent, menu, instance, nullptr)
                       : CreateWindowExA(made.exStyle, made.className, index == 0 ? row.text : "",
                                         WS_CHILD | made.style, 0, 0, width, height, parent, menu, instance, nullptr);
    if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

int Height(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return r.bottom - r.top;
}

// The height a drop-down list is sized with: its own, which its font sets, and
// below it the items it shows when dropped.
int HeightWithDroppedItems(HWND list) {
    const LRESULT itemHeight = SendMessageA(list, CB_GETITEMHEIGHT, 0, 0);
    return Height(list) + (itemHeight > 0 ? kDroppedItems * int(itemHeight) + 2 : 0);
}

int ClientHeight(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return r.bottom - r.top;
}

// Loads the next member of an array: the template's kind, style, font and size,
// hidden until it is placed.
HWND CopyTemplate(std::vector<HWND>& array, const ControlRow& design) {
    HWND model = array.front();
    RECT r;
    GetWindowRect(model, &r);
    auto font = reinterpret_cast<HFONT>(SendMessageA(model, WM_GETFONT, 0, 0));
    HWND copy = MakeControl(design, GetParent(model), int(array.size()), r.right - r.left, r.bottom - r.top, font);
    if (copy) array.push_back(copy);
    return copy;
}

// The label font's caption widths and the members' heights, as the controls have them.
HeaderEditorMetrics MeasureTemplates(const HeaderEditorControls& editor) {
    HeaderEditorMetrics metrics;
    HWND label = editor.lbl.front();
    metrics.measureCaption = [label](const std::string& caption) { return double(TextExtent(label, caption).cx); };
    // A label sizing itself to its caption is one line of its font high.
    metrics.labelHeight = LineHeight(label);
    metrics.textHeight = Height(editor.txt.front());
    metrics.listHeight = Height(editor.lst.front());
    return metrics;
}

void PlaceMember(HWND control, const EditorMember& member) {
    const int height =
        member.kind == EditorMemberKind::ListField ? HeightWithDroppedItems(control) : RoundHalfEven(member.height);
    SetWindowPos(control, nullptr, member.left, member.top, RoundHalfEven(member.width), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillMember(HWND control, const EditorMember& member) {
    switch (member.kind) {
        case EditorMemberKind::Label:
            SetWindowTextA(control, member.text.c_str());
            break;
        case EditorMemberKind::TextField:
            SendMessageA(control, EM_SETLIMITTEXT, WPARAM(member.maxLength), 0);
            SetWindowTextA(control, member.text.c_str());
            break;
        case EditorMemberKind::ListField:
            for (const std::string& item : member.items)
                SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            SendMessageA(control, CB_SETCURSEL, WPARAM(member.selected), 0);
            break;
    }
}

}  // namespace

const std::vector<HWND>& HeaderEditorControls::Array(ControlId id) const {
    return id == ControlId::lblBase ? lbl : id == ControlId::txtBase ? txt : lst;
}

bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorControls& editor) {
    const ControlRow& lblRow = RowOf(ControlId::lblBase);
    const ControlRow& txtRow = RowOf(ControlId::txtBase);
    const ControlRow& lstRow = RowOf(ControlId::lstBase);
    HWND label = MakeControl(lblRow, picHeader, 0, lblRow.design.width, lblRow.design.height, labelFont);
    HWND text = MakeControl(txtRow, picHeader, 0, txtRow.design.width, txtRow.design.height, fieldFont);
    HWND list = MakeControl(lstRow, picHeader, 0, lstRow.design.width, lstRow.design.height, fieldFont);
    if (!label || !text || !list) return false;
    // At the designed 16 pixels a 3-D box shows only 12 of the font's 15: descenders
    // and underscores would vanish. The box grows to its font, as the list does.
    const int textHeight = LineHeight(text) + Height(text) - ClientHeight(text);
    if (textHeight > txtRow.design.height)
        SetWindowPos(text, nullptr, 0, 0, txtRow.design.width, textHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(list, nullptr, 0, 0, lstRow.design.width, HeightWithDroppedItems(list),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    editor.lbl.assign(1, label);
    editor.txt.assign(1, text);
    editor.lst.assign(1, list);
    return true;
}

void BuildHeaderEditorControls(HeaderEditorControls& editor) {
    const HeaderEditorMetrics metrics = MeasureTemplates(editor);
    editor.members = BuildHeaderEditor(editor.layout, metrics);
    for (const EditorMember& member : editor.members) {
        HWND control = nullptr;
        switch (member.kind) {
            case EditorMemberKind::Label:
                control = CopyTemplate(editor.lbl, RowOf(ControlId::lblBase));
                break;
            case EditorMemberKind::TextField:
                control = CopyTemplate(editor.txt, RowOf(ControlId::txtBase));
                break;
            case EditorMemberKind::ListField:
                control = CopyTemplate(editor.lst, RowOf(ControlId::lstBase));
                break;
        }
        // A member Windows refused leaves its array short; HeaderEditorComplete tells.
        if (!control) break;
        // Sized first: a list works out its scroll bar as its items arrive.
        PlaceMember(control, member);
        FillMember(control, member);
        if (member.kind == EditorMemberKind::TextField) {
            auto limit = std::make_unique<FieldByteLimit>();
            limit->maxBytes = std::size_t(member.maxLength);
            const HeaderFieldInfo* field = HeaderFieldAt(member.address);
            limit->shiftJis = field && field->shiftJis;
            limit->kept = WindowTextWide(control);
            SetWindowSubclass(control, ByteLimitProc, 0, reinterpret_cast<DWORD_PTR>(limit.get()));
            editor.limits.push_back(std::move(limit));
        }
        if (member.visible) ShowWindow(control, SW_SHOWNA);
    }
}

bool HeaderEditorComplete(const HeaderEditorControls& editor) {
    return editor.lbl.size() == std::size_t(editor.layout.labelCount) + 1 &&
           editor.txt.size() == std::size_t(editor.layout.textCount) + 1 &&
           editor.lst.size() == std::size_t(editor.layout.listCount) + 1;
}

std::vector<HeaderField> ReadHeaderEditorFields(const HeaderEditorControls& editor) {
    return GatherHeaderFields(editor.members, [&editor](const EditorMember& member) {
        const std::size_t index = std::size_t(member.index);
        if (member.kind == EditorMemberKind::TextField) {
            HWND text = editor.txt.at(index);
            std::string bytes;
            std::string problem;
            // CONVERT refuses such a field before the run: this is a last guard.
            if (!FieldBytes(text, member, bytes, problem)) throw ConversionError(problem);
            return EditorFieldValue{bytes, uint32_t(SendMessageA(text, EM_GETLIMITTEXT, 0, 0))};
        }
        const LRESULT selected = SendMessageA(editor.lst.at(index), CB_GETCURSEL, 0, 0);
        return EditorFieldValue{std::string(), 0, selected == CB_ERR ? -1 : int(selected)};
    });
}

std::string HeaderEditorProblem(const HeaderEditorControls& editor) {
    for (const EditorMember& member : editor.members) {
        if (member.kind != EditorMemberKind::TextField) continue;
        std::string bytes;
        std::string problem;
        if (!FieldBytes(editor.txt.at(std::size_t(member.index)), member, bytes, problem)) return problem;
    }
    return std::string();
}

#include "ui/win32/HeaderEditor.h"

#include "ui/RoundHalfEven.h"
#include "ui/win32/WindowHelpers.h"

namespace {

// Items a dropped list shows at once.
constexpr int kDroppedItems = 10;

// A member of the array the row stands for, made from the row itself: a list takes
// the scroll bar style off itself for its dropped part, so a template's style
// cannot be read back.
HWND MakeControl(const ControlRow& row, HWND parent, int index, int width, int height, HFONT font) {
    const ControlClass made = ClassOf(row, "");
    HWND control = CreateWindowExA(made.exStyle, made.className, index == 0 ? row.text : "", WS_CHILD | made.style, 0,
                                   0, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<int>(row.id) + index)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr);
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
    metrics.dblLabelHeight = LineHeight(label);
    metrics.dblTextHeight = Height(editor.txt.front());
    metrics.dblListHeight = Height(editor.lst.front());
    return metrics;
}

void PlaceMember(HWND control, const EditorMember& member) {
    const int height =
        member.kind == EditorMemberKind::ListField ? HeightWithDroppedItems(control) : RoundHalfEven(member.dblHeight);
    SetWindowPos(control, nullptr, member.lngLeft, member.lngTop, RoundHalfEven(member.dblWidth), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillMember(HWND control, const EditorMember& member) {
    switch (member.kind) {
        case EditorMemberKind::Label:
            SetWindowTextA(control, member.strText.c_str());
            break;
        case EditorMemberKind::TextField:
            SendMessageA(control, EM_SETLIMITTEXT, WPARAM(member.intMaxLength), 0);
            SetWindowTextA(control, member.strText.c_str());
            break;
        case EditorMemberKind::ListField:
            for (const std::string& item : member.items)
                SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            SendMessageA(control, CB_SETCURSEL, WPARAM(member.intSelected), 0);
            break;
    }
}

std::string SelectedItemOf(HWND list) {
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return std::string();
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(selected), 0);
    if (length == CB_ERR) return std::string();
    std::string text(std::size_t(length) + 1, '\0');
    const LRESULT got = SendMessageA(list, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got == CB_ERR ? 0 : std::size_t(got));
    return text;
}

}  // namespace

const std::vector<HWND>& HeaderEditorControls::Array(ControlId id) const {
    return id == ControlId::lblBase ? lbl : id == ControlId::txtBase ? txt : lst;
}

bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorControls& editor) {
    const ControlRow& lblRow = RowOf(ControlId::lblBase);
    const ControlRow& txtRow = RowOf(ControlId::txtBase);
    const ControlRow& lstRow = RowOf(ControlId::lstBase);
    HWND label = MakeControl(lblRow, picHeader, 0, lblRow.design.lngWidth, lblRow.design.lngHeight, labelFont);
    HWND text = MakeControl(txtRow, picHeader, 0, txtRow.design.lngWidth, txtRow.design.lngHeight, fieldFont);
    HWND list = MakeControl(lstRow, picHeader, 0, lstRow.design.lngWidth, lstRow.design.lngHeight, fieldFont);
    if (!label || !text || !list) return false;
    // At the designed 16 pixels a 3-D box shows only 12 of the font's 15: descenders
    // and underscores would vanish. The box grows to its font, as the list does.
    const int textHeight = LineHeight(text) + Height(text) - ClientHeight(text);
    if (textHeight > txtRow.design.lngHeight)
        SetWindowPos(text, nullptr, 0, 0, txtRow.design.lngWidth, textHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(list, nullptr, 0, 0, lstRow.design.lngWidth, HeightWithDroppedItems(list),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    editor.lbl.assign(1, label);
    editor.txt.assign(1, text);
    editor.lst.assign(1, list);
    return true;
}

void BuildHeaderEditorControls(ConversionState& state, HeaderEditorControls& editor) {
    const HeaderEditorMetrics metrics = MeasureTemplates(editor);
    editor.members = BuildHeaderEditor(state, metrics);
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
        if (member.blnVisible) ShowWindow(control, SW_SHOWNA);
    }
}

bool HeaderEditorComplete(const ConversionState& state, const HeaderEditorControls& editor) {
    return editor.lbl.size() == std::size_t(state.intLabelCount) + 1 &&
           editor.txt.size() == std::size_t(state.intTextCount) + 1 &&
           editor.lst.size() == std::size_t(state.intListCount) + 1;
}

std::vector<HeaderField> ReadHeaderEditorFields(const HeaderEditorControls& editor) {
    return GatherHeaderFields(editor.members, [&editor](const EditorMember& member) {
        const std::size_t index = std::size_t(member.intIndex);
        if (member.kind == EditorMemberKind::TextField) {
            HWND text = editor.txt.at(index);
            return EditorFieldValue{WindowText(text), int32_t(SendMessageA(text, EM_GETLIMITTEXT, 0, 0))};
        }
        return EditorFieldValue{SelectedItemOf(editor.lst.at(index))};
    });
}

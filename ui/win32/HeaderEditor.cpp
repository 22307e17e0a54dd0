#include "HeaderEditor.h"

#include "ControlIds.h"
#include "ui/RoundHalfEven.h"

namespace {

// Each array's template as designed, in pixels of picHeader; its members are made
// from the same record. (A list takes the scroll bar style off itself for its
// dropped part, so the style cannot be read back from the template.)
struct TemplateDesign {
    ControlId base;
    const char* className;
    const char* text;
    DWORD style;
    DWORD exStyle;
    int width, height;
};
const TemplateDesign kLabel = {ControlId::lblBase, "STATIC", "lbl", SS_LEFT, 0, 10, 13};
const TemplateDesign kText = {ControlId::txtBase, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 11, 16};
// Picking only: nothing can be typed into the list. Its own height follows its
// font; the height it is sized with also holds its dropped items.
const TemplateDesign kList = {ControlId::lstBase, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 26, 23};
// Items a dropped list shows at once.
constexpr int kDroppedItems = 10;

HWND MakeControl(const TemplateDesign& design, HWND parent, int index, int width, int height, HFONT font) {
    HWND control = CreateWindowExA(design.exStyle, design.className, index == 0 ? design.text : "",
                                   WS_CHILD | design.style, 0, 0, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<int>(design.base) + index)),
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

// One line of the control's font.
int LineHeight(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// Loads the next member of an array: the template's kind, style, font and size,
// hidden until it is placed.
HWND CopyTemplate(std::vector<HWND>& array, const TemplateDesign& design) {
    HWND model = array.front();
    RECT r;
    GetWindowRect(model, &r);
    auto font = reinterpret_cast<HFONT>(SendMessageA(model, WM_GETFONT, 0, 0));
    HWND copy = MakeControl(design, GetParent(model), int(array.size()), r.right - r.left, r.bottom - r.top, font);
    if (copy) array.push_back(copy);
    return copy;
}

// The label font's caption widths and the members' heights, as the controls have them.
HeaderEditorMetrics MeasureTemplates(const HeaderEditorArrays& arrays) {
    HeaderEditorMetrics metrics;
    HWND label = arrays.lbl.front();
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0));
    metrics.measureCaption = [label, font](const std::string& caption) {
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent = {};
        GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        return double(extent.cx);
    };
    // A label sizing itself to its caption is one line of its font high.
    metrics.dblLabelHeight = LineHeight(label);
    metrics.dblTextHeight = Height(arrays.txt.front());
    metrics.dblListHeight = Height(arrays.lst.front());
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

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthA(control);
    std::string text(std::size_t(length) + 1, '\0');
    const int got = GetWindowTextA(control, &text[0], length + 1);
    text.resize(std::size_t(got > 0 ? got : 0));
    return text;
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

bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorArrays arrays) {
    HWND label = MakeControl(kLabel, picHeader, 0, kLabel.width, kLabel.height, labelFont);
    HWND text = MakeControl(kText, picHeader, 0, kText.width, kText.height, fieldFont);
    HWND list = MakeControl(kList, picHeader, 0, kList.width, kList.height, fieldFont);
    if (!label || !text || !list) return false;
    // At the designed 16 pixels a 3-D box shows only 12 of the font's 15: descenders
    // and underscores would vanish. The box grows to its font, as the list does.
    const int textHeight = LineHeight(text) + Height(text) - ClientHeight(text);
    if (textHeight > kText.height)
        SetWindowPos(text, nullptr, 0, 0, kText.width, textHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(list, nullptr, 0, 0, kList.width, HeightWithDroppedItems(list),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    arrays.lbl.assign(1, label);
    arrays.txt.assign(1, text);
    arrays.lst.assign(1, list);
    return true;
}

std::vector<EditorMember> BuildHeaderEditorControls(ConversionState& state, HeaderEditorArrays arrays) {
    const HeaderEditorMetrics metrics = MeasureTemplates(arrays);
    std::vector<EditorMember> members = BuildHeaderEditor(state, metrics);
    for (const EditorMember& member : members) {
        HWND control = nullptr;
        switch (member.kind) {
            case EditorMemberKind::Label:
                control = CopyTemplate(arrays.lbl, kLabel);
                break;
            case EditorMemberKind::TextField:
                control = CopyTemplate(arrays.txt, kText);
                break;
            case EditorMemberKind::ListField:
                control = CopyTemplate(arrays.lst, kList);
                break;
        }
        // A member Windows refused leaves its array short; HeaderEditorComplete tells.
        if (!control) break;
        // Sized first: a list works out its scroll bar as its items arrive.
        PlaceMember(control, member);
        FillMember(control, member);
        if (member.blnVisible) ShowWindow(control, SW_SHOWNA);
    }
    return members;
}

bool HeaderEditorComplete(const ConversionState& state, HeaderEditorArrays arrays) {
    return arrays.lbl.size() == std::size_t(state.intLabelCount) + 1 &&
           arrays.txt.size() == std::size_t(state.intTextCount) + 1 &&
           arrays.lst.size() == std::size_t(state.intListCount) + 1;
}

std::vector<HeaderField> ReadHeaderEditorFields(const std::vector<EditorMember>& members, HeaderEditorArrays arrays) {
    return GatherHeaderFields(members, [&arrays](const EditorMember& member) {
        const std::size_t index = std::size_t(member.intIndex);
        if (member.kind == EditorMemberKind::TextField) {
            HWND text = arrays.txt.at(index);
            return EditorFieldValue{TextOf(text), int32_t(SendMessageA(text, EM_GETLIMITTEXT, 0, 0))};
        }
        return EditorFieldValue{SelectedItemOf(arrays.lst.at(index))};
    });
}

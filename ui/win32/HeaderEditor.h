// The header field editor's Win32 side: the control arrays lbl, txt and lst inside
// picHeader, each member a copy of its array's hidden template, placed and filled as
// ui/HeaderEditorLayout.h works it out, and read back for GetHeaderFields.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/HeaderField.h"
#include "ui/ControlTable.h"
#include "ui/HeaderEditorLayout.h"

// The editor's control arrays and what their members were built with. Element 0
// of each array is its hidden template; members 1 to count follow.
// A text field's limit in the header's bytes, and the text it last held within it.
struct FieldByteLimit {
    std::size_t maxBytes = 0;
    bool shiftJis = false;  // the title; the codes count their UTF-8 bytes
    std::wstring kept;
    bool fitting = false;
};

struct HeaderEditorControls {
    std::vector<HWND> lbl;
    std::vector<HWND> txt;
    std::vector<HWND> lst;
    std::vector<EditorMember> members;  // kinds, order and tags, in creation order
    std::vector<std::unique_ptr<FieldByteLimit>> limits;  // one per text field member
    EditorLayoutState layout;  // the counters and picHeader's size the build left

    // The array an editor row of the control table stands for.
    const std::vector<HWND>& Array(ControlId id) const;
};

// Design time: the hidden templates inside picHeader, labels in labelFont, text
// fields and lists in fieldFont. False when Windows refused a control.
bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorControls& editor);

// Start-up: runs the field table over the editor's counters, cursor and extents and
// makes each member as a copy of its template, placed, filled and shown when visible.
void BuildHeaderEditorControls(HeaderEditorControls& editor);

// True when every member 1 to count of the three arrays exists.
bool HeaderEditorComplete(const HeaderEditorControls& editor);

// GetHeaderFields: what the controls hold now, text fields then lists, hidden ones
// included; the title in Shift-JIS, the codes in UTF-8, as the command line takes them.
std::vector<HeaderField> ReadHeaderEditorFields(const HeaderEditorControls& editor);

// The command line's message for the first text field that cannot be written into
// the header (a title character without a Shift-JIS form), as UTF-8; empty when none.
std::string HeaderEditorProblem(const HeaderEditorControls& editor);

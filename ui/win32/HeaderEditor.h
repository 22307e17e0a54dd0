// The header field editor's Win32 side: the control arrays lbl, txt and lst inside
// picHeader, each member a copy of its array's hidden template, placed and filled as
// ui/HeaderEditorLayout.h works it out, and read back for GetHeaderFields.
#pragma once
#include <windows.h>

#include <vector>

#include "engine/ConversionState.h"
#include "engine/HeaderField.h"
#include "ui/ControlTable.h"
#include "ui/HeaderEditorLayout.h"

// The editor's control arrays and what their members were built with. Element 0
// of each array is its hidden template; members 1 to count follow.
struct HeaderEditorControls {
    std::vector<HWND> lbl;
    std::vector<HWND> txt;
    std::vector<HWND> lst;
    std::vector<EditorMember> members;  // kinds, order and tags, in creation order

    // The array an editor row of the control table stands for.
    const std::vector<HWND>& Array(ControlId id) const;
};

// Design time: the hidden templates inside picHeader, labels in labelFont, text
// fields and lists in fieldFont. False when Windows refused a control.
bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorControls& editor);

// Start-up: runs the field table over the state's counters, cursor and extents and
// makes each member as a copy of its template, placed, filled and shown when visible.
void BuildHeaderEditorControls(ConversionState& state, HeaderEditorControls& editor);

// True when every member 1 to count of the three arrays exists.
bool HeaderEditorComplete(const ConversionState& state, const HeaderEditorControls& editor);

// GetHeaderFields: what the controls hold now, text fields then lists, hidden ones included.
std::vector<HeaderField> ReadHeaderEditorFields(const HeaderEditorControls& editor);

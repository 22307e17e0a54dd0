// The header field editor's Win32 side: the control arrays lbl, txt and lst inside
// picHeader, each member a copy of its array's hidden template, placed and filled as
// ui/HeaderEditorLayout.h works it out, and read back for GetHeaderFields.
#pragma once
#include <windows.h>

#include <vector>

#include "engine/ConversionState.h"
#include "engine/HeaderField.h"
#include "ui/HeaderEditorLayout.h"

// The window's three arrays; element 0 of each is its template, members follow.
struct HeaderEditorArrays {
    std::vector<HWND>& lbl;
    std::vector<HWND>& txt;
    std::vector<HWND>& lst;
};

// Design time: the hidden templates inside picHeader, labels in labelFont, text
// fields and lists in fieldFont. False when Windows refused a control.
bool CreateHeaderEditorTemplates(HWND picHeader, HFONT labelFont, HFONT fieldFont, HeaderEditorArrays arrays);

// Start-up: runs the field table over the state's counters, cursor and extents and
// makes each member as a copy of its template, placed, filled and shown when visible.
// Returns the members in creation order; they carry the tags GetHeaderFields gives.
std::vector<EditorMember> BuildHeaderEditorControls(ConversionState& state, HeaderEditorArrays arrays);

// True when every member 1 to count of the three arrays exists.
bool HeaderEditorComplete(const ConversionState& state, HeaderEditorArrays arrays);

// GetHeaderFields: what the controls hold now, text fields then lists, hidden ones included.
std::vector<HeaderField> ReadHeaderEditorFields(const std::vector<EditorMember>& members, HeaderEditorArrays arrays);

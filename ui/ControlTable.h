// Every control of frmMain in one table: its id and name, what kind it is, where
// it was designed, what it is drawn with, and the appearance each control state
// set gives it. The window makes its controls by walking the rows (in tab order),
// the layout reads the design places from them, the state sets read their column,
// and the tests loop over the rows.
#pragma once
#include <cstdint>
#include <vector>

// Control ids: the window procedure dispatches WM_COMMAND by them.
enum class ControlId : int {
    lblLoad = 100,
    txtLoad,
    cmdLoad,
    lblSave,
    txtSave,
    cmdSave,
    cmdConvert,
    cmdLog,
    fraHeader,
    picHeader,
    txtData,
    // The header editor's control arrays: member i has the id base + i, the hidden
    // template (element 0) the base itself. Their rows stand for members 1 to count.
    lblBase = 1000,
    txtBase = 2000,
    lstBase = 3000,
};

struct ControlRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class ControlKind { Label, TextBox, Button, Frame, Container, Display, ListBox };
// The system's default font, "MS Sans Serif" 8.25 point bold, "Fixedsys" 9 point.
enum class ControlFont { Default, Bold, FixedPitch };

// The five control state sets, and what each does to a control.
enum class ControlStateSet {
    ApplyStartupState,
    LockInputs,
    UnlockInputs,
    EnableConversionInputs,
    EnableRomSelection,
};
inline constexpr int kControlStateSetCount = 5;
// Greyed and Active are for text boxes and lists (enabled state and colours),
// Off and On for labels, buttons and the frame (enabled state only).
enum class Appearance { Unchanged, Greyed, Active, Off, On };

struct ControlRow {
    ControlId id;
    const char* name;
    ControlKind kind;
    ControlRect design;  // pixels of the client area; inside its container for the others
    ControlId container;  // the control it sits in; its own id for one on the window itself
    const char* text;     // the design text (captions are replaced at start-up)
    ControlFont font;
    bool tabStop;
    bool reportsMouse;  // a label that tells its mouse buttons (the About box's)
    const char* toolTip;   // nullptr: none
    Appearance states[kControlStateSetCount];  // in ControlStateSet order
};

// The fixed controls in tab order (Windows moves the focus in the order controls
// are made), then the editor's three arrays.
const std::vector<ControlRow>& ControlTable();
const ControlRow& RowOf(ControlId id);
bool IsEditorArray(ControlId id);

// The client area as designed.
inline constexpr int32_t kDesignClientWidth = 399;
inline constexpr int32_t kDesignClientHeight = 304;

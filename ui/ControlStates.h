// The five control state sets of the main window as one table: which control
// takes which appearance in which set. The Win32 shell only applies it.
#pragma once

// The controls the sets act on. The editor's arrays are one entry each and stand
// for their members 1 to count (hidden ones included, templates excluded).
enum class StateControl {
    lblLoad,
    txtLoad,
    cmdLoad,
    lblSave,
    txtSave,
    cmdSave,
    cmdConvert,
    cmdLog,
    fraHeader,
    txtData,
    EditorLabels,
    EditorTextFields,
    EditorLists,
};
inline constexpr int kStateControlCount = 13;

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

// The platform's system colour numbers, so the table needs no platform header.
inline constexpr int kColorWindow = 5;
inline constexpr int kColorWindowText = 8;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColorGrayText = 17;

struct ControlLook {
    bool blnEnabled;
    bool blnColoured;  // false: the control keeps the platform's own colours
    int intBackColour;  // system colour numbers, when coloured
    int intTextColour;
};

Appearance AppearanceIn(ControlStateSet set, StateControl control);

// What an appearance means on screen; Unchanged has no look of its own.
ControlLook LookOf(Appearance appearance);

// Text boxes and lists take colours; labels, buttons and the frame do not.
bool TakesColours(StateControl control);

// The appearance each control has as designed, before any set is applied:
// everything usable, text boxes and lists in window colours.
Appearance DesignAppearance(StateControl control);

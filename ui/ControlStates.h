// The five control state sets of the main window: what each appearance means on
// screen, read for any control from its row of the control table. The Win32 shell
// only applies it.
#pragma once
#include "ui/ControlTable.h"

// The platform's system colour numbers, so the table needs no platform header.
inline constexpr int kColorWindow = 5;
inline constexpr int kColorWindowText = 8;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColorGrayText = 17;

struct ControlLook {
    bool enabled;
    bool coloured;  // false: the control keeps the platform's own colours
    int backColour;  // system colour numbers, when coloured
    int textColour;
};

// The appearance the set gives the control (an editor array's id for its members).
Appearance AppearanceIn(ControlStateSet set, ControlId control);

// What an appearance means on screen; Unchanged has no look of its own.
ControlLook LookOf(Appearance appearance);

// Text boxes, the display and lists take colours; labels, buttons and the frame do not.
bool TakesColours(ControlId control);

// The appearance each control has as designed, before any set is applied:
// everything usable, text boxes and lists in window colours.
Appearance DesignAppearance(ControlId control);

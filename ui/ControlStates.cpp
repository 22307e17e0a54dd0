/*
 * Maps each control's row of the control table to what a state set does to it and how each
 * appearance looks on screen.
 */
#include "ui/ControlStates.h"

Appearance AppearanceIn(ControlStateSet set, ControlId control) {
    // The set's enum value indexes the row's states, so the columns must stay in ControlStateSet
    // order; an id with no row makes RowOf throw.
    return RowOf(control).states[static_cast<int>(set)];
}

ControlLook LookOf(Appearance appearance) {
    switch (appearance) {
        case Appearance::Greyed: return {false, true, kColorBtnFace, kColorGrayText};
        case Appearance::Active: return {true, true, kColorWindow, kColorWindowText};
        case Appearance::Off: return {false, false, 0, 0};
        case Appearance::On: return {true, false, 0, 0};
        case Appearance::Unchanged: break;
    }
    return {true, false, 0, 0};
}

bool TakesColours(ControlId control) {
    const ControlKind kind = RowOf(control).kind;
    return kind == ControlKind::TextBox || kind == ControlKind::Display || kind == ControlKind::ListBox;
}

Appearance DesignAppearance(ControlId control) {
    return TakesColours(control) ? Appearance::Active : Appearance::On;
}

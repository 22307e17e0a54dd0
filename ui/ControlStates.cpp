#include "ControlStates.h"

namespace {

constexpr Appearance U = Appearance::Unchanged;
constexpr Appearance G = Appearance::Greyed;
constexpr Appearance A = Appearance::Active;
constexpr Appearance F = Appearance::Off;
constexpr Appearance N = Appearance::On;

// Rows in StateControl order; columns in ControlStateSet order: start-up, lock,
// unlock, conversion inputs, ROM selection.
constexpr Appearance kTable[kStateControlCount][kControlStateSetCount] = {
    {U, F, N, U, U},  // lblLoad
    {U, G, A, U, U},  // txtLoad
    {U, F, N, U, U},  // cmdLoad
    {F, F, N, N, U},  // lblSave
    {G, G, A, A, A},  // txtSave
    {F, F, N, N, N},  // cmdSave
    {F, F, N, N, N},  // cmdConvert
    {F, F, N, U, U},  // cmdLog
    {F, F, N, N, U},  // fraHeader
    // The display stays usable while locked, so the user can scroll a running log.
    {G, A, A, U, U},  // txtData
    {F, F, N, N, U},  // editor labels
    {G, G, A, A, U},  // editor text fields
    {G, G, A, A, U},  // editor lists
};

}  // namespace

Appearance AppearanceIn(ControlStateSet set, StateControl control) {
    return kTable[static_cast<int>(control)][static_cast<int>(set)];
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

bool TakesColours(StateControl control) {
    switch (control) {
        case StateControl::txtLoad:
        case StateControl::txtSave:
        case StateControl::txtData:
        case StateControl::EditorTextFields:
        case StateControl::EditorLists:
            return true;
        default:
            return false;
    }
}

Appearance DesignAppearance(StateControl control) {
    return TakesColours(control) ? Appearance::Active : Appearance::On;
}

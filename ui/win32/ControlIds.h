// Control ids of frmMain: the window procedure dispatches WM_COMMAND by them.
#pragma once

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
    // The header editor's control arrays: member i has the id base + i, the
    // hidden template (element 0) the base itself.
    lblBase = 1000,
    txtBase = 2000,
    lstBase = 3000,
};

inline constexpr int kFirstFixedControl = static_cast<int>(ControlId::lblLoad);
inline constexpr int kFixedControlCount = static_cast<int>(ControlId::txtData) - kFirstFixedControl + 1;

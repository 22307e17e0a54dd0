#include "ui/ControlTable.h"

#include <stdexcept>

namespace {

constexpr Appearance U = Appearance::Unchanged;
constexpr Appearance G = Appearance::Greyed;
constexpr Appearance A = Appearance::Active;
constexpr Appearance F = Appearance::Off;
constexpr Appearance N = Appearance::On;

using K = ControlKind;
using I = ControlId;
using T = ControlFont;

// The appearance columns: start-up, lock, unlock, conversion inputs, ROM selection.
// Made on first use: other files' statics read it while they are made.
const std::vector<ControlRow>& Rows() {
    static const std::vector<ControlRow> rows = {
    {I::cmdLoad, "cmdLoad", K::Button, {296, 8, 97, 17}, I::cmdLoad, "Load ISX File...", T::Default, true, false,
     nullptr, {U, F, N, U, U}},
    {I::txtSave, "txtSave", K::TextBox, {40, 32, 249, 19}, I::txtSave, "", T::Default, true, false, nullptr,
     {G, G, A, A, A}},
    {I::cmdSave, "cmdSave", K::Button, {296, 32, 97, 17}, I::cmdSave, "Save ROM As...", T::Default, true, false,
     nullptr, {F, F, N, N, N}},
    {I::cmdConvert, "cmdConvert", K::Button, {8, 56, 281, 17}, I::cmdConvert, "CONVERT ISX TO ROM", T::Bold, true,
     false, nullptr, {F, F, N, N, N}},
    {I::cmdLog, "cmdLog", K::Button, {296, 56, 97, 17}, I::cmdLog, "Save Log As...", T::Default, true, false,
     nullptr, {F, F, N, U, U}},
    {I::txtLoad, "txtLoad", K::TextBox, {40, 8, 249, 19}, I::txtLoad, "", T::Default, true, false, nullptr,
     {U, G, A, U, U}},
    // The ISX label reports its mouse buttons: the About box comes on the right one.
    {I::lblLoad, "lblLoad", K::Label, {8, 10, 20, 13}, I::lblLoad, "ISX:", T::Default, false, true, "?",
     {U, F, N, U, U}},
    {I::lblSave, "lblSave", K::Label, {8, 34, 28, 13}, I::lblSave, "ROM:", T::Default, false, false, nullptr,
     {F, F, N, N, U}},
    // The display stays usable while locked, so the user can scroll a running log.
    {I::txtData, "txtData", K::Display, {8, 176, 385, 121}, I::txtData, "", T::FixedPitch, true, false, nullptr,
     {G, A, A, U, U}},
    // The frame contains the editor: switching it off takes input from all inside.
    {I::fraHeader, "fraHeader", K::Frame, {8, 80, 385, 89}, I::fraHeader, "Header Information:", T::Default, false,
     false, nullptr, {F, F, N, N, U}},
    {I::picHeader, "picHeader", K::Container, {8, 16, 41, 33}, I::fraHeader, "", T::Default, false, false, nullptr,
     {U, U, U, U, U}},
    // The editor's arrays: the template's design size, inside picHeader.
    {I::lblBase, "lbl", K::Label, {0, 0, 10, 13}, I::picHeader, "lbl", T::Default, false, false, nullptr,
     {F, F, N, N, U}},
    {I::txtBase, "txt", K::TextBox, {0, 0, 11, 16}, I::picHeader, "", T::FixedPitch, true, false, nullptr,
     {G, G, A, A, U}},
    {I::lstBase, "lst", K::ListBox, {0, 0, 26, 23}, I::picHeader, "", T::FixedPitch, true, false, nullptr,
     {G, G, A, A, U}},
    };
    return rows;
}

}  // namespace

const std::vector<ControlRow>& ControlTable() { return Rows(); }

const ControlRow& RowOf(ControlId id) {
    for (const ControlRow& row : Rows())
        if (row.id == id) return row;
    throw std::out_of_range("no control row for id " + std::to_string(static_cast<int>(id)));
}

bool IsEditorArray(ControlId id) { return id == ControlId::lblBase || id == ControlId::txtBase || id == ControlId::lstBase; }

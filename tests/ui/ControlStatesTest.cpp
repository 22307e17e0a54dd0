// The control state sets, checked as the user meets them: the window after each
// command, from the design state through start-up, choices and conversions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/ControlStates.h"

namespace {

// Every control the sets act on, from the control table: the fixed controls and
// the editor's arrays (picHeader has no appearance of its own).
const std::vector<ControlId> kAll = [] {
    // The list is built once from ControlTable, so a control added to the table is checked by
    // every test below without editing them.
    std::vector<ControlId> all;
    for (const ControlRow& row : ControlTable())
        if (row.id != ControlId::picHeader) all.push_back(row.id);
    return all;
}();
// These five sets are the ones every loop here walks; a new set must be added to this list to be
// covered.
const std::vector<ControlStateSet> kSets = {
    ControlStateSet::ApplyStartupState, ControlStateSet::LockInputs, ControlStateSet::UnlockInputs,
    ControlStateSet::EnableConversionInputs, ControlStateSet::EnableRomSelection,
};

// The window as a map from control to its current appearance.
class Window {
public:
    // A new window starts from each control's design-time appearance, before any set is applied.
    Window() {
        for (ControlId c : kAll) now_[c] = DesignAppearance(c);
    }
    Window& Apply(ControlStateSet set) {
        for (ControlId c : kAll) {
            Appearance a = AppearanceIn(set, c);
            // Unchanged keeps whatever the earlier sets left, so results depend on the order in
            // which sets are applied.
            if (a != Appearance::Unchanged) now_[c] = a;
        }
        return *this;
    }
    Appearance Of(ControlId c) const { return now_.at(c); }
    // A control is usable when the look its appearance maps to is enabled, whatever its colours.
    bool Usable(ControlId c) const { return LookOf(Of(c)).enabled; }
    std::set<ControlId> UsableControls() const {
        std::set<ControlId> usable;
        for (ControlId c : kAll)
            if (Usable(c)) usable.insert(c);
        return usable;
    }

private:
    std::map<ControlId, Appearance> now_;
};

using SC = ControlId;
const std::set<ControlId> kAllSet(kAll.begin(), kAll.end());

}  // namespace

TEST(ControlStates, EveryAppearanceFitsTheKindOfControl) {
    for (ControlStateSet set : kSets) {
        for (ControlId c : kAll) {
            Appearance a = AppearanceIn(set, c);
            if (a == Appearance::Unchanged) continue;
            // A set gives Greyed or Active exactly to the controls that take colours, and only
            // other appearances to the rest.
            const bool colour = a == Appearance::Greyed || a == Appearance::Active;
            EXPECT_EQ(colour, TakesColours(c)) << "set " << int(set) << " control " << int(c);
        }
    }
}

// A user tells a locked field from one that takes typing by its colours; both
// follow the system's colour scheme, and the other looks leave colours to the system.
TEST(ControlStates, LockedFieldsLookLockedAndActiveOnesTakeTyping) {
    const ControlLook greyed = LookOf(Appearance::Greyed);
    const ControlLook active = LookOf(Appearance::Active);
    EXPECT_FALSE(greyed.enabled);
    EXPECT_TRUE(active.enabled);
    ASSERT_TRUE(greyed.coloured);
    ASSERT_TRUE(active.coloured);
    EXPECT_NE(greyed.backColour, active.backColour);
    EXPECT_NE(greyed.textColour, active.textColour);
    // Windows' numbers: COLOR_BTNFACE behind COLOR_GRAYTEXT, as a disabled field;
    // COLOR_WINDOW behind COLOR_WINDOWTEXT, as an edit box.
    EXPECT_EQ(greyed.backColour, 15);
    EXPECT_EQ(greyed.textColour, 17);
    EXPECT_EQ(active.backColour, 5);
    EXPECT_EQ(active.textColour, 8);
    // Off and On only enable or disable a control and set no colours.
    for (const auto& [appearance, usable] : {std::pair{Appearance::Off, false}, std::pair{Appearance::On, true}}) {
        const ControlLook look = LookOf(appearance);
        EXPECT_EQ(look.enabled, usable) << int(appearance);
        EXPECT_FALSE(look.coloured) << int(appearance);
    }
}

TEST(ControlStates, StartUpLeavesOnlyTheIsxRowUsable) {
    Window w;
    w.Apply(ControlStateSet::ApplyStartupState);
    // Only the ISX row is usable; the fields that take colours are shown Greyed.
    EXPECT_EQ(w.UsableControls(), (std::set<SC>{SC::lblLoad, SC::txtLoad, SC::cmdLoad}));
    EXPECT_EQ(w.Of(SC::txtData), Appearance::Greyed);
    EXPECT_EQ(w.Of(SC::txtSave), Appearance::Greyed);
    EXPECT_EQ(w.Of(SC::txtBase), Appearance::Greyed);
    EXPECT_EQ(w.Of(SC::lstBase), Appearance::Greyed);
}

TEST(ControlStates, ChoosingAnIsxFileOpensTheRomRowConvertAndEditorOnly) {
    Window w;
    // An ISX choice applies EnableConversionInputs on top of the start-up state.
    w.Apply(ControlStateSet::ApplyStartupState).Apply(ControlStateSet::EnableConversionInputs);
    EXPECT_EQ(w.UsableControls(),
              (std::set<SC>{SC::lblLoad, SC::txtLoad, SC::cmdLoad, SC::lblSave, SC::txtSave, SC::cmdSave,
                               SC::cmdConvert, SC::fraHeader, SC::lblBase, SC::txtBase,
                               SC::lstBase}));
    EXPECT_EQ(w.Of(SC::txtData), Appearance::Greyed);  // the banner stays greyed
    // The log button stays Off here; in these tests only UnlockInputs makes it usable.
    EXPECT_EQ(w.Of(SC::cmdLog), Appearance::Off);
}

TEST(ControlStates, LockLeavesOnlyTheDisplayInWindowColours) {
    // Wherever it starts from, a locked window offers nothing but the display.
    for (ControlStateSet before : kSets) {
        Window w;
        // Each set is applied after start-up and before the lock, so LockInputs must override
        // whatever any set left behind.
        w.Apply(ControlStateSet::ApplyStartupState).Apply(before).Apply(ControlStateSet::LockInputs);
        EXPECT_EQ(w.UsableControls(), (std::set<SC>{SC::txtData})) << int(before);
        EXPECT_EQ(w.Of(SC::txtData), Appearance::Active);
        for (SC c : {SC::txtLoad, SC::txtSave, SC::txtBase, SC::lstBase})
            EXPECT_EQ(w.Of(c), Appearance::Greyed);
    }
}

TEST(ControlStates, UnlockMakesEverythingUsableInWindowColours) {
    Window w;
    w.Apply(ControlStateSet::ApplyStartupState).Apply(ControlStateSet::LockInputs).Apply(ControlStateSet::UnlockInputs);
    EXPECT_EQ(w.UsableControls(), kAllSet);
    // After unlocking, each control is Active if it takes colours and On otherwise.
    for (SC c : kAll) EXPECT_EQ(w.Of(c), TakesColours(c) ? Appearance::Active : Appearance::On);
}

TEST(ControlStates, RomSelectionTouchesOnlyTheRomPathItsButtonAndConvert) {
    struct Case { const char* name; std::vector<ControlStateSet> before; };
    const Case cases[] = {
        {"after start-up", {ControlStateSet::ApplyStartupState}},
        {"after an ISX choice", {ControlStateSet::ApplyStartupState, ControlStateSet::EnableConversionInputs}},
        {"after a conversion",
         {ControlStateSet::ApplyStartupState, ControlStateSet::LockInputs, ControlStateSet::UnlockInputs}},
    };
    for (const Case& c : cases) {
        Window w;
        for (ControlStateSet s : c.before) w.Apply(s);
        // A copy taken before the set lets every control be compared with how it looked earlier.
        Window after = w;
        after.Apply(ControlStateSet::EnableRomSelection);
        for (SC control : kAll) {
            if (control == SC::txtSave) {
                EXPECT_EQ(after.Of(control), Appearance::Active) << c.name;
            } else if (control == SC::cmdSave || control == SC::cmdConvert) {
                EXPECT_EQ(after.Of(control), Appearance::On) << c.name;
            } else {
                // Every other control must keep exactly the appearance it had before
                // EnableRomSelection.
                EXPECT_EQ(after.Of(control), w.Of(control)) << c.name << " control " << int(control);
            }
        }
    }
}

TEST(ControlStates, SaveLogFirstBecomesUsableThroughUnlock) {
    Window w;
    w.Apply(ControlStateSet::ApplyStartupState);
    for (ControlStateSet s : {ControlStateSet::EnableConversionInputs, ControlStateSet::EnableRomSelection}) {
        w.Apply(s);
        // Neither an ISX choice nor a ROM choice makes the log button usable.
        EXPECT_FALSE(w.Usable(SC::cmdLog));
    }
    w.Apply(ControlStateSet::LockInputs);
    EXPECT_FALSE(w.Usable(SC::cmdLog));
    w.Apply(ControlStateSet::UnlockInputs);
    EXPECT_TRUE(w.Usable(SC::cmdLog));
}

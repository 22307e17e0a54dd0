// What the engine needs from the window. The command line and the tests
// implement it too, so the engine runs without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/HeaderField.h"

class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual void LockInputs() = 0;
    virtual void UnlockInputs() = 0;
    virtual std::string GetDisplayText() = 0;
    virtual void SetDisplayText(const std::string& text) = 0;
    // Adds text at the display's end. A run hands its display over in pieces as it
    // goes, so that no face has to hold or copy the whole text to show it; a face
    // that streams or appends cheaply overrides this.
    virtual void AppendDisplayText(const std::string& text) { SetDisplayText(GetDisplayText() + text); }
    // True for Yes.
    virtual bool AskYesNo(const std::string& prompt, const std::string& title) = 0;
    virtual void ShowInformation(const std::string& message, const std::string& title) = 0;
    virtual void PumpEvents() = 0;
    virtual std::vector<HeaderField> GetHeaderFields() = 0;
    // A long run reports how far it has read, a few times a second at most and
    // only while it works; a window shows it and lets its events run. Front ends
    // with nothing to show keep the default.
    virtual void ShowProgress(int64_t done, int64_t total) {
        (void)done;
        (void)total;
    }
};

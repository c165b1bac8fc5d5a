#pragma once

#include "Engine/DataOwnership.h"

namespace Engine {

// The data folder as a test sets it: held or not, and whether the run that holds it has
// ended, so that TryTake succeeds.
class TestOwnership final : public DataOwnership {
public:
    bool held = true;
    bool otherRunEnded = false;
    bool canAsk = false;  // as a browser tab
    int asked = 0;

    bool IsHeld() const override { return held; }
    bool CanAskForFolder() const override { return canAsk; }
    void AskForFolder() override { ++asked; }
    bool TryTake() override {
        if (!held && otherRunEnded) {
            held = true;
            NotifyChanged(true);
        }
        return held;
    }
    // Another tab asked for the folder and this one let it go.
    void GiveUp() {
        held = false;
        otherRunEnded = false;
        NotifyChanged(false);
    }
};

}  // namespace Engine

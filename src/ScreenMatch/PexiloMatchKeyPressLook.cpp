#include "ScreenMatch/PexiloMatchKeyPressLook.h"

#include "Engine/Components.h"
#include "Engine/UiObject.h"

void PexiloMatchKeyPressLook::OnPointerDown(const Engine::PointerEvent&) {
    fingerDown_ = true;
    Press();
}

void PexiloMatchKeyPressLook::OnPointerUp(const Engine::PointerEvent&) {
    fingerDown_ = false;
    briefRelease_.Cancel();
    Restore();
}

void PexiloMatchKeyPressLook::OnDisable() {
    // A button hidden by its own click (a look that swaps) comes back unpressed.
    fingerDown_ = false;
    briefRelease_.Cancel();
    Restore();
}

void PexiloMatchKeyPressLook::ShowBriefPress() {
    Press();
    // Presses in quick succession keep the button down until the last one's moment ends.
    briefRelease_.Cancel();
    briefRelease_ = Invoke(
        [this] {
            if (!fingerDown_) {
                Restore();
            }
        },
        BRIEF_PRESS_SECS);
}

void PexiloMatchKeyPressLook::Press() {
    auto* image = gameObject().GetComponent<Engine::Image>();
    if (image == nullptr || pressed_) {
        return;
    }
    pressed_ = true;
    normal_ = image->color;
    if (normal_.r >= 1.0f && normal_.g >= 1.0f && normal_.b >= 1.0f) {
        image->color = {PRESSED_WHITE.r, PRESSED_WHITE.g, PRESSED_WHITE.b, normal_.a};
    } else {
        // Darkens what the theme draws, so the colour itself stays one the palette names.
        image->shade = PRESSED_DARKEN;
    }
}

void PexiloMatchKeyPressLook::Restore() {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    if (auto* image = gameObject().GetComponent<Engine::Image>()) {
        image->color = normal_;
        image->shade = 1.0f;
    }
}

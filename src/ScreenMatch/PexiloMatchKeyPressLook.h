#pragma once

#include "Engine/Component.h"
#include "Engine/Math.h"
#include "Engine/Routine.h"

// Shows a button as pressed while a finger is down on it, or for a moment when a key does
// what the button does: a white card turns to the pressed colour, a coloured one a little
// darker. Sits beside the button's Image.
class PexiloMatchKeyPressLook : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchKeyPressLook";
    static constexpr Engine::Color PRESSED_WHITE = Engine::Color::Hex(0xE8EEF7);
    static constexpr float PRESSED_DARKEN = 0.88f;
    // About as long as a quick tap keeps a finger down.
    static constexpr float BRIEF_PRESS_SECS = 0.12f;

    const char* TypeName() const override { return TYPE_NAME; }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const Engine::PointerEvent&) override;
    void OnPointerUp(const Engine::PointerEvent&) override;
    void OnDisable() override;

    // Pressed for BRIEF_PRESS_SECS from now; a finger still down keeps it pressed after.
    void ShowBriefPress();

private:
    void Press();
    void Restore();

    bool pressed_ = false;
    bool fingerDown_ = false;
    Engine::Color normal_;
    Engine::CallHandle briefRelease_;
};

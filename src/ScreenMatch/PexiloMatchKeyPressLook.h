#pragma once

#include "Engine/Component.h"
#include "Engine/Math.h"

// Shows a button as pressed while a finger is down on it: a white card turns to the pressed
// colour, a coloured one a little darker. Sits beside the button's Image.
class PexiloMatchKeyPressLook : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchKeyPressLook";
    static constexpr Engine::Color PRESSED_WHITE = Engine::Color::Hex(0xE8EEF7);
    static constexpr float PRESSED_DARKEN = 0.88f;

    const char* TypeName() const override { return TYPE_NAME; }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const Engine::PointerEvent&) override;
    void OnPointerUp(const Engine::PointerEvent&) override;
    void OnDisable() override;

private:
    void Restore();

    bool pressed_ = false;
    Engine::Color normal_;
};

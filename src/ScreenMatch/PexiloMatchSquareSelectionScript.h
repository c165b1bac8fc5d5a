#pragma once

#include "Engine/Component.h"
#include "Engine/Design.h"
#include "Engine/Math.h"

// The selection marker: a steady pulse of its scale and a glide at constant speed towards
// the target the screen sets. Its position is its anchored position, measured from the
// board's lower left corner (it is anchored there, pivot at its centre).
class PexiloMatchSquareSelectionScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchSquareSelectionScript";
    static constexpr float MIN_SCALE = 0.95f;
    static constexpr float MAX_SCALE = 1.25f;
    // Scale change per second of the pulse.
    static constexpr float PULSE_SPEED = 0.4f;
    // Glide speeds in canvas units per second.
    static constexpr float ANIM_DEFAULT_SPEED = 4000.0f;
    static constexpr float ANIM_INSTANT_SPEED = 14000.0f;

    const char* TypeName() const override { return TYPE_NAME; }

    void Start() override;
    void Update() override;

    // The glide towards (posX, posY) begins with the next update.
    void SetTargetPosition(float posX, float posY, bool isInstant);

    // One frame of the pulse and of the glide; public so that a test can step them.
    void UpdateGlowAnim(float deltaTime);
    void UpdatePositionAnim(float deltaTime);

    float currentScale = 1.0f;
    bool isGrowing = true;
    Engine::Vec2 currentAnimTargetPos{};
    float currentAnimSpeed = ANIM_INSTANT_SPEED;
    Engine::UiObject* linkSquareRT = nullptr;
};

#pragma once

#include "Engine/Component.h"
#include "Engine/Design.h"
#include "Engine/Math.h"

namespace Engine {
class Image;
}

// The selection marker: a ring on the selected cell's border that pulses in strength while the
// player acts and settles to a steady ring once they have not for a while, and a glide at
// constant speed towards the target the screen sets. Its position is its anchored
// position, measured from the board's lower left corner (it is anchored there, pivot at its
// centre). The ring keeps its size: it lies in the gap between the cell's pencil marks and
// its neighbours', so it never covers one.
class PexiloMatchSquareSelectionScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchSquareSelectionScript";
    // The marker is this much larger than a cell, so that its ring (marker_ring) straddles
    // the cell's border.
    static constexpr float SIZE_PER_CELL = 1.1f;
    // The ring's alpha swings between these.
    static constexpr float MIN_ALPHA = 0.45f;
    static constexpr float MAX_ALPHA = 1.0f;
    // Alpha change per second of the pulse.
    static constexpr float PULSE_SPEED = 0.75f;
    // After this long without input or a new target, the pulse ends its swing at MAX_ALPHA and
    // rests there (about four pulses): a still screen has nothing to draw.
    static constexpr float SETTLE_AFTER_SECS = 6.0f;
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
    // Whether the ring rests, steady, until the next input or target.
    bool IsSettled() const;
    // While a panel or the pause covers the board, the ring rests at once: nobody watches it.
    void SetCovered(bool covered) { covered_ = covered; }
    void UpdatePositionAnim(float deltaTime);

    float currentAlpha = MAX_ALPHA;
    bool isFading = true;
    Engine::Vec2 currentAnimTargetPos{};
    float currentAnimSpeed = ANIM_INSTANT_SPEED;
    // Seconds since the last input or new target.
    float secondsSinceInput = 0.0f;
    Engine::UiObject* linkSquareRT = nullptr;

private:
    bool covered_ = false;
};

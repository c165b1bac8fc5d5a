#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"

#include "Engine/Components.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

void PexiloMatchSquareSelectionScript::Start() {
    linkSquareRT = &gameObject();
}

void PexiloMatchSquareSelectionScript::Update() {
    const float dt = Engine::Time::deltaTime();
    const Engine::Input& input = Engine::World::Current().input();
    const bool acted = !input.Touches().empty() || !input.KeyPresses().empty() ||
                       input.GetMouseButton(0) || input.BackKeyDown();
    secondsSinceInput = acted ? 0.0f : secondsSinceInput + dt;
    if (covered_ && !IsSettled()) {
        secondsSinceInput = SETTLE_AFTER_SECS;
        currentAlpha = MAX_ALPHA;
        isFading = false;
        if (auto* image = gameObject().GetComponent<Engine::Image>()) {
            image->color.a = currentAlpha;
        }
    }
    UpdateGlowAnim(dt);
    UpdatePositionAnim(dt);
}

void PexiloMatchSquareSelectionScript::SetTargetPosition(float posX, float posY, bool isInstant) {
    secondsSinceInput = 0.0f;
    currentAnimTargetPos = {posX, posY};
    currentAnimSpeed = isInstant ? ANIM_INSTANT_SPEED : ANIM_DEFAULT_SPEED;
}

bool PexiloMatchSquareSelectionScript::IsSettled() const {
    return secondsSinceInput >= SETTLE_AFTER_SECS && currentAlpha >= MAX_ALPHA;
}

void PexiloMatchSquareSelectionScript::UpdateGlowAnim(float deltaTime) {
    if (IsSettled()) {
        return;  // the swing ended at full strength: steady until the player acts
    }
    const float step = deltaTime * PULSE_SPEED;
    if (isFading) {
        currentAlpha -= step;
        if (currentAlpha <= MIN_ALPHA) {
            currentAlpha = MIN_ALPHA;
            isFading = false;
        }
    } else {
        currentAlpha += step;
        if (currentAlpha >= MAX_ALPHA) {
            currentAlpha = MAX_ALPHA;
            isFading = secondsSinceInput < SETTLE_AFTER_SECS;
        }
    }
    if (auto* image = gameObject().GetComponent<Engine::Image>()) {
        image->color.a = currentAlpha;
    }
}

void PexiloMatchSquareSelectionScript::UpdatePositionAnim(float deltaTime) {
    const Engine::Vec2 p = gameObject().AnchoredPosition();
    const Engine::Vec2 toTarget = currentAnimTargetPos - p;
    const float squared = toTarget.x * toTarget.x + toTarget.y * toTarget.y;
    if (squared < 1e-10f) {
        return;
    }
    const float step = currentAnimSpeed * deltaTime;
    const float d = toTarget.Length();
    if (step >= d) {
        gameObject().SetAnchoredPosition(currentAnimTargetPos);
    } else {
        gameObject().SetAnchoredPosition(p + toTarget * (step / d));
    }
}

#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"

#include "Engine/Components.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"

void PexiloMatchSquareSelectionScript::Start() {
    linkSquareRT = &gameObject();
}

void PexiloMatchSquareSelectionScript::Update() {
    const float dt = Engine::Time::deltaTime();
    UpdateGlowAnim(dt);
    UpdatePositionAnim(dt);
}

void PexiloMatchSquareSelectionScript::SetTargetPosition(float posX, float posY, bool isInstant) {
    currentAnimTargetPos = {posX, posY};
    currentAnimSpeed = isInstant ? ANIM_INSTANT_SPEED : ANIM_DEFAULT_SPEED;
}

void PexiloMatchSquareSelectionScript::UpdateGlowAnim(float deltaTime) {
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
            isFading = true;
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

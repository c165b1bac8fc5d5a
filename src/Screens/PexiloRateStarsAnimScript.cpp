#include "Screens/PexiloRateStarsAnimScript.h"

#include <algorithm>

#include "Engine/Time.h"
#include "Engine/UiObject.h"

void PexiloRateStarsAnimScript::InitializeAnim() {
    Engine::UiObject& self = gameObject();
    for (int i = 0; i < STAR_COUNT && static_cast<std::size_t>(i) < self.ChildCount(); ++i) {
        Engine::UiObject* slot = self.Child(static_cast<std::size_t>(i));
        if (slot->ChildCount() == 0) {
            continue;
        }
        if (auto* image = slot->Child(0)->GetComponent<Engine::Image>()) {
            StartRoutine(FadeInStar(image, static_cast<float>(i + 2) * 0.25f, STAR_FADE_SECS));
        }
    }
}

Engine::Routine PexiloRateStarsAnimScript::FadeInStar(Engine::Image* refStarImage,
                                                      float delayBeforeStart, float durationTime) {
    refStarImage->color.a = 0.0f;
    co_await Engine::WaitForSeconds{delayBeforeStart};
    float elapsedTime = 0.0f;
    for (;;) {
        if (elapsedTime < durationTime) {
            refStarImage->color.a = std::clamp(elapsedTime / durationTime, 0.0f, 1.0f);
            elapsedTime += Engine::Time::deltaTime();
            co_await Engine::NextFrame{};
        } else {
            refStarImage->color.a = 1.0f;
            co_return;
        }
    }
}

#include "Screens/PexiloRateStarsAnimScript.h"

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
    co_await Engine::Tween(durationTime, [refStarImage](float t) { refStarImage->color.a = t; });
}

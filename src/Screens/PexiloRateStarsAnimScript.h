#pragma once

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Routine.h"

// Fades in the five stars of the rate-the-game panel one after another. It sits on the
// panel's first child; each of its first five children carries a star image on its own
// first child.
class PexiloRateStarsAnimScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloRateStarsAnimScript";
    static constexpr int STAR_COUNT = 5;
    static constexpr float STAR_FADE_SECS = 0.75f;

    const char* TypeName() const override { return TYPE_NAME; }

    // Star i starts fading in (i + 2) x 0.25 s from now, over 0.75 s.
    void InitializeAnim();
    // Invisible at once, then after the delay from transparent to opaque over the duration;
    // the star keeps its own tint.
    Engine::Routine FadeInStar(Engine::Image* refStarImage, float delayBeforeStart,
                               float durationTime);
};

#pragma once

#include <algorithm>
#include <utility>

#include "Engine/DrawList.h"
#include "Engine/World.h"

// Steps a fixture's world as a window runs it: a frame that draws what the frame before drew is
// followed by the loop's planned wait, up to the first routine or call due or a quarter of a
// second; any other frame by the next display frame, 1/60 s later. Answers the frames that drew
// something new.
template <typename Fixture>
int RunLikeAWindow(Fixture& f, double seconds) {
    constexpr double DISPLAY_FRAME = 1.0 / 60.0;
    constexpr double MAX_WAIT = 0.25;
    Engine::DrawList list;
    Engine::Drawing last;
    Engine::Drawing now;
    f.world->BuildDrawList(list);
    last.Take(list, {});
    int drawn = 0;
    for (double t = 0.0; t < seconds;) {
        double step = DISPLAY_FRAME;
        f.world->BuildDrawList(list);
        now.Take(list, {});
        if (now == last) {
            step = MAX_WAIT;
            if (const auto due = f.world->scheduler().NextDueIn()) {
                step = std::clamp(*due, DISPLAY_FRAME, MAX_WAIT);
            }
        } else {
            ++drawn;
        }
        std::swap(last, now);
        f.Step({}, step);
        t += step;
    }
    return drawn;
}

#pragma once

#include <algorithm>
#include <utility>

#include "Engine/DrawList.h"
#include "Engine/World.h"

// What a world shows, looked at frame after frame: Changed() says whether it shows something
// other than at the last look (the first look is when the watch is made).
class DrawingWatch {
public:
    explicit DrawingWatch(Engine::World& world) : world_(world) { Look(last_); }

    bool Changed() {
        Look(now_);
        const bool changed = !(now_ == last_);
        std::swap(now_, last_);
        return changed;
    }

private:
    void Look(Engine::Drawing& drawing) {
        world_.BuildDrawList(list_);
        drawing.Take(list_, {});
    }

    Engine::World& world_;
    Engine::DrawList list_;
    Engine::Drawing last_;
    Engine::Drawing now_;
};

// Steps a fixture's world as a window runs it: a frame that draws what the frame before drew is
// followed by the loop's planned wait, up to the first routine or call due or a quarter of a
// second; any other frame by the next display frame, 1/60 s later. Answers the frames that drew
// something new.
template <typename Fixture>
int RunLikeAWindow(Fixture& f, double seconds) {
    constexpr double DISPLAY_FRAME = 1.0 / 60.0;
    constexpr double MAX_WAIT = 0.25;
    DrawingWatch watch(*f.world);
    int drawn = 0;
    for (double t = 0.0; t < seconds;) {
        double step = DISPLAY_FRAME;
        if (watch.Changed()) {
            ++drawn;
        } else {
            step = MAX_WAIT;
            if (const auto due = f.world->scheduler().NextDueIn()) {
                step = std::clamp(*due, DISPLAY_FRAME, MAX_WAIT);
            }
        }
        f.Step({}, step);
        t += step;
    }
    return drawn;
}

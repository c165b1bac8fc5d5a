// The playing time: it counts frames of play only, never while a panel covers the board, the
// player paused, or the app is in the background (or its window hidden), nor the frame that
// brings it back.
#include <gtest/gtest.h>

#include "session/SessionFixtures.h"

namespace {

enum class Event { FRAME, PANEL_FRAME, PAUSE, RESUME, BACKGROUND, FOREGROUND, HUGE_FRAME };

struct ClockCase {
    const char* name;
    std::vector<Event> events;
    float seconds;  // the playing time after them
};

constexpr float FRAME = 0.25f;  // exact in binary
using E = Event;

const ClockCase CLOCK_CASES[] = {
    {"frames of play add up", {E::FRAME, E::FRAME, E::FRAME}, 0.75f},
    {"a panel over the board stops it", {E::FRAME, E::PANEL_FRAME, E::PANEL_FRAME, E::FRAME}, 0.5f},
    {"a pause stops it until resumed",
     {E::FRAME, E::PAUSE, E::FRAME, E::FRAME, E::RESUME, E::FRAME},
     0.5f},
    {"the background stops it, and the frame back spans the time away",
     {E::FRAME, E::BACKGROUND, E::FRAME, E::HUGE_FRAME, E::FOREGROUND, E::HUGE_FRAME, E::FRAME},
     0.5f},
    {"a second notice of the background changes nothing",
     {E::BACKGROUND, E::BACKGROUND, E::FRAME, E::FOREGROUND, E::FOREGROUND, E::FRAME, E::FRAME},
     0.25f},
    {"a foreground notice without a background one drops nothing",
     {E::FOREGROUND, E::FRAME, E::FRAME},
     0.5f},
    {"back from the background while paused: still paused",
     {E::PAUSE, E::BACKGROUND, E::FRAME, E::FOREGROUND, E::FRAME, E::FRAME, E::RESUME, E::FRAME},
     0.25f},
    {"paused in the background, resumed there: nothing until back",
     {E::BACKGROUND, E::PAUSE, E::RESUME, E::FRAME, E::FOREGROUND, E::FRAME, E::FRAME},
     0.25f},
};

}  // namespace

TEST(SessionClock, CountsOnlyTheFramesOfPlay) {
    for (const ClockCase& c : CLOCK_CASES) {
        SCOPED_TRACE(c.name);
        auto match = MatchOf(BOARD_10_A);
        RecordingKeeper keeper(PexiloDifficultyType::EASY, 1);
        PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        for (const Event event : c.events) {
            switch (event) {
                case E::FRAME:
                    session.AdvanceClock(FRAME, false);
                    break;
                case E::PANEL_FRAME:
                    session.AdvanceClock(FRAME, true);
                    break;
                case E::HUGE_FRAME:  // a frame that waited for the app to come back
                    session.AdvanceClock(300.0f, false);
                    break;
                case E::PAUSE:
                case E::RESUME:
                    session.SetPaused(event == E::PAUSE);
                    EXPECT_EQ(session.IsPaused(), event == E::PAUSE);
                    break;
                case E::BACKGROUND:
                case E::FOREGROUND:
                    session.SetInBackground(event == E::BACKGROUND);
                    EXPECT_EQ(session.IsInBackground(), event == E::BACKGROUND);
                    break;
            }
        }
        EXPECT_EQ(match->totalMatchSeconds, c.seconds);
    }
}

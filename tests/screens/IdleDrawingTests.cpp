// A still screen draws nothing new: what it shows changes only when the clock's second does or
// the player acts, and the time the loop waits in between is time that passed.
#include <gtest/gtest.h>

#include "Engine/Time.h"
#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"
#include "Session/PexiloMatchSession.h"
#include "screens/MatchFixture.h"
#include "screens/WindowLoop.h"

using match_test::MatchFixture;

namespace {

// How many of the next frames show something other than the frame before.
int ChangedFrames(MatchFixture& f, int frames) {
    DrawingWatch watch(*f.world);
    int changed = 0;
    for (int i = 0; i < frames; ++i) {
        f.Step();
        changed += watch.Changed() ? 1 : 0;
    }
    return changed;
}

}  // namespace

TEST(IdleScreen, AStillMatchChangesOnlyAtTheClocksSecondsAndAtOnceForInput) {
    MatchFixture f;
    f.Open();
    // The ring pulses until it settles; then five seconds show five new clock readings.
    f.RunSeconds(PexiloMatchSquareSelectionScript::SETTLE_AFTER_SECS + 2.0);
    const int changed = ChangedFrames(f, 5 * 60);
    EXPECT_GE(changed, 4);
    EXPECT_LE(changed, 6);

    DrawingWatch watch(*f.world);
    f.Step([](Engine::Input& in) { in.InjectKey("5"); });  // a digit on the selected cell
    EXPECT_TRUE(watch.Changed());
}

// The loop waits up to a quarter of a second at a time while nothing changes: sixty seconds of
// such waits are sixty seconds on the match clock, and the ongoing save falls due on time; a
// stall it did not plan, or a wait that overran its plan, is still capped.
TEST(IdleScreen, PlannedWaitsCountInFullOnTheMatchClock) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    const float start = f.Match().totalMatchSeconds;
    double firstSaveAt = -1.0;
    for (int wait = 1; wait <= 240; ++wait) {
        f.now += 0.25;
        Engine::Time::BeginFrame(f.now, 0.25);
        f.world->BeginFrame(Engine::Time::deltaTime());
        f.world->input().BeginFrame();
        f.world->StartAndUpdate();
        f.world->TickRoutines();
        if (firstSaveAt < 0.0 && f.File("save_ongoing.txt") != "<missing>") {
            firstSaveAt = wait * 0.25;
        }
    }
    EXPECT_NEAR(f.Match().totalMatchSeconds - start, 60.0f, 0.05f);
    EXPECT_GE(firstSaveAt, PexiloMatchSession::FIRST_SAVE_DELAY_SECS);
    EXPECT_LE(firstSaveAt, PexiloMatchSession::FIRST_SAVE_DELAY_SECS + 1.0);

    Engine::Time::BeginFrame(f.now + 5.0);  // five seconds without a frame, unplanned
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), Engine::Time::MAX_DELTA_TIME);
    Engine::Time::BeginFrame(f.now + 3605.0, 0.25);  // a quarter-second wait that took an hour
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 0.25f + Engine::Time::MAX_DELTA_TIME);
}

// Behind the pause or a panel the board is not watched: the ring rests at once and, with the
// clock standing still, nothing changes until the player acts.
TEST(IdleScreen, APausedMatchOrAPanelOverTheBoardChangesNothing) {
    for (const char* button : {"ButtonPause", "ButtonRestart"}) {
        SCOPED_TRACE(button);
        MatchFixture f;
        f.Open();
        f.TapOn(button);
        f.RunSeconds(1.0);  // the panel has come in
        EXPECT_EQ(ChangedFrames(f, 3 * 60), 0);
    }
}

// Run as a window runs it, waits and all, the wrong digit's pulse ends at its normal size and
// the solved match's star fades in and gives way to board selection.
TEST(IdleScreen, AnimationsReachTheirEndsAsAWindowRunsThem) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    f.Write(1, 2, 5);  // 6 + 5 > 9: the digit pulses
    EXPECT_NE(f.Cell(1, 2).linkSquareText->gameObject().LocalScale(), (Engine::Vec2{1, 1}));
    RunLikeAWindow(f, 1.5);
    EXPECT_EQ(f.Cell(1, 2).linkSquareText->gameObject().LocalScale(), (Engine::Vec2{1, 1}));

    f.FillSolutionExcept(1, 2);
    f.Write(1, 2, 3);
    ASSERT_TRUE(f.Match().hasFinished);
    RunLikeAWindow(f, 5.0);
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
}

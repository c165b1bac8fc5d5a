// The pause: its button on the clock, the panel that hides the board, and the ways back; the
// clock in the background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/DrawList.h"
#include "Engine/Renderer.h"
#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

void Keys(MatchFixture& f, const std::vector<std::string>& presses) {
    f.Step([&presses](Engine::Input& in) {
        for (const std::string& press : presses) {
            ASSERT_TRUE(in.InjectKey(press)) << press;
        }
    });
}

bool Paused(MatchFixture& f) {
    const bool shown = f.Shown("PanelPause");
    EXPECT_EQ(f.Screen().IsPaused(), shown);
    return shown;
}

// Frames drawn as the game draws them, into pixels.
struct Camera {
    explicit Camera(MatchFixture& fixture) : f(fixture) {}

    MatchFixture& f;
    Engine::OffscreenTarget target{1080, 1920};
    Engine::Renderer renderer{target.GetRenderer(), f.assets};
    Engine::DrawList list;

    Engine::PixelBuffer Shot() {
        f.world->BuildDrawList(list);
        renderer.Draw(list);
        return renderer.ReadPixels();
    }
};

}  // namespace

TEST(MatchPause, TheClocksButtonPausesUntilResumeOrPOrEscapeOrBack) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    f.RunSeconds(6.0);
    f.TapOn("ButtonPause");
    ASSERT_TRUE(Paused(f));
    // Saved at once: a player who pauses may put the phone away.
    EXPECT_EQ(f.File("save_ongoing.txt").rfind("1;1;6;6", 0), 0u) << f.File("save_ongoing.txt");
    const float seconds = f.Match().totalMatchSeconds;
    f.RunSeconds(30.0);
    EXPECT_EQ(f.Match().totalMatchSeconds, seconds);
    EXPECT_EQ(f.TextAt("Clock").text, "00:00:06");

    // Keys rest while paused, but P resumes.
    Keys(f, {"5", "c", "right", "space", "ctrl+z"});
    EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 6);
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(1, 1), 0);
    EXPECT_EQ(f.Screen().selectedSquareCol, 1);
    EXPECT_TRUE(f.Screen().isWriteModeHard);
    EXPECT_TRUE(Paused(f));
    Keys(f, {"p"});
    EXPECT_FALSE(Paused(f));
    f.RunSeconds(1.0);
    EXPECT_EQ(f.TextAt("Clock").text, "00:00:07");

    struct Way {
        const char* what;
        void (*resume)(MatchFixture&);
    };
    const Way ways[] = {
        {"the resume button", [](MatchFixture& m) { m.TapOn("ButtonResume"); }},
        {"P again", [](MatchFixture& m) { Keys(m, {"p"}); }},
        {"Escape", [](MatchFixture& m) { Keys(m, {"escape"}); }},
        {"the back key", [](MatchFixture& m) { m.PressBack(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        Keys(f, {"p"});
        ASSERT_TRUE(Paused(f));
        way.resume(f);
        f.Step();
        EXPECT_FALSE(Paused(f));
        EXPECT_FALSE(f.Shown("Panels"));
        EXPECT_EQ(f.Scene(), "SceneMatch");  // the back key closes the panel, not the screen
    }
    const float before = f.Match().totalMatchSeconds;
    f.RunSeconds(1.0);
    EXPECT_GT(f.Match().totalMatchSeconds, before + 0.9f);
    // A solved board pauses no more.
    f.FillSolutionExcept(9, 9);
    f.Write(9, 9, 6);
    ASSERT_TRUE(f.Match().hasFinished);
    f.TapOn("ButtonPause");
    EXPECT_FALSE(Paused(f));
}

// The paused screen is the same picture whatever the board holds: nothing of it shows.
TEST(MatchPause, APausedScreenShowsNothingOfTheBoard) {
    MatchFixture f;
    f.Open();
    Camera camera{f};
    f.TapOn("ButtonPause");
    f.RunSeconds(0.5);
    const Engine::PixelBuffer emptyBoard = camera.Shot();
    f.TapOn("ButtonResume");
    f.Write(1, 1, 6);
    f.Write(1, 2, 6);  // wrong: red, with its bar
    f.TapOn("PSq_8_8");
    f.TapOn("ButtonAuto");
    f.RunSeconds(3.0);            // another time on the clock
    f.game->ResetCurrentToast();  // the auto button's tip: no part of the board
    f.Step();
    const Engine::PixelBuffer played = camera.Shot();
    f.Screen().HandleClickPause();
    f.RunSeconds(0.5);
    const Engine::PixelBuffer playedPaused = camera.Shot();
    ASSERT_FALSE(emptyBoard.Empty());
    EXPECT_TRUE(Engine::CompareImages(emptyBoard, playedPaused, 0).Matches());
    EXPECT_FALSE(Engine::CompareImages(played, playedPaused, 0).Matches());
}

// Behind other apps, or with its window hidden or minimised (the engine tells all of them as
// the background), the clock stands still; the frame that comes back spans the time away.
TEST(MatchPause, TheClockStandsStillInTheBackgroundAndAPauseOutlastsIt) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(1.0);
    const float before = f.Match().totalMatchSeconds;
    f.world->NotifyApplicationPause(true);
    f.RunSeconds(20.0);
    EXPECT_EQ(f.Match().totalMatchSeconds, before);
    f.world->NotifyApplicationPause(false);
    f.Step({}, 0.3);  // the first frame back: as long as the engine lets a frame be
    EXPECT_EQ(f.Match().totalMatchSeconds, before);
    f.RunSeconds(1.0);
    EXPECT_NEAR(f.Match().totalMatchSeconds, before + 1.0f, 0.02f);

    f.TapOn("ButtonPause");
    f.world->NotifyApplicationPause(true);
    f.world->NotifyApplicationPause(false);
    f.RunSeconds(5.0);
    EXPECT_TRUE(Paused(f));
    EXPECT_NEAR(f.Match().totalMatchSeconds, before + 1.0f, 0.05f);
}

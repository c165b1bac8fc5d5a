// The board selection screen after a solved board: the star flight to the board's tile,
// the busy period it makes, and the rate-the-game question that may follow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "Screens/PexiloSelBoardSquareScript.h"
#include "screens/MenuScreenFixture.h"
#include "screens/WindowLoop.h"
#include "support/LogCapture.h"

namespace {

// Tests compare the whole colour with this, alpha included, so a star left half faded fails as
// well as one of the wrong hue.
const Engine::Color GOLD = Engine::Color::Hex(0xF2B705);

// SolvedBoard must run before OpenAfterMatch, because the screen reads the pending board as it
// starts. Between the two calls a test may overwrite single fields of the game to make a special
// case.
struct StarFlight : MenuScreenFixture {
    // What the match screen leaves behind when a board is solved: its record, the counter
    // of solved matches and the board to fly the star to.
    void SolvedBoard(int boardNum, int matchesFinished) {
        // The fixture's game pointer is null until the game is booted, and everything below goes
        // through it.
        Boot();
        // The second field is the board number and the third the best time in seconds. 60 is well
        // above the 5 seconds under which a time does not count and the tile would get no star.
        files.files["save_finished.txt"] = "1;" + std::to_string(boardNum) + ";60;;;\n";
        // Built after the record is written, so that the boards are read with it and not with what
        // the data folder held at boot.
        game->saveManager =
            std::make_unique<PexiloSaveManager>(*game, *game->prefsManager, files, resources);
        game->saveManager->InitializeReadBoards();
        for (int i = 0; i < matchesFinished; ++i) {
            game->prefsManager->IncrementNumberOfMatchesFinished();
        }
        game->selectedDiff = PexiloDifficultyType::EASY;
        game->lastFinishedMatchBoardDiff = PexiloDifficultyType::EASY;
        game->lastFinishedMatchBoardNum = boardNum;
        // Kept apart from the last finished board: this one starts the flight and is set to -1
        // once taken up, while the other tells a normal match from the tutorial.
        game->isPendingAnimateStarToBoardNum = boardNum;
    }

    // The main menu first (for the sound player), then the board selection screen's start.
    void OpenAfterMatch() {
        // Opened directly, the board selection screen would only send the player back to the main
        // menu.
        Open("SceneMainMenu");
        RunSeconds(0.3);
        Open("SceneSelectBoards");
    }

    PexiloSelBoardScreenScript& Screen() {
        return *At("Canvas").GetComponent<PexiloSelBoardScreenScript>();
    }
    // Looks up by board number, not by place on the page, and finds only boards on the current
    // page. The throw names the missing board instead of letting a null tile be dereferenced.
    Engine::UiObject& TileOf(int boardNum) {
        PexiloSelBoardSquareScript* square = Screen().GetVisibleBoardElemByBoardNum(boardNum);
        if (square == nullptr) {
            throw std::runtime_error("no tile for board " + std::to_string(boardNum));
        }
        return square->gameObject();
    }
    Engine::UiObject& TileStar(int boardNum) { return *TileOf(boardNum).Find("SolvedStar"); }
    Engine::Color TileStarColor(int boardNum) {
        return TileStar(boardNum).GetComponent<Engine::Image>()->color;
    }
    // The big star doubles as the sign of the busy period: the screen refuses most input exactly
    // while it is shown.
    bool Busy() { return Shown("Canvas/BigStar"); }
    int Middle() {
        return game->prefsManager->GetMiddleElementBoardNumber(PexiloDifficultyType::EASY);
    }
};

// The tolerance holds for each axis on its own, so the accepted area is a square, edges included.
bool Near(Engine::Vec2 a, Engine::Vec2 b, float tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

}  // namespace

TEST(StarFlight, FliesToTheSolvedTileShrinkingToItsStarThenSwaps) {
    StarFlight f;
    f.SolvedBoard(3, 1);
    f.OpenAfterMatch();
    EXPECT_TRUE(f.Busy());
    f.RunSeconds(0.15);  // the tiles exist and the board is found
    EXPECT_EQ(f.game->isPendingAnimateStarToBoardNum, -1);
    // The tile's own star is made transparent during the flight, so that two stars are not seen at
    // once.
    EXPECT_EQ(f.TileStarColor(3).a, 0.0f);

    // Resting on the tile: on the tile star's place, at its size.
    f.RunSeconds(1.1);
    ASSERT_TRUE(f.Busy());
    Engine::UiObject& big = f.At("Canvas/BigStar");
    EXPECT_TRUE(Near(big.CanvasRect().Center(), f.TileStar(3).CanvasRect().Center(), 0.5f));
    EXPECT_NEAR(big.CanvasRect().height, f.TileStar(3).CanvasRect().height, 0.5f);

    f.RunSeconds(0.2);
    EXPECT_FALSE(f.Busy());
    // The scale is reset after the shrinking, or the next flight would start with a tiny star.
    EXPECT_EQ(big.LocalScale(), (Engine::Vec2{1, 1}));
    EXPECT_TRUE(f.Shown(f.TileStar(3).Path()));
    EXPECT_EQ(f.TileStarColor(3), GOLD);     // its own colour again, fully visible
    EXPECT_FALSE(f.Shown("Canvas/Panels"));  // one solved match: no rate question
}

// Run as a window runs it, waiting whenever a frame shows nothing new, the flight still lands.
TEST(StarFlight, LandsOnItsTileAsAWindowRunsIt) {
    StarFlight f;
    f.SolvedBoard(3, 1);
    f.OpenAfterMatch();
    ASSERT_TRUE(f.Busy());
    RunLikeAWindow(f, 2.0);
    EXPECT_FALSE(f.Busy());
    EXPECT_EQ(f.TileStarColor(3), GOLD);
}

TEST(StarFlight, WhileTheStarIsShownOnlyTheSoundSwitchWorks) {
    StarFlight f;
    // 60 boards need more than one page of 24 tiles; otherwise the next page button would be
    // hidden and tapping it would prove nothing.
    f.resources.texts["boards_easy"] = BoardFile("EASY", 60);
    f.SolvedBoard(3, 1);
    f.OpenAfterMatch();
    f.RunSeconds(0.3);
    ASSERT_TRUE(f.Busy());

    f.TapOn("Canvas/PageArea/Tiles/BoardElem_5");
    f.TapOn("ButtonPageNext");
    f.TapOn("ButtonReturn");
    f.PressBack();
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    // Still the starting value, so the refused tap did not turn the page.
    EXPECT_EQ(f.Middle(), 1);
    EXPECT_EQ(f.game->currentMatch, nullptr);
    EXPECT_EQ(f.Clicks(), 0);

    f.TapOn("ButtonSoundOn");
    EXPECT_FALSE(f.game->prefsManager->IsSoundEnabled());
    ASSERT_TRUE(f.Busy());

    // Once the star has landed the screen answers again.
    f.RunSeconds(1.2);
    ASSERT_FALSE(f.Busy());
    f.TapOn("ButtonPageNext");
    // The middle is first raised from 1 to 12, half a page, and then moves on by 24.
    EXPECT_EQ(f.Middle(), 36);
}

TEST(StarFlight, BoardOffThePageLaysThePageOutAroundIt) {
    StarFlight f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    f.SolvedBoard(60, 1);
    f.OpenAfterMatch();
    f.RunSeconds(1.6);
    EXPECT_FALSE(f.Busy());
    EXPECT_EQ(f.Middle(), 60);  // remembered for the next visit
    // The page starts at 60 - 12 + 1 = 49 and runs to 72, which puts board 60 on the twelfth tile.
    EXPECT_EQ(f.TextOf("Canvas/PageArea/Tiles/BoardElem_1/Tile/BoardNum"), "49");
    EXPECT_EQ(f.TileStarColor(60), GOLD);
    EXPECT_TRUE(f.Shown(f.TileStar(60).Path()));
}

TEST(StarFlight, BoardThatIsNoneOfThisDifficultysKeepsThePageAndEndsTheFlight) {
    StarFlight f;  // 25 boards
    // Four solved matches would make the rate question due, so its absence at the end shows that a
    // flight without a landing asks nothing.
    f.SolvedBoard(3, 4);
    f.game->isPendingAnimateStarToBoardNum = 500;
    // 20 differs from both the starting value 1 and the last board 25, so a reset or a clamp would
    // be noticed.
    f.game->prefsManager->SetMiddleElementBoardNumber(20, PexiloDifficultyType::EASY);
    LogCapture log;
    f.OpenAfterMatch();
    f.RunSeconds(0.2);
    EXPECT_FALSE(f.Busy());
    EXPECT_EQ(f.game->isPendingAnimateStarToBoardNum, -1);
    EXPECT_EQ(f.Middle(), 20);
    EXPECT_TRUE(log.Contains("No board tile for the solved board 500"));
    // Runs past the moment, about 1.5 seconds after the start, when the question appears after a
    // normal landing.
    f.RunSeconds(1.5);
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
}

TEST(RateTheGame, FourthSolvedMatchAsksOnceTheStarHasLandedWithStarsFadingIn) {
    StarFlight f;
    f.SolvedBoard(3, 4);
    f.OpenAfterMatch();
    f.RunSeconds(1.25);
    EXPECT_FALSE(f.Shown("PanelRateTheGame"));
    f.RunSeconds(0.3);
    ASSERT_TRUE(f.Shown("PanelRateTheGame"));
    EXPECT_EQ(f.events->Count("SELBOARD_SHOW_RATE"), 1);
    EXPECT_EQ(f.game->prefsManager->GetNumTimesAskedForRate(), 1);
    // The panel keeps taps from the tiles behind it.
    f.TapOn("Canvas/PageArea/Tiles/BoardElem_1");
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");

    std::vector<Engine::Image*> stars;
    for (int i = 1; i <= 5; ++i) {
        stars.push_back(f.At("Canvas/Panels/PanelRateTheGame/RateStars/RateStar" +
                             std::to_string(i) + "/StarImage")
                            .GetComponent<Engine::Image>());
    }
    // The panel opens with its stars transparent; the fade begins only later.
    EXPECT_EQ(stars.front()->color.a, 0.0f);
    // One after another: the first is on its way while the last has not begun.
    f.RunSeconds(1.0);
    EXPECT_GT(stars.front()->color.a, 0.0f);
    EXPECT_EQ(stars.back()->color.a, 0.0f);
    f.RunSeconds(1.5);
    for (Engine::Image* star : stars) {
        EXPECT_EQ(star->color, GOLD);
    }
}

TEST(RateTheGame, AnswersCloseThePanelAndAreRecorded) {
    struct Case {
        const char* how;
        const char* event;
        bool rated;
    };
    const Case cases[] = {
        {"ButtonRateYes", "SELBOARD_ACCEPT_RATE", true},
        {"ButtonRateLater", "SELBOARD_REJECT_RATE", false},
        {"back", "SELBOARD_REJECT_RATE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        StarFlight f;
        f.SolvedBoard(3, 4);
        f.OpenAfterMatch();
        f.RunSeconds(2.0);
        ASSERT_TRUE(f.Shown("PanelRateTheGame"));
        // The back key is no button name, so it takes its own path, yet it must count as "later".
        if (std::string(c.how) == "back") {
            f.PressBack();
        } else {
            f.TapOn(c.how);
        }
        EXPECT_FALSE(f.Shown("Canvas/Panels"));
        EXPECT_EQ(f.Scene(), "SceneSelectBoards");
        EXPECT_EQ(f.events->Count(c.event), 1);
        EXPECT_EQ(f.game->prefsManager->HasFinishedRateTheGame(), c.rated);
        EXPECT_EQ(f.platform.openedUrls.size(), c.rated ? 1u : 0u);

        // The next solved board: accepted is never asked again, later not within 3 days.
        f.game->isPendingAnimateStarToBoardNum = 3;
        // The solved matches still number four, so only the earlier answer can hold the question
        // back on this visit.
        f.Open("SceneSelectBoards");
        f.RunSeconds(2.0);
        EXPECT_FALSE(f.Shown("PanelRateTheGame"));
        EXPECT_EQ(f.events->Count("SELBOARD_SHOW_RATE"), 1);
    }
}

TEST(RateTheGame, NotAskedBeforeTheFourthMatchNorAfterTheTutorial) {
    struct Case {
        const char* name;
        int matchesFinished;
        bool tutorial;
    };
    // The tutorial case has enough matches, so nothing but its board number 0 can prevent the
    // question.
    const Case cases[] = {{"third match", 3, false}, {"tutorial", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarFlight f;
        f.SolvedBoard(3, c.matchesFinished);
        if (c.tutorial) {
            // The pending board stays 3, so the star still flies and lands.
            f.game->lastFinishedMatchBoardNum = 0;
        }
        f.OpenAfterMatch();
        f.RunSeconds(2.0);
        EXPECT_FALSE(f.Shown("Canvas/Panels"));
        EXPECT_EQ(f.events->Count("SELBOARD_SHOW_RATE"), 0);
        // An occasion that is passed over must not be counted as a time the player was asked.
        EXPECT_EQ(f.game->prefsManager->GetNumTimesAskedForRate(), 0);
    }
}

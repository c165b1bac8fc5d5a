// The board selection screen in the headless engine: pages of tiles around the remembered
// middle board, the tile states, starting a match, the sound switch and the ways back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managers/PexiloSaveManager.h"
#include "Screens/PexiloBoardPages.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "Screens/PexiloSelBoardSquareScript.h"
#include "screens/MenuScreenFixture.h"

namespace {

const std::string TILES = "Canvas/PageArea/Tiles/";

std::string TilePart(int tileNumber, const std::string& part) {
    return TILES + "BoardElem_" + std::to_string(tileNumber) + "/Tile/" + part;
}

struct SelectBoards : MenuScreenFixture {
    PexiloSelBoardScreenScript& Screen() {
        return *At("Canvas").GetComponent<PexiloSelBoardScreenScript>();
    }
    // The board numbers of the shown tiles, in tile order.
    std::vector<int> ShownBoards() {
        std::vector<int> shown;
        for (const auto& tile : At("Canvas/PageArea/Tiles").Children()) {
            if (tile->ActiveSelf()) {
                shown.push_back(tile->GetComponentInChildren<PexiloSelBoardSquareScript>()
                                    ->boardDataStaticRaw->boardNum);
            }
        }
        return shown;
    }
    int Middle(PexiloDifficultyType difficulty = PexiloDifficultyType::EASY) {
        return game->prefsManager->GetMiddleElementBoardNumber(difficulty);
    }
};

std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

}  // namespace

TEST(SelectBoards, StartedWithoutTheMainMenuGoesThere) {
    SelectBoards f;
    f.Open("SceneSelectBoards");
    EXPECT_TRUE(f.world->HasPendingScene());
    f.Step();
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_EQ(f.events->Count("SCREEN_SELECT_BOARD"), 0);
}

TEST(SelectBoards, StartShowsTheDifficultyAndSendsItsEvents) {
    SelectBoards f;
    f.OpenSelectBoards(PexiloDifficultyType::CHALLENGING);
    EXPECT_EQ(f.TextOf("Canvas/Header/TitleCard/DifficultyName"), "Challenging");
    EXPECT_EQ(
        f.At("Canvas/Header/TitleCard/DifficultyImage").GetComponent<Engine::Image>()->Sprite(),
        "difficulty_challenging");
    EXPECT_EQ(f.events->Count("SCREEN_SELECT_BOARD"), 1);
    EXPECT_EQ(f.events->Count("SCREEN_SELECT_BOARD_CHALLENGING"), 1);
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_FALSE(f.Shown("Canvas/BigStar"));
}

// The page buttons' rules at the edges: a button is there exactly when it turns the page.
TEST(BoardPages, ButtonsAreThereExactlyWhenTheyTurnThePage) {
    struct Case {
        int count, tiles, middle;
        bool hasPrevious, hasNext;
        int previousMiddle, nextMiddle;
    };
    for (const Case c : {
             Case{100, 24, 1, false, true, 1, 36},     // raised to half a page first
             Case{100, 24, 12, false, true, 1, 36},    // the first page's own middle
             Case{100, 24, 13, true, true, 1, 37},     // one past it: a page before
             Case{100, 24, 88, true, false, 64, 100},  // the last page's boards all shown
             Case{100, 24, 87, true, true, 63, 100},   // the next ends at the last board
             Case{24, 24, 12, false, false, 1, 24},    // every board on the first page
             Case{25, 24, 12, false, true, 1, 25},     // one board more: a next page
             Case{0, 24, 1, false, false, 1, 0},       // no boards at all
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " boards, " << c.tiles << " tiles, middle " << c.middle);
        const PexiloBoardPages pages{c.count, c.tiles};
        EXPECT_EQ(pages.HasPrevious(c.middle), c.hasPrevious);
        EXPECT_EQ(pages.HasNext(c.middle), c.hasNext);
        EXPECT_EQ(pages.PreviousMiddle(c.middle), c.previousMiddle);
        EXPECT_EQ(pages.NextMiddle(c.middle), c.nextMiddle);
    }
}

// 100 boards and 24 tiles a page (four columns, six rows at 1080 x 1920).
TEST(SelectBoards, PagesAroundTheRememberedMiddleBoard) {
    SelectBoards f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    f.OpenSelectBoards();
    ASSERT_EQ(f.Screen().numVisibleBoards, 24);
    EXPECT_EQ(f.ShownBoards(), Range(1, 24));
    // The first page keeps the previous-page button's place, faded and taking no press.
    EXPECT_TRUE(f.Shown("ButtonPagePrev"));
    EXPECT_FALSE(f.Pressable("ButtonPagePrev"));
    EXPECT_TRUE(f.Pressable("ButtonPageNext"));
    EXPECT_EQ(f.TextOf(TilePart(1, "BoardNum")), "1");

    f.TapOn("ButtonPageNext");  // from 1, raised to N/2 = 12 first
    EXPECT_EQ(f.Middle(), 36);
    EXPECT_EQ(f.ShownBoards(), Range(25, 48));
    EXPECT_EQ(f.TextOf(TilePart(1, "BoardNum")), "25");
    EXPECT_TRUE(f.Pressable("ButtonPagePrev"));
    EXPECT_EQ(f.Clicks(), 1);

    f.TapOn("ButtonPagePrev");
    EXPECT_EQ(f.Middle(), 12);
    EXPECT_EQ(f.ShownBoards(), Range(1, 24));

    for (int i = 0; i < 4; ++i) {
        f.TapOn("ButtonPageNext");
    }
    // The last page ends at the last board; its spare tiles are hidden.
    EXPECT_EQ(f.Middle(), 100);
    EXPECT_EQ(f.ShownBoards(), Range(89, 100));
    EXPECT_FALSE(f.Shown("ButtonPageNext"));
    f.Screen().HandleClickNextPage();
    EXPECT_EQ(f.Middle(), 100);

    // The page is kept per difficulty for the next visit.
    f.Open("SceneMainMenu");
    f.game->selectedDiff = PexiloDifficultyType::MEDIUM;
    f.Open("SceneSelectBoards");
    f.RunSeconds(0.05);
    EXPECT_EQ(f.ShownBoards(), Range(1, 3));
    f.Open("SceneMainMenu");
    f.game->selectedDiff = PexiloDifficultyType::EASY;
    f.Open("SceneSelectBoards");
    f.RunSeconds(0.05);
    EXPECT_EQ(f.ShownBoards(), Range(89, 100));
}

TEST(SelectBoards, AllBoardsOnOnePageTurnNoPage) {
    struct Case {
        PexiloDifficultyType difficulty;
        float screenHeight;
        int boards;
    };
    const Case cases[] = {
        {PexiloDifficultyType::HARD, 1920, 2},   // 24 tiles for two boards
        {PexiloDifficultyType::EASY, 2400, 25},  // 32 tiles: more than half spare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards);
        SelectBoards f;
        f.world->SetScreenSize(1080, c.screenHeight);
        f.OpenSelectBoards(c.difficulty);
        EXPECT_EQ(f.ShownBoards(), Range(1, c.boards));
        EXPECT_FALSE(f.Pressable("ButtonPagePrev"));
        EXPECT_FALSE(f.Shown("ButtonPageNext"));
    }
}

TEST(SelectBoards, MiddleNumberBeyondTheBoardsShowsTheLastPage) {
    SelectBoards f;  // 25 boards
    f.Boot().prefsManager->SetMiddleElementBoardNumber(2147483647, PexiloDifficultyType::EASY);
    f.OpenSelectBoards();
    EXPECT_EQ(f.ShownBoards(), Range(14, 25));
    EXPECT_FALSE(f.Shown("ButtonPageNext"));
    f.TapOn("ButtonPagePrev");
    EXPECT_EQ(f.ShownBoards(), Range(1, 24));
}

TEST(SelectBoards, TilesShowTheMarkerTheStarAndTheBestTimeByState) {
    struct Case {
        const char* finished;  // the board's finished record, or none
        const char* ongoing;   // its unfinished match, or none
        PexiloSelBoardSquareState state;
        bool marker;
        bool star;
        const char* time;  // none: hidden
    };
    const Case cases[] = {
        {nullptr, nullptr, PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE, false, false,
         nullptr},
        // A best time under 5 s is no best time.
        {"1;3;4;;;", nullptr, PexiloSelBoardSquareState::NOT_PLAYING_NO_BEST_SCORE, false, false,
         nullptr},
        {"1;3;5;;;", nullptr, PexiloSelBoardSquareState::NOT_PLAYING_HAS_BEST_SCORE, false, true,
         "00:00:05"},
        {"1;3;3725;;;", nullptr, PexiloSelBoardSquareState::NOT_PLAYING_HAS_BEST_SCORE, false, true,
         "01:02:05"},
        {nullptr, "1;3;40;0;0;;;", PexiloSelBoardSquareState::UNSOLVED_NO_BEST_SCORE, true, false,
         nullptr},
        // Solved and being played again: the star and the marker, no time.
        {"1;3;727;;;", "1;3;40;0;0;;;", PexiloSelBoardSquareState::UNSOLVED_HAS_BEST_SCORE, true,
         true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PexiloSelBoardSquareStateMethods::GetStringOfType(c.state));
        SelectBoards f;
        if (c.finished != nullptr) {
            f.files.files["save_finished.txt"] = std::string(c.finished) + "\n";
        }
        if (c.ongoing != nullptr) {
            f.files.files["save_ongoing.txt"] = std::string(c.ongoing) + "\n";
        }
        f.OpenSelectBoards();
        auto* square =
            f.At(TILES + "BoardElem_3").GetComponentInChildren<PexiloSelBoardSquareScript>();
        EXPECT_EQ(square->boardToastState, c.state);
        EXPECT_EQ(f.Shown(TilePart(3, "Unsolved")), c.marker);
        EXPECT_EQ(f.Shown(TilePart(3, "SolvedStar")), c.star);
        EXPECT_EQ(f.Shown(TilePart(3, "BestTime")), c.time != nullptr);
        if (c.time != nullptr) {
            EXPECT_EQ(f.TextOf(TilePart(3, "BestTime")), c.time);
        }
        if (c.marker) {
            EXPECT_EQ(f.TextOf(TilePart(3, "Unsolved")), "In progress");
        }
        // The neighbour has no records.
        EXPECT_FALSE(f.Shown(TilePart(2, "SolvedStar")));
        EXPECT_FALSE(f.Shown(TilePart(2, "Unsolved")));
    }
}

TEST(SelectBoards, TappingATileContinuesItsMatchOnTheMatchScreen) {
    SelectBoards f;
    f.files.files["save_ongoing.txt"] = "1;5;754;0;0;;;\n";
    f.OpenSelectBoards();
    f.TapOn(TILES + "BoardElem_5");
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(f.game->selectedBoardNum, 5);
    ASSERT_NE(f.game->currentMatch, nullptr);
    EXPECT_EQ(f.game->currentMatch->boardRaw->boardNum, 5);
    EXPECT_EQ(static_cast<int>(f.game->currentMatch->totalMatchSeconds), 754);
    EXPECT_EQ(f.Clicks(), 1);
}

TEST(SelectBoards, ReturnAndBackKeyLeaveForTheMainMenuOnlyTheButtonClicks) {
    for (bool useKey : {false, true}) {
        SCOPED_TRACE(useKey ? "back key" : "return button");
        SelectBoards f;
        f.OpenSelectBoards();
        if (useKey) {
            f.PressBack();
        } else {
            f.TapOn("ButtonReturn");
        }
        EXPECT_EQ(f.Scene(), "SceneMainMenu");
        EXPECT_EQ(f.Clicks(), useKey ? 0 : 1);
    }
}

TEST(SelectBoards, SoundSwitchFollowsThePreferenceWithoutAClick) {
    SelectBoards f;
    f.OpenSelectBoards();
    EXPECT_TRUE(f.Shown("ButtonSoundOn"));
    EXPECT_FALSE(f.Shown("ButtonSoundOff"));

    f.TapOn("ButtonSoundOn");
    EXPECT_FALSE(f.game->prefsManager->IsSoundEnabled());
    EXPECT_FALSE(f.Shown("ButtonSoundOn"));
    EXPECT_TRUE(f.Shown("ButtonSoundOff"));
    f.RunSeconds(0.4);
    f.TapOn("ButtonSoundOff");
    EXPECT_TRUE(f.game->prefsManager->IsSoundEnabled());
    EXPECT_TRUE(f.Shown("ButtonSoundOn"));
    EXPECT_EQ(f.Clicks(), 0);

    // The next visit starts with the switch as the player left it.
    f.TapOn("ButtonSoundOn");
    f.Open("SceneSelectBoards");
    EXPECT_TRUE(f.Shown("ButtonSoundOff"));
}

TEST(SelectBoards, ADifficultyWithoutBoardsGoesBackToTheMainMenu) {
    SelectBoards f;
    f.resources.texts["boards_hard"] = "HARD;1;10;x1;;;;;;;;;;;;;;;\n";  // refused: no clue
    f.OpenSelectBoards(PexiloDifficultyType::HARD);
    f.Step();
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_EQ(f.events->Count("SCREEN_SELECT_BOARD"), 0);
}

// 100 boards, 24 tiles a page in four columns.
TEST(SelectBoards, ArrowsMoveAFocusOverTheTilesAndReturnOpensItsBoard) {
    SelectBoards f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    f.OpenSelectBoards();
    ASSERT_EQ(f.Screen().numVisibleBoards, 24);
    EXPECT_EQ(f.FocusedButtons(), "");
    struct Case {
        const char* key;
        int tile;  // whose ring is shown
    };
    const Case steps[] = {
        {"right", 1},              // the first press shows the focus on the first tile
        {"left", 1},   {"up", 1},  // the top left corner
        {"right", 2},  {"down", 6},   {"down", 10},  {"left", 9},
        {"left", 9},  // the left column: no wrap to the line above
        {"right", 10}, {"right", 11}, {"right", 12}, {"right", 12},
    };
    for (const Case& c : steps) {
        f.Keys({c.key});
        ASSERT_EQ(f.Screen().keyFocus.Index(), c.tile - 1) << c.key;
        // The ring sits in the tile; the holder around it is named for the place.
        EXPECT_EQ(f.FocusedButtons(), "Tile") << c.key;
        EXPECT_TRUE(f.Shown(TilePart(c.tile, "KeyFocus"))) << c.key;
    }
    for (int i = 0; i < 5; ++i) {
        f.Keys({"down"});
    }
    EXPECT_EQ(f.Screen().keyFocus.Index(), 23);  // the bottom line stops it

    // Pages turn by key as by their buttons, and the focus keeps its place where it can: the
    // last page has 12 tiles.
    f.Keys({"pagedown"});
    EXPECT_EQ(f.ShownBoards(), Range(25, 48));
    EXPECT_EQ(f.Screen().keyFocus.Index(), 23);
    EXPECT_EQ(f.Clicks(), 1);
    for (int i = 0; i < 4; ++i) {
        f.Keys({"pagedown"});
    }
    EXPECT_EQ(f.ShownBoards(), Range(89, 100));
    EXPECT_EQ(f.Screen().keyFocus.Index(), 11);
    EXPECT_TRUE(f.Shown(TilePart(12, "KeyFocus")));
    f.Keys({"down"});
    EXPECT_EQ(f.Screen().keyFocus.Index(), 11);  // the hidden spare tiles are passed over
    f.Keys({"pageup", "up", "left"});
    EXPECT_EQ(f.ShownBoards(), Range(65, 88));
    EXPECT_EQ(f.Screen().keyFocus.Index(), 6);

    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(f.game->selectedBoardNum, 71);
}

TEST(SelectBoards, TabGoesToTheNextDifficultyWithBoardsRoundTheList) {
    SelectBoards f;
    f.resources.texts["boards_hard"] = "HARD;1;10;x1;;;;;;;;;;;;;;;\n";  // refused: no clue
    f.OpenSelectBoards(PexiloDifficultyType::MEDIUM);
    struct Case {
        const char* key;
        PexiloDifficultyType difficulty;
        const char* title;
    };
    const Case steps[] = {
        {"tab", PexiloDifficultyType::CHALLENGING, "Challenging"},  // past HARD
        {"tab", PexiloDifficultyType::EXTREME, "Extreme"},
        {"tab", PexiloDifficultyType::EASY, "Easy"},
        {"shift+tab", PexiloDifficultyType::EXTREME, "Extreme"},
        {"shift+tab", PexiloDifficultyType::CHALLENGING, "Challenging"},
        {"shift+tab", PexiloDifficultyType::MEDIUM, "Medium"},
    };
    int clicks = f.Clicks();
    for (const Case& c : steps) {
        f.Keys({c.key});
        ASSERT_EQ(f.Scene(), "SceneSelectBoards") << c.key;
        EXPECT_EQ(f.game->selectedDiff, c.difficulty) << c.key;
        EXPECT_EQ(f.TextOf("Canvas/Header/TitleCard/DifficultyName"), c.title);
        EXPECT_EQ(f.Clicks(), ++clicks);
        f.RunSeconds(0.3);  // the tiles, and the next click past the sound's shortest interval
        EXPECT_FALSE(f.ShownBoards().empty());
    }
}

TEST(SelectBoards, KeysRestWhileTheRatePanelIsShownButTheBackKeyClosesIt) {
    SelectBoards f;
    f.OpenSelectBoards();
    f.Screen().ShowRateGamePanelWithAnim();
    f.Keys({"right", "return", "tab", "pagedown"});
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    EXPECT_EQ(f.game->selectedDiff, PexiloDifficultyType::EASY);
    EXPECT_EQ(f.FocusedButtons(), "");
    f.PressBack();
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(f.game->selectedBoardNum, 1);
}

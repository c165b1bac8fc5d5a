// Finding a board in the headless engine: the page number, the go-to panel, the first
// unsolved board, the statistics panel, Continue on the main menu, and the toast that names
// an unfinished board the ongoing list drops.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Managers/PexiloSaveManager.h"
#include "Screens/PexiloSelBoardPanels.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "Screens/PexiloSelBoardSquareScript.h"
#include "screens/MenuScreenFixture.h"
#include "support/LocalNoon.h"

namespace {

using D = PexiloDifficultyType;

const std::string PAGE_NUMBER = "Canvas/PageArea/ButtonPageNumber/PageNumber";
const std::string GO_TO = "Canvas/Panels/PanelGoTo";
const std::string STATS = "Canvas/Panels/PanelStats";

struct FindingBoards : MenuScreenFixture {
    PexiloSelBoardScreenScript& Screen() {
        return *At("Canvas").GetComponent<PexiloSelBoardScreenScript>();
    }
    // The first and last board numbers shown, "first-last".
    std::string ShownRange() {
        int first = -1;
        int last = -1;
        for (const auto& tile : At("Canvas/PageArea/Tiles").Children()) {
            if (tile->ActiveSelf()) {
                const int board = tile->GetComponentInChildren<PexiloSelBoardSquareScript>()
                                      ->boardDataStaticRaw->boardNum;
                first = first < 0 ? board : first;
                last = board;
            }
        }
        return std::to_string(first) + "-" + std::to_string(last);
    }
    // The board of the tile whose focus ring is shown, or -1.
    int FocusedBoard() {
        const PexiloKeyFocus& focus = Screen().keyFocus;
        if (!focus.IsShown()) {
            return -1;
        }
        Engine::UiObject* tile = Screen().GetSquareByIndex(focus.Index());
        return tile->GetComponentInChildren<PexiloSelBoardSquareScript>()
            ->boardDataStaticRaw->boardNum;
    }
    std::string Entry() { return TextOf(GO_TO + "/Entry/EntryText"); }
};

// Finished records of EASY boards first to last, each with a valid best time.
std::string SolvedBoards(int first, int last) {
    std::string lines;
    for (int board = first; board <= last; ++board) {
        lines += "1;" + std::to_string(board) + ";" + std::to_string(100 + board) + ";;;\n";
    }
    return lines;
}

}  // namespace

// 24 tiles a page at 1080 x 1920, 32 at 1080 x 2400.
TEST(FindingBoards, PageNumberOfTheShownDifficulty) {
    struct Case {
        int boards;
        float height;
        const char* first;
        const char* afterNext;
        const char* last;
    };
    const Case cases[] = {
        {1500, 1920, "1 / 63", "2 / 63", "63 / 63"},
        {100, 1920, "1 / 5", "2 / 5", "5 / 5"},
        {1500, 2400, "1 / 47", "2 / 47", "47 / 47"},
        {25, 2400, "1 / 1", "1 / 1", "1 / 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boards) + " boards, height " + std::to_string(c.height));
        FindingBoards f;
        f.resources.texts["boards_easy"] = BoardFile("EASY", c.boards);
        f.world->SetScreenSize(1080, c.height);
        f.OpenSelectBoards();
        EXPECT_EQ(f.TextOf(PAGE_NUMBER), c.first);
        f.Keys({"pagedown"});
        EXPECT_EQ(f.TextOf(PAGE_NUMBER), c.afterNext);
        f.Keys({"end"});
        EXPECT_EQ(f.TextOf(PAGE_NUMBER), c.last);
        f.Keys({"home"});
        EXPECT_EQ(f.TextOf(PAGE_NUMBER), c.first);
        EXPECT_EQ(f.ShownRange(),
                  "1-" + std::to_string(std::min(c.boards, c.height > 2000 ? 32 : 24)));
    }
}

// The last page ends at the last board; a middle number the star flight left anywhere
// shows the page its boards end on.
TEST(FindingBoards, PagesAndTheirNumbersAsThePagesTurn) {
    FindingBoards f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    f.OpenSelectBoards();
    f.Keys({"end"});
    EXPECT_EQ(f.ShownRange(), "89-100");
    f.Keys({"pageup"});
    EXPECT_EQ(f.TextOf(PAGE_NUMBER), "4 / 5");
    f.game->prefsManager->SetMiddleElementBoardNumber(30, D::EASY);
    f.Screen().RefreshBoardsInfo();
    EXPECT_EQ(f.ShownRange(), "19-42");
    EXPECT_EQ(f.TextOf(PAGE_NUMBER), "2 / 5");
}

TEST(FindingBoards, GoToPanelOpensThePageOfATypedBoard) {
    FindingBoards f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    f.OpenSelectBoards();
    f.TapOn("ButtonPageNumber");
    ASSERT_TRUE(f.Shown(GO_TO));
    EXPECT_EQ(f.TextOf(GO_TO + "/Entry/EntryHint"), "1 \xE2\x80\x93 100");
    EXPECT_FALSE(f.Shown(GO_TO + "/Entry/EntryText"));
    EXPECT_FALSE(f.At("GoKeyGo").GetComponent<Engine::Button>()->interactable);

    struct Step {
        const char* tap;
        const char* entry;
    };
    const Step steps[] = {
        {"GoKey0", ""},                                           // no board 0
        {"GoKey7", "7"},     {"GoKey3", "73"}, {"GoKey5", "73"},  // 735 is past the last board
        {"GoKeyErase", "7"}, {"GoKey3", "73"},
    };
    for (const Step& s : steps) {
        f.TapOn(s.tap);
        EXPECT_EQ(f.Entry(), s.entry) << s.tap;
    }
    EXPECT_TRUE(f.At("GoKeyGo").GetComponent<Engine::Button>()->interactable);
    f.TapOn("GoKeyGo");
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_EQ(f.ShownRange(), "73-96");
    EXPECT_EQ(f.TextOf(PAGE_NUMBER), "4 / 5");
    EXPECT_EQ(f.FocusedBoard(), 73);
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");

    // By keyboard: G opens it, digits type, Backspace erases, Return goes.
    f.Keys({"g", "9", "5", "backspace", "9"});
    EXPECT_EQ(f.Entry(), "99");
    EXPECT_EQ(f.ShownRange(), "73-96");  // keys went to the panel, not to the pages
    f.Keys({"return"});
    EXPECT_EQ(f.ShownRange(), "89-100");
    EXPECT_EQ(f.FocusedBoard(), 99);

    // First and last page, by button and by key; the back key and Close shut it.
    f.TapOn("ButtonPageNumber");
    EXPECT_EQ(f.Entry(), "");  // a new entry each time
    f.TapOn("ButtonGoToFirstPage");
    EXPECT_EQ(f.ShownRange(), "1-24");
    f.Keys({"g", "end"});
    EXPECT_EQ(f.ShownRange(), "89-100");
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    f.TapOn("ButtonPageNumber");
    f.TapOn("ButtonGoToLastPage");
    EXPECT_EQ(f.ShownRange(), "89-100");
    f.TapOn("ButtonPageNumber");
    f.PressBack();
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    f.TapOn("ButtonPageNumber");
    f.TapOn("ButtonGoToClose");
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_EQ(f.ShownRange(), "89-100");
}

TEST(FindingBoards, FirstUnsolvedBoardIsShownWithTheFocusOnItsTile) {
    struct Case {
        const char* name;
        std::string finished;
        const char* ongoing;
        int board;  // -1: none, the button is hidden
        const char* range;
    };
    const Case cases[] = {
        {"nothing solved", "", "", 1, "1-24"},
        // A best time under 5 s is no best time; a board in progress is not solved.
        {"past solved boards", SolvedBoards(1, 30) + "1;31;3;;;\n", "", 31, "25-48"},
        {"in progress counts as unsolved", SolvedBoards(1, 49), "1;50;40;0;0;;;\n", 50, "49-72"},
        {"a gap on the first page", SolvedBoards(1, 3) + SolvedBoards(5, 100), "", 4, "1-24"},
        {"every board solved", SolvedBoards(1, 100), "", -1, "1-24"},
    };
    for (const Case& c : cases) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byKey ? ", key U" : ", button"));
            FindingBoards f;
            f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
            f.files.files["save_finished.txt"] = c.finished;
            f.files.files["save_ongoing.txt"] = c.ongoing;
            f.OpenSelectBoards();
            EXPECT_EQ(f.Screen().FirstUnsolvedBoard(), c.board);
            EXPECT_EQ(f.Shown("ButtonFirstUnsolved"), c.board > 0);
            if (byKey) {
                f.Keys({"u"});
            } else if (c.board > 0) {
                f.TapOn("ButtonFirstUnsolved");
            }
            EXPECT_EQ(f.ShownRange(), c.range);
            EXPECT_EQ(f.FocusedBoard(), c.board);
        }
    }
}

TEST(FindingBoards, StatisticsPanelShowsTheDifficultysFigures) {
    FindingBoards f;
    f.resources.texts["boards_easy"] = BoardFile("EASY", 100);
    // Board 3 was solved before solves were recorded; 1 twice and 2 once since.
    f.files.files["save_finished.txt"] = "1;1;95;;;\n1;2;300;;;\n1;3;200;;;\n2;1;50;;;\n";
    f.files.files["save_stats.txt"] =
        "1;1;120;2025-02-27;;;\n1;2;300;2025-02-28;;;\n1;1;95;2025-03-01;;;\n"
        "2;1;50;2025-01-01;;;\n";
    f.Boot().prefsManager->SetClock([] { return LocalNoon(2025, 3, 1); });
    f.OpenSelectBoards();
    EXPECT_FALSE(f.Shown(STATS));
    f.TapOn("ButtonStats");
    ASSERT_TRUE(f.Shown(STATS));
    EXPECT_EQ(f.TextOf(STATS + "/DifficultyName"), "Easy");
    EXPECT_EQ(f.TextOf(STATS + "/RowSolved/Value"), "3 / 100");
    EXPECT_EQ(f.TextOf(STATS + "/RowBest/Value"), "00:01:35");
    EXPECT_EQ(f.TextOf(STATS + "/RowMedian/Value"), "00:02:40");  // 95 120 200 300
    EXPECT_EQ(f.TextOf(STATS + "/RowCurrentStreak/Value"), "3 days");
    EXPECT_EQ(f.TextOf(STATS + "/RowLongestStreak/Value"), "3 days");
    EXPECT_EQ(f.TextOf(STATS + "/RowSolved/TextStatsSolved"), "Boards solved");
    // Keys other than back rest while it is shown.
    f.Keys({"pagedown", "right", "return"});
    EXPECT_EQ(f.ShownRange(), "1-24");
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    f.PressBack();
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");

    // Another difficulty has its own figures; S opens the panel, Close shuts it.
    f.game->prefsManager->SetClock([] { return LocalNoon(2025, 3, 5); });
    f.Keys({"tab"});
    f.RunSeconds(0.3);
    f.Keys({"s"});
    EXPECT_EQ(f.TextOf(STATS + "/DifficultyName"), "Medium");
    EXPECT_EQ(f.TextOf(STATS + "/RowSolved/Value"), "1 / 3");
    EXPECT_EQ(f.TextOf(STATS + "/RowCurrentStreak/Value"), "0 days");
    EXPECT_EQ(f.TextOf(STATS + "/RowLongestStreak/Value"), "1 day");
    f.TapOn("ButtonStatsClose");
    EXPECT_FALSE(f.Shown("Canvas/Panels"));

    f.Keys({"tab"});  // HARD: nothing solved
    f.RunSeconds(0.3);
    f.TapOn("ButtonStats");
    EXPECT_EQ(f.TextOf(STATS + "/RowSolved/Value"), "0 / 2");
    EXPECT_EQ(f.TextOf(STATS + "/RowBest/Value"), "\xE2\x80\x93");
    EXPECT_EQ(f.TextOf(STATS + "/RowMedian/Value"), "\xE2\x80\x93");
    // The rate question takes the place of any other panel.
    f.Screen().ShowRateGamePanelWithAnim();
    EXPECT_FALSE(f.Shown(STATS));
    EXPECT_TRUE(f.Shown("PanelRateTheGame"));
}

TEST(ContinueButton, OpensTheMatchOfTheBoardOpenedLastWhileItIsUnfinished) {
    MenuScreenFixture f;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    EXPECT_FALSE(f.Shown("ButtonContinue"));  // nothing opened yet

    f.files.files["save_ongoing.txt"] = "3;2;754;0;0;;;\n";
    f.Restart();
    f.game = nullptr;
    f.Boot().prefsManager->SetLastOpenedBoard(D::HARD, 2);
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    ASSERT_TRUE(f.Shown("ButtonContinue"));
    EXPECT_EQ(f.TextOf("TextMenuContinue"), "Continue");
    EXPECT_EQ(f.TextOf("TextContinueBoard"), "Hard 2");
    EXPECT_EQ(f.At("BadgeContinue").GetComponent<Engine::Image>()->Sprite(), "difficulty_hard");
    // The focus still starts on EASY; Up reaches Continue.
    f.Keys({"down"});
    EXPECT_EQ(f.FocusedButtons(), "ButtonEasy");
    f.Keys({"up"});
    EXPECT_EQ(f.FocusedButtons(), "ButtonContinue");
    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(f.game->selectedDiff, D::HARD);
    EXPECT_EQ(f.game->selectedBoardNum, 2);
    ASSERT_NE(f.game->currentMatch, nullptr);
    EXPECT_EQ(static_cast<int>(f.game->currentMatch->totalMatchSeconds), 754);
    EXPECT_EQ(f.Clicks(), 1);

    // Solved since: the board has its best time and no progress any more.
    f.game->saveManager->SaveFinishedMatch(
        std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(D::HARD, 2, 800));
    f.Open("SceneMainMenu");
    EXPECT_FALSE(f.Shown("ButtonContinue"));
    f.Keys({"down", "up"});
    EXPECT_EQ(f.FocusedButtons(), "ButtonEasy");
}

// A board tile opens its match and remembers it for Continue.
TEST(ContinueButton, ATileOpenedOnBoardSelectionIsTheOneToContinue) {
    MenuScreenFixture f;
    f.OpenSelectBoards(D::MEDIUM);
    f.TapOn("Canvas/PageArea/Tiles/BoardElem_3");
    ASSERT_EQ(f.Scene(), "SceneMatch");
    f.Open("SceneMainMenu");
    EXPECT_TRUE(f.Shown("ButtonContinue"));
    EXPECT_EQ(f.TextOf("TextContinueBoard"), "Medium 3");
    f.TapOn("ButtonContinue");
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_EQ(f.game->selectedBoardNum, 3);
}

// On the screen the player is on, the toast names the board that was dropped.
TEST(DropToast, TheBoardDroppedFromTheOngoingListIsNamed) {
    FindingBoards f;
    std::string lines;
    for (int board = 1; board <= 19; ++board) {
        lines += "1;" + std::to_string(board) + ";60;10;0,3;;;\n";
    }
    f.files.files["save_ongoing.txt"] = lines;
    f.OpenSelectBoards();
    EXPECT_FALSE(f.Shown("Canvas/Toast/ToastPanel"));
    f.game->saveManager->SaveOngoingMatch(Ongoing(D::MEDIUM, 2));
    f.Step();
    ASSERT_TRUE(f.Shown("Canvas/Toast/ToastPanel"));
    EXPECT_EQ(f.TextOf("Canvas/Toast/ToastPanel/ToastText"),
              "Easy 1 was dropped: only the 19 boards played last are kept in progress.");
    // Its tile no longer says it is in progress.
    f.Screen().RefreshBoardsInfo();
    EXPECT_FALSE(f.Shown("Canvas/PageArea/Tiles/BoardElem_1/Tile/Unsolved"));
    EXPECT_TRUE(f.Shown("Canvas/PageArea/Tiles/BoardElem_2/Tile/Unsolved"));
}

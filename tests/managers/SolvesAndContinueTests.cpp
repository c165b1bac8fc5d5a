// What the game services keep for the board selection and the main menu: a solve recorded
// from the match keeper, the statistics of a difficulty, and the board to continue.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "Managers/PexiloMatchRecordKeeper.h"
#include "Model/PexiloCurrentMatch.h"
#include "managers/GameFixture.h"
#include "support/LocalNoon.h"

using D = PexiloDifficultyType;

// The keeper records each finished match as a solve: the match's own time (never below the
// least valid one, as best times) and the device's local date, whatever the best time was.
TEST(SolveRecords, AFinishedMatchIsRecordedWithItsTimeAndTheLocalDate) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    auto now = LocalNoon(2025, 2, 28);
    game.prefsManager->SetClock([&] { return now; });
    std::unique_ptr<PexiloCurrentMatch> match =
        game.saveManager->StartOrContinueSelectedMatch(D::EASY, 4);
    PexiloMatchRecordKeeper keeper(*game.saveManager, *game.prefsManager, *game.analyticsManager,
                                   *match);

    match->totalMatchSeconds = 123.6f;
    keeper.CountFinishedMatch();  // not finished: counted, but no solve
    EXPECT_TRUE(game.saveManager->SavedSolves().empty());

    match->hasFinished = true;
    keeper.CountFinishedMatch();
    now = LocalNoon(2025, 3, 1);
    match->totalMatchSeconds = 2.0f;
    keeper.CountFinishedMatch();
    EXPECT_EQ(f.File("save_stats.txt"), "1;4;123;2025-02-28;;;\n1;4;5;2025-03-01;;;\n");
    EXPECT_EQ(game.prefsManager->GetNumMatchesFinished(), 3);

    const PexiloDifficultyStats stats = f.Restart().GetDifficultyStats(D::EASY);
    EXPECT_EQ(stats.solvedBoards, 1);
    EXPECT_EQ(stats.boardCount, 25);
    EXPECT_EQ(stats.medianSecs, 64);
}

// A player of an earlier version has best times and no solves: every solved board counts, at
// its best time, and only solves made since carry a day.
TEST(SolveRecords, BoardsSolvedBeforeCountFromTheirBestTimes) {
    GameFixture f;
    f.files.files["save_finished.txt"] = "1;1;100;;;\n1;2;300;;;\n1;3;3;;;\n2;1;50;;;\n";
    PexiloGameManager& game = f.Game();
    game.prefsManager->SetClock([] { return LocalNoon(2025, 5, 1); });
    PexiloDifficultyStats easy = game.GetDifficultyStats(D::EASY);
    EXPECT_EQ(easy.solvedBoards, 2);  // 3 s is no valid best time
    EXPECT_EQ(easy.bestSecs, 100);
    EXPECT_EQ(easy.medianSecs, 200);
    EXPECT_EQ(easy.streaks.longest, 0);

    game.saveManager->SaveSolve(Solved(D::EASY, 2, 280, 2025, 5, 1));
    easy = game.GetDifficultyStats(D::EASY);
    EXPECT_EQ(easy.solvedBoards, 2);
    EXPECT_EQ(easy.medianSecs, 190);  // 100 (before), 280 (since); the old 300 is replaced
    EXPECT_EQ(easy.streaks.current, 1);
    EXPECT_EQ(game.GetDifficultyStats(D::MEDIUM).solvedBoards, 1);
}

// Continue is offered for the board opened last while it is unfinished.
TEST(ContinueBoard, TheBoardOpenedLastWhileItIsUnfinished) {
    struct Case {
        const char* name;
        std::optional<int> lastKey;  // as the preferences hold it; none: never set
        const char* ongoing;
        const char* finished;
        std::optional<int> board;  // EASY board offered
    };
    const Case cases[] = {
        {"no board opened yet", std::nullopt, "", "", std::nullopt},
        {"opened, with progress", 5, "1;5;60;10;0,3;;;\n", "", 5},
        {"opened, nothing written yet", 5, "", "", 5},
        {"solved since", 5, "", "1;5;90;;;\n", std::nullopt},
        {"solved before and played again", 5, "1;5;60;10;0,3;;;\n", "1;5;90;;;\n", 5},
        {"a best time too short to count", 5, "", "1;5;3;;;\n", 5},
        {"no such board", 26, "", "", std::nullopt},
        {"the tutorial's board", 0, "", "", std::nullopt},
        {"a damaged value", -7, "", "", std::nullopt},
        {"no such difficulty", 900001, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture f;
        if (c.lastKey) {
            f.prefs->SetInt(PexiloPrefsManager::PREF_LAST_OPENED_BOARD_KEY, *c.lastKey);
        }
        f.files.files["save_ongoing.txt"] = c.ongoing;
        f.files.files["save_finished.txt"] = c.finished;
        const auto offered = f.Game().GetContinueBoard();
        ASSERT_EQ(offered.has_value(), c.board.has_value());
        if (offered) {
            EXPECT_EQ(offered->diffType, D::EASY);
            EXPECT_EQ(offered->boardNum, *c.board);
        }
    }
}

// Opening a match remembers its board, across runs; a selection without a board does not.
TEST(ContinueBoard, OpeningAMatchRemembersItsBoard) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    game.selectedDiff = D::HARD;
    game.selectedBoardNum = 2;
    game.StartOrContinueSelectedMatch();
    game.selectedBoardNum = 9;  // no such HARD board
    game.StartOrContinueSelectedMatch();
    const auto offered = f.Restart().GetContinueBoard();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->diffType, D::HARD);
    EXPECT_EQ(offered->boardNum, 2);
}

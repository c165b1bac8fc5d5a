// The statistics of the board selection's panel: solve lines, the median, daily streaks
// and the figures of one difficulty from solves and best times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/PexiloSolveStats.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;
using namespace std::chrono;

namespace {

year_month_day Date(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

SolveRef Solve(D diff, int board, int seconds, year_month_day date, int hints = 0) {
    return std::make_shared<const PexiloSolveRecord>(diff, board, seconds, date, hints);
}

FinishedSaveRef Best(D diff, int board, int seconds) {
    return std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(diff, board, seconds);
}

}  // namespace

TEST(SolveRecord, LineRoundTripsAndBadLinesAreSkipped) {
    const PexiloSolveRecord record(D::HARD, 1500, 754, Date(2024, 2, 29));
    EXPECT_EQ(record.fullSaveString, "3;1500;754;2024-02-29;;;");
    EXPECT_EQ(record.keyInt, 2 * 100000 + 1500);
    const auto parsed = PexiloSolveRecord::BuildFromTextLine("3;1500;754;2024-02-29;;;\r");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->fullSaveString, record.fullSaveString);
    EXPECT_EQ(parsed->date, Date(2024, 2, 29));

    LogCapture log;
    for (const char* bad :
         {"3;12;754", "3;12;754;;;", "3;12;754;2023-02-29;;;", "3;12;754;2024-13-01;;;",
          "3;12;754;0000-01-01;;;", "3;12;754;2024-1-01;;;", "3;12;754;2024/01/01;;;",
          "3;12;-1;2024-01-01;;;", "6;12;754;2024-01-01;;;", "3;x;754;2024-01-01;;;"}) {
        EXPECT_EQ(PexiloSolveRecord::BuildFromTextLine(bad), nullptr) << bad;
    }
}

// The hints shown in the match ride in the line's first spare field; lines without them, or
// with something else there, read as none.
TEST(SolveRecord, NextStepCountInTheSpareField) {
    const PexiloSolveRecord record(D::EASY, 4, 90, Date(2025, 1, 2), 3);
    EXPECT_EQ(record.fullSaveString, "1;4;90;2025-01-02;3;;");
    const struct {
        const char* line;
        int hints;
    } cases[] = {{"1;4;90;2025-01-02;3;;", 3},
                 {"1;4;90;2025-01-02;;;", 0},
                 {"1;4;90;2025-01-02", 0},
                 {"1;4;90;2025-01-02;x;;", 0},
                 {"1;4;90;2025-01-02;-4;;", 0}};
    for (const auto& c : cases) {
        const auto parsed = PexiloSolveRecord::BuildFromTextLine(c.line);
        ASSERT_NE(parsed, nullptr) << c.line;
        EXPECT_EQ(parsed->nextStepCount, c.hints) << c.line;
    }
}

TEST(SolveStats, MedianOfOddAndEvenCounts) {
    struct Case {
        std::vector<int> values;
        std::optional<int> median;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{42}, 42},
        {{300, 100, 200}, 200},
        {{100, 200}, 150},
        {{100, 201}, 151},  // half a second rounds up
        {{400, 100, 300, 200}, 250},
        {{7, 7, 7, 90, 90}, 7},
        {{2147483647, 2147483647}, 2147483647},  // no overflow on the way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PexiloSolveStats::Median(c.values), c.median)
            << ::testing::PrintToString(c.values);
    }
}

TEST(SolveStats, StreaksAcrossMonthEndsAndGaps) {
    struct Case {
        const char* name;
        std::vector<year_month_day> days;
        year_month_day today;
        int current;
        int longest;
    };
    const Case cases[] = {
        {"no solve", {}, Date(2024, 3, 1), 0, 0},
        {"today only", {Date(2024, 3, 1)}, Date(2024, 3, 1), 1, 1},
        {"yesterday keeps the run while today has none",
         {Date(2024, 2, 28), Date(2024, 2, 29)},
         Date(2024, 3, 1),
         2,
         2},
        {"two days ago: the run is over", {Date(2024, 2, 28)}, Date(2024, 3, 1), 0, 1},
        {"leap day inside a run",
         {Date(2024, 2, 28), Date(2024, 2, 29), Date(2024, 3, 1)},
         Date(2024, 3, 1),
         3,
         3},
        {"no 29 February in 2023",
         {Date(2023, 2, 27), Date(2023, 2, 28), Date(2023, 3, 1)},
         Date(2023, 3, 1),
         3,
         3},
        {"31 January to 1 February",
         {Date(2025, 1, 30), Date(2025, 1, 31), Date(2025, 2, 1)},
         Date(2025, 2, 1),
         3,
         3},
        {"30 April to 1 May is a day, 30 to 31 March to 1 April too",
         {Date(2025, 3, 31), Date(2025, 4, 1), Date(2025, 4, 30), Date(2025, 5, 1)},
         Date(2025, 5, 2),
         2,
         2},
        {"over the new year",
         {Date(2024, 12, 30), Date(2024, 12, 31), Date(2025, 1, 1), Date(2025, 1, 2)},
         Date(2025, 1, 2),
         4,
         4},
        {"a gap of one day ends a run; the longest stays",
         {Date(2025, 6, 1), Date(2025, 6, 2), Date(2025, 6, 3), Date(2025, 6, 5), Date(2025, 6, 6)},
         Date(2025, 6, 6),
         2,
         3},
        {"repeats and any order",
         {Date(2025, 6, 6), Date(2025, 6, 5), Date(2025, 6, 6), Date(2025, 6, 5)},
         Date(2025, 6, 6),
         2,
         2},
        {"days after today count for the longest only",
         {Date(2025, 6, 5), Date(2025, 6, 7), Date(2025, 6, 8), Date(2025, 6, 9)},
         Date(2025, 6, 5),
         1,
         3},
    };
    for (const Case& c : cases) {
        std::vector<sys_days> days(c.days.begin(), c.days.end());
        const PexiloStreaks streaks = PexiloSolveStats::Streaks(days, sys_days{c.today});
        EXPECT_EQ(streaks.current, c.current) << c.name;
        EXPECT_EQ(streaks.longest, c.longest) << c.name;
    }
}

TEST(SolveStats, OneDifficultyFromSolvesAndBestTimes) {
    const year_month_day today = Date(2025, 3, 10);
    const std::vector<SolveRef> solves = {
        Solve(D::EASY, 1, 300, Date(2025, 3, 9), 2),
        Solve(D::EASY, 1, 200, Date(2025, 3, 10)),  // the same board again, without hints
        Solve(D::EASY, 2, 500, Date(2025, 3, 10), 1),
        Solve(D::MEDIUM, 3, 10, Date(2025, 3, 1)),  // another difficulty
        Solve(D::EASY, 0, 6, Date(2025, 3, 1)),     // the tutorial's board
        Solve(D::EASY, 1501, 7, Date(2025, 3, 1)),  // no such board
    };
    const std::vector<FinishedSaveRef> finished = {
        Best(D::EASY, 1, 200), Best(D::EASY, 2, 500),
        Best(D::EASY, 7, 900),  // solved before solves were recorded
        Best(D::EASY, 8, 4),    // no valid best time: not solved
        Best(D::HARD, 9, 60),
    };
    const PexiloDifficultyStats easy =
        PexiloSolveStats::ForDifficulty(D::EASY, 1500, solves, finished, today);
    EXPECT_EQ(easy.solvedBoards, 3);
    EXPECT_EQ(easy.boardCount, 1500);
    EXPECT_EQ(easy.bestSecs, 200);
    EXPECT_EQ(easy.medianSecs, 400);  // 200, 300, 500, 900
    EXPECT_EQ(easy.streaks.current, 2);
    EXPECT_EQ(easy.streaks.longest, 2);
    EXPECT_EQ(easy.solvedWithoutNextSteps, 2);  // board 1 the second time, board 7 before hints

    const PexiloDifficultyStats hard =
        PexiloSolveStats::ForDifficulty(D::HARD, 1500, solves, finished, today);
    EXPECT_EQ(hard.solvedBoards, 1);
    EXPECT_EQ(hard.bestSecs, 60);
    EXPECT_EQ(hard.medianSecs, 60);
    EXPECT_EQ(hard.streaks.longest, 0);  // best times carry no date

    const PexiloDifficultyStats extreme =
        PexiloSolveStats::ForDifficulty(D::EXTREME, 1500, solves, finished, today);
    EXPECT_EQ(extreme.solvedBoards, 0);
    EXPECT_EQ(extreme.bestSecs, std::nullopt);
    EXPECT_EQ(extreme.medianSecs, std::nullopt);
}

// Every board solved, some more than once: the count stops at the boards there are.
TEST(SolveStats, AllBoardsSolvedCountsEachOnce) {
    std::vector<SolveRef> solves;
    std::vector<FinishedSaveRef> finished;
    for (int board = 1; board <= 1500; ++board) {
        solves.push_back(Solve(D::CHALLENGING, board, 100 + board, Date(2025, 1, 1)));
        finished.push_back(Best(D::CHALLENGING, board, 100 + board));
    }
    solves.push_back(Solve(D::CHALLENGING, 1500, 50, Date(2025, 1, 2)));
    const PexiloDifficultyStats stats =
        PexiloSolveStats::ForDifficulty(D::CHALLENGING, 1500, solves, finished, Date(2025, 1, 2));
    EXPECT_EQ(stats.solvedBoards, 1500);
    EXPECT_EQ(stats.boardCount, 1500);
    EXPECT_EQ(stats.bestSecs, 50);
    EXPECT_EQ(stats.medianSecs, 850);  // 1501 values: 50 and 101 to 1600
    EXPECT_EQ(stats.streaks.current, 2);
}

// Counts heap allocations, so it lives in its own executable (support/AllocationCounter.cpp).
#include <gtest/gtest.h>

#include "Model/PexiloCurrentMatch.h"
#include "model/Fixtures.h"
#include "support/AllocationCounter.h"

TEST(Allocations, RunChecksRunQueriesAndTheSolvedTestAllocateNothing) {
    // Building the match and entering its digits may allocate, so both come before the first
    // reading of the counter.
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    const PexiloGrid& answers = match->boardRaw->GetAnswerNumbersArray();
    // With the whole solution entered, the solved test can't stop early at an unfinished run.
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            match->SetHardNumberOfSquare(line, col, answers(line, col));
        }
    }
    const PexiloGrid& horizontal = match->boardRaw->GetHorizontalSumsArray();
    const PexiloGrid& vertical = match->boardRaw->GetVerticalSumsArray();

    PexiloMatchStatus status;
    // The first call gives the status its storage, outside the measured stretch, so that the
    // second call can show the storage being reused.
    match->CheckStatusOfEveryRun(status);

    // From here to the last reading nothing else may allocate. Results are therefore gathered in
    // plain numbers, and the expectations, which could allocate, wait until the counting is over.
    const long before = AllocationCount();
    int valid = 0;
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            // A clue above zero marks the cell a run starts from. One cell can head a run in both
            // directions.
            if (horizontal(line, col) > 0) {
                valid += match->CheckStatusHorizBlockStartingAt(line, col) ==
                         PexiloLineColSolutionStatus::VALID;
            }
            if (vertical(line, col) > 0) {
                valid += match->CheckStatusVertBlockStartingAt(line, col) ==
                         PexiloLineColSolutionStatus::VALID;
            }
        }
    }
    const bool solved = match->IsMatchSolved();
    const PexiloStaticBoardRaw& board = *match->boardRaw;
    int validRuns = 0;
    int repeats = 0;
    for (const PexiloRun& run : board.GetRuns()) {
        validRuns += match->CheckStatusOfRun(run) == PexiloLineColSolutionStatus::VALID;
        repeats += match->EvaluateRun(run).repeatedCells != 0;
    }
    int mismatches = 0;  // the cell queries agree with the cell's runs
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            // Cells outside any downward run give null and are skipped. The last argument false
            // below asks for the same direction.
            if (const PexiloRun* down = board.GetRunOfCell(line, col, PexiloDirection::DOWN)) {
                mismatches +=
                    match->GetSizeForBlockContainingSquare(line, col, false) != down->length ||
                    match->GetSumForSquare(line, col, false) != down->clue;
            }
        }
    }
    const long afterQueries = AllocationCount();
    // The status of every run reuses the storage of a status once sized.
    match->CheckStatusOfEveryRun(status);
    const long afterEveryRun = AllocationCount();

    EXPECT_TRUE(solved);
    EXPECT_GT(valid, 20);
    // Each run has one clue, so walking the clues in the grid and walking the list of runs must
    // count the same valid runs.
    EXPECT_EQ(validRuns, valid);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(status.solved);
    EXPECT_EQ(status.runs.size(), board.GetRuns().size());
    // Differences between readings, so allocations made before the measured stretch don't matter.
    EXPECT_EQ(afterQueries - before, 0);
    EXPECT_EQ(afterEveryRun - afterQueries, 0);
    const long after = afterEveryRun;

    // The counter itself works: a vector allocates.
    std::vector<int> probe(8);
    EXPECT_GT(AllocationCount(), after);
}

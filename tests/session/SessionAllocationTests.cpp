// Counts heap allocations, so it lives in its own executable (support/AllocationCounter.cpp).
#include <gtest/gtest.h>

#include "session/SessionFixtures.h"
#include "support/AllocationCounter.h"

// One warm-up round lets containers reach their working size; the hundred rounds after it must
// then run without touching the heap.
TEST(SessionAllocations, CellMovesUndoAndRedoAllocateNothingOnceWarm) {
    auto match = MatchOf(BOARD_10_A);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 1);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    session.SetClearsMarksOnPlacement(true);
    const PexiloMove first = SolutionMoves(*match).front();
    // Twelve calls change the board: five moves, the first undo and redo, and five closing undos;
    // the refused pen on (0,0) adds 0. The closing undos empty the board, so each round starts
    // from the same position.
    auto round = [&](int digit) {
        int changes = 0;
        changes += session.Apply(PexiloMove::Pen(first.line, first.col, digit)).changed;
        changes += session.Apply(PexiloMove::Pencil(first.line, first.col, digit)).changed;
        changes += session.Undo().changed;
        changes += session.Redo().changed;
        changes += session.Apply(PexiloMove::Erase(first.line, first.col)).changed;
        changes += session.Apply(PexiloMove::Pen(0, 0, digit)).changed;  // refused
        changes += session.Apply(PexiloMove::CandidatesAll()).changed;
        changes += session.Apply(PexiloMove::Pen(first.line, first.col, digit)).changed;
        changes += session.Undo().changed;
        changes += session.Undo().changed;
        changes += session.Undo().changed;
        changes += session.Undo().changed;
        changes += session.Undo().changed;
        session.AdvanceClock(0.5f, false);
        return changes;
    };
    round(1);

    const long before = AllocationCount();
    int changes = 0;
    for (int i = 0; i < 100; ++i) {
        // The digit runs through 1 to 9, so i = 9 is back at 1.
        changes += round(1 + i % 9);
    }
    // Read before the expectations, so that their own allocations are not counted.
    const long after = AllocationCount();

    // Guards the zero below: refused moves could also allocate nothing.
    EXPECT_EQ(changes, 100 * 12);
    EXPECT_EQ(after - before, 0);
    EXPECT_TRUE(keeper.calls.empty());
    // The counter itself works: a restart keeps a copy of the board.
    session.Apply(PexiloMove::Pen(first.line, first.col, 1));
    session.Apply(PexiloMove::Restart());
    EXPECT_GT(AllocationCount(), after);
}

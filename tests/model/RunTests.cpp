/*
 * Checks how a board is cut into across and down runs and how a match judges the digits typed into
 * them. Tests read the run list and the cell lookups from the board, write digits through the
 * match and then ask for statuses. A run is named by its header, the cell just before its first
 * digit cell. Statuses of the whole board come back in the order of the run list, so an index from
 * a cell lookup also selects that run's status.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Model/PexiloCurrentMatch.h"
#include "model/Fixtures.h"

using S = PexiloLineColSolutionStatus;
using D = PexiloDirection;
using Cells = std::vector<std::pair<int, int>>;

namespace {

// Lists the cells in run order, starting next to the header, so comparing two lists checks order
// as well as membership.
Cells CellsOf(const PexiloRun& run) {
    Cells cells;
    for (int i = 0; i < run.length; ++i) {
        cells.emplace_back(run.LineOf(i), run.ColOf(i));
    }
    return cells;
}

// The tutorial's board:   x x x x x x
//                         x x 1 3 x x
//                         x 9 8 x x x
//                         x 8 5 x 3 1
//                         x x 4 1 9 2
//                         x x 3 2 x x
class TutorialRuns : public ::testing::Test {
protected:
    // The fixture is constructed anew for each test, so digits written in one test don't reach
    // another.
    std::unique_ptr<PexiloCurrentMatch> match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_LINE, false), 0);
    // Bound to the board inside match, so it has to be declared after match, and match must keep
    // its object as long as board is used.
    const PexiloStaticBoardRaw& board = *match->boardRaw;
};

}  // namespace

TEST_F(TutorialRuns, TheBoardListsEveryRunByHeader) {
    struct Expected {
        D direction;
        int headerLine, headerCol, clue;
        Cells cells;
    };
    // Runs are listed by header, line by line and left to right, with across before down when one
    // header starts both, as [1,1] does. A single cell such as [1,3] still forms a down run.
    const std::vector<Expected> expected = {
        {D::DOWN, 0, 2, 21, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {D::DOWN, 0, 3, 3, {{1, 3}}},
        {D::ACROSS, 1, 1, 4, {{1, 2}, {1, 3}}},
        {D::DOWN, 1, 1, 17, {{2, 1}, {3, 1}}},
        {D::ACROSS, 2, 0, 17, {{2, 1}, {2, 2}}},
        {D::DOWN, 2, 4, 12, {{3, 4}, {4, 4}}},
        {D::DOWN, 2, 5, 3, {{3, 5}, {4, 5}}},
        {D::ACROSS, 3, 0, 13, {{3, 1}, {3, 2}}},  // ends at a cell without a digit
        {D::ACROSS, 3, 3, 4, {{3, 4}, {3, 5}}},
        {D::DOWN, 3, 3, 3, {{4, 3}, {5, 3}}},
        {D::ACROSS, 4, 1, 16, {{4, 2}, {4, 3}, {4, 4}, {4, 5}}},
        {D::ACROSS, 5, 1, 5, {{5, 2}, {5, 3}}},
    };
    const std::vector<PexiloRun>& runs = board.GetRuns();
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Expected& e = expected[i];
        const PexiloRun& run = runs[i];
        EXPECT_EQ(run.direction, e.direction) << i;
        EXPECT_EQ(run.headerLine, e.headerLine) << i;
        EXPECT_EQ(run.headerCol, e.headerCol) << i;
        EXPECT_EQ(run.clue, e.clue) << i;
        EXPECT_EQ(CellsOf(run), e.cells) << i;
        const PexiloGrid& clues =
            run.IsAcross() ? board.GetHorizontalSumsArray() : board.GetVerticalSumsArray();
        // Across and down clues sit in separate grids, since one header can carry both: [1,1]
        // holds 4 across and 17 down.
        EXPECT_EQ(clues(e.headerLine, e.headerCol), e.clue) << i;
        for (const auto& [line, col] : e.cells) {
            EXPECT_EQ(board.GetRunIndexOfCell(line, col, e.direction), static_cast<int>(i));
        }
    }
    // Every playable cell lies in one run of each direction, no other cell in any.
    for (int line = 0; line < board.boardSize; ++line) {
        for (int col = 0; col < board.boardSize; ++col) {
            for (const D direction : {D::ACROSS, D::DOWN}) {
                EXPECT_EQ(board.GetRunOfCell(line, col, direction) != nullptr,
                          match->IsPlaySquare(line, col))
                    << line << "," << col;
            }
        }
    }
}

TEST_F(TutorialRuns, RunsThroughAndAfterCells) {
    struct Case {
        int line, col;
        bool through;                         // the runs of the cell, or those after it
        int acrossHeaderCol, downHeaderLine;  // -1: none
    };
    const Case cases[] = {
        {3, 2, true, 0, 0},   {4, 4, true, 1, 2},   {1, 3, true, 1, 0},    {0, 0, true, -1, -1},
        {3, 3, false, 3, 3},  {0, 2, false, -1, 0}, {2, 3, false, -1, -1}, {5, 5, false, -1, -1},
        {3, 1, false, 0, -1},  // a playable cell: the rest of its across run
    };
    for (const Case& c : cases) {
        for (const D direction : {D::ACROSS, D::DOWN}) {
            const PexiloRun* run = c.through ? board.GetRunOfCell(c.line, c.col, direction)
                                             : board.GetRunAfterHeader(c.line, c.col, direction);
            const int expected = direction == D::ACROSS ? c.acrossHeaderCol : c.downHeaderLine;
            ASSERT_EQ(run != nullptr, expected >= 0) << c.line << "," << c.col;
            if (run != nullptr) {
                EXPECT_EQ(run->direction, direction);
                EXPECT_EQ(direction == D::ACROSS ? run->headerCol : run->headerLine, expected)
                    << c.line << "," << c.col;
            }
        }
    }
}

// Every way to ask a run's status answers the same.
TEST_F(TutorialRuns, StatusOfAFilledRunByEveryQuery) {
    struct Case {
        int line, col;  // a cell of the run
        D direction;
        const char* digits;
        S status;
        std::uint64_t repeatedCells;
    };
    // The first cell that breaks a rule decides the status, and a repeat counts before a too large
    // sum on the same cell. Against clue 21, 98590 reaches 22 at its third digit, before the
    // second 9, and blinks; 98950 passes 21 with the repeated 9 itself and does not. The mask
    // still marks repeated cells along the whole run, bit 0 being the first cell: the 9s of 98590
    // sit at bits 0 and 3.
    const Case cases[] = {
        {2, 2, D::DOWN, "00000", S::INCOMPLETE, 0},
        {2, 2, D::DOWN, "18000", S::INCOMPLETE, 0},
        {2, 2, D::DOWN, "18543", S::VALID, 0},
        {2, 2, D::DOWN, "18542", S::WRONG_BLINK, 0},  // full, 20 below 21
        {2, 2, D::DOWN, "98500", S::WRONG_BLINK, 0},  // 22 above 21, not full
        {2, 2, D::DOWN, "99000", S::WRONG_NOBLINK, 0b00011},
        {2, 2, D::DOWN, "19391", S::WRONG_NOBLINK, 0b11011},  // two digits repeat
        {2, 2, D::DOWN, "98950", S::WRONG_NOBLINK, 0b00101},  // the repeat comes first
        {2, 2, D::DOWN, "98590", S::WRONG_BLINK, 0b01001},    // the sum goes above first
        {4, 5, D::ACROSS, "0000", S::INCOMPLETE, 0},
        {4, 5, D::ACROSS, "4100", S::INCOMPLETE, 0},
        {4, 5, D::ACROSS, "4192", S::VALID, 0},
        {4, 5, D::ACROSS, "4193", S::WRONG_BLINK, 0},
        {4, 5, D::ACROSS, "4411", S::WRONG_NOBLINK, 0b1111},
    };
    // Reused across the cases, so a check has to replace the results of the one before.
    PexiloMatchStatus everyRun;
    for (const Case& c : cases) {
        match->RestartMatchSquares();
        const int index = board.GetRunIndexOfCell(c.line, c.col, c.direction);
        ASSERT_GE(index, 0);
        const PexiloRun& run = board.GetRuns()[static_cast<std::size_t>(index)];
        ASSERT_EQ(std::string(c.digits).size(), static_cast<std::size_t>(run.length));
        for (int i = 0; i < run.length; ++i) {
            match->SetHardNumberOfSquare(run.LineOf(i), run.ColOf(i), c.digits[i] - '0');
        }
        const PexiloRunStatus expected{c.status, c.repeatedCells};
        const S byHeader =
            run.IsAcross() ? match->CheckStatusHorizBlockStartingAt(run.headerLine, run.headerCol)
                           : match->CheckStatusVertBlockStartingAt(run.headerLine, run.headerCol);
        EXPECT_EQ(byHeader, c.status) << c.digits;
        EXPECT_EQ(match->CheckStatusOfRun(run), c.status) << c.digits;
        EXPECT_EQ(match->EvaluateRun(run), expected) << c.digits;
        match->CheckStatusOfEveryRun(everyRun);
        ASSERT_EQ(everyRun.runs.size(), board.GetRuns().size());
        EXPECT_EQ(everyRun.runs[static_cast<std::size_t>(index)], expected) << c.digits;
        // Even when this run is valid, the other runs still lack digits and keep the match
        // unsolved.
        EXPECT_FALSE(everyRun.solved);
        EXPECT_EQ(match->GetNumbersStringOfRun(run), c.digits);
        // The queried cell is not the first of its run, yet the string starts there: [2,2] is the
        // second cell of its down run.
        EXPECT_EQ(match->GetNumbersStringForPlaySquare(c.line, c.col, run.IsAcross()), c.digits);
    }
}

TEST_F(TutorialRuns, StatusOfEveryRunAndTheSolvedTest) {
    const PexiloGrid& answers = board.GetAnswerNumbersArray();
    for (int line = 0; line < board.boardSize; ++line) {
        for (int col = 0; col < board.boardSize; ++col) {
            match->SetHardNumberOfSquare(line, col, answers(line, col));
        }
    }
    PexiloMatchStatus status;
    match->CheckStatusOfEveryRun(status);
    EXPECT_TRUE(status.solved);
    EXPECT_TRUE(match->IsMatchSolved());
    for (const PexiloRunStatus& run : status.runs) {
        EXPECT_EQ(run, (PexiloRunStatus{S::VALID, 0}));
    }

    match->SetHardNumberOfSquare(4, 3, 0);  // in the across run of [4,1] and the down of [3,3]
    match->CheckStatusOfEveryRun(status);
    EXPECT_FALSE(status.solved);
    EXPECT_FALSE(match->IsMatchSolved());
    const int across = board.GetRunIndexOfCell(4, 3, D::ACROSS);
    const int down = board.GetRunIndexOfCell(4, 3, D::DOWN);
    for (int i = 0; i < static_cast<int>(status.runs.size()); ++i) {
        // Clearing one cell touches its two runs; the other ten keep their status.
        const S expected = i == across || i == down ? S::INCOMPLETE : S::VALID;
        EXPECT_EQ(status.runs[static_cast<std::size_t>(i)].status, expected) << i;
    }
}

// The header checks asked at a cell that heads no run answer what the walk from it gives.
TEST_F(TutorialRuns, HeaderChecksAtOtherCells) {
    match->SetHardNumberOfSquare(4, 4, 9);
    EXPECT_EQ(match->CheckStatusHorizBlockStartingAt(0, 0), S::VALID);        // no cell after it
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(5, 5), S::VALID);         // at the edge
    // The walk covers [4,3] to [4,5] and leaves out [4,2] itself; a start cell without a clue
    // counts as clue 0.
    EXPECT_EQ(match->CheckStatusHorizBlockStartingAt(4, 2), S::WRONG_BLINK);  // 9 above 0
    // The zero clue equals the sum of the empty cells here, yet an empty cell keeps the result
    // from being valid.
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(2, 2), S::INCOMPLETE);    // all empty
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(4, 2), S::INCOMPLETE);
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(5, 2), S::VALID);  // the run's last cell
}

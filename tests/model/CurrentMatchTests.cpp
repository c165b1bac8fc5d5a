/*
 * Tests one match in play: the digits and pencil marks in its cells, the state of its runs, and
 * the records that save it. Most tests start from the tutorial board, six by six with 14 playable
 * cells, addressed by line and column from zero. Digits entered in the cells feed the run checks
 * and the solved test, and they also go into the save strings, which can be parsed and laid on a
 * fresh match. The finished flag decides which records exist: ongoing ones before it is set, the
 * finished one after. Some expectations differ with PEXILO_DEV_BUILD.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloException.h"
#include "model/Fixtures.h"
#include "support/LogCapture.h"

using S = PexiloLineColSolutionStatus;

namespace {

// A previous best of 0 stands for no earlier time.
std::unique_ptr<PexiloCurrentMatch> MatchOf(std::string_view line, int previousBest = 0) {
    return PexiloCurrentMatch::BuildFromStatic(PexiloStaticBoardRaw::BuildFromTextLine(line, false),
                                               previousBest);
}

// Goes over every cell, clue cells included, so the answers grid must hold 0 to 9 everywhere: a
// larger value would throw.
void FillWithSolution(PexiloCurrentMatch& match) {
    const PexiloGrid& answers = match.boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < match.boardSize; ++line) {
        for (int col = 0; col < match.boardSize; ++col) {
            match.SetHardNumberOfSquare(line, col, answers(line, col));
        }
    }
}

// Catches PexiloException only. A std::out_of_range passes through, which is why range errors are
// tested with EXPECT_THROW.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PexiloException& e) {
        return e.what();
    }
    return "no error";
}

class TutorialMatch : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so no digits carry over from one test to
    // the next.
    std::unique_ptr<PexiloCurrentMatch> match = MatchOf(TUTORIAL_LINE);

    // Cells that aren't listed keep their digits, so successive calls in one test build on each
    // other. A digit of 0 empties a cell.
    void Pen(std::initializer_list<std::tuple<int, int, int>> cells) {
        for (const auto& [line, col, digit] : cells) {
            match->SetHardNumberOfSquare(line, col, digit);
        }
    }
};

}  // namespace

TEST_F(TutorialMatch, StartsFreshWithTheHintTable) {
    EXPECT_TRUE(match->boardRaw->IsParsed());
    EXPECT_TRUE(match->IsTutorialMatch());
    EXPECT_EQ(match->boardSize, 6);
    EXPECT_FALSE(match->hasFinished);
    EXPECT_EQ(match->totalMatchSeconds, 0.0f);
    // 511 is 2^9 - 1, the number of non-empty sets of the digits 1 to 9.
    EXPECT_EQ(PexiloCurrentMatch::GetPossibleHints().size(), 511u);
    MatchOf(BOARD_10_A);  // a second match does not fill the table again
    EXPECT_EQ(PexiloCurrentMatch::GetPossibleHints().size(), 511u);
}

TEST_F(TutorialMatch, RunQueries) {
    // The last argument picks the direction: true is across, false is down. Cell [1,2] lies in a
    // run of 2 cells with sum 4 across and in one of 5 cells with sum 21 down.
    EXPECT_EQ(match->GetSumForSquare(1, 2, true), 4);
    EXPECT_EQ(match->GetSumForSquare(1, 2, false), 21);
    EXPECT_EQ(match->GetSizeForBlockContainingSquare(1, 2, true), 2);
    EXPECT_EQ(match->GetSizeForBlockContainingSquare(1, 2, false), 5);
    EXPECT_EQ(match->GetSumForSquare(4, 5, true), 16);
    EXPECT_EQ(match->GetSumForSquare(4, 5, false), 3);
    // The header is the clue cell just before the run, so a run whose first cell is in column 4
    // answers 3.
    EXPECT_EQ(match->GetHeaderColForHorizontalBlock(3, 5), 3);
    EXPECT_EQ(match->GetHeaderLineForVerticalBlock(5, 3), 3);
    // A cell without a digit answers the run of the nearest playable cell before it.
    EXPECT_EQ(match->GetHeaderColForHorizontalBlock(3, 3), 0);
    EXPECT_EQ(match->GetSumForSquare(3, 3, true), 13);
    EXPECT_EQ(match->GetHeaderLineForVerticalBlock(5, 4), 2);
    // Asked of the header cell itself. A header without a run in that direction has size 0, which
    // is an answer and not an error.
    EXPECT_EQ(match->GetSizeForBlockWithHeader(0, 3, false), 1);
    EXPECT_EQ(match->GetSizeForBlockWithHeader(0, 0, true), 0);
    EXPECT_EQ(match->GetSizeForBlockWithHeader(4, 1, true), 4);
    EXPECT_EQ(match->GetSizeForBlockWithHeader(0, 5, false), 0);  // blocked cell
}

TEST_F(TutorialMatch, QueriesOnTheWrongKindOfCellThrow) {
    EXPECT_EQ(ErrorOf([&] { match->GetSizeForBlockWithHeader(1, 2, true); }),
              "Invalid square - not a header square!! Line[1] Col[2]");
    EXPECT_EQ(ErrorOf([&] { match->GetSizeForBlockContainingSquare(0, 0, true); }),
              "Invalid square - not a play square!! Line[0] Col[0]");
    // In the top line there is no playable cell to the left to fall back on, so the search ends in
    // an exception.
    EXPECT_EQ(ErrorOf([&] { match->GetHeaderColForHorizontalBlock(0, 5); }),
              "Header not found!! 0 / 5");
    EXPECT_EQ(ErrorOf([&] { match->GetHeaderLineForVerticalBlock(0, 4); }),
              "Header not found!! 0 / 4");
}

TEST_F(TutorialMatch, HorizontalRunStatus) {
    struct Case {
        int a, b;
        S status;
    };
    // The run has two cells and the clue 4. Both orders of 1 and 3 are valid; 2 and 3 exceed the
    // clue, 1 and 2 fill the run but fall short, and 9 alone is already too much. For 3 and 3 the
    // repeat decides, although the sum 6 is too high as well.
    const Case cases[] = {{0, 0, S::INCOMPLETE},  {1, 3, S::VALID},       {3, 3, S::WRONG_NOBLINK},
                          {2, 3, S::WRONG_BLINK}, {1, 2, S::WRONG_BLINK}, {9, 0, S::WRONG_BLINK},
                          {1, 0, S::INCOMPLETE},  {3, 1, S::VALID}};
    for (const Case& c : cases) {
        // Writes both cells each time, so a 0 clears what the case before left there.
        Pen({{1, 2, c.a}, {1, 3, c.b}});
        EXPECT_EQ(match->CheckStatusHorizBlockStartingAt(1, 1), c.status) << c.a << "," << c.b;
    }
}

TEST_F(TutorialMatch, FirstFailingCellDecidesBetweenTheWrongStatuses) {
    // The run below [0,2] has five cells and the clue 21. Cells are judged from its start, and the
    // first one that fails settles the status.
    Pen({{1, 2, 9}, {2, 2, 9}});  // repeat while the sum 18 is still below 21
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(0, 2), S::WRONG_NOBLINK);
    // The sums run 9, 17, 22. The last two cells are still empty, so a run needn't be full to be
    // wrong.
    Pen({{1, 2, 9}, {2, 2, 8}, {3, 2, 5}});  // 22 exceeds 21 at the third cell
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(0, 2), S::WRONG_BLINK);
    Pen({{1, 2, 9}, {2, 2, 9}, {3, 2, 9}});  // the repeat at the second cell comes first
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(0, 2), S::WRONG_NOBLINK);
    Pen({{1, 2, 1}, {2, 2, 8}, {3, 2, 5}, {4, 2, 4}, {5, 2, 2}});  // full, sum 20 below 21
    EXPECT_EQ(match->CheckStatusVertBlockStartingAt(0, 2), S::WRONG_BLINK);
}

TEST_F(TutorialMatch, SolvedByAnyFillingThatSatisfiesEveryRun) {
    FillWithSolution(*match);
    EXPECT_TRUE(match->IsMatchSolved());
    // One empty cell is enough to leave the match unsolved.
    match->SetHardNumberOfSquare(5, 3, 0);
    EXPECT_FALSE(match->IsMatchSolved());

    // Two fillings satisfy this board; the stored solution is only one of them.
    auto swapped = MatchOf("EASY;9;3;xxxx12x21;;;");
    swapped->SetHardNumberOfSquare(1, 1, 2);
    swapped->SetHardNumberOfSquare(1, 2, 1);
    swapped->SetHardNumberOfSquare(2, 1, 1);
    swapped->SetHardNumberOfSquare(2, 2, 2);
    EXPECT_TRUE(swapped->IsMatchSolved());
}

TEST(CurrentMatch, HandMadeBoardsAreSolvedByTheirSolutions) {
    for (std::string_view line : {BOARD_10_A, BOARD_10_B}) {
        auto match = MatchOf(line);
        // Checked while empty, so that the later success is owed to the digits entered.
        EXPECT_FALSE(match->IsMatchSolved());
        FillWithSolution(*match);
        EXPECT_TRUE(match->IsMatchSolved()) << line;
    }
}

TEST_F(TutorialMatch, EditingCells) {
    EXPECT_TRUE(match->SetHardNumberOfSquare(1, 2, 4));
    // The result says whether the cell changed, so entering the same digit again gives false.
    EXPECT_FALSE(match->SetHardNumberOfSquare(1, 2, 4));
    EXPECT_EQ(match->GetHardNumbers()(1, 2), 4);
    match->ToggleSoftNumberOfSquare(1, 2, 1);
    match->ToggleSoftNumberOfSquare(1, 2, 9);
    // The mark of a digit d is bit d - 1: 1 gives 1 and 9 gives 256. Toggling 9 once more below
    // takes the 256 out again.
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 1 + 256);
    EXPECT_TRUE(match->SetHardNumberOfSquare(1, 2, 0));  // erasing keeps the marks
    EXPECT_EQ(match->GetHardNumbers()(1, 2), 0);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 257);
    match->ToggleSoftNumberOfSquare(1, 2, 9);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 1);
    match->ResetAllSoftNumbersOfSquare(1, 2);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 0);
    EXPECT_THROW(match->SetHardNumberOfSquare(1, 2, 10), std::out_of_range);
    EXPECT_THROW(match->ToggleSoftNumberOfSquare(1, 2, 0), std::out_of_range);

    // A whole cell at once, as an undo sets it; a value out of range leaves the cell alone.
    const int edits = match->EditCount();
    match->SetCellState(1, 2, 7, 511);
    EXPECT_EQ(match->GetHardNumbers()(1, 2), 7);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 511);
    // Digit and marks change together and count as one edit.
    EXPECT_EQ(match->EditCount(), edits + 1);
    EXPECT_THROW(match->SetCellState(1, 2, 10, 0), std::out_of_range);
    // 511 has all nine marks set, so 512 is the first value out of range.
    EXPECT_THROW(match->SetCellState(1, 2, 0, 512), std::out_of_range);
    EXPECT_THROW(match->SetCellState(1, 2, 0, -1), std::out_of_range);
    // The values are checked before any is written, so a refused call changes neither the cell nor
    // the edit count.
    EXPECT_EQ(match->GetHardNumbers()(1, 2), 7);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 2), 511);
    EXPECT_EQ(match->EditCount(), edits + 1);

    match->totalMatchSeconds = 42.0f;
    Pen({{1, 2, 1}});
    match->ToggleSoftNumberOfSquare(1, 3, 2);
    match->RestartMatchSquares();
    // One character for each playable cell. Clue cells and blocked cells have no place in the
    // string.
    EXPECT_EQ(match->BuildHardNumbersString(), std::string(14, '0'));
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 3), 0);
    // A restart clears digits and marks but keeps the time played.
    EXPECT_EQ(match->totalMatchSeconds, 42.0f);
}

TEST_F(TutorialMatch, TypedDigitsOfARun) {
    Pen({{1, 2, 1}});
    // Gives the digits of the whole run from its first cell, with 0 for an empty one, whichever
    // cell of the run is asked: [1,3] is empty and the 1 comes from [1,2].
    EXPECT_EQ(match->GetNumbersStringForPlaySquare(1, 3, true), "10");
    EXPECT_EQ(match->GetNumbersStringForPlaySquare(3, 2, false), "10000");
    LogCapture log;
#if PEXILO_DEV_BUILD
    // A development build logs the wrong cell and throws; other builds answer with an empty string
    // and log nothing.
    EXPECT_EQ(ErrorOf([&] { match->GetNumbersStringForPlaySquare(0, 0, true); }), "BUG - console");
    EXPECT_TRUE(log.Contains("BUG: line / col is not a play square!! 0 / 0"));
#else
    EXPECT_EQ(match->GetNumbersStringForPlaySquare(0, 0, true), "");
    EXPECT_TRUE(log.lines.empty());
#endif
}

TEST_F(TutorialMatch, SaveStrings) {
    auto fresh = match->BuildHardNumbersString();
    EXPECT_EQ(fresh, std::string(14, '0'));
    match->totalMatchSeconds = 60.0f;
    auto record = match->BuildOngoingSaveData();
    ASSERT_NE(record, nullptr);
    // Fourteen zeros and thirteen commas make 27 characters.
    EXPECT_EQ(record->stringSoftNumbers.size(), 27u);

    Pen({{1, 2, 1}});
    match->ToggleSoftNumberOfSquare(1, 3, 1);
    match->ToggleSoftNumberOfSquare(1, 3, 3);
    record = match->BuildOngoingSaveData();
    EXPECT_EQ(record->stringHardNumbers, "1" + std::string(13, '0'));
    // Marks 1 and 3 are bits 0 and 2, so 1 + 4 = 5. Cell [1,3] is the second playable cell, hence
    // the second number.
    EXPECT_EQ(record->stringSoftNumbers, "0,5,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(record->fullSaveString, "1;0;60;10000000000000;0,5,0,0,0,0,0,0,0,0,0,0,0,0;;;");

    // A restart early on: nothing worth saving, but a stored record must become empty.
    match->RestartMatchSquares();
    match->totalMatchSeconds = 12.0f;
    // An untouched board at 12 seconds gives no ongoing record, so an older stored one would
    // survive a restart. The emptied record is there to replace it, until the match is finished.
    EXPECT_EQ(match->BuildOngoingSaveData(), nullptr);
    EXPECT_EQ(match->BuildEmptiedBoardSaveData()->fullSaveString,
              "1;0;12;00000000000000;0,0,0,0,0,0,0,0,0,0,0,0,0,0;;;");
    match->hasFinished = true;
    EXPECT_EQ(match->BuildEmptiedBoardSaveData(), nullptr);
}

TEST_F(TutorialMatch, OngoingRecordOnlyWhenWorthSaving) {
    struct Case {
        float seconds;
        bool touched;
        bool record;
        int savedTime;
    };
    // An untouched board is recorded once it passes 59 seconds: 59.0 gives nothing, 59.5 gives a
    // record. A touched one is recorded at any time tried here. Fractions are cut off, so 10.9
    // becomes 10, and times under 5 are raised to 5.
    const Case cases[] = {{30.0f, false, false, 0}, {59.0f, false, false, 0},
                          {59.5f, false, true, 59}, {2.0f, true, true, 5},
                          {10.9f, true, true, 10},  {125.9f, false, true, 125}};
    for (const Case& c : cases) {
        auto m = MatchOf(TUTORIAL_LINE);
        m->totalMatchSeconds = c.seconds;
        if (c.touched) {
            // A single pencil mark is enough to count as touched.
            m->ToggleSoftNumberOfSquare(5, 3, 4);
        }
        const auto record = m->BuildOngoingSaveData();
        ASSERT_EQ(record != nullptr, c.record) << c.seconds;
        if (record) {
            EXPECT_EQ(record->currentMatchTime, c.savedTime) << c.seconds;
        }
    }
    match->totalMatchSeconds = 300.0f;
    match->hasFinished = true;
    EXPECT_EQ(match->BuildOngoingSaveData(), nullptr);
}

TEST(CurrentMatch, FinishedRecordKeepsTheBetterValidTime) {
    struct Case {
        float seconds;
        int previousBest;
        int recorded;
    };
    // The lower time wins, but a previous best under 5 isn't valid: 3 loses to 125 while 5 is
    // kept. The new time is cut to whole seconds and raised to at least 5. The huge time is held
    // at the largest int, as converting such a float directly would be undefined.
    const Case cases[] = {{3.7f, 0, 5},     {125.9f, 100, 100},    {125.9f, 3, 125},
                          {125.9f, 0, 125}, {125.9f, 125, 125},    {125.9f, 126, 125},
                          {125.9f, 5, 5},   {1e12f, 0, 2147483647}};
    for (const Case& c : cases) {
        auto match = MatchOf(TUTORIAL_LINE, c.previousBest);
        match->totalMatchSeconds = c.seconds;
        // No finished record exists until the flag is set, whatever the time.
        EXPECT_EQ(match->BuildFinishedMatchData(), nullptr);
        match->hasFinished = true;
        const auto record = match->BuildFinishedMatchData();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->bestTimeSecs, c.recorded) << c.seconds << " / " << c.previousBest;
        EXPECT_EQ(record->keyInt, 0);
    }
}

TEST_F(TutorialMatch, SavedStateRoundTrips) {
    Pen({{1, 2, 1}, {3, 5, 1}, {5, 3, 2}});
    match->ToggleSoftNumberOfSquare(4, 4, 9);
    match->ToggleSoftNumberOfSquare(4, 4, 7);
    match->totalMatchSeconds = 77.4f;
    const auto record = match->BuildOngoingSaveData();
    // Goes through the text form, so the test covers writing and parsing as well as laying the
    // state on the board.
    const auto reread = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(record->fullSaveString);
    ASSERT_NE(reread, nullptr);

    auto loaded = MatchOf(TUTORIAL_LINE);
    loaded->LoadMatchStateFromSave(reread.get());
    // Records hold whole seconds, so 77.4 comes back as 77.
    EXPECT_EQ(loaded->totalMatchSeconds, 77.0f);
    EXPECT_EQ(loaded->GetHardNumbers().Cells(), match->GetHardNumbers().Cells());
    EXPECT_EQ(loaded->GetSoftNumbersBits().Cells(), match->GetSoftNumbersBits().Cells());

    loaded->LoadMatchStateFromSave(nullptr);  // none changes nothing
    EXPECT_EQ(loaded->GetHardNumbers()(1, 2), 1);
}

TEST_F(TutorialMatch, DamagedSavedStateLoadsSafely) {
    struct Case {
        const char* pen;
        const char* pencil;
        int penAt12, markAt13, penAt53;
    };
    // [1,2] is playable cell 0, [1,3] cell 1, [5,3] cell 13 (the last).
    const Case cases[] = {
        {"a9000000000007", "0,512,0,0,0,0,0,0,0,0,0,0,0,0", 0, 0, 7},
        {"19000000000007", "0,-1,0,0,0,0,0,0,0,0,0,0,0,0", 1, 0, 7},
        {"19000000000007", "0,word,0,0,0,0,0,0,0,0,0,0,0,0", 1, 0, 7},
        {"190000000000079999", "0,3,0,0,0,0,0,0,0,0,0,0,0,0,4,4,4,4", 1, 3, 7},  // longer
        {"19", "0,3", 1, 3, 0},  // shorter: the rest stays empty
    };
    for (const Case& c : cases) {
        auto loaded = MatchOf(TUTORIAL_LINE);
        loaded->SetHardNumberOfSquare(5, 3, 4);  // replaced by the record, not kept
        // Digits and marks have equal lengths in each case. Unequal lengths are treated
        // differently by build and have their own test below.
        const PexiloDynamicBoardOngoingSaveRaw record(PexiloDifficultyType::EASY, 0, 60, c.pen,
                                                      c.pencil);
        LogCapture quiet;
        loaded->LoadMatchStateFromSave(&record);
        EXPECT_EQ(loaded->GetHardNumbers()(1, 2), c.penAt12) << c.pen;
        // A mark value outside 0 to 511, or one that is no number, loads as no marks and leaves
        // the other cells of the record unaffected.
        EXPECT_EQ(loaded->GetSoftNumbersBits()(1, 3), c.markAt13) << c.pencil;
        EXPECT_EQ(loaded->GetHardNumbers()(5, 3), c.penAt53) << c.pen;
        // Reaches the cells the table doesn't name: whatever the record held, no cell may end up
        // outside 0 to 9.
        for (const int digit : loaded->GetHardNumbers().Cells()) {
            EXPECT_GE(digit, 0);
            EXPECT_LE(digit, 9);
        }
    }
}

TEST_F(TutorialMatch, PenAndPencilOfDifferentLengths) {
    const PexiloDynamicBoardOngoingSaveRaw record(PexiloDifficultyType::EASY, 0, 60, "19", "0,3,0");
#if PEXILO_DEV_BUILD
    EXPECT_EQ(ErrorOf([&] { match->LoadMatchStateFromSave(&record); }),
              "Error - pen and pencil arrays of diff sizes! 2 / 3");
    // The lengths are compared before the first cell is written, so the exception leaves the board
    // as it was.
    EXPECT_EQ(match->BuildHardNumbersString(), std::string(14, '0'));  // nothing was laid
#else
    match->LoadMatchStateFromSave(&record);
    // Other builds load what is there: the second character gives the 9 and the second number
    // gives marks 1 and 2, as 1 + 2 = 3.
    EXPECT_EQ(match->GetHardNumbers()(1, 3), 9);
    EXPECT_EQ(match->GetSoftNumbersBits()(1, 3), 3);
#endif
}

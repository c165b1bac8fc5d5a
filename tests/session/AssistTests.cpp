// The session's helps: pencil marks filled with a cell's candidates, and a pen digit that takes
// its own pencil marks from the rest of its runs. Each is one step of the history.
#include <gtest/gtest.h>

#include "session/SessionFixtures.h"

namespace {

// One cell to fill and the digits it may take. A digit is a candidate when both the across run and
// the down run can still reach their clues with it, using distinct digits and the pen digits
// already written, so the expected marks are the overlap of the two runs' digits.
struct CandidatesCase {
    const char* name;
    std::string_view board;
    std::vector<PexiloMove> before;  // each must change the board
    int line, col;
    // Bit d - 1 stands for digit d: 5 means digits 1 and 3, 511 all nine, 0 none.
    int marks;  // the cell's pencil marks after the move
};

// The tutorial board (6 x 6), by its runs: across (1,2)-(1,3) make 4, (2,1)-(2,2) 17,
// (3,1)-(3,2) 13, (3,4)-(3,5) 4, (4,2)-(4,5) 16, (5,2)-(5,3) 5; down (2,1)-(3,1) make 17,
// (1,2)-(5,2) 21, (1,3) alone 3, (4,3)-(5,3) 3, (3,4)-(4,4) 12, (3,5)-(4,5) 3.
// BOARD_10_A: (1,1)-(1,2) make 9 across, (1,1)-(3,1) 16 down.
constexpr int D1 = 1, D2 = 2, D3 = 4, D4 = 8, D5 = 16, D6 = 32, D7 = 64, D8 = 128, D9 = 256;

// Two cases traced. With 8 at (2,2), the down run of 21 needs 13 from four other cells: 1 2 3 7, 1
// 2 4 6 or 1 3 4 5. The across run of 13 in two allows 4 to 9, so (3,2) keeps 4 5 6 7. On
// BOARD_10_A, 3 at (1,2) leaves 6 for (1,1) across, and 9 at (2,1) leaves 7 for two cells down,
// which 1 + 6 can make, so only 6 remains.
const CandidatesCase CANDIDATES_CASES[] = {
    {"4 in two is 1 + 3; 21 in five allows every digit", TUTORIAL_LINE, {}, 1, 2, D1 | D3},
    {"a run of one cell takes its clue", TUTORIAL_LINE, {}, 1, 3, D3},
    {"17 in two both ways", TUTORIAL_LINE, {}, 2, 1, D8 | D9},
    {"1 + 3 across, 3 + 9 down", TUTORIAL_LINE, {}, 3, 4, D3},
    {"every digit both ways", TUTORIAL_LINE, {}, 4, 2, 511},
    {"12 in two down: 3 9, 4 8, 5 7", TUTORIAL_LINE, {}, 4, 4, D3 | D4 | D5 | D7 | D8 | D9},
    {"a digit written across leaves its partner",
     TUTORIAL_LINE,
     {PexiloMove::Pen(1, 3, 3)},
     1,
     2,
     D1},
    {"a digit written down rules out the combinations without it",  // 21 in five with an 8
     TUTORIAL_LINE,                                                 // never holds a 9
     {PexiloMove::Pen(2, 2, 8)},
     3,
     2,
     D4 | D5 | D6 | D7},
    {"a 9 written across keeps 1 2 4 9 only",
     TUTORIAL_LINE,
     {PexiloMove::Pen(4, 4, 9)},
     4,
     2,
     D1 | D2 | D4},
    {"the marks there before are replaced",
     TUTORIAL_LINE,
     {PexiloMove::Pencil(5, 3, 7), PexiloMove::Pencil(5, 3, 1)},
     5,
     3,
     D1 | D2},
    {"a wrong digit leaves no candidate",
     TUTORIAL_LINE,
     {PexiloMove::Pencil(1, 2, 1), PexiloMove::Pen(1, 3, 2)},
     1,
     2,
     0},
    {"9 in two and 16 in three", BOARD_10_A, {}, 1, 1, 255},
    {"both runs narrowed by written digits",
     BOARD_10_A,
     {PexiloMove::Pen(1, 2, 3), PexiloMove::Pen(2, 1, 9)},
     1,
     1,
     D6},
};

}  // namespace

// Each case gets a new match and session, so no history carries over. The mask is checked for
// every case; the changed cell and the undo and redo round trip are checked when the move reports
// a change.
TEST(SessionCandidates, FillTheCellWithTheDigitsBothRunsAllowAsOneUndoableStep) {
    for (const CandidatesCase& c : CANDIDATES_CASES) {
        SCOPED_TRACE(c.name);
        auto match = MatchOf(c.board);
        RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
        PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        for (const PexiloMove& move : c.before) {
            // A setup move that changed nothing would leave the case testing another board than
            // its row describes, so it stops the test here.
            ASSERT_TRUE(session.Apply(move).changed);
        }
        const std::string before = BoardText(*match);

        const PexiloMoveResult result = session.Apply(PexiloMove::Candidates(c.line, c.col));

        // The mask is compared whole, so marks left over from the setup would fail as surely as
        // missing candidates.
        EXPECT_EQ(match->GetSoftNumbersBits()(c.line, c.col), c.marks);
        EXPECT_FALSE(result.penChanged);
        if (result.changed) {
            ASSERT_EQ(result.changedCells.size(), 1u);
            EXPECT_EQ(result.changedCells[0], (PexiloCellRef{static_cast<std::int16_t>(c.line),
                                                             static_cast<std::int16_t>(c.col)}));
            const std::string after = BoardText(*match);
            ASSERT_TRUE(session.Undo().changed);
            EXPECT_EQ(BoardText(*match), before);
            ASSERT_TRUE(session.Redo().changed);
            EXPECT_EQ(BoardText(*match), after);
        }
    }
}

// Covers the moves that must do nothing: the session has to report no change, list no cells and
// leave both the board and the history alone. Only a target that is not a playable cell counts as
// an error; a cell with a pen digit gives NONE.
TEST(SessionCandidates, ACellWithAPenDigitOrNoPlayableCellIsLeftAsItIs) {
    auto match = MatchOf(TUTORIAL_LINE);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 0);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    ASSERT_TRUE(session.Apply(PexiloMove::Pen(1, 3, 3)).changed);
    ASSERT_TRUE(session.Apply(PexiloMove::Pencil(5, 3, 1)).changed);
    // Undoing the pencil mark leaves one step to redo, which the refused moves below must not
    // discard. It also empties (5,3) again for the last checks.
    ASSERT_TRUE(session.Undo().changed);

    const struct {
        PexiloMove move;
        PexiloMoveError error;
    } refused[] = {
        {PexiloMove::Candidates(1, 3), PexiloMoveError::NONE},  // a pen digit: nothing to fill
        {PexiloMove::Candidates(1, 1), PexiloMoveError::NOT_A_PLAYABLE_CELL},  // a clue cell
        {PexiloMove::Candidates(7, 2), PexiloMoveError::NOT_A_PLAYABLE_CELL},
        {PexiloMove::Candidates(2, -1), PexiloMoveError::NOT_A_PLAYABLE_CELL},
    };
    for (const auto& r : refused) {
        const PexiloMoveResult result = session.Apply(r.move);
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(result.error, r.error) << PexiloMoveErrorName(result.error);
        EXPECT_TRUE(result.changedCells.empty());
    }
    // Only the 3 at (1,3), second in save order, is left: no refused move added a mark.
    EXPECT_EQ(BoardText(*match), "03000000000000");
    EXPECT_TRUE(session.CanRedo());  // what changes nothing keeps the redo
    // A cell that shows its candidates already changes no more.
    ASSERT_TRUE(session.Apply(PexiloMove::Candidates(5, 3)).changed);
    EXPECT_FALSE(session.Apply(PexiloMove::Candidates(5, 3)).changed);
    EXPECT_TRUE(session.CanUndo());
}

// Fills the whole board twice, first empty and then with some digits and marks in place, to show
// that one step covers many cells and touches only the empty ones.
TEST(SessionCandidates, EveryEmptyCellAtOnceIsOneStepAndCellsWithDigitsKeepTheirMarks) {
    auto match = MatchOf(TUTORIAL_LINE);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 0);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);

    PexiloMoveResult result = session.Apply(PexiloMove::CandidatesAll());
    ASSERT_TRUE(result.changed);
    EXPECT_FALSE(result.penChanged);
    EXPECT_EQ(result.changedCells.size(), 14u);
    // The 14 pen digits come first, then index:mask for each cell that has marks. For example
    // 10:476 is (4,4) with 3 4 5 7 8 9, as 4 + 8 + 16 + 64 + 128 + 256 = 476.
    EXPECT_EQ(BoardText(*match),
              "00000000000000 0:5 1:4 2:384 3:384 4:384 5:504 6:4 7:1 8:511 9:3 10:476 11:3 "
              "12:15 13:3");
    EXPECT_FALSE(session.Apply(PexiloMove::CandidatesAll()).changed);  // shown already
    ASSERT_TRUE(session.Undo().changed);
    EXPECT_EQ(BoardText(*match), "00000000000000");
    // A single undo emptied all 14 cells, so nothing may remain in the history.
    EXPECT_FALSE(session.CanUndo());
    ASSERT_TRUE(session.Redo().changed);
    // The first 20 characters reach just into the second cell's entry, enough to see that the redo
    // brought marks back.
    EXPECT_EQ(BoardText(*match).substr(0, 20), "00000000000000 0:5 1");

    // With digits written: (1,3) holds 3 and a hidden mark 6, (4,4) holds 9.
    ASSERT_TRUE(session.Apply(PexiloMove::Restart()).changed);
    // The pencil mark 6 goes in before the pen digit at (1,3), so that it lies hidden beneath the
    // 3 when the fill runs.
    for (const PexiloMove move : {PexiloMove::Pencil(1, 3, 6), PexiloMove::Pen(1, 3, 3),
                                  PexiloMove::Pen(4, 4, 9), PexiloMove::Pencil(3, 5, 2)}) {
        ASSERT_TRUE(session.Apply(move).changed);
    }
    const std::string before = BoardText(*match);
    result = session.Apply(PexiloMove::CandidatesAll());
    ASSERT_TRUE(result.changed);
    EXPECT_EQ(result.changedCells.size(), 12u);  // the empty ones: (3,5) had 2, not its 1
    // 1:32 is the hidden 6, untouched. Cell 10 has a 9 and gets no marks. The digits narrow their
    // neighbours: beside the 3, (1,2) drops from 5 to 1, and the 9 leaves 7 for three cells, 1 2
    // 4, so (4,2) drops from 511 to 11.
    EXPECT_EQ(BoardText(*match),
              "03000000009000 0:1 1:32 2:384 3:384 4:384 5:504 6:4 7:1 8:11 9:3 11:3 12:15 "
              "13:3");
    ASSERT_TRUE(session.Undo().changed);
    EXPECT_EQ(BoardText(*match), before);
}

namespace {

// One move played on a prepared board, with the setting that lets a pen digit clear marks on or
// off.
struct ClearCase {
    const char* name;
    bool clears;                     // the session's setting
    std::vector<PexiloMove> before;  // each must change the board
    PexiloMove move;
    const char* board;         // BoardText after the move; the undo brings back the one before
    // Counts the cells whose digit or marks differ after the move, so a run cell that never held
    // the digit is not included.
    std::size_t changedCells;  // in the result, the move's cell first
};

// Tutorial cells in save order: 0 (1,2), 1 (1,3), 2 (2,1), 3 (2,2), 4 (3,1), 5 (3,2), 6 (3,4),
// 7 (3,5), 8 (4,2), 9 (4,3), 10 (4,4), 11 (4,5), 12 (5,2), 13 (5,3). (1,2)'s runs: across with
// (1,3), down with (2,2) (3,2) (4,2) (5,2).
const std::vector<PexiloMove> MARKS_OF_3 = {
    PexiloMove::Pencil(1, 3, 3), PexiloMove::Pencil(2, 2, 3),
    PexiloMove::Pencil(5, 2, 3), PexiloMove::Pencil(3, 4, 3),  // in neither run
    PexiloMove::Pencil(1, 2, 3),                               // the cell itself
    PexiloMove::Pencil(5, 2, 1),                               // another digit
};

// MARKS_OF_3 is copied into these rows as they are initialized, so it has to stay defined above
// them. In the first row the 3 at (1,2) clears cells 1 and 3 and turns 12:5 into 12:1, keeping the
// 1; with (1,2) itself that makes 4 changed cells. The mark at (3,4) lies outside both runs and
// stays, as does the hidden one in (1,2).
const ClearCase CLEAR_CASES[] = {
    {"a pen digit takes its marks from both runs", true, MARKS_OF_3, PexiloMove::Pen(1, 2, 3),
     "30000000000000 0:4 6:4 12:1", 4},
    {"only that digit", true, MARKS_OF_3, PexiloMove::Pen(1, 2, 1),
     "10000000000000 0:4 1:4 3:4 6:4 12:4", 2},
    {"hidden marks under another pen digit go too",
     true,
     {PexiloMove::Pencil(2, 2, 3), PexiloMove::Pen(2, 2, 8)},
     PexiloMove::Pen(1, 2, 3),
     "30080000000000",
     2},
    {"off, the marks stay", false, MARKS_OF_3, PexiloMove::Pen(1, 2, 3),
     "30000000000000 0:4 1:4 3:4 6:4 12:5", 1},
    {"a pencil mark clears nothing", true, MARKS_OF_3, PexiloMove::Pencil(1, 2, 1),
     "00000000000000 0:5 1:4 3:4 6:4 12:5", 1},
    {"an erase clears nothing",
     true,
     {PexiloMove::Pen(1, 2, 3), PexiloMove::Pencil(1, 3, 3)},
     PexiloMove::Erase(1, 2),
     "00000000000000 1:4",
     1},
};

}  // namespace

// The digit and the marks it removes must form one step: a single undo restores them all, a single
// redo removes them again, and both report as many changed cells as the move did.
TEST(SessionClearMarks, APenDigitTakesItsMarksFromItsRunsInTheSameStep) {
    for (const ClearCase& c : CLEAR_CASES) {
        SCOPED_TRACE(c.name);
        auto match = MatchOf(TUTORIAL_LINE);
        RecordingKeeper keeper(PexiloDifficultyType::EASY, 0);
        PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        // Set before the setup moves, so it governs them too. That is why the erase case writes
        // its pen 3 before the pencil 3: the other way round, the digit would already have taken
        // the mark.
        session.SetClearsMarksOnPlacement(c.clears);
        for (const PexiloMove& move : c.before) {
            ASSERT_TRUE(session.Apply(move).changed);
        }
        const std::string before = BoardText(*match);

        const PexiloMoveResult result = session.Apply(c.move);

        ASSERT_TRUE(result.changed);
        EXPECT_EQ(BoardText(*match), c.board);
        ASSERT_EQ(result.changedCells.size(), c.changedCells);
        EXPECT_EQ(result.changedCells[0], (PexiloCellRef{static_cast<std::int16_t>(c.move.line),
                                                         static_cast<std::int16_t>(c.move.col)}));
        const PexiloMoveResult undone = session.Undo();
        EXPECT_EQ(BoardText(*match), before);
        EXPECT_EQ(undone.changedCells.size(), c.changedCells);
        // Undoing a pen move changes a pen digit again, while undoing a pencil move does not, so
        // the flag must match in both directions.
        EXPECT_EQ(undone.penChanged, result.penChanged);
        EXPECT_EQ(session.Redo().changedCells.size(), c.changedCells);
        EXPECT_EQ(BoardText(*match), c.board);
    }
}

// Mixes steps of one cell with steps of many, so that a history which lost track of which cells
// belong to which step would restore a wrong board.
TEST(SessionClearMarks, StepsOfSeveralCellsUndoAndRedoInAnyMix) {
    auto match = MatchOf(TUTORIAL_LINE);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 0);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    session.SetClearsMarksOnPlacement(true);
    std::vector<std::string> boards{BoardText(*match)};
    for (const PexiloMove move :
         {PexiloMove::CandidatesAll(), PexiloMove::Pen(5, 3, 2), PexiloMove::Pen(4, 3, 1),
          PexiloMove::Pencil(3, 5, 9), PexiloMove::Candidates(3, 5), PexiloMove::Pen(1, 2, 1)}) {
        ASSERT_TRUE(session.Apply(move).changed);
        // boards[i] is the board after i moves, with boards[0] the empty start, so undoing move i
        // must give boards[i - 1].
        boards.push_back(BoardText(*match));
    }
    // 2 at (5,3) took the 2 of (4,3) and (5,2); 1 at (4,3) the 1 of (4,2) and (4,5).
    EXPECT_EQ(boards[2],
              "00000000000002 0:5 1:4 2:384 3:384 4:384 5:504 6:4 7:1 8:511 9:1 "
              "10:476 11:3 12:13 13:3");
    // The 1 at (4,3) also leaves the hidden marks of (5,3) below it, so 13:3 becomes 13:2.
    EXPECT_EQ(boards[3],
              "00000000010002 0:5 1:4 2:384 3:384 4:384 5:504 6:4 7:1 8:510 9:1 "
              "10:476 11:2 12:13 13:2");
    // With 7 boards, i runs 5, 4, 3, 2 inside the loop: four undos, ending on boards[2] with four
    // steps left to redo.
    for (std::size_t i = boards.size() - 1; i-- > 2;) {
        ASSERT_TRUE(session.Undo().changed);
        EXPECT_EQ(BoardText(*match), boards[i]) << i;
    }
    ASSERT_TRUE(session.Redo().changed);
    EXPECT_EQ(BoardText(*match), boards[3]);
    // A new step after undos replaces the steps that could be redone, and their cells.
    ASSERT_TRUE(session.Apply(PexiloMove::Pen(3, 4, 3)).changed);
    // The 3 at (3,4) takes the place of the three steps still waiting after boards[3], so none of
    // them can be redone.
    EXPECT_FALSE(session.CanRedo());
    const std::string last = BoardText(*match);
    ASSERT_TRUE(session.Undo().changed);
    EXPECT_EQ(BoardText(*match), boards[3]);
    ASSERT_TRUE(session.Redo().changed);
    EXPECT_EQ(BoardText(*match), last);
    // Undoes the remaining steps down to the start, showing that the replaced branch left nothing
    // behind in the older history.
    while (session.CanUndo()) {
        ASSERT_TRUE(session.Undo().changed);
    }
    EXPECT_EQ(BoardText(*match), boards[0]);
}

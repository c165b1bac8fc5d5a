/*
 * Runs moves, undos and redos through PexiloMatchSession on the tutorial board and checks both the
 * returned result and the board itself. A table of single moves is run by a loop that builds a new
 * match and session for each case, while the longer scenarios use the fixture's own session and
 * depend on the order of their moves. Expected boards are written as BoardText, so one string pins
 * pen digits and pencil marks together. The last test checks which policies accept a null keeper.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "session/SessionFixtures.h"

using Error = PexiloMoveError;
using S = PexiloLineColSolutionStatus;

namespace {

// The tutorial's 6 x 6 board; its 14 playable cells in save order are (1,2) (1,3) (2,1) (2,2)
// (3,1) (3,2) (3,4) (3,5) (4,2) (4,3) (4,4) (4,5) (5,2) (5,3).
class TutorialSession : public ::testing::Test {
protected:
    // The match and the keeper must stay declared before the session: members are built in this
    // order, and the session takes the match by reference and the keeper by address.
    std::unique_ptr<PexiloCurrentMatch> match = MatchOf(TUTORIAL_LINE);
    RecordingKeeper keeper{PexiloDifficultyType::EASY, 0};
    PexiloMatchSession session{*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f};

    // Stops at the first move that changes nothing. ASSERT_TRUE returns from this helper alone, so
    // the calling test still runs on after such a failure.
    void ApplyAll(const std::vector<PexiloMove>& moves) {
        for (const PexiloMove& move : moves) {
            ASSERT_TRUE(session.Apply(move).changed);
        }
    }
    // The status of the run of a cell in one direction, from a result's statuses.
    PexiloRunStatus RunStatusOf(const PexiloMoveResult& result, int line, int col,
                                PexiloDirection direction) const {
        // The distance of the run from the start of GetRuns() is its index in runStatuses, so the
        // two must keep the same order. The cell must have a run in the given direction, because
        // the subtraction needs a pointer into that same list.
        const PexiloRun* run = match->boardRaw->GetRunOfCell(line, col, direction);
        return result
            .runStatuses[static_cast<std::size_t>(run - match->boardRaw->GetRuns().data())];
    }
};

struct MoveCase {
    const char* name;
    std::vector<PexiloMove> before;  // applied first; each must change the board
    PexiloMove move;
    bool changed;
    // True when a pen digit was written, replaced or removed. Pencil moves, an erase that takes
    // marks and a restart over marks alone leave it false although changed is true.
    bool penChanged;
    // Stays NONE for a legal move that has no effect, such as the same pen digit again; an error
    // is for moves that are refused.
    Error error;
    const char* board;  // BoardText after the move
};

// Digit d is bit d - 1 of a pencil mask. Pencil(1, 3, 3) marks cell 1 with 1 << 2 = 4, so the
// board reads "1:4"; digit 5 gives 1 << 4 = 16. A mark under a pen digit shows in the text as
// well, as in "03000000000000 1:16".
const MoveCase MOVE_CASES[] = {
    {"pen digit", {}, PexiloMove::Pen(1, 2, 1), true, true, Error::NONE, "10000000000000"},
    {"pen over pen",
     {PexiloMove::Pen(1, 2, 1)},
     PexiloMove::Pen(1, 2, 4),
     true,
     true,
     Error::NONE,
     "40000000000000"},
    {"same pen digit again",
     {PexiloMove::Pen(1, 2, 1)},
     PexiloMove::Pen(1, 2, 1),
     false,
     false,
     Error::NONE,
     "10000000000000"},
    {"pencil mark on",
     {},
     PexiloMove::Pencil(1, 3, 3),
     true,
     false,
     Error::NONE,
     "00000000000000 1:4"},
    {"pencil mark off",
     {PexiloMove::Pencil(1, 3, 3)},
     PexiloMove::Pencil(1, 3, 3),
     true,
     false,
     Error::NONE,
     "00000000000000"},
    {"pencil under a pen digit",
     {PexiloMove::Pen(1, 3, 3)},
     PexiloMove::Pencil(1, 3, 5),
     true,
     false,
     Error::NONE,
     "03000000000000 1:16"},
    {"erase takes the pen digit and keeps the marks",
     {PexiloMove::Pencil(2, 1, 1), PexiloMove::Pen(2, 1, 9)},
     PexiloMove::Erase(2, 1),
     true,
     true,
     Error::NONE,
     "00000000000000 2:1"},
    {"erase without a pen digit takes every mark",
     {PexiloMove::Pencil(2, 1, 1), PexiloMove::Pencil(2, 1, 2)},
     PexiloMove::Erase(2, 1),
     true,
     false,
     Error::NONE,
     "00000000000000"},
    {"erase of an empty cell",
     {PexiloMove::Pen(1, 2, 1)},
     PexiloMove::Erase(2, 1),
     false,
     false,
     Error::NONE,
     "10000000000000"},
    {"restart",
     {PexiloMove::Pen(1, 2, 1), PexiloMove::Pencil(5, 3, 9)},
     PexiloMove::Restart(),
     true,
     true,
     Error::NONE,
     "00000000000000"},
    {"restart of pencil marks only",
     {PexiloMove::Pencil(5, 3, 9)},
     PexiloMove::Restart(),
     true,
     false,
     Error::NONE,
     "00000000000000"},
    {"restart of an empty board",
     {},
     PexiloMove::Restart(),
     false,
     false,
     Error::NONE,
     "00000000000000"},
    {"clue cell",
     {},
     PexiloMove::Pen(1, 1, 1),
     false,
     false,
     Error::NOT_A_PLAYABLE_CELL,
     "00000000000000"},
    {"blocked cell",
     {},
     PexiloMove::Pencil(0, 0, 1),
     false,
     false,
     Error::NOT_A_PLAYABLE_CELL,
     "00000000000000"},
    {"line above the board",
     {},
     PexiloMove::Pen(-1, 2, 1),
     false,
     false,
     Error::NOT_A_PLAYABLE_CELL,
     "00000000000000"},
    {"line below the board",
     {},
     PexiloMove::Pen(6, 2, 1),
     false,
     false,
     Error::NOT_A_PLAYABLE_CELL,
     "00000000000000"},
    {"column after the board",
     {},
     PexiloMove::Erase(2, 6),
     false,
     false,
     Error::NOT_A_PLAYABLE_CELL,
     "00000000000000"},
    {"pen digit 0",
     {PexiloMove::Pen(1, 2, 1)},
     PexiloMove::Pen(1, 2, 0),
     false,
     false,
     Error::DIGIT_OUT_OF_RANGE,
     "10000000000000"},
    {"pen digit 10",
     {},
     PexiloMove::Pen(1, 2, 10),
     false,
     false,
     Error::DIGIT_OUT_OF_RANGE,
     "00000000000000"},
    {"pencil digit 0",
     {},
     PexiloMove::Pencil(1, 2, 0),
     false,
     false,
     Error::DIGIT_OUT_OF_RANGE,
     "00000000000000"},
    {"pencil digit -3",
     {},
     PexiloMove::Pencil(1, 2, -3),
     false,
     false,
     Error::DIGIT_OUT_OF_RANGE,
     "00000000000000"},
    {"unknown kind",
     {},
     PexiloMove{static_cast<PexiloMoveKind>(9), 1, 2, 1},
     false,
     false,
     Error::UNKNOWN_MOVE,
     "00000000000000"},
};

}  // namespace

// Each case gets its own match and session, so no case sees the board or history of another. The
// keeper is the fixture's and is shared by them, which lets the check after the loop cover the
// whole table.
TEST_F(TutorialSession, MovesAndTheirResults) {
    for (const MoveCase& c : MOVE_CASES) {
        SCOPED_TRACE(c.name);
        auto freshMatch = MatchOf(TUTORIAL_LINE);
        PexiloMatchSession fresh(*freshMatch, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        for (const PexiloMove& move : c.before) {
            ASSERT_TRUE(fresh.Apply(move).changed);
        }
        // Both values are read after the preparing moves, so the checks below see the effect of
        // the tested move alone.
        const int editsBefore = freshMatch->EditCount();
        const bool couldUndo = fresh.CanUndo();

        const PexiloMoveResult result = fresh.Apply(c.move);

        EXPECT_EQ(result.changed, c.changed);
        EXPECT_EQ(result.penChanged, c.penChanged);
        EXPECT_EQ(result.error, c.error) << PexiloMoveErrorName(result.error);
        EXPECT_FALSE(result.solved);
        EXPECT_EQ(BoardText(*freshMatch), c.board);
        // Dirty is not a comparison with the starting board. In "pencil mark off" the board is
        // empty again, yet the session stays dirty because two moves changed it.
        EXPECT_EQ(fresh.IsDirty(), c.changed || !c.before.empty());
        // The statuses are those of the board after the move, whatever the move did.
        PexiloMatchStatus expected;
        // Computes the statuses afresh from the board, independently of those the session handed
        // back. The four-iterator form of std::equal below also fails when the two lists differ in
        // length.
        freshMatch->CheckStatusOfEveryRun(expected);
        EXPECT_TRUE(std::equal(result.runStatuses.begin(), result.runStatuses.end(),
                               expected.runs.begin(), expected.runs.end()));
        if (!c.changed) {
            // Not recorded and no edit: nothing for a save or an undo to act on.
            EXPECT_TRUE(result.changedCells.empty());
            EXPECT_EQ(freshMatch->EditCount(), editsBefore);
            EXPECT_EQ(fresh.CanUndo(), couldUndo);
        } else if (c.move.kind == PexiloMoveKind::RESTART) {
            // A restart reports the whole board: 14 cells even in the case where just (1,2) and
            // (5,3) had been written.
            EXPECT_EQ(result.changedCells.size(), 14u);
            EXPECT_TRUE(fresh.CanUndo());
        } else {
            // Must be an ASSERT, since the next check reads element 0 and an empty list would make
            // that read invalid.
            ASSERT_EQ(result.changedCells.size(), 1u);
            EXPECT_EQ(result.changedCells[0],
                      (PexiloCellRef{static_cast<std::int16_t>(c.move.line),
                                     static_cast<std::int16_t>(c.move.col)}));
            EXPECT_TRUE(fresh.CanUndo());
        }
    }
    EXPECT_TRUE(keeper.calls.empty());  // no move saves unless every edit is saved
}

TEST_F(TutorialSession, RunStatusesShowRepeatsAndFollowOnlyPenChanges) {
    // (2,1) and (2,2) form the across run of 17; (2,1) and (3,1) the down run of 17.
    session.Apply(PexiloMove::Pen(2, 1, 9));
    // The across run now holds 9 and 9, so both of its cells are flagged and the mask is 0b11. The
    // down run has 9 in (2,1) and nothing in (3,1), hence INCOMPLETE.
    PexiloMoveResult result = session.Apply(PexiloMove::Pen(2, 2, 9));
    EXPECT_EQ(RunStatusOf(result, 2, 1, PexiloDirection::ACROSS),
              (PexiloRunStatus{S::WRONG_NOBLINK, 0b11}));
    EXPECT_EQ(RunStatusOf(result, 2, 1, PexiloDirection::DOWN),
              (PexiloRunStatus{S::INCOMPLETE, 0}));

    // 9 + 8 = 17 with no digit twice completes the down run.
    result = session.Apply(PexiloMove::Pen(3, 1, 8));
    EXPECT_EQ(RunStatusOf(result, 3, 1, PexiloDirection::DOWN), (PexiloRunStatus{S::VALID, 0}));

    // A pencil mark changes no status; the result still gives the current ones.
    result = session.Apply(PexiloMove::Pencil(2, 2, 8));
    EXPECT_FALSE(result.penChanged);
    EXPECT_EQ(RunStatusOf(result, 2, 1, PexiloDirection::ACROSS),
              (PexiloRunStatus{S::WRONG_NOBLINK, 0b11}));

    // Overwriting the second 9 makes the across run 9 + 8 = 17, so the repeat bits must go back to
    // 0.
    result = session.Apply(PexiloMove::Pen(2, 2, 8));
    EXPECT_EQ(RunStatusOf(result, 2, 2, PexiloDirection::ACROSS), (PexiloRunStatus{S::VALID, 0}));
    // The result points at the session's own status storage instead of holding a copy. Statuses of
    // an earlier result therefore have to be read before the next move is applied.
    EXPECT_EQ(result.runStatuses.data(), session.Status().runs.data());
}

TEST_F(TutorialSession, UndoAndRedoReportTheirCellsAndStatuses) {
    // These moves, and the 9 at (4,4) below, put four steps on the history; the undos that follow
    // take them back from the last to the first.
    ApplyAll({PexiloMove::Pen(3, 4, 3), PexiloMove::Pencil(3, 4, 1), PexiloMove::Pen(3, 5, 9)});
    // The move at (4,4) is applied inside the assertion. Its result still carries the status of
    // the run at (3,4), because a result covers the runs of the whole board and not just those the
    // move touched.
    ASSERT_EQ(
        RunStatusOf(session.Apply(PexiloMove::Pen(4, 4, 9)), 3, 4, PexiloDirection::ACROSS).status,
        S::WRONG_BLINK);  // 3 + 9 over a clue of 4

    PexiloMoveResult result = session.Undo();
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.penChanged);
    ASSERT_EQ(result.changedCells.size(), 1u);
    EXPECT_EQ(result.changedCells[0], (PexiloCellRef{4, 4}));

    result = session.Undo();  // (3,5) empty again: the run of 4 is incomplete
    EXPECT_EQ(result.changedCells[0], (PexiloCellRef{3, 5}));
    EXPECT_EQ(RunStatusOf(result, 3, 4, PexiloDirection::ACROSS).status, S::INCOMPLETE);

    result = session.Undo();  // the pencil mark
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.penChanged);
    EXPECT_EQ(result.changedCells[0], (PexiloCellRef{3, 4}));

    // Brings back the mark 1 at (3,4). That is cell 6 in save order, so the board text has the 3
    // at index 6 and ends in "6:1".
    result = session.Redo();
    EXPECT_FALSE(result.penChanged);
    EXPECT_EQ(BoardText(*match), "00000030000000 6:1");

    // Two undone pen moves are still waiting to be redone here. The restart discards them, which
    // is why the second Redo at the end finds nothing.
    ApplyAll({PexiloMove::Restart()});
    result = session.Undo();
    EXPECT_TRUE(result.penChanged);
    EXPECT_EQ(result.changedCells.size(), 14u);
    EXPECT_EQ(BoardText(*match), "00000030000000 6:1");

    EXPECT_EQ(session.Redo().changedCells.size(), 14u);
    EXPECT_EQ(session.Redo().error, Error::NOTHING_TO_REDO);
}

// A null keeper is refused in the constructor when the policy saves or ends the match. The
// tutorial policy does neither and works without one, until endsWhenSolved is switched on.
TEST(MatchSession, NeedsAKeeperToSaveOrEnd) {
    auto match = MatchOf(TUTORIAL_LINE);
    EXPECT_THROW(PexiloMatchSession(*match, nullptr, PexiloSessionPolicy::ForMatch(false), 0.0f),
                 std::invalid_argument);
    PexiloSessionPolicy endsOnly = PexiloSessionPolicy::ForTutorial();
    endsOnly.endsWhenSolved = true;
    EXPECT_THROW(PexiloMatchSession(*match, nullptr, endsOnly, 0.0f), std::invalid_argument);
    PexiloMatchSession tutorial(*match, nullptr, PexiloSessionPolicy::ForTutorial(), 0.0f);
    EXPECT_TRUE(tutorial.Apply(PexiloMove::Pen(1, 2, 1)).changed);
}

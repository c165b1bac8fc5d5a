/*
 * Checks the undo and redo history of a match session by playing scripted sequences on the
 * tutorial board. Each script is a list of steps, and after every step the board text, the changed
 * flag and the possible directions of history are compared with the expected ones. Steps build on
 * each other within a script, while each script starts from a new match and an empty history. A
 * separate test covers the tutorial policy, under which moves work but leave nothing to undo.
 */
#include <gtest/gtest.h>

#include "session/SessionFixtures.h"

namespace {

enum class Op { MOVE, UNDO, REDO };

// One call on the session with what must hold right after it. The state carries over to the next
// step, so inserting or dropping a step shifts the expectations of those after it.
struct Step {
    Op op;
    PexiloMove move;  // for MOVE
    bool changed;
    const char* board;    // BoardText after the step
    // When both are possible the text is "ur" in this order, as History() builds it; an empty text
    // means neither.
    const char* history;  // "u" when an undo is possible, "r" when a redo is
};

// Fills the move field of undo and redo steps, where the test does not read it.
constexpr PexiloMove NONE{};

// The three builders let a script read like the calls it makes. They fill Step by position, so
// their values must follow the order of its fields.
Step Move(PexiloMove move, bool changed, const char* board, const char* history) {
    return {Op::MOVE, move, changed, board, history};
}
Step Undo(bool changed, const char* board, const char* history) {
    return {Op::UNDO, NONE, changed, board, history};
}
Step Redo(bool changed, const char* board, const char* history) {
    return {Op::REDO, NONE, changed, board, history};
}

// Masks in the boards add up by digit: in the pencil script, marks 2 and 5 are 2 + 16 = 18, and
// toggling 2 off leaves 16. Undoing that toggle must bring 18 back.
struct UndoCase {
    const char* name;
    std::vector<Step> steps;
};

// On the tutorial board: cell 0 is (1,2), 1 is (1,3), 2 is (2,1), 13 is (5,3).
const UndoCase UNDO_CASES[] = {
    {"write and overwrite, undone and redone one at a time",
     {
         Move(PexiloMove::Pen(1, 2, 1), true, "10000000000000", "u"),
         Move(PexiloMove::Pen(1, 2, 7), true, "70000000000000", "u"),
         Undo(true, "10000000000000", "ur"),
         Undo(true, "00000000000000", "r"),
         Undo(false, "00000000000000", "r"),
         Redo(true, "10000000000000", "ur"),
         Redo(true, "70000000000000", "u"),
         Redo(false, "70000000000000", "u"),
     }},
    {"pencil toggles",
     {
         Move(PexiloMove::Pencil(1, 3, 2), true, "00000000000000 1:2", "u"),
         Move(PexiloMove::Pencil(1, 3, 5), true, "00000000000000 1:18", "u"),
         Move(PexiloMove::Pencil(1, 3, 2), true, "00000000000000 1:16", "u"),
         Undo(true, "00000000000000 1:18", "ur"),
         Undo(true, "00000000000000 1:2", "ur"),
         Redo(true, "00000000000000 1:18", "ur"),
     }},
    {"erase of a pen digit, then of the marks under it",
     {
         Move(PexiloMove::Pencil(2, 1, 1), true, "00000000000000 2:1", "u"),
         Move(PexiloMove::Pen(2, 1, 9), true, "00900000000000 2:1", "u"),
         Move(PexiloMove::Erase(2, 1), true, "00000000000000 2:1", "u"),
         Undo(true, "00900000000000 2:1", "ur"),
         Redo(true, "00000000000000 2:1", "u"),
         Move(PexiloMove::Erase(2, 1), true, "00000000000000", "u"),
         Undo(true, "00000000000000 2:1", "ur"),
         Undo(true, "00900000000000 2:1", "ur"),
     }},
    {"restart is one step",
     {
         Move(PexiloMove::Pen(1, 2, 1), true, "10000000000000", "u"),
         Move(PexiloMove::Pen(5, 3, 2), true, "10000000000002", "u"),
         Move(PexiloMove::Pencil(1, 3, 4), true, "10000000000002 1:8", "u"),
         Move(PexiloMove::Restart(), true, "00000000000000", "u"),
         Undo(true, "10000000000002 1:8", "ur"),
         Redo(true, "00000000000000", "u"),
         Undo(true, "10000000000002 1:8", "ur"),
         Undo(true, "10000000000002", "ur"),
         Move(PexiloMove::Pen(1, 3, 3), true, "13000000000002", "u"),
     }},
    {"a new move clears redo",
     {
         Move(PexiloMove::Pen(1, 2, 1), true, "10000000000000", "u"),
         Move(PexiloMove::Pen(1, 3, 2), true, "12000000000000", "u"),
         Undo(true, "10000000000000", "ur"),
         Undo(true, "00000000000000", "r"),
         Move(PexiloMove::Pen(2, 1, 3), true, "00300000000000", "u"),
         Redo(false, "00300000000000", "u"),
         Undo(true, "00000000000000", "r"),
         Undo(false, "00000000000000", "r"),
         Redo(true, "00300000000000", "u"),
     }},
    {"moves that change nothing keep redo",
     {
         Move(PexiloMove::Pen(1, 2, 1), true, "10000000000000", "u"),
         Move(PexiloMove::Pen(1, 3, 1), true, "11000000000000", "u"),
         Undo(true, "10000000000000", "ur"),
         Move(PexiloMove::Pen(1, 2, 1), false, "10000000000000", "ur"),
         Move(PexiloMove::Erase(2, 1), false, "10000000000000", "ur"),
         Move(PexiloMove::Pen(1, 1, 5), false, "10000000000000", "ur"),
         Move(PexiloMove::Pencil(1, 2, 0), false, "10000000000000", "ur"),
         Redo(true, "11000000000000", "u"),
     }},
};

// Asks the session rather than counting steps, so it also shows when a new move has dropped the
// redo side: "ur" turns into "u".
std::string History(const PexiloMatchSession& session) {
    return std::string(session.CanUndo() ? "u" : "") + (session.CanRedo() ? "r" : "");
}

}  // namespace

TEST(MatchSessionHistory, UndoRedoSequences) {
    for (const UndoCase& c : UNDO_CASES) {
        auto match = MatchOf(TUTORIAL_LINE);
        RecordingKeeper keeper(PexiloDifficultyType::EASY, 0);
        PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        // A new session has no history. This runs before SCOPED_TRACE is set, so the case name is
        // added by hand.
        EXPECT_EQ(History(session), "") << c.name;
        int index = 0;
        for (const Step& step : c.steps) {
            // Step numbers in a failure message start at 0, the position in the script's list.
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(index++));
            // Read anew before each step, because the count goes up on undo and redo as well and
            // does not return to an earlier value.
            const int edits = match->EditCount();
            const PexiloMoveResult result = step.op == Op::MOVE   ? session.Apply(step.move)
                                            : step.op == Op::UNDO ? session.Undo()
                                                                  : session.Redo();
            EXPECT_EQ(result.changed, step.changed);
            EXPECT_EQ(BoardText(*match), step.board);
            EXPECT_EQ(History(session), step.history);
            // Undo and redo are edits of the match; a call that changes nothing is none.
            EXPECT_EQ(match->EditCount() > edits, step.changed);
        }
    }
}

// The tutorial runs without a keeper and without history. Both moves change the board, yet neither
// can be undone.
TEST(MatchSessionHistory, TheTutorialKeepsNone) {
    auto match = MatchOf(TUTORIAL_LINE);
    PexiloMatchSession session(*match, nullptr, PexiloSessionPolicy::ForTutorial(), 0.0f);
    EXPECT_TRUE(session.Apply(PexiloMove::Pen(1, 2, 1)).changed);
    EXPECT_TRUE(session.Apply(PexiloMove::Restart()).changed);
    EXPECT_FALSE(session.CanUndo());
    // With no history, undo and redo report an error of their own and leave the board as the
    // restart left it.
    EXPECT_EQ(session.Undo().error, PexiloMoveError::NOTHING_TO_UNDO);
    EXPECT_EQ(session.Redo().error, PexiloMoveError::NOTHING_TO_REDO);
    EXPECT_EQ(BoardText(*match), "00000000000000");
}

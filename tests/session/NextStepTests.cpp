// The hint button's two presses: the first shows the position's hint and counts it, the second
// applies it as one step of the history. Mistakes are pointed at before any reasoning.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "session/SessionFixtures.h"

namespace {

using Kind = PexiloNextStep::Kind;

struct NextStepFixture {
    explicit NextStepFixture(std::string_view line = TUTORIAL_LINE)
        : match(MatchOf(line)),
          keeper(match->boardRaw->diffType, match->boardRaw->boardNum),
          session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f) {}

    int Answer(int line, int col) const {
        return match->boardRaw->GetAnswerNumbersArray()(line, col);
    }

    std::unique_ptr<PexiloCurrentMatch> match;
    RecordingKeeper keeper;
    PexiloMatchSession session;
};

// From the empty board, two presses a step reach the solution. Each applied hint is one step:
// undo brings back exactly the board before it, redo the board after it; every show counts.
// (The shipped boards are walked in the game, headless.)
TEST(SessionNextStep, EveryHintAppliesAsOneStepThatUndoesExactly) {
    for (const bool clearsMarks : {false, true}) {
        NextStepFixture f;
        f.session.SetClearsMarksOnPlacement(clearsMarks);
        const std::string_view line = clearsMarks ? "clearing marks" : "keeping marks";
        int shows = 0;
        while (!f.session.IsEnded()) {
            ASSERT_LT(shows, 300) << line;
            const std::string before = BoardText(*f.match);
            const PexiloMatchSession::NextStepPress show = f.session.PressNextStep();
            ASSERT_FALSE(show.applied);
            ASSERT_EQ(show.step->kind, Kind::DEDUCTION) << "stuck at " << before;
            ASSERT_FALSE(show.step->cells.empty());
            ++shows;
            EXPECT_EQ(BoardText(*f.match), before);  // showing changes nothing
            EXPECT_EQ(f.match->nextStepCount, shows);
            const PexiloMatchSession::NextStepPress apply = f.session.PressNextStep();
            ASSERT_TRUE(apply.applied) << before;
            EXPECT_EQ(f.match->nextStepCount, shows);  // applying is not another hint
            if (apply.result.solved) {
                break;
            }
            const std::string after = BoardText(*f.match);
            ASSERT_NE(after, before);
            ASSERT_TRUE(f.session.Undo().changed);
            EXPECT_EQ(BoardText(*f.match), before);
            ASSERT_TRUE(f.session.Redo().changed);
            EXPECT_EQ(BoardText(*f.match), after);
        }
        EXPECT_TRUE(f.session.IsEnded());
        EXPECT_EQ(f.match->BuildHardNumbersString().find('0'), std::string::npos);
        // The solve's records went to the keeper: the finished record, then the count.
        ASSERT_GE(f.keeper.calls.size(), 2u);
        EXPECT_TRUE(f.keeper.calls[f.keeper.calls.size() - 2].starts_with("finished "));
    }
}

// A wrong pen digit is pointed at first, wherever it is; the second press erases it (its marks
// stay) and undo writes it back. Marks without the cell's digit come next and are cleared.
TEST(SessionNextStep, MistakesArePointedAtBeforeAnyReasoning) {
    NextStepFixture f;
    const int wrong = f.Answer(4, 5) % 9 + 1;
    const int missing = f.Answer(2, 1);
    ASSERT_TRUE(f.session.Apply(PexiloMove::Pen(1, 2, f.Answer(1, 2))).changed);
    ASSERT_TRUE(f.session.Apply(PexiloMove::Pencil(4, 5, 2)).changed);
    ASSERT_TRUE(f.session.Apply(PexiloMove::Pen(4, 5, wrong)).changed);
    ASSERT_TRUE(f.session.Apply(PexiloMove::Pencil(2, 1, missing % 9 + 1)).changed);
    const std::string withMistakes = BoardText(*f.match);

    PexiloMatchSession::NextStepPress press = f.session.PressNextStep();
    ASSERT_EQ(press.step->kind, Kind::WRONG_DIGIT);
    ASSERT_EQ(press.step->cells.size(), 1u);
    EXPECT_EQ(press.step->cells[0], (PexiloCellRef{4, 5}));
    EXPECT_EQ(press.step->digit, wrong);
    press = f.session.PressNextStep();
    ASSERT_TRUE(press.applied);
    EXPECT_EQ(f.match->GetHardNumbers()(4, 5), 0);
    EXPECT_EQ(f.match->GetSoftNumbersBits()(4, 5), 2);
    EXPECT_EQ(f.match->GetHardNumbers()(1, 2), f.Answer(1, 2));  // a right digit stays

    press = f.session.PressNextStep();
    ASSERT_EQ(press.step->kind, Kind::WRONG_MARKS);
    EXPECT_EQ(press.step->cells[0], (PexiloCellRef{2, 1}));
    ASSERT_TRUE(f.session.PressNextStep().applied);
    EXPECT_EQ(f.match->GetSoftNumbersBits()(2, 1), 0);
    EXPECT_EQ(f.session.NextStep().kind, Kind::DEDUCTION);

    ASSERT_TRUE(f.session.Undo().changed);
    ASSERT_TRUE(f.session.Undo().changed);
    EXPECT_EQ(BoardText(*f.match), withMistakes);
    EXPECT_EQ(f.match->nextStepCount, 2);
}

// A change between the presses makes the next press show the new position's hint, and count it.
TEST(SessionNextStep, AChangeBetweenThePressesShowsAgain) {
    NextStepFixture f;
    ASSERT_EQ(f.session.PressNextStep().step->kind, Kind::DEDUCTION);
    const std::string before = BoardText(*f.match);
    ASSERT_TRUE(f.session.Apply(PexiloMove::Pencil(1, 2, f.Answer(1, 2))).changed);
    ASSERT_TRUE(f.session.Undo().changed);  // the same board, but another position in time
    PexiloMatchSession::NextStepPress press = f.session.PressNextStep();
    EXPECT_FALSE(press.applied);
    EXPECT_EQ(BoardText(*f.match), before);
    EXPECT_EQ(f.match->nextStepCount, 2);
    EXPECT_TRUE(f.session.PressNextStep().applied);
}

// The count is part of the ongoing record, which a shown hint makes worth saving; it comes back
// with the match, and an ended match shows no hint.
TEST(SessionNextStep, TheCountIsSavedWithTheMatchAndLoadsBack) {
    NextStepFixture f;
    f.session.PressNextStep();
    ASSERT_TRUE(f.session.SaveNow());
    ASSERT_FALSE(f.keeper.calls.empty());
    const std::string line = f.keeper.calls.back().substr(std::string("ongoing ").size());
    EXPECT_TRUE(line.ends_with(";1;;")) << line;
    const auto record = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(line);
    ASSERT_NE(record, nullptr);
    auto loaded = MatchOf(TUTORIAL_LINE);
    loaded->LoadMatchStateFromSave(record.get());
    EXPECT_EQ(loaded->nextStepCount, 1);

    for (const PexiloMove& move : SolutionMoves(*f.match)) {
        f.session.Apply(move);
    }
    ASSERT_TRUE(f.session.IsEnded());
    EXPECT_EQ(f.session.PressNextStep().step->kind, Kind::NONE);
    EXPECT_EQ(f.match->nextStepCount, 1);
}

}  // namespace

namespace {

std::string ShippedBoardLine(const char* file, int boardNum) {
    std::ifstream in(std::string(PEXILO_SOURCE_DIR) + "/assets/boards/boards_" + file + ".txt");
    for (std::string line; std::getline(in, line);) {
        if (line.find(";" + std::to_string(boardNum) + ";") != std::string::npos) {
            return line;
        }
    }
    return {};
}

}  // namespace

// A chain or trial that names the run it breaks tints that run too, however far it lies from
// the tried cell, and counts the digits it forces.
TEST(SessionNextStep, AChainTintsTheRunItBreaks) {
    int chains = 0;
    for (int board = 1; board <= 40 && chains < 3; ++board) {
        NextStepFixture f(ShippedBoardLine("extreme", board));
        f.session.SetClearsMarksOnPlacement(true);
        for (int guard = 0; guard < 400 && !f.session.IsEnded(); ++guard) {
            const PexiloNextStep& step = *f.session.PressNextStep().step;
            if (step.kind != Kind::DEDUCTION) {
                break;
            }
            const Solver::Technique t = step.deduction.technique;
            if ((t == Solver::Technique::Chain || t == Solver::Technique::Trial) &&
                step.deduction.run >= 0) {
                SCOPED_TRACE(board);
                const Solver::Puzzle::Run& run =
                    f.session.NextStepPuzzle()
                        ->Runs()[static_cast<std::size_t>(step.deduction.run)];
                ASSERT_EQ(step.runCells.size(), run.cells.size());
                for (std::size_t i = 0; i < run.cells.size(); ++i) {
                    EXPECT_EQ(step.runCells[i],
                              f.session.PlayableCells()[static_cast<std::size_t>(run.cells[i])]);
                }
                EXPECT_EQ(step.cells.size(), 1u);  // the tried cell
                // The forced digits come after the tried one, in the cells left empty.
                int empty = 0;
                for (const PexiloCellRef cell : f.session.PlayableCells()) {
                    empty += f.match->GetHardNumbers()(cell.line, cell.col) == 0 ? 1 : 0;
                }
                EXPECT_LT(step.deduction.forcedDigits, empty);
                ++chains;
            } else {
                EXPECT_TRUE(step.runCells.empty());
            }
            ASSERT_TRUE(f.session.PressNextStep().applied);
        }
    }
    EXPECT_GE(chains, 1);
}

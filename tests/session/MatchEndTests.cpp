#include <gtest/gtest.h>

#include "session/SessionFixtures.h"

TEST(SessionMatchEnd, TheSolvingMoveSavesTheFinishedRecordBeforeCounting) {
    auto match = MatchOf(BOARD_10_A);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 1);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(true), 0.0f);
    session.AdvanceClock(75.5f, false);
    const std::vector<PexiloMove> moves = SolutionMoves(*match);
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
        ASSERT_FALSE(session.Apply(moves[i]).solved);
    }
    ASSERT_FALSE(match->hasFinished);
    const std::size_t ongoing = keeper.calls.size();
    EXPECT_EQ(ongoing, moves.size() - 1);  // every edit saved, as on the web

    const PexiloMoveResult last = session.Apply(moves.back());
    EXPECT_TRUE(last.changed);
    EXPECT_TRUE(last.solved);
    EXPECT_TRUE(match->hasFinished);
    EXPECT_TRUE(session.IsEnded());
    // The finished record, then the count; no ongoing record after the end.
    EXPECT_EQ(std::vector<std::string>(keeper.calls.begin() + static_cast<std::ptrdiff_t>(ongoing),
                                       keeper.calls.end()),
              (std::vector<std::string>{"finished 1;1;75;;;", "count"}));
    for (const PexiloRunStatus& run : last.runStatuses) {
        EXPECT_EQ(run.status, PexiloLineColSolutionStatus::VALID);
    }
}

TEST(SessionMatchEnd, NothingChangesAfterTheEnd) {
    auto match = MatchOf(BOARD_10_A);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 1);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    session.AdvanceClock(40.0f, false);
    const std::vector<PexiloMove> moves = SolutionMoves(*match);
    session.Apply(PexiloMove::Pencil(moves[0].line, moves[0].col, 1));
    for (const PexiloMove& move : moves) {
        session.Apply(move);
    }
    ASSERT_TRUE(session.IsEnded());
    const std::string board = BoardText(*match);
    const int edits = match->EditCount();
    const std::size_t calls = keeper.calls.size();

    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.CanRedo());
    for (const PexiloMoveResult& result :
         {session.Undo(), session.Redo(),
          session.Apply(PexiloMove::Erase(moves[0].line, moves[0].col)),
          session.Apply(PexiloMove::Restart())}) {
        EXPECT_FALSE(result.changed);
        EXPECT_FALSE(result.solved);
        EXPECT_EQ(result.error, PexiloMoveError::MATCH_ENDED);
    }
    session.AdvanceClock(10.0f, false);
    EXPECT_EQ(match->totalMatchSeconds, 40.0f);
    EXPECT_FALSE(session.Update(1000.0f));
    EXPECT_FALSE(session.SaveNow());
    EXPECT_FALSE(session.EndIfSolved());
    EXPECT_EQ(BoardText(*match), board);
    EXPECT_EQ(match->EditCount(), edits);
    EXPECT_EQ(keeper.calls.size(), calls);
}

TEST(SessionMatchEnd, ALoadedSolvedBoardEndsWhenAsked) {
    auto match = MatchOf(BOARD_10_A, 30);
    RecordingKeeper keeper(PexiloDifficultyType::EASY, 1);
    {
        PexiloMatchSession unsolved(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
        EXPECT_FALSE(unsolved.EndIfSolved());
    }
    auto solved = MatchOf(BOARD_10_A);
    for (const PexiloMove& move : SolutionMoves(*solved)) {
        solved->SetHardNumberOfSquare(move.line, move.col, move.digit);
    }
    const std::size_t cells = solved->BuildHardNumbersString().size();
    const PexiloDynamicBoardOngoingSaveRaw record(
        PexiloDifficultyType::EASY, 1, 90, solved->BuildHardNumbersString(), NoPencilMarks(cells));
    match->LoadMatchStateFromSave(&record);

    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    EXPECT_FALSE(session.IsEnded());  // the screen decides when, once the board is shown
    EXPECT_TRUE(session.EndIfSolved());
    EXPECT_TRUE(match->hasFinished);
    // The previous best of 30 s beats this match's 90 s.
    EXPECT_EQ(keeper.calls, (std::vector<std::string>{"finished 1;1;30;;;", "count"}));
    EXPECT_FALSE(session.EndIfSolved());
    EXPECT_EQ(keeper.calls.size(), 2u);
}

TEST(SessionMatchEnd, TheTutorialNeverEnds) {
    auto match = MatchOf(TUTORIAL_LINE);
    PexiloMatchSession session(*match, nullptr, PexiloSessionPolicy::ForTutorial(), 0.0f);
    PexiloMoveResult result;
    for (const PexiloMove& move : SolutionMoves(*match)) {
        result = session.Apply(move);
        ASSERT_TRUE(result.changed);
    }
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(session.Status().solved);  // the board is full and right, yet the match goes on
    EXPECT_FALSE(match->hasFinished);
    EXPECT_FALSE(session.EndIfSolved());
    EXPECT_TRUE(session.Apply(PexiloMove::Erase(1, 2)).changed);
    EXPECT_TRUE(session.Apply(PexiloMove::Pen(1, 2, 1)).changed);
    EXPECT_FALSE(match->hasFinished);
}

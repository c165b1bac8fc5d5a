// Match session timings on a 10 x 10 board: what a keypad press costs through the session.
#include <benchmark/benchmark.h>

#include "Session/PexiloMatchSession.h"
#include "session/SessionFixtures.h"

namespace {

// One pen digit and its undo: two changes, each with the status of every run.
void BM_SessionPenMoveAndUndo(benchmark::State& state) {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    const PexiloCellRef cell = session.PlayableCells()[0];
    int digit = 0;
    for (auto _ : state) {
        digit = digit % 9 + 1;
        const PexiloMoveResult move = session.Apply(PexiloMove::Pen(cell.line, cell.col, digit));
        const PexiloMoveResult undo = session.Undo();
        benchmark::DoNotOptimize(move.runStatuses.data());
        benchmark::DoNotOptimize(undo.changed);
    }
}
BENCHMARK(BM_SessionPenMoveAndUndo);

// The same with the pen digit clearing its pencil marks from its runs, which hold them.
void BM_SessionPenMoveClearingMarksAndUndo(benchmark::State& state) {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    session.SetClearsMarksOnPlacement(true);
    session.Apply(PexiloMove::CandidatesAll());
    const PexiloCellRef cell = session.PlayableCells()[0];
    int digit = 0;
    for (auto _ : state) {
        digit = digit % 9 + 1;
        const PexiloMoveResult move = session.Apply(PexiloMove::Pen(cell.line, cell.col, digit));
        const PexiloMoveResult undo = session.Undo();
        benchmark::DoNotOptimize(move.changedCells.size());
        benchmark::DoNotOptimize(undo.changed);
    }
}
BENCHMARK(BM_SessionPenMoveClearingMarksAndUndo);

// Every empty cell's candidates as one step, and its undo.
void BM_SessionCandidatesAllAndUndo(benchmark::State& state) {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    for (auto _ : state) {
        const PexiloMoveResult move = session.Apply(PexiloMove::CandidatesAll());
        const PexiloMoveResult undo = session.Undo();
        benchmark::DoNotOptimize(move.changedCells.size());
        benchmark::DoNotOptimize(undo.changed);
    }
}
BENCHMARK(BM_SessionCandidatesAllAndUndo);

}  // namespace

BENCHMARK_MAIN();

// Puzzle model timings on a 10 x 10 board.
#include <benchmark/benchmark.h>

#include "Engine/Log.h"
#include "Model/PexiloCurrentMatch.h"
#include "model/Fixtures.h"

namespace {

// Gives a match in which every square holds its answer. The loops do not pick out the playable
// squares: each one is written with what the answer grid has there.
std::unique_ptr<PexiloCurrentMatch> SolvedMatch() {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    const PexiloGrid& answers = match->boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            match->SetHardNumberOfSquare(line, col, answers(line, col));
        }
    }
    return match;
}

// Differs from BM_ParseBoardLineOnly just in the last argument, so the gap between the two times
// is the cost of building the grids along with the parsing.
void BM_ParseBoardLineAndBuildGrids(benchmark::State& state) {
    for (auto _ : state) {
        auto board = PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, true);
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_ParseBoardLineAndBuildGrids);

void BM_ParseBoardLineOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto board = PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false);
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_ParseBoardLineOnly);

// What the validation pass does after a pen digit changes: the status of every run, by
// header.
void BM_StatusOfEveryRun(benchmark::State& state) {
    const auto match = SolvedMatch();
    // Both grids are fetched before the clock starts and belong to the match's board, so match
    // must stay alive as long as they are used.
    const PexiloGrid& horizontal = match->boardRaw->GetHorizontalSumsArray();
    const PexiloGrid& vertical = match->boardRaw->GetVerticalSumsArray();
    for (auto _ : state) {
        int valid = 0;
        for (int line = 0; line < match->boardSize; ++line) {
            for (int col = 0; col < match->boardSize; ++col) {
                // A sum above 0 marks the square where a run has its header, and other squares are
                // skipped. The two tests are separate because one square can head a run in both
                // directions and then counts twice.
                if (horizontal(line, col) > 0) {
                    // The comparison gives 1 or 0, so valid ends as the number of runs in order.
                    // Using it after the loops keeps the checks from being optimised away.
                    valid += match->CheckStatusHorizBlockStartingAt(line, col) ==
                             PexiloLineColSolutionStatus::VALID;
                }
                if (vertical(line, col) > 0) {
                    valid += match->CheckStatusVertBlockStartingAt(line, col) ==
                             PexiloLineColSolutionStatus::VALID;
                }
            }
        }
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_StatusOfEveryRun);

// The same from the board's runs, with the cells that repeat a digit and the solved test.
void BM_StatusOfEveryRunFromTheRuns(benchmark::State& state) {
    const auto match = SolvedMatch();
    // Declared outside the loop, so one object serves all passes and the figure does not include
    // making a new one each time.
    PexiloMatchStatus status;
    for (auto _ : state) {
        match->CheckStatusOfEveryRun(status);
        benchmark::DoNotOptimize(status.runs.data());
        benchmark::DoNotOptimize(status.solved);
    }
}
BENCHMARK(BM_StatusOfEveryRunFromTheRuns);

// The match is fully solved, so no wrong square can end the test early.
void BM_IsMatchSolved(benchmark::State& state) {
    const auto match = SolvedMatch();
    for (auto _ : state) {
        benchmark::DoNotOptimize(match->IsMatchSolved());
    }
}
BENCHMARK(BM_IsMatchSolved);

// The hints panel's work for the selected cell: both runs' length, clue and typed digits,
// then one walk over the table.
void BM_HintListsForSelectedCell(benchmark::State& state) {
    auto match = SolvedMatch();
    // Writing 0 takes the digit off the selected square, which leaves its two runs filled except
    // for that square.
    match->SetHardNumberOfSquare(4, 3, 0);
    std::vector<const PexiloHintElement*> horizontal;
    std::vector<const PexiloHintElement*> vertical;
    // Room for 64 pointers is made up front, so that growing the lists does not disturb the timing
    // while they stay within it.
    horizontal.reserve(64);
    vertical.reserve(64);
    for (auto _ : state) {
        // The typed digits are built again on each pass and so are part of the time. They are
        // named variables so that they live until the call below has returned.
        const std::string typedH = match->GetNumbersStringForPlaySquare(4, 3, true);
        const std::string typedV = match->GetNumbersStringForPlaySquare(4, 3, false);
        CollectApplicableHints(PexiloCurrentMatch::GetPossibleHints(),
                               {match->GetSizeForBlockContainingSquare(4, 3, true),
                                match->GetSumForSquare(4, 3, true), typedH},
                               {match->GetSizeForBlockContainingSquare(4, 3, false),
                                match->GetSumForSquare(4, 3, false), typedV},
                               horizontal, vertical);
        benchmark::DoNotOptimize(horizontal.data());
        benchmark::DoNotOptimize(vertical.data());
    }
}
BENCHMARK(BM_HintListsForSelectedCell);

void BM_BuildOngoingSaveLine(benchmark::State& state) {
    auto match = SolvedMatch();
    match->totalMatchSeconds = 321.0f;
    // Two different digits, so both marks stay. Toggling the same digit twice would take it off
    // again.
    match->ToggleSoftNumberOfSquare(1, 1, 3);
    match->ToggleSoftNumberOfSquare(1, 1, 9);
    for (auto _ : state) {
        auto record = match->BuildOngoingSaveData();
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_BuildOngoingSaveLine);

void BM_ParseOngoingSaveLineAndLoad(benchmark::State& state) {
    auto match = SolvedMatch();
    match->totalMatchSeconds = 321.0f;
    match->ToggleSoftNumberOfSquare(1, 1, 3);
    // Copies the text, because the record that holds it is a temporary and is gone at the end of
    // this statement.
    const std::string line = match->BuildOngoingSaveData()->fullSaveString;
    for (auto _ : state) {
        auto record = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(line);
        // The line came from this same match, so it fits the board and every pass loads the same
        // state. The record is only lent and remains owned by the loop.
        match->LoadMatchStateFromSave(record.get());
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ParseOngoingSaveLineAndLoad);

}  // namespace

BENCHMARK_MAIN();

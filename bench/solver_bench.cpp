// Puzzle tools timings on generated 10 x 10 boards: proving a board unique, grading it, and
// generating one board, per band.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "Solver/ExactSolver.h"
#include "Solver/Generator.h"
#include "Solver/Grader.h"

namespace {

constexpr int BOARDS_PER_BAND = 60;

PexiloDifficultyType BandOf(const benchmark::State& state) {
    return static_cast<PexiloDifficultyType>(state.range(0));
}

// Boards of a band, generated once and shared by the benchmarks.
const std::vector<Solver::Puzzle>& Boards(PexiloDifficultyType band) {
    static std::array<std::vector<Solver::Puzzle>, 5> boards;
    auto& list = boards[static_cast<std::size_t>(band)];
    if (list.empty()) {
        for (const auto& b : Solver::GenerateBoards(band, 2024, BOARDS_PER_BAND, 1)) {
            list.push_back(Solver::Puzzle::FromSolution(Solver::SolutionGridOf(b.solution)));
        }
    }
    return list;
}

void Label(benchmark::State& state) {
    state.SetLabel(std::string(PexiloDifficultyTypeMethods::GetStringOfType(BandOf(state))));
}

// Counting to two solutions, solver set-up included, one board after another.
void BM_ProveUnique(benchmark::State& state) {
    const auto& boards = Boards(BandOf(state));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solver::CountSolutions(boards[i], 2));
        i = i + 1 == boards.size() ? 0 : i + 1;
    }
    Label(state);
}
BENCHMARK(BM_ProveUnique)->DenseRange(0, 4);

void BM_Grade(benchmark::State& state) {
    const auto& boards = Boards(BandOf(state));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solver::GradePuzzle(boards[i]));
        i = i + 1 == boards.size() ? 0 : i + 1;
    }
    Label(state);
}
BENCHMARK(BM_Grade)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// One board of the band, from layout to grade, on one thread.
void BM_GenerateBoard(benchmark::State& state) {
    std::uint64_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solver::GenerateBoard(BandOf(state), 99, index++));
    }
    Label(state);
}
BENCHMARK(BM_GenerateBoard)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Puzzle tools timings on generated 10 x 10 boards: proving a board unique, grading it, and
// generating one board, per band (Google Benchmark).
//
// `solver_bench sizes [options]` measures instead how the exact solver scales with the board
// size: for each size, random boards (the EXTREME profile scaled, filled at random: one
// solution or many, or unique with --unique) counted to two solutions, each in a child process
// stopped after a time limit, so that a board the solver cannot decide is counted as such.
// It prints per size the median, p99 and max time per board and node count, and writes the
// boards (board-line format) and the per-board results to a folder for other solvers to run.
//
// `solver_bench boards FILE... [--repeat R]` times counting to two on each board of board files
// (the shipped board-line format), in this process: per file the median, p99 and max time per
// board (each board's best of R counts) and node count, and the boards that are not unique.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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

// ---- sizes: the solver's scaling, outside Google Benchmark ----

struct SizesOptions {
    std::vector<int> sizes{10, 15, 20, 25, 30};
    int boardsSmall = 50;  // boards per size up to 15
    int boardsLarge = 20;  // boards per size from 20
    double limitSeconds = 10.0;
    bool unique = false;
    std::uint64_t seed = 13;
    std::string out = "solver-sizes";
};

struct BoardResult {
    bool decided = false;
    int solutions = 0;
    double microseconds = 0;
    std::int64_t nodes = 0;
};

bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

std::optional<SizesOptions> ParseSizesOptions(int argc, char** argv) {
    SizesOptions o;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--unique") {
            o.unique = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "missing value after " << arg << "\n";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        int number = 0;
        bool ok = true;
        if (arg == "--sizes") {
            o.sizes.clear();
            std::string item;
            std::istringstream list{std::string(value)};
            while (ok && std::getline(list, item, ',')) {
                ok = ParseInt(item, number) && number >= Solver::MIN_BOARD_SIZE &&
                     number <= Solver::MAX_BOARD_SIZE;
                o.sizes.push_back(number);
            }
            ok = ok && !o.sizes.empty();
        } else if (arg == "--boards") {
            ok = ParseInt(value, number) && number > 0;
            o.boardsSmall = o.boardsLarge = number;
        } else if (arg == "--limit-ms") {
            ok = ParseInt(value, number) && number > 0;
            o.limitSeconds = number / 1000.0;
        } else if (arg == "--seed") {
            ok = ParseInt(value, number) && number >= 0;
            o.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--out") {
            o.out = std::string(value);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "bad option " << arg << " " << value << "\n";
            return std::nullopt;
        }
    }
    return o;
}

// Counts one board to two solutions in a child process, which is killed once the limit is
// over: the solver has no clock of its own, and a board it cannot decide must not hang the run.
BoardResult CountInChild(const Solver::Puzzle& puzzle, double limitSeconds) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        Solver::ExactSolver solver(puzzle);
        BoardResult r;
        r.solutions = solver.CountSolutions(2);
        r.microseconds =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        r.nodes = solver.Nodes();
        r.decided = true;
        const bool written = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    BoardResult r;
    const int ready = poll(&wait, 1, static_cast<int>(limitSeconds * 1000));
    if (ready > 0 && read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
        r = BoardResult{};
    }
    if (ready <= 0) {
        kill(child, SIGKILL);
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return r;
}

// Nearest-rank percentile of sorted values.
template <typename T>
T Percentile(const std::vector<T>& sorted, int percent) {
    const std::size_t rank = (sorted.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

int RunSizes(const SizesOptions& o) {
    std::filesystem::create_directories(o.out);
    std::printf(
        "solver scaling: %s boards (EXTREME profile scaled), count to 2, limit %.1f s "
        "per board; boards and results in %s/\n",
        o.unique ? "unique" : "random", o.limitSeconds, o.out.c_str());
    std::printf("%5s %6s %9s %6s %6s %11s %11s %11s %10s %10s %10s\n", "size", "boards",
                "undecided", "1 sol", "2 sols", "median ms", "p99 ms", "max ms", "nodes med",
                "nodes p99", "nodes max");
    std::printf(
        "(times over every board, an undecided one as over the limit; nodes over the "
        "decided boards)\n");
    for (const int size : o.sizes) {
        const int count = size < 20 ? o.boardsSmall : o.boardsLarge;
        const auto boards =
            Solver::RandomBoards(PexiloDifficultyType::EXTREME, size, o.unique, o.seed, count);
        const std::string stem = o.out + "/boards_" + std::to_string(size);
        std::ofstream lines(stem + ".txt");
        std::ofstream results(stem + "_ours.txt");
        std::vector<double> times;
        std::vector<std::int64_t> nodes;
        int undecided = 0;
        int solutions[3] = {0, 0, 0};
        for (int i = 0; i < count; ++i) {
            lines << "EXTREME;" << i + 1 << ";" << size << ";" << boards[i] << ";;;\n";
            const auto puzzle = Solver::Puzzle::FromSolution(Solver::SolutionGridOf(boards[i]));
            const BoardResult r = CountInChild(puzzle, o.limitSeconds);
            // The same columns as the Gecode peer: difficulty board solutions microseconds nodes.
            results << "EXTREME " << i + 1 << " ";
            if (!r.decided) {
                ++undecided;
                results << "undecided\n";
                // Longer than the limit: it counts in the percentiles as slower than every other.
                times.push_back(std::numeric_limits<double>::infinity());
                continue;
            }
            results << r.solutions << " " << r.microseconds << " " << r.nodes << "\n";
            ++solutions[std::clamp(r.solutions, 0, 2)];
            times.push_back(r.microseconds / 1000.0);
            nodes.push_back(r.nodes);
        }
        std::sort(times.begin(), times.end());
        std::sort(nodes.begin(), nodes.end());
        const std::string over = ">" + std::to_string(static_cast<int>(o.limitSeconds * 1000));
        auto ms = [&](double t) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", t);
            return std::isinf(t) ? over : std::string(text);
        };
        // Nodes of the decided boards only: an undecided one's count is unknown.
        auto node = [&](int percent) {
            return nodes.empty() ? std::string("-") : std::to_string(Percentile(nodes, percent));
        };
        std::printf("%5d %6d %9d %6d %6d %11s %11s %11s %10s %10s %10s\n", size, count, undecided,
                    solutions[1], solutions[2], ms(Percentile(times, 50)).c_str(),
                    ms(Percentile(times, 99)).c_str(), ms(times.back()).c_str(), node(50).c_str(),
                    node(99).c_str(), node(100).c_str());
        std::fflush(stdout);
    }
    return 0;
}

// ---- boards: counting to two on each board of board files ----

struct BoardsOptions {
    std::vector<std::string> files;
    int repeat = 1;
};

std::optional<BoardsOptions> ParseBoardsOptions(int argc, char** argv) {
    BoardsOptions o;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--repeat") {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], o.repeat) || o.repeat <= 0) {
                std::cerr << "bad option --repeat\n";
                return std::nullopt;
            }
            ++i;
        } else if (arg.starts_with("--")) {
            std::cerr << "unknown option " << arg << "\n";
            return std::nullopt;
        } else {
            o.files.emplace_back(arg);
        }
    }
    if (o.files.empty()) {
        std::cerr << "no board file\n";
        return std::nullopt;
    }
    return o;
}

// The solution text of a board line "BAND;NUMBER;SIZE;SOLUTION;...", checked against its size.
std::string SolutionOfLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) {
        fields.push_back(field);
    }
    int size = 0;
    if (fields.size() < 4 || !ParseInt(fields[2], size) || size <= 0 ||
        fields[3].size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        throw std::runtime_error("not a board line: " + line.substr(0, 40));
    }
    return fields[3];
}

int RunBoards(const BoardsOptions& o) {
    std::printf("count to 2 per board, best of %d; times in microseconds\n", o.repeat);
    std::printf("%-28s %6s %9s %10s %10s %10s %9s %9s %9s\n", "file", "boards", "not 1 sol",
                "median us", "p99 us", "max us", "nodes med", "nodes p99", "nodes max");
    for (const std::string& file : o.files) {
        std::ifstream in(file);
        if (!in) {
            throw std::runtime_error("cannot read " + file);
        }
        std::vector<Solver::Puzzle> puzzles;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) {
                puzzles.push_back(
                    Solver::Puzzle::FromSolution(Solver::SolutionGridOf(SolutionOfLine(line))));
            }
        }
        if (puzzles.empty()) {
            throw std::runtime_error("no boards in " + file);
        }
        std::vector<double> best(puzzles.size(), std::numeric_limits<double>::infinity());
        std::vector<std::int64_t> nodes(puzzles.size(), 0);
        int notUnique = 0;
        // Rounds over the whole file rather than repeats of one board, so that a slow moment
        // of a loaded machine spreads over many boards.
        for (int round = 0; round < o.repeat; ++round) {
            for (std::size_t i = 0; i < puzzles.size(); ++i) {
                const auto start = std::chrono::steady_clock::now();
                Solver::ExactSolver solver(puzzles[i]);
                const int found = solver.CountSolutions(2);
                const double us = std::chrono::duration<double, std::micro>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                best[i] = std::min(best[i], us);
                nodes[i] = solver.Nodes();
                if (round == 0 && found != 1) {
                    ++notUnique;
                }
            }
        }
        std::sort(best.begin(), best.end());
        std::sort(nodes.begin(), nodes.end());
        const std::string name = std::filesystem::path(file).filename().string();
        std::printf("%-28s %6zu %9d %10.2f %10.2f %10.2f %9lld %9lld %9lld\n", name.c_str(),
                    puzzles.size(), notUnique, Percentile(best, 50), Percentile(best, 99),
                    best.back(), static_cast<long long>(Percentile(nodes, 50)),
                    static_cast<long long>(Percentile(nodes, 99)),
                    static_cast<long long>(nodes.back()));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "boards") {
        const std::optional<BoardsOptions> options = ParseBoardsOptions(argc, argv);
        if (!options) {
            std::cerr << "usage: solver_bench boards FILE... [--repeat R]\n";
            return 2;
        }
        try {
            return RunBoards(*options);
        } catch (const std::exception& e) {
            std::cerr << "solver_bench boards: " << e.what() << "\n";
            return 1;
        }
    }
    if (argc > 1 && std::string_view(argv[1]) == "sizes") {
        const std::optional<SizesOptions> options = ParseSizesOptions(argc, argv);
        if (!options) {
            std::cerr << "usage: solver_bench sizes [--sizes 10,15,20] [--boards K] "
                         "[--limit-ms MS] [--unique] [--seed S] [--out DIR]\n";
            return 2;
        }
        try {
            return RunSizes(*options);
        } catch (const std::exception& e) {
            std::cerr << "solver_bench sizes: " << e.what() << "\n";
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

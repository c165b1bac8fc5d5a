#include "BoardsTool.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Model/PexiloUtil.h"
#include "Solver/ExactSolver.h"
#include "Solver/Generator.h"
#include "Solver/Grader.h"
#include "Solver/Puzzle.h"
#include "Solver/Variety.h"

namespace BoardsTool {

namespace {

using Clock = std::chrono::steady_clock;
using Solver::Grade;
using Solver::Puzzle;

// Problems listed before verify stops listing them.
constexpr std::size_t MAX_LISTED_PROBLEMS = 20;
// The save manager skips board-file lines this short; so does verify.
constexpr std::size_t MAX_SKIPPED_LINE_LENGTH = 5;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::string Lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return s;
}

std::string_view NameOf(PexiloDifficultyType d) {
    return PexiloDifficultyTypeMethods::GetStringOfType(d);
}

std::optional<PexiloDifficultyType> ParseDifficulty(std::string_view text) {
    for (const PexiloDifficultyType d : PexiloDifficultyTypeMethods::enumTypesArray) {
        if (Lower(NameOf(d)) == Lower(text)) {
            return d;
        }
    }
    return std::nullopt;
}

// boards_<difficulty in lower case>.txt
std::optional<PexiloDifficultyType> DifficultyOfFileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (const PexiloDifficultyType d : PexiloDifficultyTypeMethods::enumTypesArray) {
        if (name == "boards_" + Lower(NameOf(d)) + ".txt") {
            return d;
        }
    }
    return std::nullopt;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// "--name value" options and positional arguments.
struct Options {
    std::map<std::string, std::string, std::less<>> named;
    std::vector<std::string> positional;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                err << "missing value after " << args[i] << "\n";
                return std::nullopt;
            }
            o.named[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            o.positional.push_back(args[i]);
        }
    }
    return o;
}

int ThreadsOption(const Options& o) {
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    if (const auto it = o.named.find("threads"); it != o.named.end()) {
        ParseNumber(it->second, threads);
    }
    return std::max(threads, 1);
}

// Calls work(i) for every i in [0, count) on `threads` threads.
void ParallelFor(int count, int threads, const std::function<void(int)>& work) {
    std::atomic<int> next{0};
    auto loop = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, count); ++t) {
        pool.emplace_back(loop);
    }
    loop();
    for (std::thread& t : pool) {
        t.join();
    }
}

struct BoardLine {
    int lineNumber = 0;  // in the file, from 1
    std::string text;
};

std::optional<std::vector<BoardLine>> ReadBoardLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<BoardLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.size() > MAX_SKIPPED_LINE_LENGTH) {
            lines.push_back({number, text});
        }
    }
    return lines;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

std::string FormatLine(PexiloDifficultyType d, int number, const std::string& solution) {
    return std::string(NameOf(d)) + ";" + std::to_string(number) + ";" +
           std::to_string(Solver::GENERATED_BOARD_SIZE) + ";" + solution + ";;;";
}

// A board line read the game's way, with its puzzle.
struct ReadBoard {
    std::shared_ptr<PexiloStaticBoardRaw> board;
    std::optional<Puzzle> puzzle;
    Solver::Digits digits;  // the line's own solution
    std::string solution;
    std::string error;
};

ReadBoard Read(std::string_view line) {
    ReadBoard r;
    try {
        r.board = PexiloStaticBoardRaw::BuildFromTextLine(line, true);
        r.puzzle = Puzzle::FromBoard(*r.board);
    } catch (const std::exception& e) {
        r.error = e.what();
        return r;
    }
    const auto fields = Fields(line);
    r.solution = std::string(fields[3]);
    const PexiloGrid& answers = r.board->GetAnswerNumbersArray();
    for (const Puzzle::Cell& cell : r.puzzle->Cells()) {
        r.digits.push_back(static_cast<std::uint8_t>(answers(cell.line, cell.col)));
    }
    return r;
}

std::string DescribeGrade(const Grade& g) {
    std::ostringstream s;
    const auto band = Solver::BandOf(g);
    s << (band ? NameOf(*band) : std::string_view("none")) << " (rating " << g.rating
      << ", hardest " << Solver::InfoOf(g.hardest).name << ", " << g.reasoningSteps
      << " hard steps, " << g.playableCells << " cells"
      << (g.solved ? "" : ", not solved by the techniques") << ")";
    return s.str();
}

void PrintGrid(std::ostream& out, const Puzzle& p, const Solver::Digits& digits) {
    const std::string text = p.SolutionText(digits);
    for (int line = 0; line < p.Size(); ++line) {
        for (int col = 0; col < p.Size(); ++col) {
            out << (col ? " " : "  ") << text[static_cast<std::size_t>(line * p.Size() + col)];
        }
        out << "\n";
    }
}

// ---- generate ----

int Generate(const Options& o, std::ostream& out, std::ostream& err) {
    const auto diffIt = o.named.find("difficulty");
    const auto countIt = o.named.find("count");
    const auto seedIt = o.named.find("seed");
    if (diffIt == o.named.end() || countIt == o.named.end() || seedIt == o.named.end()) {
        err << "generate needs --difficulty, --count and --seed\n" << Usage();
        return EXIT_USAGE;
    }
    const auto difficulty = ParseDifficulty(diffIt->second);
    int count = 0;
    std::uint64_t seed = 0;
    if (!difficulty) {
        err << "unknown difficulty: " << diffIt->second << "\n";
        return EXIT_USAGE;
    }
    if (!ParseNumber(countIt->second, count) || count < 1 ||
        count >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
        err << "bad count: " << countIt->second << "\n";
        return EXIT_USAGE;
    }
    if (!ParseNumber(seedIt->second, seed)) {
        err << "bad seed: " << seedIt->second << "\n";
        return EXIT_USAGE;
    }
    const int threads = ThreadsOption(o);
    const auto start = Clock::now();
    std::vector<Solver::GeneratedBoard> boards;
    try {
        boards = Solver::GenerateBoards(*difficulty, seed, count, threads);
    } catch (const std::exception& e) {
        err << "generate: " << e.what() << "\n";
        return EXIT_PROBLEMS;
    }
    const double seconds = MicrosSince(start) / 1e6;
    std::ofstream file;
    std::ostream* sink = &out;
    if (const auto it = o.named.find("out"); it != o.named.end()) {
        file.open(it->second, std::ios::binary | std::ios::trunc);
        if (!file) {
            err << "cannot write " << it->second << "\n";
            return EXIT_USAGE;
        }
        sink = &file;
    }
    long attempts = 0;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        *sink << FormatLine(*difficulty, static_cast<int>(i) + 1, boards[i].solution) << "\n";
        attempts += boards[i].attempts;
    }
    sink->flush();
    if (!*sink) {
        err << "write failed\n";
        return EXIT_USAGE;
    }
    err << "generated " << count << " " << NameOf(*difficulty) << " boards (seed " << seed
        << ") in " << std::fixed << std::setprecision(2) << seconds << " s on " << threads
        << " threads, " << std::setprecision(1)
        << static_cast<double>(attempts) / static_cast<double>(count) << " layouts per board\n";
    return EXIT_OK;
}

// ---- verify ----

struct LineCheck {
    std::vector<std::string> problems;
    std::string solution;
    std::string layout;  // LayoutKey up to mirrors and the half turn
};

LineCheck CheckLine(const BoardLine& line, PexiloDifficultyType fileDifficulty,
                    int expectedNumber) {
    LineCheck c;
    ReadBoard r = Read(line.text);
    if (!r.board || !r.puzzle) {
        c.problems.push_back("unreadable board line: " + r.error);
        return c;
    }
    c.solution = r.solution;
    const int n = Solver::GENERATED_BOARD_SIZE;
    if (r.board->boardSize != n || static_cast<int>(r.solution.size()) != n * n) {
        c.problems.push_back("not a " + std::to_string(n) + " x " + std::to_string(n) + " board");
        return c;
    }
    if (r.board->diffType != fileDifficulty) {
        c.problems.push_back("difficulty " + std::string(NameOf(r.board->diffType)) +
                             " in a file of " + std::string(NameOf(fileDifficulty)) + " boards");
    }
    if (r.board->boardNum != expectedNumber) {
        c.problems.push_back("board number " + std::to_string(r.board->boardNum) + ", expected " +
                             std::to_string(expectedNumber));
    }
    const PexiloGrid& answers = r.board->GetAnswerNumbersArray();
    for (const std::string& p : Solver::LayoutProblems(answers)) {
        c.problems.push_back(p);
    }
    c.layout = Solver::LayoutKey(answers, Solver::LayoutSymmetry::MirrorsAndHalfTurn);
    if (Solver::HasBlockedSquareInside(answers)) {
        c.problems.push_back("a 3 x 3 square without digits inside the frame");
    }
    if (fileDifficulty == PexiloDifficultyType::EASY &&
        Solver::CountRunsOfAtLeast(answers, Solver::LONG_RUN_LENGTH) < Solver::MIN_LONG_RUNS) {
        c.problems.push_back("fewer than " + std::to_string(Solver::MIN_LONG_RUNS) + " runs of " +
                             std::to_string(Solver::LONG_RUN_LENGTH) + " or more cells");
    }
    if (!r.puzzle->IsSolution(r.digits)) {
        c.problems.push_back("the line's digits do not solve its clues");
    }
    const int solutions = Solver::CountSolutions(*r.puzzle, 2);
    if (solutions != 1) {
        c.problems.push_back(solutions == 0 ? "no solution" : "2 or more solutions");
        return c;
    }
    const Grade grade = Solver::GradePuzzle(*r.puzzle);
    if (Solver::BandOf(grade) != fileDifficulty) {
        c.problems.push_back("grades " + DescribeGrade(grade) + ", not " +
                             std::string(NameOf(fileDifficulty)));
    }
    if (Solver::NextStepWalk(*r.puzzle, r.digits) < 0) {
        c.problems.push_back("the hint button does not lead from the empty board to its solution");
    }
    return c;
}

int Verify(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.empty()) {
        err << "verify needs board files\n" << Usage();
        return EXIT_USAGE;
    }
    const auto start = Clock::now();
    std::vector<std::string> problems;
    std::unordered_map<std::string, std::string> firstSeen;  // solution -> where
    int boards = 0;
    for (const std::string& path : o.positional) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto lines = ReadBoardLines(path);
        if (!lines) {
            problems.push_back(name + ": cannot read the file");
            continue;
        }
        const auto difficulty = DifficultyOfFileName(path);
        if (!difficulty) {
            problems.push_back(name + ": file name is not boards_<difficulty>.txt");
            continue;
        }
        std::vector<LineCheck> checks(lines->size());
        ParallelFor(static_cast<int>(lines->size()), ThreadsOption(o),
                    [&](int i) { checks[i] = CheckLine((*lines)[i], *difficulty, i + 1); });
        int fileProblems = 0;
        std::unordered_map<std::string, std::string> layoutSeen;  // within this file
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const std::string where = name + ":" + std::to_string((*lines)[i].lineNumber);
            for (const std::string& p : checks[i].problems) {
                problems.push_back(where + ": " + p);
                ++fileProblems;
            }
            if (!checks[i].solution.empty()) {
                const auto [it, inserted] = firstSeen.emplace(checks[i].solution, where);
                if (!inserted) {
                    problems.push_back(where + ": the same board as " + it->second);
                    ++fileProblems;
                } else if (const auto [at, fresh] = layoutSeen.emplace(checks[i].layout, where);
                           !fresh) {
                    problems.push_back(where + ": the same layout as " + at->second +
                                       " (up to mirrors and the half turn)");
                    ++fileProblems;
                }
            }
        }
        boards += static_cast<int>(lines->size());
        out << name << ": " << lines->size() << " boards of " << NameOf(*difficulty) << ", "
            << (fileProblems == 0 ? "no problems" : std::to_string(fileProblems) + " problems")
            << "\n";
    }
    const double seconds = MicrosSince(start) / 1e6;
    if (problems.empty()) {
        out << "verified " << boards << " boards in " << o.positional.size() << " files in "
            << std::fixed << std::setprecision(2) << seconds << " s: all unique, graded, "
            << "numbered, distinct, varied and solved hint by hint\n";
        return EXIT_OK;
    }
    out << problems.size() << " problems in " << boards << " boards; the first ones:\n";
    for (std::size_t i = 0; i < problems.size() && i < MAX_LISTED_PROBLEMS; ++i) {
        out << "  " << problems[i] << "\n";
    }
    return EXIT_PROBLEMS;
}

// ---- solve ----

int Solve(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) {
        err << "solve needs one board line\n" << Usage();
        return EXIT_USAGE;
    }
    ReadBoard r = Read(o.positional[0]);
    if (!r.puzzle) {
        err << "unreadable board line: " << r.error << "\n";
        return EXIT_USAGE;
    }
    const Puzzle& p = *r.puzzle;
    std::vector<Solver::Digits> solutions;
    Solver::ExactSolver solver(p);
    const auto start = Clock::now();
    const int count = solver.CountSolutions(2, &solutions);
    const double micros = MicrosSince(start);
    out << NameOf(r.board->diffType) << " board " << r.board->boardNum << ": " << p.Size() << " x "
        << p.Size() << ", " << p.CellCount() << " playable cells, " << p.Runs().size() << " runs\n";
    out << "solutions: "
        << (count == 0   ? "none"
            : count == 1 ? "1 (unique)"
                         : "2 or more")
        << ", found in " << std::fixed << std::setprecision(1) << micros << " us, "
        << solver.Nodes() << " search nodes\n";
    out << "the line's own digits " << (p.IsSolution(r.digits) ? "solve" : "do not solve")
        << " the board\n";
    for (std::size_t k = 0; k < solutions.size(); ++k) {
        out << "solution " << k + 1 << ":\n";
        PrintGrid(out, p, solutions[k]);
    }
    if (count == 1) {
        out << "grade: " << DescribeGrade(Solver::GradePuzzle(p)) << "\n";
    }
    return count == 1 ? EXIT_OK : EXIT_PROBLEMS;
}

// ---- grade ----

int GradeFile(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) {
        err << "grade needs one board file\n" << Usage();
        return EXIT_USAGE;
    }
    const auto lines = ReadBoardLines(o.positional[0]);
    if (!lines) {
        err << "cannot read " << o.positional[0] << "\n";
        return EXIT_USAGE;
    }
    std::vector<std::optional<Grade>> grades(lines->size());
    std::vector<std::string> errors(lines->size());
    ParallelFor(static_cast<int>(lines->size()), ThreadsOption(o), [&](int i) {
        ReadBoard r = Read((*lines)[i].text);
        if (r.puzzle) {
            grades[i] = Solver::GradePuzzle(*r.puzzle);
        } else {
            errors[i] = r.error;
        }
    });
    out << "line  cells  band         rating  hardest             steps  hard  chain  "
           "techniques\n";
    std::map<std::string, int> bands;
    int status = EXIT_OK;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        out << std::left << std::setw(6) << (*lines)[i].lineNumber;
        if (!grades[i]) {
            out << "unreadable: " << errors[i] << "\n";
            status = EXIT_PROBLEMS;
            continue;
        }
        const Grade& g = *grades[i];
        const auto band = Solver::BandOf(g);
        const std::string bandName = band ? std::string(NameOf(*band)) : "none";
        ++bands[bandName];
        out << std::setw(7) << g.playableCells << std::setw(13) << bandName << std::setw(8)
            << g.rating << std::setw(20)
            << (g.solved ? Solver::InfoOf(g.hardest).name : std::string_view("(unsolved)"))
            << std::setw(7) << g.totalSteps << std::setw(6) << g.reasoningSteps << std::setw(7)
            << g.longestChain;
        for (const auto& info : Solver::TechniqueLadder()) {
            if (const int steps = g.StepsOf(info.technique); steps > 0) {
                out << " " << info.name << "=" << steps;
            }
        }
        out << "\n";
    }
    out << std::right << "bands:";
    for (const auto& [name, count] : bands) {
        out << " " << name << " " << count;
    }
    out << "\n";
    return status;
}

// ---- stats ----

template <typename T>
T Percentile(std::vector<T> values, int percent) {
    if (values.empty()) {
        return T{};
    }
    std::sort(values.begin(), values.end());
    const std::size_t i = (values.size() - 1) * static_cast<std::size_t>(percent) / 100;
    return values[i];
}

int Stats(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.empty()) {
        err << "stats needs board files\n" << Usage();
        return EXIT_USAGE;
    }
    // Timings repeat each proof a few times and run on one thread, for steady figures.
    constexpr int PROOF_REPEATS = 5;
    int status = EXIT_OK;
    for (const std::string& path : o.positional) {
        const auto lines = ReadBoardLines(path);
        if (!lines) {
            err << "cannot read " << path << "\n";
            status = EXIT_USAGE;
            continue;
        }
        int unreadable = 0;
        std::vector<int> cells;
        std::map<int, long> runLengths;
        std::map<std::string, int> bands;
        std::array<int, Solver::TECHNIQUE_COUNT> hardest{};
        std::array<int, Solver::TECHNIQUE_COUNT> usedBy{};
        std::array<long, Solver::TECHNIQUE_COUNT> steps{};
        std::vector<int> totalSteps;
        std::vector<int> reasoningSteps;
        std::vector<int> ratings;
        std::vector<int> longestChains;
        int deepTries = 0;  // more than one chain or trial, or a long one
        std::vector<double> proofMicros;
        std::vector<double> gradeMicros;
        for (const BoardLine& line : *lines) {
            ReadBoard r = Read(line.text);
            if (!r.puzzle) {
                ++unreadable;
                continue;
            }
            const Puzzle& p = *r.puzzle;
            cells.push_back(p.CellCount());
            for (const Puzzle::Run& run : p.Runs()) {
                ++runLengths[static_cast<int>(run.cells.size())];
            }
            int count = 0;
            const auto proofStart = Clock::now();
            for (int k = 0; k < PROOF_REPEATS; ++k) {
                count = Solver::CountSolutions(p, 2);
            }
            proofMicros.push_back(MicrosSince(proofStart) / PROOF_REPEATS);
            const auto gradeStart = Clock::now();
            const Grade g = Solver::GradePuzzle(p);
            gradeMicros.push_back(MicrosSince(gradeStart));
            const auto band = Solver::BandOf(g);
            ++bands[count != 1 ? "not unique" : band ? std::string(NameOf(*band)) : "none"];
            ++hardest[static_cast<std::size_t>(g.hardest)];
            for (std::size_t t = 0; t < steps.size(); ++t) {
                steps[t] += g.steps[t];
                usedBy[t] += g.steps[t] > 0 ? 1 : 0;
            }
            totalSteps.push_back(g.totalSteps);
            reasoningSteps.push_back(g.reasoningSteps);
            ratings.push_back(g.rating);
            longestChains.push_back(g.longestChain);
            deepTries += g.Trials() > 1 || g.longChains > 0 ? 1 : 0;
        }
        const std::size_t n = cells.size();
        out << std::filesystem::path(path).filename().string() << ": " << n << " boards";
        if (unreadable > 0) {
            out << ", " << unreadable << " unreadable lines";
            status = EXIT_PROBLEMS;
        }
        out << "\n";
        if (n == 0) {
            continue;
        }
        auto mean = [](const auto& v) {
            double sum = 0;
            for (const auto x : v) {
                sum += x;
            }
            return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
        };
        out << std::fixed << std::setprecision(1);
        out << "  playable cells: min " << Percentile(cells, 0) << ", quartiles "
            << Percentile(cells, 25) << " " << Percentile(cells, 50) << " " << Percentile(cells, 75)
            << ", max " << Percentile(cells, 100) << ", mean " << mean(cells) << "\n";
        auto spread = [&](const char* what, const std::vector<int>& v) {
            out << "  " << what << ": p10 " << Percentile(v, 10) << ", median " << Percentile(v, 50)
                << ", p90 " << Percentile(v, 90) << ", max " << Percentile(v, 100) << "\n";
        };
        spread("rating", ratings);
        spread("hard steps (above the EASY techniques)", reasoningSteps);
        spread("longest chain or trial (steps)", longestChains);
        out << "  more than one chain or trial, or one of " << Solver::LONG_CHAIN_LENGTH
            << "+ steps: " << deepTries << " boards\n";
        long runs = 0;
        for (const auto& [length, count] : runLengths) {
            runs += count;
        }
        out << "  run lengths:";
        for (const auto& [length, count] : runLengths) {
            out << " " << length << ":"
                << 100.0 * static_cast<double>(count) / static_cast<double>(runs) << "%";
        }
        out << " (" << static_cast<double>(runs) / static_cast<double>(n) << " runs a board)\n";
        out << "  bands:";
        for (const auto& [name, count] : bands) {
            out << " " << name << " " << count;
        }
        out << "\n  steps a board: mean " << mean(totalSteps) << " (reasoning "
            << mean(reasoningSteps) << "), max " << Percentile(totalSteps, 100) << "\n";
        out << "  technique            hardest in   used in   steps when used\n";
        for (const auto& info : Solver::TechniqueLadder()) {
            const auto t = static_cast<std::size_t>(info.technique);
            if (usedBy[t] == 0) {
                continue;
            }
            out << "  " << std::left << std::setw(21) << info.name << std::right << std::setw(10)
                << hardest[t] << std::setw(10) << usedBy[t] << std::setw(18)
                << static_cast<double>(steps[t]) / usedBy[t] << "\n";
        }
        out << "  uniqueness proof: median " << Percentile(proofMicros, 50) << " us, p90 "
            << Percentile(proofMicros, 90) << ", p99 " << Percentile(proofMicros, 99) << ", max "
            << Percentile(proofMicros, 100) << "\n";
        out << "  grading: median " << Percentile(gradeMicros, 50) << " us, p99 "
            << Percentile(gradeMicros, 99) << ", max " << Percentile(gradeMicros, 100) << "\n";
        out << std::defaultfloat;
    }
    return status;
}

// ---- variety ----

int Variety(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.empty()) {
        err << "variety needs board files\n" << Usage();
        return EXIT_USAGE;
    }
    int status = EXIT_OK;
    for (const std::string& path : o.positional) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto lines = ReadBoardLines(path);
        if (!lines) {
            err << "cannot read " << path << "\n";
            status = EXIT_USAGE;
            continue;
        }
        std::vector<PexiloGrid> grids;
        std::vector<int> numbers;
        for (const BoardLine& line : *lines) {
            ReadBoard r = Read(line.text);
            if (!r.board) {
                err << name << ":" << line.lineNumber << ": unreadable board line: " << r.error
                    << "\n";
                status = std::max(status, EXIT_PROBLEMS);
                continue;
            }
            grids.push_back(r.board->GetAnswerNumbersArray());
            numbers.push_back(r.board->boardNum);
        }
        const Solver::VarietyReport v = Solver::MeasureVariety(grids);
        out << name << ": " << v.boards << " boards\n"
            << "  distinct layouts: " << v.distinctLayouts << ", up to mirrors and half turn "
            << v.distinctUpToMirrors << ", also up to transpose and quarter turns "
            << v.distinctUpToAllEight << "\n";
        if (v.mostRepeatedFirstBoard >= 0) {
            out << "  most repeated layout (up to mirrors and half turn): " << v.mostRepeatedLayout
                << " boards, the first board "
                << numbers[static_cast<std::size_t>(v.mostRepeatedFirstBoard)] << "\n";
        }
        out << "  with a blocked 3x3 inside the frame: " << v.boardsWithBlockedSquare << "\n"
            << "  with fewer than " << Solver::MIN_LONG_RUNS << " runs of "
            << Solver::LONG_RUN_LENGTH << " or more cells: " << v.boardsWithFewLongRuns << "\n";
    }
    return status;
}

}  // namespace

const char* Usage() {
    return "usage: pexilo-boards COMMAND ...\n"
           "  generate --difficulty D --count N --seed S [--out FILE] [--threads T]\n"
           "      N boards of difficulty D (EASY ... EXTREME), lines DIFF;num;10;solution;;;\n"
           "  verify FILE...      every board readable, 10 x 10, unique, graded as its file's\n"
           "                      difficulty (boards_<difficulty>.txt), numbered 1...N, none\n"
           "                      repeated across the files, no layout twice in a file (up to\n"
           "                      mirrors and the half turn), no 3 x 3 square without digits\n"
           "                      inside the frame, EASY boards with 2 runs of 4+ cells\n"
           "  solve LINE          solutions of one board line, and its grade\n"
           "  grade FILE          the grade of every board of a file\n"
           "  stats FILE...       cells, runs, grades, techniques and solve times per file\n"
           "  variety FILE...     repeated layouts, blocked 3x3 squares and long runs per file\n";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << Usage();
        return EXIT_USAGE;
    }
    const auto options = ParseOptions(args, err);
    if (!options) {
        return EXIT_USAGE;
    }
    const std::string& command = args[0];
    if (command == "generate") {
        return Generate(*options, out, err);
    }
    if (command == "verify") {
        return Verify(*options, out, err);
    }
    if (command == "solve") {
        return Solve(*options, out, err);
    }
    if (command == "grade") {
        return GradeFile(*options, out, err);
    }
    if (command == "stats") {
        return Stats(*options, out, err);
    }
    if (command == "variety") {
        return Variety(*options, out, err);
    }
    err << "unknown command: " << command << "\n" << Usage();
    return EXIT_USAGE;
}

}  // namespace BoardsTool

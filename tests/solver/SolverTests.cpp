#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "Model/PexiloStaticBoardRaw.h"
#include "Solver/ExactSolver.h"
#include "Solver/Random.h"
#include "model/Fixtures.h"
#include "solver/SolverFixtures.h"

using Solver::CountSolutions;
using Solver::Digits;
using Solver::ExactSolver;
using Solver::Puzzle;

namespace {

struct CountCase {
    const char* name;
    const char* board;
    int solutions;  // exact count
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

// Lines of shut cells that make a board of three lines of six square.
#define SHUT_LINES "# # # # # # / # # # # # # / # # # # # #"

// Hand-made boards small enough to count by hand.
const CountCase COUNT_CASES[] = {
    // Crossing {1,2} with {1,3} fixes a corner; the rest follows.
    {"one", "# 4\\ 3\\ / \\3 . . / \\4 . .", 1},
    // 1 2 / 2 1 or 2 1 / 1 2.
    {"swappable square", "# 3\\ 3\\ / \\3 . . / \\3 . .", 2},
    // The lines add up to 7, the columns to 6.
    {"totals disagree", "# 3\\ 3\\ / \\3 . . / \\4 . .", 0},
    // No two distinct digits make 18.
    {"clue out of reach", "# 18\\ 3\\ / \\12 . . / \\9 . .", 0},
    // A run of one cell takes its clue.
    {"one-cell runs", "# 7\\ / \\7 .", 1},
    {"one-cell run over 9", "# 12\\ / \\12 .", 0},
    // Each 3-cell run of 6 is {1,2,3}: a Latin square, 12 of them.
    {"latin square", "# 6\\ 6\\ 6\\ / \\6 . . . / \\6 . . . / \\6 . . .", 12},
    // The tutorial's board.
    {"tutorial", TUTORIAL_PUZZLE, 1},
    // Two squares that share no run: their counts multiply.
    {"two apart", "# 3\\ 3\\ # 3\\ 3\\ / \\3 . . \\3 . . / \\3 . . \\3 . . / " SHUT_LINES, 4},
    // A square without a solution beside one with two.
    {"apart, one impossible",
     "# 3\\ 3\\ # 3\\ 3\\ / \\3 . . \\3 . . / \\3 . . \\4 . . / " SHUT_LINES, 0},
};

class SolverCount : public testing::TestWithParam<CountCase> {};

TEST_P(SolverCount, CountsExactlyAndReturnsValidDistinctSolutions) {
    const Puzzle p = Puzzle::Parse(GetParam().board);
    std::vector<Digits> solutions;
    EXPECT_EQ(CountSolutions(p, 100, &solutions), GetParam().solutions);
    ASSERT_EQ(static_cast<int>(solutions.size()), GetParam().solutions);
    for (const Digits& s : solutions) {
        EXPECT_TRUE(p.IsSolution(s));
    }
    EXPECT_EQ(std::set<Digits>(solutions.begin(), solutions.end()).size(), solutions.size());
}

INSTANTIATE_TEST_SUITE_P(HandMade, SolverCount, testing::ValuesIn(COUNT_CASES),
                         [](const auto& paramInfo) {
                             std::string name = paramInfo.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

TEST(Solver, StopsAtTheLimit) {
    const Puzzle p = Puzzle::Parse("# 6\\ 6\\ 6\\ / \\6 . . . / \\6 . . . / \\6 . . .");
    std::vector<Digits> solutions;
    EXPECT_EQ(CountSolutions(p, 2, &solutions), 2);
    EXPECT_EQ(solutions.size(), 2u);
    EXPECT_EQ(CountSolutions(p, 1), 1);
    EXPECT_EQ(CountSolutions(p, 0), 0);
}

// The model's two hand-made 10 x 10 boards have other solutions besides their own digits.
TEST(Solver, FullBoardsFromTheGamesReaderKeepTheirOwnDigitsAmongTheSolutions) {
    for (const std::string_view line : {BOARD_10_A, BOARD_10_B}) {
        const auto board = PexiloStaticBoardRaw::BuildFromTextLine(line, true);
        const Puzzle p = Puzzle::FromBoard(*board);
        Digits own;
        for (const Puzzle::Cell& c : p.Cells()) {
            own.push_back(static_cast<std::uint8_t>(board->GetAnswerNumbersArray()(c.line, c.col)));
        }
        std::vector<Digits> solutions;
        EXPECT_EQ(CountSolutions(p, 50, &solutions), 50) << line;
        ExactSolver solver(p);
        EXPECT_EQ(solver.CountSolutions(2), 2);
        EXPECT_TRUE(p.IsSolution(own));
    }
}

TEST(Solver, NodeBudgetStopsTheSearchAndSaysSo) {
    ExactSolver solver(Puzzle::Parse("# 6\\ 6\\ 6\\ / \\6 . . . / \\6 . . . / \\6 . . ."));
    solver.SetNodeBudget(1);
    EXPECT_LT(solver.CountSolutions(12), 12);
    EXPECT_TRUE(solver.BudgetExceeded());
    solver.SetNodeBudget(0);
    EXPECT_EQ(solver.CountSolutions(100), 12);
    EXPECT_FALSE(solver.BudgetExceeded());
}

// Against a plain enumeration on small random boards, with clues from a filling and then
// nudged, so that boards with none, one and many solutions all come up.
TEST(Solver, AgreesWithPlainEnumerationOnRandomSmallBoards) {
    constexpr int CAP = 60;
    Solver::Random rng(2024);
    int seen[3] = {0, 0, 0};  // none, one, more
    for (int round = 0; round < 400; ++round) {
        const int n = rng.Between(3, 5);
        const std::optional<PexiloGrid> filled = RandomFilledBoard(rng, n);
        if (!filled) {
            continue;
        }
        Puzzle p = Puzzle::FromSolution(*filled);
        if (rng.Chance(1, 3)) {
            p = WithClueNudged(p, rng);
        }
        const int expected = EnumerateSolutions(p, CAP);
        EXPECT_EQ(CountSolutions(p, CAP), expected) << "round " << round;
        // Counting to one or two takes its own way: a solution, then one that differs.
        for (const int limit : {1, 2}) {
            std::vector<Digits> solutions;
            EXPECT_EQ(CountSolutions(p, limit, &solutions), std::min(expected, limit))
                << "round " << round << " limit " << limit;
            for (const Digits& s : solutions) {
                EXPECT_TRUE(p.IsSolution(s)) << "round " << round;
            }
            if (solutions.size() == 2) {
                EXPECT_NE(solutions[0], solutions[1]) << "round " << round;
            }
        }
        ++seen[std::min(expected, 2)];
    }
    EXPECT_GT(seen[0], 10);
    EXPECT_GT(seen[1], 10);
    EXPECT_GT(seen[2], 10);
}

// The digits each cell of a run takes in some arrangement of the run within the candidates:
// distinct digits adding up to the clue, by plain enumeration.
std::vector<Solver::DigitSet> ArrangedDigits(const Puzzle::Run& run,
                                             const std::vector<Solver::DigitSet>& cand) {
    const std::size_t n = run.cells.size();
    std::vector<Solver::DigitSet> seen(n, 0);
    std::vector<int> digits(n, 0);
    auto step = [&](auto&& self, std::size_t i, int sum, unsigned used) -> void {
        if (i == n) {
            if (sum == run.sum) {
                for (std::size_t k = 0; k < n; ++k) {
                    seen[k] = static_cast<Solver::DigitSet>(seen[k] | Solver::DigitBit(digits[k]));
                }
            }
            return;
        }
        for (int d = 1; d <= 9; ++d) {
            if ((cand[run.cells[i]] & Solver::DigitBit(d)) && !(used & (1u << d))) {
                digits[i] = d;
                self(self, i + 1, sum + d, used | (1u << d));
            }
        }
    };
    step(step, 0, 0, 0);
    return seen;
}

// The search's propagation leaves every run fully consistent and keeps every solution.
TEST(Solver, ConsistentLeavesExactlyTheDigitsOfSomeArrangementOfEachRun) {
    Solver::Random rng(77);
    int narrowed = 0;
    int wiped = 0;
    for (int round = 0; round < 300; ++round) {
        const std::optional<PexiloGrid> filled = RandomFilledBoard(rng, rng.Between(4, 6));
        if (!filled) {
            continue;
        }
        Puzzle p = Puzzle::FromSolution(*filled);
        if (rng.Chance(1, 4)) {
            p = WithClueNudged(p, rng);
        }
        ExactSolver solver(p);
        std::vector<Solver::DigitSet> cand;
        std::vector<Solver::DigitSet> filtered;
        const bool open = solver.Consistent(cand);
        solver.Propagated(filtered);
        std::vector<Digits> solutions;
        const int count = CountSolutions(p, 200, &solutions);
        if (!open) {
            EXPECT_EQ(count, 0) << "round " << round;
            ++wiped;
            continue;
        }
        for (const Digits& s : solutions) {
            for (int c = 0; c < p.CellCount(); ++c) {
                EXPECT_TRUE(cand[c] & Solver::DigitBit(s[c])) << "round " << round;
            }
        }
        for (const Puzzle::Run& run : p.Runs()) {
            const auto arranged = ArrangedDigits(run, cand);
            for (std::size_t k = 0; k < run.cells.size(); ++k) {
                EXPECT_EQ(cand[run.cells[k]], arranged[k]) << "round " << round;
            }
        }
        for (int c = 0; c < p.CellCount(); ++c) {
            EXPECT_EQ(cand[c] & ~filtered[c], 0) << "round " << round;
            narrowed += cand[c] != filtered[c];
        }
    }
    // Both outcomes came up, and full consistency went further than the filter somewhere.
    EXPECT_GT(wiped, 5);
    EXPECT_GT(narrowed, 10);
}

struct BadText {
    const char* name;
    const char* text;
};

void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

class PuzzleRejects : public testing::TestWithParam<BadText> {};

TEST_P(PuzzleRejects, MalformedLayouts) {
    EXPECT_THROW(Puzzle::Parse(GetParam().text), Solver::PuzzleError);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PuzzleRejects,
                         testing::Values(BadText{"CellWithoutClueBefore", ". 3\\ / \\3 ."},
                                         BadText{"RaggedLines", "# 3\\ / \\3 . ."},
                                         BadText{"BadClue", "# x\\ / \\3 ."},
                                         BadText{"UnknownCell", "# 3\\ / \\3 ?"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Puzzle, ReadsTheCluesTheGameShows) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_LINE, true);
    const Puzzle fromBoard = Puzzle::FromBoard(*board);
    const Puzzle written = Puzzle::Parse(TUTORIAL_PUZZLE);
    ASSERT_EQ(fromBoard.CellCount(), 14);
    ASSERT_EQ(fromBoard.Runs().size(), written.Runs().size());
    for (std::size_t r = 0; r < written.Runs().size(); ++r) {
        const Puzzle::Run& a = fromBoard.Runs()[r];
        const Puzzle::Run& b = written.Runs()[r];
        EXPECT_EQ(std::tie(a.horizontal, a.clueLine, a.clueCol, a.sum, a.cells),
                  std::tie(b.horizontal, b.clueLine, b.clueCol, b.sum, b.cells))
            << "run " << r;
    }
}

}  // namespace

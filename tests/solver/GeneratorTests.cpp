/*
 * Checks that generated boards obey the layout rules, come out the same for the same seed, and
 * land in the difficulty band that was asked for. A board travels as one string, line by line,
 * with x for a cell without digit. The shared helpers first judge that text on their own, then
 * turn it into a puzzle for the solver and the grader. Boards of the shipped size go through both
 * helpers, while boards of other sizes use the layout helper and checks against a scaled profile.
 * The last tests cover refused sizes, profile scaling and the messages for bad layouts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Solver/ExactSolver.h"
#include "Solver/Generator.h"
#include "Solver/Grader.h"
#include "Solver/Variety.h"

using PexiloDifficultyType::CHALLENGING;
using PexiloDifficultyType::EASY;
using PexiloDifficultyType::EXTREME;
using PexiloDifficultyType::HARD;
using PexiloDifficultyType::MEDIUM;

namespace {

constexpr int N = Solver::GENERATED_BOARD_SIZE;

// The first two EASY boards and the first HARD board of seed 1 (board 1 the milder of the
// first ones). The EASY ones follow the grader's reasoning only; the HARD one also depends on the
// exact solver: its repairs follow the second solutions the solver finds.
const std::vector<std::string> GOLDEN_EASY_SEED_1 = {
    "xxxxxxxxxxx12xxxxxxxx89xxxx38xxx56x8219xxxx2193xxx"
    "xxx57x15xxxxxx5798xxxx1596x91xxx89xxxx39xxxxxxxx24",
    "xxxxxxxxxxxxxxxxxx49xxx21xxx98xxx13xx98xxxxx53x41x"
    "xxx32481xxxx62x12xxxxx31xx98xxx21xxx79xxx98xxxxxxx",
};
const std::vector<std::string> GOLDEN_HARD_SEED_1 = {
    "xxxxxxxxxxxxx875xxxxxx839152xxxx96xx8492xxx43xxx75"
    "xx471x198xx19xxx21xxx7891xx31xxxx741259xxxxxx378xx",
};

// The shape of an n x n generated board, checked here without the generator's own helpers:
// the frame, the half turn, runs of 2 to 9 distinct digits, connectivity.
void ExpectWellFormed(const std::string& s, int n) {
    auto Open = [&](const std::string& text, int line, int col) {
        return text[static_cast<std::size_t>(line * n + col)] != 'x';
    };
    // Must come first, because every later index relies on n * n characters. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n * n));
    int open = 0;
    for (int line = 0; line < n; ++line) {
        for (int col = 0; col < n; ++col) {
            const char c = s[static_cast<std::size_t>(line * n + col)];
            ASSERT_TRUE(c == 'x' || (c >= '1' && c <= '9')) << s;
            if (line == 0 || col == 0) {
                EXPECT_EQ(c, 'x') << "frame at " << line << "," << col << "\n" << s;
            } else {
                // The frame takes index 0, so the half turn maps 1 to n - 1 onto itself by n -
                // line and n - col. With n = 10, cell (1,2) pairs with (9,8).
                EXPECT_EQ(Open(s, line, col), Open(s, n - line, n - col))
                    << "half turn at " << line << "," << col << "\n"
                    << s;
            }
            open += c != 'x';
        }
    }
    // Runs: 2 to 9 cells, distinct digits.
    for (int a = 0; a < n; ++a) {
        for (const bool horizontal : {true, false}) {
            std::string run;
            // Goes one step past the edge so that a run ending in the last cell is still closed
            // and checked. The b < n test has to come before Open, which would otherwise read
            // outside the line.
            for (int b = 0; b <= n; ++b) {
                const int line = horizontal ? a : b;
                const int col = horizontal ? b : a;
                if (b < n && Open(s, line, col)) {
                    run += s[static_cast<std::size_t>(line * n + col)];
                    continue;
                }
                // Two neighbouring x cells leave nothing collected between them, and that is not a
                // run of length 0.
                if (!run.empty()) {
                    EXPECT_GE(run.size(), 2u) << s;
                    EXPECT_LE(run.size(), 9u) << s;
                    std::string sorted = run;
                    // Sorting puts equal digits side by side, where adjacent_find sees them: 121
                    // becomes 112. The copy keeps the run in board order for the message.
                    std::sort(sorted.begin(), sorted.end());
                    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                        << "repeated digit in run " << run;
                }
                run.clear();
            }
        }
    }
    // Connected: a flood from one playable cell reaches them all.
    std::vector<int> stack;
    std::vector<bool> seen(n * n, false);
    // Stops at the first playable cell, since a single start is what makes the flood prove
    // connectivity.
    for (int i = 0; i < n * n && stack.empty(); ++i) {
        if (s[static_cast<std::size_t>(i)] != 'x') {
            stack.push_back(i);
            // Cells are marked when pushed, not when popped, so a cell with several open
            // neighbours enters the stack once and is counted once.
            seen[i] = true;
        }
    }
    int reached = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++reached;
        // Left and right need the column test, or the flood would wrap between lines: with n = 10,
        // cell 19 would reach 20. A blocked side becomes -1, which the range check below drops
        // together with steps off the top and bottom.
        for (const int j : {i - n, i + n, i % n ? i - 1 : -1, i % n < n - 1 ? i + 1 : -1}) {
            if (j >= 0 && j < n * n && !seen[j] && s[static_cast<std::size_t>(j)] != 'x') {
                seen[j] = true;
                stack.push_back(j);
            }
        }
    }
    EXPECT_EQ(reached, open) << "not connected\n" << s;
}

// The invariants of a shipped-size generated board: well formed, unique, in its band.
void ExpectGeneratedInvariants(const std::string& s, PexiloDifficultyType band) {
    ExpectWellFormed(s, N);
    // The puzzle is rebuilt from the text alone, so uniqueness and band are judged afresh and not
    // taken from the grade stored with the board.
    const Solver::Puzzle puzzle = Solver::Puzzle::FromSolution(Solver::SolutionGridOf(s));
    // Exactly 1 is required, so a board without any solution fails here as well as one with
    // several.
    EXPECT_EQ(Solver::CountSolutions(puzzle, 2), 1) << s;
    EXPECT_EQ(Solver::BandOf(Solver::GradePuzzle(puzzle)), band) << s;
    EXPECT_TRUE(Solver::MeetsVarietyRules(band, Solver::SolutionGridOf(s))) << s;
}

class GeneratedBoard : public testing::TestWithParam<PexiloDifficultyType> {};

// Two seeds with two indexes each give four boards for each band.
TEST_P(GeneratedBoard, HasFrameSymmetryConnectivityRunLengthsUniquenessAndItsBand) {
    for (const std::uint64_t seed : {1u, 77u}) {
        for (const std::uint64_t index : {0u, 1u}) {
            const auto board = Solver::GenerateBoard(GetParam(), seed, index);
            // ASSERT ends the test before an empty optional would be dereferenced below.
            ASSERT_TRUE(board.has_value());
            ExpectGeneratedInvariants(board->solution, GetParam());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, GeneratedBoard,
                         testing::Values(EASY, MEDIUM, HARD, CHALLENGING, EXTREME),
                         [](const auto& paramInfo) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return std::string(
                                 PexiloDifficultyTypeMethods::GetStringOfType(paramInfo.param));
                         });

// Keeps the order of the boards, so comparing two results also compares which board comes at which
// place.
std::vector<std::string> Solutions(const std::vector<Solver::GeneratedBoard>& boards) {
    std::vector<std::string> s;
    for (const auto& b : boards) {
        s.push_back(b.solution);
    }
    return s;
}

TEST(Generator, SameSeedGivesTheSameBoardsWhateverTheThreads) {
    const auto once = Solutions(Solver::GenerateBoards(HARD, 5, 6, 1));
    // The single-thread result is the reference. Four threads must give the same boards in the
    // same order, and a second single-thread call must not be affected by the runs before it.
    EXPECT_EQ(Solutions(Solver::GenerateBoards(HARD, 5, 6, 4)), once);
    EXPECT_EQ(Solutions(Solver::GenerateBoards(HARD, 5, 6, 1)), once);
    // Without this check a generator that ignored its seed would pass.
    EXPECT_NE(Solutions(Solver::GenerateBoards(HARD, 6, 6, 4)), once);
}

// A small set of each band: distinct layouts up to mirrors and the half turn, the variety rules,
// the band, and board 1 the mildest of the first ones.
TEST(Generator, BoardSetsKeepTheirRules) {
    for (const PexiloDifficultyType band : {EASY, MEDIUM, HARD, CHALLENGING, EXTREME}) {
        const auto boards = Solver::GenerateBoards(band, 11, 4, 4);
        std::set<std::string> layouts;
        for (const auto& b : boards) {
            const PexiloGrid answers = Solver::SolutionGridOf(b.solution);
            layouts.insert(Solver::LayoutKey(answers, Solver::LayoutSymmetry::MirrorsAndHalfTurn));
            EXPECT_TRUE(Solver::MeetsVarietyRules(band, answers)) << b.solution;
            // Uses the grade delivered with the board, unlike ExpectGeneratedInvariants, which
            // grades again.
            EXPECT_EQ(Solver::BandOf(b.grade), band) << b.solution;
            // The first board is also compared with itself, and ties are allowed, hence less or
            // equal.
            EXPECT_LE(boards.front().grade.rating, b.grade.rating);
        }
        // Boards with the same key collapse in the set: if two of four layouts are mirror images,
        // three keys remain and the sizes differ.
        EXPECT_EQ(layouts.size(), boards.size());
    }
}

// Shipped board files are regenerated from their seed: a change to the generator that
// changes its output shows here first.
TEST(Generator, OutputForAFixedSeedStaysTheSame) {
    EXPECT_EQ(Solutions(Solver::GenerateBoards(EASY, 1, 2, 2)), GOLDEN_EASY_SEED_1);
    EXPECT_EQ(Solutions(Solver::GenerateBoards(HARD, 1, 1, 1)), GOLDEN_HARD_SEED_1);
}

struct SizeCase {
    const char* name;
    int size;
    PexiloDifficultyType band;
    bool unique;
};

// GoogleTest finds this overload through the namespace of SizeCase and prints the name in place of
// the raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// Sizes lie on both sides of the shipped one. Only Mid15Unique takes the relaxed floor in the test
// below, being both unique and larger than that size.
const SizeCase SIZE_CASES[] = {
    {"Small6Unique", 6, EASY, true},    {"Small6Any", 6, HARD, false},
    {"Mid15Unique", 15, HARD, true},    {"Mid15Any", 15, MEDIUM, false},
    {"Large20Any", 20, EXTREME, false},
};

class BoardsOfASize : public testing::TestWithParam<SizeCase> {};

TEST_P(BoardsOfASize, AreWellFormedWithFittingCluesAndTheProfilesScaledCellCount) {
    const SizeCase& c = GetParam();
    const auto boards = Solver::RandomBoards(c.band, c.size, c.unique, 7, 3);
    ASSERT_EQ(boards.size(), 3u);
    const Solver::GeneratorProfile profile =
        Solver::ScaledProfile(Solver::ProfileOf(c.band), c.size);
    for (const std::string& s : boards) {
        ExpectWellFormed(s, c.size);
        const Solver::Puzzle puzzle = Solver::Puzzle::FromSolution(Solver::SolutionGridOf(s));
        EXPECT_EQ(puzzle.Size(), c.size);
        // Unique boards above the shipped size may close down to the easiest band's floor.
        const int floor = c.unique && c.size > Solver::GENERATED_BOARD_SIZE
                              ? Solver::ScaledProfile(Solver::ProfileOf(EASY), c.size).floorPlayable
                              : profile.floorPlayable;
        // For Mid15Unique the floor comes from EASY while the upper limit stays that of HARD.
        EXPECT_GE(puzzle.CellCount(), floor) << s;
        EXPECT_LE(puzzle.CellCount(), profile.maxPlayable) << s;
        // Every clue is a sum its run's length can reach with distinct digits.
        for (const Solver::Puzzle::Run& run : puzzle.Runs()) {
            // The smallest sum of k distinct digits is 1 + 2 + ... + k, the largest 9 + 8 + ...
            // down k digits. Three cells therefore allow 6 to 24.
            const int length = static_cast<int>(run.cells.size());
            EXPECT_GE(run.sum, length * (length + 1) / 2) << s;
            EXPECT_LE(run.sum, length * (19 - length) / 2) << s;
        }
        // Digits are collected in the order of puzzle.Cells(), not by position in the string,
        // because IsSolution gets no coordinates with them.
        Solver::Digits digits;
        for (const Solver::Puzzle::Cell& cell : puzzle.Cells()) {
            digits.push_back(static_cast<std::uint8_t>(
                s[static_cast<std::size_t>(cell.line * c.size + cell.col)] - '0'));
        }
        EXPECT_TRUE(puzzle.IsSolution(digits)) << s;
        if (c.unique) {
            EXPECT_EQ(Solver::CountSolutions(puzzle, 2), 1) << s;
        }
    }
    // The same arguments must give the same boards again, at sizes other than the shipped one too.
    EXPECT_EQ(Solver::RandomBoards(c.band, c.size, c.unique, 7, 3), boards);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardsOfASize, testing::ValuesIn(SIZE_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Generator, RefusesASizeOutsideTheRange) {
    // One step beyond each end of the range; the limits themselves are not tried here.
    for (const int size : {Solver::MIN_BOARD_SIZE - 1, Solver::MAX_BOARD_SIZE + 1}) {
        EXPECT_THROW(Solver::RandomBoards(HARD, size, false, 1, 1), std::invalid_argument);
        EXPECT_THROW(Solver::GenerateBoard(HARD, 1, 0, 1, size), std::invalid_argument);
    }
}

TEST(Generator, ScaledProfileKeepsTheShippedSizeAndGrowsWithTheArea) {
    const Solver::GeneratorProfile& hard = Solver::ProfileOf(HARD);
    const auto same = Solver::ScaledProfile(hard, N);
    EXPECT_EQ(std::tie(same.minPlayable, same.maxPlayable, same.floorPlayable),
              std::tie(hard.minPlayable, hard.maxPlayable, hard.floorPlayable));
    const auto large = Solver::ScaledProfile(hard, 19);  // 18 x 18 inside: four times 9 x 9
    // make_tuple holds the products by value, since std::tie can only bind to named objects and
    // these are temporaries.
    EXPECT_EQ(std::tie(large.minPlayable, large.maxPlayable, large.floorPlayable),
              std::make_tuple(4 * hard.minPlayable, 4 * hard.maxPlayable, 4 * hard.floorPlayable));
}

struct LayoutCase {
    const char* name;
    const char* grid;     // lines separated by spaces
    const char* problem;  // empty: none
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// A grid may break more than one rule. In OneCellRuns the digits at (1,1) and (3,3) are half-turn
// partners, so symmetry holds, but they are single cells and also not connected.
const LayoutCase LAYOUT_CASES[] = {
    {"Good", "xxx x12 x21", ""},
    {"DigitInFrame", "x3x x12 x21", "a digit in line 0 or column 0"},
    {"NotSymmetric", "xxx x1x x21", "cells without digit not symmetric under a half turn"},
    {"OneCellRuns", "xxxx x1xx xxxx xxx1", "a run shorter than 2 or longer than 9 cells"},
    {"RepeatedDigit", "xxx x11 x21", "a digit repeated in a run"},
    {"Disconnected", "xxxxx x12xx x21xx xxx12 xxx21", "playable cells not all connected"},
};

class LayoutProblems : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutProblems, NamesWhatIsWrong) {
    std::string text = GetParam().grid;
    // The spaces only make the table readable; without them "xxx x12 x21" becomes the nine
    // characters of a 3 x 3 board.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    const auto problems = Solver::LayoutProblems(Solver::SolutionGridOf(text));
    if (std::string(GetParam().problem).empty()) {
        // The streamed part runs only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        // Looks for the expected message among all that are reported, because a grid can have
        // further problems.
        EXPECT_NE(std::find(problems.begin(), problems.end(), GetParam().problem), problems.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, LayoutProblems, testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Solver/Variety.h"

namespace {

using Solver::LayoutSymmetry;

// A board from a picture: lines separated by '/', '#' a cell without digit, a digit or '.'
// (read as 1) a playable cell. Line 0 and column 0 are the frame.
PexiloGrid Board(const std::string& picture) {
    std::vector<std::string> lines(1);
    for (const char c : picture) {
        if (c == '/') {
            lines.emplace_back();
        } else if (c != ' ') {
            lines.back() += c;
        }
    }
    const int n = static_cast<int>(lines.size());
    PexiloGrid g(n);
    for (int line = 0; line < n; ++line) {
        EXPECT_EQ(static_cast<int>(lines[line].size()), n) << picture;
        for (int col = 0; col < n && col < static_cast<int>(lines[line].size()); ++col) {
            const char c = lines[line][static_cast<std::size_t>(col)];
            g(line, col) = c == '#' ? 0 : c == '.' ? 1 : c - '0';
        }
    }
    return g;
}

// A field with no symmetry of its own, and its images, written out by hand.
const char* const LAYOUT = "##### / #...# / #.#.. / #.### / ###.#";
const char* const MIRRORED = "##### / ##... / #..#. / ####. / ##.##";
const char* const UPSIDE_DOWN = "##### / ###.# / #.### / #.#.. / #...#";
const char* const HALF_TURN = "##### / ##.## / ####. / #..#. / ##...";
const char* const TRANSPOSED = "##### / #...# / #.### / #..#. / ##.##";
const char* const QUARTER_TURN = "##### / ##... / ####. / #.#.. / ###.#";

TEST(VarietyTest, LayoutKeysMatchImagesUnderTheirSymmetryOnly) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool same[3];  // under None, MirrorsAndHalfTurn, AllEight
    };
    const Case cases[] = {
        {"other digits, same cells",
         LAYOUT,
         "##### / #928# / #.#.. / #.### / ###.#",
         {true, true, true}},
        {"mirrored left to right", LAYOUT, MIRRORED, {false, true, true}},
        {"mirrored upside down", LAYOUT, UPSIDE_DOWN, {false, true, true}},
        {"half turn", LAYOUT, HALF_TURN, {false, true, true}},
        {"transposed", LAYOUT, TRANSPOSED, {false, false, true}},
        {"quarter turn", LAYOUT, QUARTER_TURN, {false, false, true}},
        {"one cell more", LAYOUT, "##### / #...# / #.#.. / #.##. / ###.#", {false, false, false}},
        {"same field, one size more",
         "#### / #..# / #.## / ###.",
         "##### / #..## / #.### / ###.# / #####",
         {false, false, false}},
    };
    const LayoutSymmetry symmetries[] = {LayoutSymmetry::None, LayoutSymmetry::MirrorsAndHalfTurn,
                                         LayoutSymmetry::AllEight};
    for (const Case& c : cases) {
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(Solver::LayoutKey(Board(c.a), symmetries[s]) ==
                          Solver::LayoutKey(Board(c.b), symmetries[s]),
                      c.same[s])
                << c.name << ", symmetry " << s;
        }
    }
}

TEST(VarietyTest, BlockedSquareCountsOnlyWhollyInsideTheFrame) {
    struct Case {
        const char* name;
        const char* board;
        bool blocked;
    };
    const Case cases[] = {
        {"no blocked cells inside", "###### / #..... / #..... / #..... / #..... / #.....", false},
        {"in the middle", "####### / #...... / #.###.. / #.###.. / #.###.. / #...... / #......",
         true},
        {"bordering the frame", "###### / ####.. / ####.. / ####.. / #..... / #.....", true},
        {"at the far corner", "###### / #..... / #..... / #..### / #..### / #..###", true},
        {"3x3 only with the top frame line", "###### / ####.. / ####.. / #..... / #..... / #.....",
         false},
        {"3x3 only with the left frame column",
         "###### / ###... / ###... / ###... / #..... / #.....", false},
        {"one playable cell in the square", "###### / ####.. / ##.#.. / ####.. / #..... / #.....",
         false},
        {"two by four", "###### / #####. / #####. / #..... / #..... / #.....", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Solver::HasBlockedSquareInside(Board(c.board)), c.blocked) << c.name;
    }
}

TEST(VarietyTest, RunCountsTakeBothDirectionsAndTheFarEdges) {
    struct Case {
        const char* name;
        const char* board;
        int minLength;
        int runs;
    };
    const char* const OPEN = "###### / #..... / #..... / #..... / #..... / #.....";
    const char* const SPLIT = "###### / #....# / #.#... / #.#... / #.#### / #.#..#";
    const Case cases[] = {
        {"open field, runs of 5", OPEN, 4, 10},
        {"open field, nothing of 6", OPEN, 6, 0},
        {"every run of 2 or more", SPLIT, 2, 8},
        {"runs of 4 or more", SPLIT, 4, 2},
        {"runs of 3 or more reach the far edge", SPLIT, 3, 6},
        {"no playable cell", "#### / #### / #### / ####", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Solver::CountRunsOfAtLeast(Board(c.board), c.minLength), c.runs) << c.name;
    }
}

TEST(VarietyTest, ReportCountsLayoutsRepeatsAndRuleBreakers) {
    // Long runs (four of 5 cells): fine on both counts.
    const char* const WIDE = "###### / #..... / #..... / ###### / #..... / #.....";
    // A blocked square inside, and one run of 4 only.
    const char* const HOLLOW = "###### / #...## / #.#### / #.#### / #.#### / ######";
    const std::vector<PexiloGrid> boards = {
        Board(WIDE),      Board(LAYOUT),     Board(HOLLOW), Board(MIRRORED),
        Board(HALF_TURN), Board(TRANSPOSED), Board(WIDE),
    };
    const Solver::VarietyReport r = Solver::MeasureVariety(boards);
    EXPECT_EQ(r.boards, 7);
    EXPECT_EQ(r.distinctLayouts, 6);
    EXPECT_EQ(r.distinctUpToMirrors, 4);
    EXPECT_EQ(r.distinctUpToAllEight, 3);
    EXPECT_EQ(r.mostRepeatedLayout, 3);  // LAYOUT, MIRRORED and HALF_TURN
    EXPECT_EQ(r.mostRepeatedFirstBoard, 1);
    EXPECT_EQ(r.boardsWithBlockedSquare, 1);
    EXPECT_EQ(r.boardsWithFewLongRuns, 5);  // the 4 x 4 fields and HOLLOW

    const Solver::VarietyReport none = Solver::MeasureVariety({});
    EXPECT_EQ(none.boards, 0);
    EXPECT_EQ(none.mostRepeatedLayout, 0);
    EXPECT_EQ(none.mostRepeatedFirstBoard, -1);
}

}  // namespace

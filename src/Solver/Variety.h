#pragma once

#include <string>
#include <vector>

#include "Model/PexiloGrid.h"

// Measures of how much a set of boards varies: repeated layouts, large blocked areas and long
// runs. Every function takes a solution grid (0: a cell without digit, else a playable cell)
// whose line 0 and column 0 are the clue frame.
namespace Solver {

// Which images of a layout count as the same layout. The layout is the field inside the frame
// (lines and columns 1 to n-1); its images keep the frame where it is.
enum class LayoutSymmetry {
    None,                // the layout itself
    MirrorsAndHalfTurn,  // also both mirror images and the half turn: across stays across
    AllEight,            // also the transpose and the quarter turns, which swap across and down
};

// A text that is equal for two grids exactly when their layouts are images of each other
// under the symmetry: the smallest image, written line by line as '#' (no digit) and '.'.
std::string LayoutKey(const PexiloGrid& answers, LayoutSymmetry symmetry);

// Whether some 3 x 3 square of cells without digits lies wholly inside the frame: all nine
// cells on lines 1 to n-1 and columns 1 to n-1. A square that takes in a frame cell does not
// count; one that only borders the frame does.
bool HasBlockedSquareInside(const PexiloGrid& answers);

// The runs (across and down) of at least `minLength` playable cells.
int CountRunsOfAtLeast(const PexiloGrid& answers, int minLength);

inline constexpr int LONG_RUN_LENGTH = 4;
inline constexpr int MIN_LONG_RUNS = 2;

struct VarietyReport {
    int boards = 0;
    int distinctLayouts = 0;          // LayoutSymmetry::None
    int distinctUpToMirrors = 0;      // LayoutSymmetry::MirrorsAndHalfTurn
    int distinctUpToAllEight = 0;     // LayoutSymmetry::AllEight
    int mostRepeatedLayout = 0;       // boards of the commonest layout up to mirrors
    int mostRepeatedFirstBoard = -1;  // index in the list of its first board
    int boardsWithBlockedSquare = 0;  // HasBlockedSquareInside
    int boardsWithFewLongRuns = 0;    // fewer than MIN_LONG_RUNS runs of LONG_RUN_LENGTH
};

// The measures over the boards of one file.
VarietyReport MeasureVariety(const std::vector<PexiloGrid>& boards);

}  // namespace Solver

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Model/PexiloGrid.h"

class PexiloStaticBoardRaw;

namespace Solver {

// One digit per playable cell, in the puzzle's cell order (line-major).
using Digits = std::vector<std::uint8_t>;

// A layout that cannot be a cross-sums puzzle (a playable cell with no clue before one of its
// runs, a clue on a playable cell, a malformed text).
class PuzzleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The shape and clues of a cross-sums puzzle: playable cells, and runs of cells with the sum
// from the clue cell before them. Cells are numbered line-major; every playable cell is in
// exactly one horizontal and one vertical run.
class Puzzle {
public:
    struct Cell {
        int line = 0;
        int col = 0;
        int horizontalRun = -1;
        int verticalRun = -1;
    };
    struct Run {
        bool horizontal = true;
        int clueLine = 0;  // the clue cell directly before the run
        int clueCol = 0;
        int sum = 0;
        std::vector<int> cells;  // in reading order
    };

    // From a solution grid (0: no digit, 1-9: playable cell): clues are the run sums.
    static Puzzle FromSolution(const PexiloGrid& answers);
    // From a board whose grids are built, with the clues the game shows.
    static Puzzle FromBoard(const PexiloStaticBoardRaw& board);
    // From playable cells (non-zero) and the clues of each direction, filed at clue cells.
    static Puzzle FromClues(const PexiloGrid& playable, const PexiloGrid& horizontalClues,
                            const PexiloGrid& verticalClues);
    // A compact text for hand-made boards: lines separated by '/' or a line feed, cells by
    // spaces; "." a playable cell, "#" a blocked cell, "D\R" a clue with the down sum D and
    // the right sum R (either may be empty).
    static Puzzle Parse(std::string_view text);

    int Size() const { return size_; }
    int CellCount() const { return static_cast<int>(cells_.size()); }
    const std::vector<Cell>& Cells() const { return cells_; }
    const std::vector<Run>& Runs() const { return runs_; }
    // The cell at [line, col], or -1 for a cell that takes no digit.
    int CellAt(int line, int col) const { return cellAt_[Index(line, col)]; }

    // Whether the digits fill every run with distinct digits adding up to its clue.
    bool IsSolution(const Digits& digits) const;
    // The board line's solution text: "x" for a cell without digit, else the digit.
    std::string SolutionText(const Digits& digits) const;
    // The solution grid: 0 for a cell without digit.
    PexiloGrid SolutionGrid(const Digits& digits) const;

private:
    explicit Puzzle(int size);
    std::size_t Index(int line, int col) const {
        return static_cast<std::size_t>(line) * static_cast<std::size_t>(size_) +
               static_cast<std::size_t>(col);
    }

    int size_ = 0;
    std::vector<Cell> cells_;
    std::vector<Run> runs_;
    std::vector<int> cellAt_;
};

}  // namespace Solver

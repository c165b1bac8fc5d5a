#pragma once

#include <cstdint>
#include <vector>

#include "Model/PexiloRun.h"
#include "Solver/Grader.h"

// What the hint button points at in a position. Mistakes come first, since the grader's
// reasoning holds only over the player's own right digits and marks.
struct PexiloNextStep {
    enum class Kind : std::uint8_t {
        NONE,         // the board is complete, or no technique knows a step
        WRONG_DIGIT,  // a pen digit that is not the cell's solution: applying erases it
        WRONG_MARKS,  // pencil marks without the cell's solution digit: applying clears them
        DEDUCTION,    // the grader's next step: applying writes its digits and marks
    };

    Kind kind = Kind::NONE;
    // The cells to highlight: the mistake's cell, or the cells the deduction reads.
    std::vector<PexiloCellRef> cells;
    // WRONG_DIGIT: the digit written there.
    int digit = 0;
    // DEDUCTION: its cells are indices in the session's PlayableCells() order (the puzzle's).
    Solver::Deduction deduction;
    // DEDUCTION: how many of the cells it reads have no pen digit.
    int openCells = 0;
    // A chain or trial that names the run it breaks: that run's cells, tinted with `cells`.
    std::vector<PexiloCellRef> runCells;
    // A chain or trial: the digits the player's marks on the tried cell hold that the digits
    // already written in its runs rule out (the conclusion needs them too).
    Solver::DigitSet taken = 0;
};

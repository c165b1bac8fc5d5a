#pragma once

// The techniques a person uses and the reasoner that applies them: the next deduction a hint
// explains, and the steps of a solve that the grader (Grader.h) counts and rates.

#include <cstdint>
#include <optional>
#include <vector>

#include "Solver/Combinations.h"
#include "Solver/Puzzle.h"

namespace Solver {

// The techniques a person uses, from the easiest. The grader always applies the easiest one
// that makes progress, so a board's grade is the hardest technique it cannot do without.
enum class Technique : std::uint8_t {
    NakedSingle,        // a cell with one candidate left takes it
    LastCell,           // the last empty cell of a run takes what its clue still lacks
    UniqueCombination,  // a run whose length and clue allow one set of digits keeps to it
    ClueDigits,         // cells keep the digits of their clues' combinations that hold the
                        // run's written digits
    RequiredDigit,      // a digit every combination of a run needs, with one cell left for it
    CombinationFilter,  // cells keep the digits of the run's combinations that still fit
    NakedSubset,        // k cells of a run holding k digits between them: others lose them
    HiddenSubset,       // k digits a run needs that fit only k cells: those cells keep them
    RunArrangement,     // cells keep only digits that fit some full arrangement of the run
    RegionSum,          // clue totals over a block of lines fix the sum of a few cells
    Chain,              // one digit of a two-candidate cell leads to a contradiction
    Trial,              // any candidate whose consequences end in a contradiction
};
inline constexpr int TECHNIQUE_COUNT = 12;

// One step of reasoning: the technique, what it reads, and what it changes.
struct Deduction {
    struct Change {
        int cell = -1;
        DigitSet before = 0;
        DigitSet after = 0;
        bool written = false;  // the cell took its digit (after holds it)
    };

    Technique technique = Technique::NakedSingle;
    // The run it reasons about (-1 for a single cell or a region); for a chain or trial the run
    // the tried digit leaves impossible to complete (-1 when the contradiction lies deeper).
    int run = -1;
    // The cells it reads: the single's cell, the run's cells, a subset's cells, a region's empty
    // cells, the tried cell of a chain or trial.
    std::vector<int> cells;
    // The digits it is about: the single's or last cell's digit, the run's only combination, the
    // digits the clue or the fitting combinations allow, the required digit, a subset's digits,
    // the digits a region's cells can take, or the digit a chain or trial rules out.
    DigitSet digits = 0;
    // The sum it works with: the run's clue less its written digits, or the region's total less
    // its written digits.
    int total = 0;
    // A chain or trial: the steps from the tried digit to the contradiction, and the digits those
    // steps wrote (the forced digits, the tried one left out).
    int chainLength = 0;
    int forcedDigits = 0;
    // A run arrangement: per cell of `cells` (the run's, in order), the digits the orders that
    // fit leave it; 0 for a written cell.
    std::vector<DigitSet> keeps;
    // A region sum: the runs whose clues are added and those taken away to give its cells' sum,
    // and whether digits written among its cells take their share of it too.
    std::vector<int> addedRuns;
    std::vector<int> subtractedRuns;
    bool regionHasDigits = false;
    std::vector<Change> changes;  // in cell order
};

// A player's position: per cell the written digit (0: none) and the pencil marks (0: none).
struct Position {
    Digits written;
    std::vector<DigitSet> marks;
};

// One step of a solve by the techniques: the technique that made progress, how long a chain or
// trial it followed, and, when the solve explains its steps, what it read and changed (which
// the observer may keep, moving it out).
struct TechniqueStep {
    Technique technique = Technique::NakedSingle;
    int chainLength = 0;  // a chain's or trial's steps to its contradiction; 0 for the others
    Deduction* deduction = nullptr;
};

// What a solve by the techniques tells of its steps.
class TechniqueStepObserver {
public:
    // One step taken; the solve goes on while this returns true.
    virtual bool OnStep(const TechniqueStep& step) = 0;

protected:
    ~TechniqueStepObserver() = default;
};

// Solves a puzzle the way a person does, one step at a time from the empty board: each step the
// easiest technique up to `hardest` that makes progress, told to `observer` (with its deduction
// when `explain`). Every technique is sound (none assumes the solution is unique), so reaching
// the solution also proves the board unique; the grader (GradePuzzle) measures a board by these
// steps. The solve ends when every cell has its digit, when no technique makes progress or one
// meets a contradiction (a board without a solution, a run no set of digits fits), or when the
// observer says so. True when it ends on the puzzle's solution, with every cell written.
bool SolveByTechniques(const Puzzle& puzzle, Technique hardest, bool explain,
                       TechniqueStepObserver& observer);

// The candidates of every cell once the techniques up to `hardest` make no more progress from
// the empty board (a written cell keeps its one digit); empty when they meet a contradiction.
std::vector<DigitSet> SettledCandidates(const Puzzle& puzzle, Technique hardest);

// The easiest deduction that makes progress from a position: the techniques in their order, and
// of the steps of the first technique that has one, the step that rules out most candidates.
// Empty cells take their marks as candidates, or every digit when they have none. None when the
// position is complete, contradicts itself or needs more than the techniques know. Written
// digits and marks must be the player's own: a wrong digit or a mark set without the cell's
// digit can make the deduction wrong (check them against the solution first).
std::optional<Deduction> NextDeduction(const Puzzle& puzzle, const Position& position);

// The player who takes every next step: NextDeduction from the empty board, its written digits
// in pen and its other changes as the cells' marks, again and again. The number of steps that
// reach `solution`, or -1 when the steps stop short of it or write another digit.
int NextStepWalk(const Puzzle& puzzle, const Digits& solution);

// What a chain or trial sees: every cell's candidates once `digit` is tried in `cell` of
// `position` and the techniques up to `hardest` have worked on it (CombinationFilter for a
// chain, RegionSum for a trial), as they were where a rule broke; `broke` whether one did.
// Empty for a position that contradicts itself. For checking what a chain's sentence says.
std::vector<DigitSet> TriedCandidates(const Puzzle& puzzle, const Position& position, int cell,
                                      int digit, Technique hardest, bool& broke);

}  // namespace Solver

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Model/PexiloDifficultyType.h"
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

struct TechniqueInfo {
    Technique technique;
    std::string_view name;  // short name for files and statistics
    std::string_view description;
    // The easiest band whose players are expected to know the technique.
    PexiloDifficultyType band;
    // Effort of one step, in rating points: the harder the technique, the more it weighs.
    int weight;
};

// A chain or trial also weighs its length: each step from the tried digit to the contradiction
// adds this share of the technique's weight, in per cent.
inline constexpr int CHAIN_STEP_PERCENT = 25;
// A chain or trial of at least this many steps is long: a player follows it far.
inline constexpr int LONG_CHAIN_LENGTH = 8;
// The rating of one step of `technique`; `chainLength` counts for chains and trials only.
int StepRating(Technique technique, int chainLength);

// The ladder of techniques, easiest first, with the band each belongs to.
const std::array<TechniqueInfo, TECHNIQUE_COUNT>& TechniqueLadder();
const TechniqueInfo& InfoOf(Technique technique);

struct Grade {
    bool solved = false;  // the techniques reached the solution
    Technique hardest = Technique::NakedSingle;
    std::array<int, TECHNIQUE_COUNT> steps{};  // applications of each technique
    int totalSteps = 0;
    int playableCells = 0;
    // Steps of the techniques above the easiest band's: how much real reasoning it asks for.
    int reasoningSteps = 0;
    // The effort of the whole solve: the sum of StepRating over its steps. The hardest steps
    // weigh most, and many steps of a technique weigh more than one.
    int rating = 0;
    int longestChain = 0;  // steps of the longest chain or trial (0: none)
    int longChains = 0;    // chains and trials of at least LONG_CHAIN_LENGTH steps

    int StepsOf(Technique t) const { return steps[static_cast<std::size_t>(t)]; }
    // Steps that try a digit and follow it to a contradiction.
    int Trials() const { return StepsOf(Technique::Chain) + StepsOf(Technique::Trial); }
};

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
    // A chain or trial: the steps from the tried digit to the contradiction.
    int chainLength = 0;
    std::vector<Change> changes;  // in cell order
};

// A player's position: per cell the written digit (0: none) and the pencil marks (0: none).
struct Position {
    Digits written;
    std::vector<DigitSet> marks;
};

// Where grading may give up early: a board that needs a harder technique, or more trial steps
// (-1: any number), is left unsolved.
struct GradeLimits {
    Technique hardest = Technique::Trial;
    int maxTrialSteps = -1;
};

// Solves a puzzle the way a person does, with the technique ladder, and reports what it took.
// Every technique is sound (none assumes the solution is unique), so a solved grade also proves
// the board unique.
// With `trace`, every step taken is added to it.
Grade GradePuzzle(const Puzzle& puzzle, const GradeLimits& limits = {},
                  std::vector<Deduction>* trace = nullptr);

// The candidates of every cell once the techniques up to `hardest` make no more progress from
// the empty board (a written cell keeps its one digit); empty when they meet a contradiction.
std::vector<DigitSet> SettledCandidates(const Puzzle& puzzle, Technique hardest);

// The easiest deduction that makes progress from a position: the techniques in ladder order, and
// of the steps of the first technique that has one, the step that rules out most candidates.
// Empty cells take their marks as candidates, or every digit when they have none. None when the
// position is complete, contradicts itself or needs more than the techniques know. Written
// digits and marks must be the player's own: a wrong digit or a mark set without the cell's
// digit can make the deduction wrong (check them against the solution first).
std::optional<Deduction> NextDeduction(const Puzzle& puzzle, const Position& position);

// The player who takes every hint: NextDeduction from the empty board, its written digits in pen
// and its other changes as the cells' marks, again and again. The number of hints that reach
// `solution`, or -1 when the hints stop short of it or write another digit.
int HintWalk(const Puzzle& puzzle, const Digits& solution);

// The limits beyond which a board cannot belong to a band.
GradeLimits LimitsOf(PexiloDifficultyType band);

// The band of a grade: the band whose rating range holds its rating, provided its other
// measures fit that band too (BandRule); none when the board fits no band (not solved by the
// ladder, a rating between two bands' ranges, a technique above the band, too small or too
// large, too few hard steps, too many trials).
std::optional<PexiloDifficultyType> BandOf(const Grade& grade);
// More than one chain or trial, or one of LONG_CHAIN_LENGTH steps or more.
bool DeepTry(const Grade& grade);

// What defines a band: a range of ratings, with a ceiling of techniques (those of the band and
// the bands below it), the range of playable cells it holds, how many trial steps it may ask
// for, the fewest hard steps (Grade::reasoningSteps), and whether it needs a deep try.
struct BandRule {
    PexiloDifficultyType band;
    int minPlayable;
    int maxPlayable;
    int maxTrialSteps;
    int minRating;
    int maxRating;
    int minHardSteps;
    bool deepTry;
};
const std::array<BandRule, 5>& BandRules();

}  // namespace Solver

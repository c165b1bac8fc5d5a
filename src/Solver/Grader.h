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
};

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

    int StepsOf(Technique t) const { return steps[static_cast<std::size_t>(t)]; }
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
Grade GradePuzzle(const Puzzle& puzzle, const GradeLimits& limits = {});

// The limits beyond which a board cannot belong to a band.
GradeLimits LimitsOf(PexiloDifficultyType band);

// The band of a grade: the band of its hardest technique, provided its measures fit that band;
// none when the board fits no band (not solved by the ladder, too small or too large, too
// many trials).
std::optional<PexiloDifficultyType> BandOf(const Grade& grade);

// What defines a band besides its techniques: the range of playable cells it holds, and how
// many trial steps it may ask for.
struct BandRule {
    PexiloDifficultyType band;
    int minPlayable;
    int maxPlayable;
    int maxTrialSteps;
};
const std::array<BandRule, 5>& BandRules();

}  // namespace Solver

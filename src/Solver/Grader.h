#pragma once

// The grading of a board by the techniques (Techniques.h): the ladder with each technique's band
// and weight, the grade and rating of a solve, and the difficulty bands.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Solver/Puzzle.h"
#include "Solver/Techniques.h"

namespace Solver {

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

// Where grading may give up early: a board that needs a harder technique, or more trial steps
// (-1: any number), is left unsolved.
struct GradeLimits {
    Technique hardest = Technique::Trial;
    int maxTrialSteps = -1;
};

// Solves a puzzle the way a person does, with the technique ladder (SolveByTechniques), and
// reports what it took. Every technique is sound (none assumes the solution is unique), so a
// solved grade also proves the board unique.
// With `trace`, every step taken is added to it.
Grade GradePuzzle(const Puzzle& puzzle, const GradeLimits& limits = {},
                  std::vector<Deduction>* trace = nullptr);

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

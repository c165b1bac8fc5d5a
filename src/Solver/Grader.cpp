#include "Solver/Grader.h"

#include <algorithm>
#include <utility>

namespace Solver {

namespace {

using D = PexiloDifficultyType;

// InfoOf indexes this table by the technique's enum value, so entry i must describe the technique
// with value i. Entries must also stay in rising order of difficulty: GradePuzzle stops at the
// first one above its limit, and LimitsOf takes the last one whose band is low enough.
constexpr std::array<TechniqueInfo, TECHNIQUE_COUNT> LADDER{{
    {Technique::NakedSingle, "single", "a cell with one candidate left takes it", D::EASY, 1},
    {Technique::LastCell, "last-cell",
     "the last empty cell of a run takes what its clue still lacks", D::EASY, 1},
    {Technique::UniqueCombination, "unique-combination",
     "a run whose length and clue allow one set of digits uses only those", D::EASY, 2},
    {Technique::ClueDigits, "clue-digits",
     "cells keep the digits of their clues' combinations that hold the written digits", D::EASY, 3},
    {Technique::RequiredDigit, "required-digit",
     "a digit every combination of a run contains, with one cell left for it", D::MEDIUM, 5},
    {Technique::CombinationFilter, "combination-filter",
     "cells keep the digits of the run's combinations that still fit its cells", D::MEDIUM, 6},
    {Technique::NakedSubset, "naked-subset",
     "k cells of a run with k digits between them: the run's other cells lose them", D::HARD, 12},
    {Technique::HiddenSubset, "hidden-subset",
     "k digits the run needs that fit only k cells: those cells keep only them", D::HARD, 14},
    {Technique::RunArrangement, "run-arrangement",
     "cells keep the digits that fit a full arrangement of a combination of the run", D::HARD, 16},
    {Technique::RegionSum, "region-sum",
     "clue totals over a block of lines or columns fix the sum of a few cells", D::CHALLENGING, 24},
    {Technique::Chain, "chain",
     "one digit of a two-candidate cell leads by simple steps to a contradiction", D::EXTREME, 40},
    {Technique::Trial, "trial",
     "a candidate whose consequences, by every other technique, end in a contradiction", D::EXTREME,
     60},
}};

// The ladder is the techniques' own order, easiest first: the order SolveByTechniques tries them.
constexpr bool InTechniqueOrder() {
    for (int t = 0; t < TECHNIQUE_COUNT; ++t) {
        if (LADDER[static_cast<std::size_t>(t)].technique != static_cast<Technique>(t)) {
            return false;
        }
    }
    return true;
}
static_assert(InTechniqueOrder());

// The bands by effort. Rating ranges leave a gap between bands, so that each band's median
// rating is at least 1.5 times the one before (measured with `pexilo-boards stats`), and the
// hard steps (above the EASY techniques) rise with them. Playable cells grow with the band. A
// board that needs trial after trial is guesswork rather than a puzzle: even the last band
// allows only a few, but it needs more than one chain or trial, or a long one.
constexpr int NO_RATING_LIMIT = 1 << 30;
// LimitsOf indexes the rows by band, so they must stand in enum order. BandOf picks the row by
// rating alone: a board rated 230 lies between MEDIUM's 220 and HARD's 250 and gets no band at
// all.
constexpr std::array<BandRule, 5> BAND_RULES{{
    // band, cells min, max, trials max, rating min, max, hard steps min, deep try
    {D::EASY, 28, 38, 0, 0, 100, 0, false},
    {D::MEDIUM, 34, 44, 0, 140, 220, 2, false},
    {D::HARD, 40, 48, 0, 250, 450, 10, false},
    {D::CHALLENGING, 44, 52, 0, 480, 800, 20, false},
    {D::EXTREME, 48, 56, 4, 900, NO_RATING_LIMIT, 28, true},
}};

}  // namespace

const std::array<TechniqueInfo, TECHNIQUE_COUNT>& TechniqueLadder() {
    return LADDER;
}

const TechniqueInfo& InfoOf(Technique technique) {
    return LADDER[static_cast<std::size_t>(technique)];
}

// Either condition is enough. BandOf asks for this only in bands whose rule sets deepTry, which is
// EXTREME alone.
bool DeepTry(const Grade& grade) {
    return grade.Trials() > 1 || grade.longChains > 0;
}

int StepRating(Technique technique, int chainLength) {
    const int weight = InfoOf(technique).weight;
    if (technique != Technique::Chain && technique != Technique::Trial) {
        return weight;
    }
    // A chain or trial costs more the longer it is. A chain of weight 40 and length 5 adds 40 * 5
    // / 100 = 2 points for each unit of CHAIN_STEP_PERCENT. Dividing last keeps the integer
    // division from dropping the fraction early.
    return weight + weight * CHAIN_STEP_PERCENT * std::max(chainLength, 0) / 100;
}

const std::array<BandRule, 5>& BandRules() {
    return BAND_RULES;
}

// Keeps the last technique whose band is not above the one asked for, which is the hardest because
// the ladder rises: EASY ends at ClueDigits, HARD at RunArrangement. The trial limit comes from
// the band's own rule.
GradeLimits LimitsOf(PexiloDifficultyType band) {
    GradeLimits limits;
    for (const TechniqueInfo& info : LADDER) {
        if (info.band <= band) {
            limits.hardest = info.technique;
        }
    }
    limits.maxTrialSteps = BAND_RULES[static_cast<std::size_t>(band)].maxTrialSteps;
    return limits;
}

namespace {

// A grade taking the steps of a solve by the techniques as they come, up to the limits' trials.
class Grading final : public TechniqueStepObserver {
public:
    Grading(Grade& grade, const GradeLimits& limits, std::vector<Deduction>* trace)
        : grade_(grade), limits_(limits), trace_(trace) {}

    bool OnStep(const TechniqueStep& step) override {
        if (trace_) {
            trace_->push_back(std::move(*step.deduction));
        }
        const TechniqueInfo& info = InfoOf(step.technique);
        ++grade_.steps[static_cast<std::size_t>(info.technique)];
        ++grade_.totalSteps;
        const int length = step.chainLength;
        grade_.rating += StepRating(info.technique, length);
        grade_.longestChain = std::max(grade_.longestChain, length);
        grade_.longChains += length >= LONG_CHAIN_LENGTH ? 1 : 0;
        if (info.band != PexiloDifficultyType::EASY) {
            ++grade_.reasoningSteps;
        }
        grade_.hardest = std::max(grade_.hardest, info.technique);
        return limits_.maxTrialSteps < 0 ||
               grade_.StepsOf(Technique::Trial) <= limits_.maxTrialSteps;
    }

private:
    Grade& grade_;
    const GradeLimits& limits_;
    std::vector<Deduction>* trace_;
};

}  // namespace

Grade GradePuzzle(const Puzzle& puzzle, const GradeLimits& limits, std::vector<Deduction>* trace) {
    Grade grade;
    grade.playableCells = puzzle.CellCount();
    Grading grading(grade, limits, trace);
    grade.solved = SolveByTechniques(puzzle, limits.hardest, trace != nullptr, grading);
    return grade;
}

// The rating alone picks the band, and the other rules can only reject it; no second band is
// tried. A board rated 150 is a MEDIUM candidate, and if it needed NakedSubset, a HARD technique,
// it gets no band instead of HARD.
std::optional<PexiloDifficultyType> BandOf(const Grade& grade) {
    if (!grade.solved) {
        return std::nullopt;
    }
    const auto rule = std::find_if(BAND_RULES.begin(), BAND_RULES.end(), [&](const BandRule& r) {
        return grade.rating >= r.minRating && grade.rating <= r.maxRating;
    });
    if (rule == BAND_RULES.end() || InfoOf(grade.hardest).band > rule->band ||
        grade.playableCells < rule->minPlayable || grade.playableCells > rule->maxPlayable ||
        grade.StepsOf(Technique::Trial) > rule->maxTrialSteps ||
        grade.reasoningSteps < rule->minHardSteps || (rule->deepTry && !DeepTry(grade))) {
        return std::nullopt;
    }
    return rule->band;
}

}  // namespace Solver

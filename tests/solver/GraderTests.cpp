#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Solver/ExactSolver.h"
#include "Solver/Grader.h"
#include "solver/SolverFixtures.h"

using PexiloDifficultyType::EXTREME;
using Solver::Grade;
using Solver::GradePuzzle;
using Solver::Puzzle;
using Solver::Technique;

namespace {

struct TechniqueCase {
    Technique technique;
    const char* board;  // the smallest unique board found that needs the technique
};

void PrintTo(const TechniqueCase& c, std::ostream* os) {
    *os << Solver::InfoOf(c.technique).name;
}

// Each board is solved by the ladder and needs its technique: nothing easier finishes it.
const TechniqueCase TECHNIQUE_CASES[] = {
    // 3 in two {1,2} crosses 4 in two {1,3}: the corner is 1.
    {Technique::UniqueCombination, "# 3\\ 11\\ / \\10 . . / \\4 . ."},
    // The 4 down is {1,3}; of those only 1 is in a combination of 6 across.
    {Technique::ClueDigits, "# 4\\ 13\\ / \\6 . . / \\11 . ."},
    {Technique::RequiredDigit, "# 9\\ 7\\ / \\4 . . / \\12 . ."},
    {Technique::CombinationFilter, "# 12\\ 6\\ / \\10 . . / \\8 . ."},
    {Technique::NakedSubset,
     "# # # 8\\ 17\\ 10\\ 16\\ / # 17\\ 5\\28 . . . . / \\34 . . . . . . / \\11 . . # # # # / "
     "# # # # # # # / # # # # # # # / # # # # # # #"},
    {Technique::HiddenSubset,
     "# # # # 28\\ # / # 8\\ 6\\ 14\\7 . # / \\26 . . . . # / \\12 . . . . # / # # # \\2 . # / "
     "# # # \\9 . #"},
    {Technique::RunArrangement, "# 9\\ 24\\ 21\\ / \\22 . . . / # \\17 . . / # \\15 . ."},
    {Technique::RegionSum,
     "# 10\\ 11\\ # # / \\17 . . 9\\ 15\\ / \\20 . . . . / # # \\8 . . / # # # # #"},
    {Technique::Chain,
     "# # 36\\ # # # # # / # 34\\6 . # # # # # / \\8 . . # # # # # / \\16 . . # # # # # / "
     "\\14 . . # # # # # / \\4 . . # # # # # / \\5 . . # # # # # / \\17 . . # # # # #"},
    {Technique::Trial,
     "# 9\\ 37\\ # # # # # # / \\14 . . # # # # # # / \\5 . . 31\\ # # # # # / "
     "# \\15 . . # # # # # / # \\6 . . # # # # # / # \\9 . . # # # # # / "
     "# \\14 . . # # # # # / # \\12 . . # # # # # / # \\2 . # # # # # #"},
};

class GraderTechnique : public testing::TestWithParam<TechniqueCase> {};

TEST_P(GraderTechnique, IsTheHardestStepOfItsBoard) {
    const Puzzle p = Puzzle::Parse(GetParam().board);
    ASSERT_EQ(Solver::CountSolutions(p, 2), 1);
    const Grade g = GradePuzzle(p);
    EXPECT_TRUE(g.solved);
    EXPECT_EQ(g.hardest, GetParam().technique) << Solver::InfoOf(g.hardest).name;
    EXPECT_GE(g.StepsOf(GetParam().technique), 1);
    EXPECT_EQ(g.playableCells, p.CellCount());
    int total = 0;
    for (const int steps : g.steps) {
        total += steps;
    }
    EXPECT_EQ(g.totalSteps, total);
}

INSTANTIATE_TEST_SUITE_P(Ladder, GraderTechnique, testing::ValuesIn(TECHNIQUE_CASES),
                         [](const auto& paramInfo) {
                             std::string name(Solver::InfoOf(paramInfo.param.technique).name);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A player who follows every hint: written digits in pen, other changes as pencil marks.
void ApplyNextStep(const Solver::Deduction& d, Solver::Position& position) {
    for (const auto& change : d.changes) {
        if (change.written) {
            position.written[change.cell] =
                static_cast<std::uint8_t>(Solver::DigitOf(change.after));
            position.marks[change.cell] = 0;
        } else {
            position.marks[change.cell] = change.after;
        }
    }
}

Solver::Position EmptyPosition(const Puzzle& p) {
    return {Solver::Digits(p.CellCount(), 0), std::vector<Solver::DigitSet>(p.CellCount(), 0)};
}

// Hint after hint from an empty board reaches the solution, through the board's hardest
// technique; the grader's own trace takes the same techniques as its counts.
TEST_P(GraderTechnique, HintByHintFromEmptyReachesTheSolution) {
    const Puzzle p = Puzzle::Parse(GetParam().board);
    std::vector<Solver::Digits> solutions;
    ASSERT_EQ(Solver::CountSolutions(p, 2, &solutions), 1);
    Solver::Position position = EmptyPosition(p);
    bool usedTechnique = false;
    int hints = 0;
    while (position.written != solutions[0]) {
        const auto d = Solver::NextDeduction(p, position);
        ASSERT_TRUE(d.has_value()) << "stuck after " << hints << " hints";
        ASSERT_FALSE(d->changes.empty());
        ASSERT_LT(++hints, 500);
        usedTechnique = usedTechnique || d->technique == GetParam().technique;
        ApplyNextStep(*d, position);
    }
    EXPECT_TRUE(usedTechnique);
    EXPECT_FALSE(Solver::NextDeduction(p, position).has_value());  // nothing left to say
    EXPECT_EQ(Solver::NextStepWalk(p, solutions[0]), hints);

    std::vector<Solver::Deduction> trace;
    const Grade g = GradePuzzle(p, {}, &trace);
    EXPECT_EQ(static_cast<int>(trace.size()), g.totalSteps);
    for (const Technique t : {Technique::NakedSingle, GetParam().technique}) {
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                                [t](const auto& d) { return d.technique == t; }),
                  g.StepsOf(t));
    }
}

// A region sum's sentence adds and takes away clues: they give the total it names for its empty
// cells (less the digits written among its cells, when there are some), and the solution's
// digits in those cells make that total.
TEST(GraderNextStep, TheCluesARegionSumNamesGiveItsTotal) {
    int regions = 0;
    for (const TechniqueCase& c : TECHNIQUE_CASES) {
        const Puzzle p = Puzzle::Parse(c.board);
        std::vector<Solver::Digits> solutions;
        ASSERT_EQ(Solver::CountSolutions(p, 2, &solutions), 1);
        Solver::Position position = EmptyPosition(p);
        for (int hints = 0; hints < 500; ++hints) {
            const auto d = Solver::NextDeduction(p, position);
            if (!d) {
                break;
            }
            if (d->technique == Technique::RegionSum) {
                int clues = 0;
                for (const int r : d->addedRuns) {
                    clues += p.Runs()[static_cast<std::size_t>(r)].sum;
                }
                for (const int r : d->subtractedRuns) {
                    clues -= p.Runs()[static_cast<std::size_t>(r)].sum;
                }
                int solved = 0;
                for (const int cell : d->cells) {
                    solved += solutions[0][static_cast<std::size_t>(cell)];
                }
                EXPECT_FALSE(d->addedRuns.empty());
                EXPECT_EQ(solved, d->total);
                if (d->regionHasDigits) {
                    EXPECT_GT(clues, d->total);
                } else {
                    EXPECT_EQ(clues, d->total);
                }
                ++regions;
            }
            ApplyNextStep(*d, position);
        }
    }
    EXPECT_GT(regions, 0);
}

// A chain or trial names the run it breaks: with the tried digit in its cell and the techniques
// worked on it as the chain did, no way to fill that run is left (checked by trying every digit
// of its cells' candidates, apart from the reasoning that found it).
TEST(GraderNextStep, TheRunAChainNamesCannotBeCompletedInWhatItLeaves) {
    int named = 0;
    for (const TechniqueCase& c : TECHNIQUE_CASES) {
        if (c.technique != Technique::Chain && c.technique != Technique::Trial) {
            continue;
        }
        const Puzzle p = Puzzle::Parse(c.board);
        Solver::Position position = EmptyPosition(p);
        for (int hints = 0; hints < 500; ++hints) {
            const auto d = Solver::NextDeduction(p, position);
            if (!d) {
                break;
            }
            const bool tries = d->technique == Technique::Chain || d->technique == Technique::Trial;
            if (tries && d->run >= 0) {
                SCOPED_TRACE(Solver::InfoOf(d->technique).name);
                bool broke = false;
                const std::vector<Solver::DigitSet> cand = Solver::TriedCandidates(
                    p, position, d->cells.front(), Solver::DigitOf(d->digits),
                    d->technique == Technique::Chain ? Technique::CombinationFilter
                                                     : Technique::RegionSum,
                    broke);
                ASSERT_TRUE(broke);
                const Puzzle::Run& run = p.Runs()[static_cast<std::size_t>(d->run)];
                // Every filling of the run's cells from their candidates, digits distinct.
                int fillings = 0;
                const std::function<void(std::size_t, Solver::DigitSet, int)> fill =
                    [&](std::size_t i, Solver::DigitSet used, int sum) {
                        if (i == run.cells.size()) {
                            fillings += sum == run.sum ? 1 : 0;
                            return;
                        }
                        for (int digit = 1; digit <= 9; ++digit) {
                            const Solver::DigitSet bit = Solver::DigitBit(digit);
                            if ((cand[static_cast<std::size_t>(run.cells[i])] & bit) &&
                                !(used & bit)) {
                                fill(i + 1, static_cast<Solver::DigitSet>(used | bit), sum + digit);
                            }
                        }
                    };
                fill(0, 0, 0);
                EXPECT_EQ(fillings, 0)
                    << "the " << run.sum << (run.horizontal ? " across" : " down");
                ++named;
            }
            ApplyNextStep(*d, position);
        }
    }
    EXPECT_GT(named, 0);
}

// What a hint says: 3 across in two cells and 4 down in two cells each have one combination;
// both rule out fourteen digits, so the first run in the puzzle's order is the hint.
TEST(GraderNextStep, NamesTheRunItsSumItsDigitsAndWhatItChanges) {
    const Puzzle p = Puzzle::Parse(TECHNIQUE_CASES[0].board);
    const auto d = Solver::NextDeduction(p, EmptyPosition(p));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->technique, Technique::UniqueCombination);
    ASSERT_GE(d->run, 0);
    const Puzzle::Run& run = p.Runs()[d->run];
    EXPECT_EQ(d->cells, run.cells);
    EXPECT_EQ(d->total, run.sum);
    const Solver::DigitSet expected = run.sum == 3 ? 0b011 : 0b101;  // {1,2} or {1,3}
    ASSERT_TRUE(run.sum == 3 || run.sum == 4) << run.sum;
    EXPECT_EQ(d->digits, expected);
    ASSERT_EQ(d->changes.size(), 2u);
    for (const auto& change : d->changes) {
        EXPECT_EQ(change.before, Solver::ALL_DIGITS);
        EXPECT_EQ(change.after, expected);
        EXPECT_FALSE(change.written);
    }
}

// The player's marks are the candidates: one mark left is a single, a written digit takes the
// run's sum down, and a position that contradicts itself gets no hint.
TEST(GraderNextStep, StartsFromThePlayersDigitsAndMarks) {
    const Puzzle p = Puzzle::Parse(TECHNIQUE_CASES[0].board);  // 3\ 11\ / \10 . . / \4 . .
    std::vector<Solver::Digits> solutions;
    ASSERT_EQ(Solver::CountSolutions(p, 2, &solutions), 1);
    Solver::Position position = EmptyPosition(p);
    position.marks[3] = Solver::DigitBit(solutions[0][3]);
    auto d = Solver::NextDeduction(p, position);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->technique, Technique::NakedSingle);
    ASSERT_EQ(d->changes.size(), 1u);
    EXPECT_EQ(d->changes[0].cell, 3);
    EXPECT_TRUE(d->changes[0].written);

    position = EmptyPosition(p);
    position.written[0] = solutions[0][0];  // both of its runs now lack one digit
    d = Solver::NextDeduction(p, position);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->technique, Technique::LastCell);
    ASSERT_TRUE(d->run == p.Cells()[0].horizontalRun || d->run == p.Cells()[0].verticalRun);
    EXPECT_EQ(d->total, p.Runs()[d->run].sum - solutions[0][0]);
    EXPECT_EQ(d->digits, Solver::DigitBit(d->total));

    position = EmptyPosition(p);
    position.written[0] = 5;
    position.written[1] = 5;  // twice in one run
    EXPECT_FALSE(Solver::NextDeduction(p, position).has_value());
    position.written.pop_back();
    EXPECT_FALSE(Solver::NextDeduction(p, position).has_value());  // not this board's size
}

TEST(Grader, WritesSinglesAndLastCellsAlongTheWay) {
    const Grade g = GradePuzzle(Puzzle::Parse(TECHNIQUE_CASES[0].board));
    EXPECT_GE(g.StepsOf(Technique::NakedSingle), 1);
    EXPECT_GE(g.StepsOf(Technique::LastCell), 1);
    EXPECT_EQ(g.reasoningSteps, 0);
}

// Sound techniques never settle a board with two solutions, nor one with none.
TEST(Grader, DoesNotSolveBoardsWithoutExactlyOneSolution) {
    for (const char* board : {"# 3\\ 3\\ / \\3 . . / \\3 . .", "# 3\\ 3\\ / \\3 . . / \\4 . .",
                              "# 6\\ 6\\ 6\\ / \\6 . . . / \\6 . . . / \\6 . . ."}) {
        EXPECT_FALSE(GradePuzzle(Puzzle::Parse(board)).solved) << board;
        EXPECT_EQ(Solver::BandOf(GradePuzzle(Puzzle::Parse(board))), std::nullopt);
        // Hints stop short of any one solution of such a board.
        const Puzzle p = Puzzle::Parse(board);
        std::vector<Solver::Digits> solutions;
        if (Solver::CountSolutions(p, 2, &solutions) > 0) {
            EXPECT_EQ(Solver::NextStepWalk(p, solutions[0]), -1) << board;
        }
    }
}

// On random small unique boards the ladder either stops short or reaches the one solution.
TEST(Grader, SolvedMeansTheSolversSolution) {
    Solver::Random rng(77);
    int solved = 0;
    for (int round = 0; round < 300; ++round) {
        const auto filled = RandomFilledBoard(rng, rng.Between(3, 6));
        if (!filled) {
            continue;
        }
        const Puzzle p = Puzzle::FromSolution(*filled);
        std::vector<Solver::Digits> solutions;
        const int count = Solver::CountSolutions(p, 2, &solutions);
        const Grade g = GradePuzzle(p);
        if (count != 1) {
            EXPECT_FALSE(g.solved) << "round " << round;
            continue;
        }
        EXPECT_TRUE(g.solved) << "round " << round;  // one level of trial settles these
        solved += g.solved ? 1 : 0;
    }
    EXPECT_GT(solved, 50);
}

// What the bands promise: each asks for more than the one before, and no trial before the last.
TEST(Grader, BandsRiseAndKeepTrialForTheLast) {
    const auto& rules = Solver::BandRules();
    for (std::size_t b = 1; b < rules.size(); ++b) {
        EXPECT_GT(rules[b].minPlayable, rules[b - 1].minPlayable);
        EXPECT_GT(rules[b].maxPlayable, rules[b - 1].maxPlayable);
        EXPECT_GT(static_cast<int>(rules[b].band), static_cast<int>(rules[b - 1].band));
        EXPECT_EQ(rules[b - 1].maxTrialSteps, 0);
    }
    const auto& ladder = Solver::TechniqueLadder();
    for (std::size_t t = 0; t < ladder.size(); ++t) {
        EXPECT_EQ(static_cast<std::size_t>(ladder[t].technique), t);
        if (t > 0) {
            EXPECT_GE(static_cast<int>(ladder[t].band), static_cast<int>(ladder[t - 1].band));
        }
    }
    EXPECT_EQ(Solver::InfoOf(Technique::Chain).band, PexiloDifficultyType::EXTREME);
    EXPECT_EQ(Solver::InfoOf(Technique::Trial).band, PexiloDifficultyType::EXTREME);
    EXPECT_EQ(Solver::InfoOf(Technique::RegionSum).band, PexiloDifficultyType::CHALLENGING);
}

// A step of a harder technique weighs more, and a chain or trial more the longer it runs; every
// ladder board rates at least its hardest step.
TEST(GraderRating, RisesWithTheTechniqueAndTheLengthOfChains) {
    const auto& ladder = Solver::TechniqueLadder();
    for (std::size_t t = 1; t < ladder.size(); ++t) {
        EXPECT_GE(Solver::StepRating(ladder[t].technique, 1),
                  Solver::StepRating(ladder[t - 1].technique, 1))
            << ladder[t].name;
    }
    for (const TechniqueCase& c : TECHNIQUE_CASES) {
        EXPECT_GE(GradePuzzle(Puzzle::Parse(c.board)).rating, Solver::StepRating(c.technique, 1))
            << Solver::InfoOf(c.technique).name;
    }
    for (const Technique t : {Technique::Chain, Technique::Trial}) {
        EXPECT_LT(Solver::StepRating(t, 2), Solver::StepRating(t, 8));
    }
    EXPECT_LT(Solver::StepRating(Technique::RegionSum, 0), Solver::StepRating(Technique::Chain, 1));
    EXPECT_EQ(Solver::StepRating(Technique::NakedSubset, 5),
              Solver::StepRating(Technique::NakedSubset, 0));  // only tries have a length

    // The chain board's one chain, step by step: its length is in the trace and in the grade.
    std::vector<Solver::Deduction> trace;
    const Grade chain = GradePuzzle(Puzzle::Parse(TECHNIQUE_CASES[8].board), {}, &trace);
    int fromTrace = 0;
    for (const Solver::Deduction& d : trace) {
        fromTrace += Solver::StepRating(d.technique, d.chainLength);
    }
    EXPECT_EQ(chain.rating, fromTrace);
    EXPECT_GE(chain.longestChain, 1);
}

// Bands by rating: disjoint ranges that rise, with a gap between them so that each band's
// median sits well above the one before; hard steps rise with them; only the last band tries.
TEST(Grader, BandRangesRiseApart) {
    const auto& rules = Solver::BandRules();
    for (std::size_t b = 1; b < rules.size(); ++b) {
        EXPECT_GT(rules[b].minRating, rules[b - 1].maxRating);
        EXPECT_GT(rules[b].minHardSteps, rules[b - 1].minHardSteps);
        EXPECT_FALSE(rules[b - 1].deepTry);
    }
    EXPECT_TRUE(rules.back().deepTry);
}

struct BandCase {
    const char* name;
    PexiloDifficultyType rulesOf;  // the band whose rule the grade starts from
    void (*change)(Grade&);
    std::optional<PexiloDifficultyType> band;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

// A grade that fits a band's rule at its lowest rating, with the hardest technique of its band.
Grade FittingGrade(PexiloDifficultyType band) {
    const Solver::BandRule& rule = Solver::BandRules()[static_cast<std::size_t>(band)];
    Grade g;
    g.solved = true;
    g.rating = rule.minRating;
    g.playableCells = rule.minPlayable;
    g.reasoningSteps = rule.minHardSteps;
    g.hardest = Solver::LimitsOf(band).hardest;
    if (rule.deepTry) {
        g.steps[static_cast<std::size_t>(Technique::Chain)] = 2;
    }
    return g;
}

constexpr auto HARD = PexiloDifficultyType::HARD;
constexpr auto EASY = PexiloDifficultyType::EASY;
const Solver::BandRule& RuleOf(PexiloDifficultyType band) {
    return Solver::BandRules()[static_cast<std::size_t>(band)];
}

const BandCase BAND_CASES[] = {
    {"Fits", HARD, [](Grade&) {}, HARD},
    {"HighestRating", HARD, [](Grade& g) { g.rating = RuleOf(HARD).maxRating; }, HARD},
    {"RatingInTheGapAbove", HARD, [](Grade& g) { g.rating = RuleOf(HARD).maxRating + 1; },
     std::nullopt},
    {"RatingInTheGapBelow", HARD, [](Grade& g) { g.rating = RuleOf(HARD).minRating - 1; },
     std::nullopt},
    {"TechniqueAboveTheBand", HARD, [](Grade& g) { g.hardest = Technique::RegionSum; },
     std::nullopt},
    {"EasierTechniquesOnly", HARD, [](Grade& g) { g.hardest = Technique::CombinationFilter; },
     HARD},
    {"EasyNeedsOnlyEasyTechniques", EASY, [](Grade& g) { g.hardest = Technique::RequiredDigit; },
     std::nullopt},
    {"TooFewHardSteps", HARD, [](Grade& g) { --g.reasoningSteps; }, std::nullopt},
    {"TooSmall", HARD, [](Grade& g) { --g.playableCells; }, std::nullopt},
    {"TooLarge", HARD, [](Grade& g) { g.playableCells = RuleOf(HARD).maxPlayable + 1; },
     std::nullopt},
    {"NotSolved", HARD, [](Grade& g) { g.solved = false; }, std::nullopt},
    {"ExtremeWithTwoChains", EXTREME, [](Grade&) {}, EXTREME},
    {"ExtremeWithOneShortChain", EXTREME,
     [](Grade& g) {
         g.steps[static_cast<std::size_t>(Technique::Chain)] = 1;
         g.longestChain = Solver::LONG_CHAIN_LENGTH - 1;
     },
     std::nullopt},
    {"ExtremeWithOneLongTrial", EXTREME,
     [](Grade& g) {
         g.hardest = Technique::Trial;
         g.steps[static_cast<std::size_t>(Technique::Chain)] = 0;
         g.steps[static_cast<std::size_t>(Technique::Trial)] = 1;
         g.longestChain = Solver::LONG_CHAIN_LENGTH;
         g.longChains = 1;
     },
     EXTREME},
    {"ExtremeWithTooManyTrials", EXTREME,
     [](Grade& g) {
         g.hardest = Technique::Trial;
         g.steps[static_cast<std::size_t>(Technique::Trial)] = RuleOf(EXTREME).maxTrialSteps + 1;
     },
     std::nullopt},
};

class GraderBand : public testing::TestWithParam<BandCase> {};

TEST_P(GraderBand, TakesTheRatingsBandWhenTheRestFits) {
    Grade g = FittingGrade(GetParam().rulesOf);
    GetParam().change(g);
    EXPECT_EQ(Solver::BandOf(g), GetParam().band);
}

INSTANTIATE_TEST_SUITE_P(Rules, GraderBand, testing::ValuesIn(BAND_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

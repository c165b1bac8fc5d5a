#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloGrid.h"
#include "Solver/Grader.h"

namespace Solver {

// The shipped boards' size; the generator makes boards of any size from MIN to MAX for
// benchmarks and tests.
inline constexpr int GENERATED_BOARD_SIZE = 10;
inline constexpr int MIN_BOARD_SIZE = 4;
inline constexpr int MAX_BOARD_SIZE = 64;

struct GeneratedBoard {
    std::string solution;  // the board line's solution text, size x size characters
    Grade grade;
    int attempts = 0;  // layouts tried before this one was kept
};

// The shape of the boards the generator aims at for a band, before the grade decides.
struct GeneratorProfile {
    int minPlayable = 0;  // playable cells of the layout, before repairs
    int maxPlayable = 0;
    int floorPlayable = 0;  // repairs that close cells stop here
    int maxRunLength = 9;
    // Per mille of fillings drawn towards low or high digits in every run, which gives runs
    // with few combinations (easier boards).
    int extremeDigitBias = 0;
    // Repair towards boards that propagation settles (easy), rather than only breaking the
    // ambiguities the solver finds (harder).
    bool settle = false;
    // The techniques that prove a shipped-size board unique: a board they cannot finish is of no
    // use to the band, so repairs go on.
    GradeLimits ladder{Technique::Trial, 4};
};
const GeneratorProfile& ProfileOf(PexiloDifficultyType band);
// A profile for boards of `size`: its playable cell counts scaled by the area inside the frame
// (the same profile at the shipped size).
GeneratorProfile ScaledProfile(const GeneratorProfile& profile, int size);

class Random;

// A unique board of size x size shaped by a profile, not graded yet: its solution text. None
// when this layout could not be filled or made unique. Throws std::invalid_argument for a size
// outside MIN_BOARD_SIZE..MAX_BOARD_SIZE (so do the other calls that take a size).
std::optional<std::string> MakeUniqueBoard(const GeneratorProfile& profile, Random& rng,
                                           int size = GENERATED_BOARD_SIZE);
// A layout with a random filling, as MakeUniqueBoard's before its repairs: one solution or many.
std::optional<std::string> MakeFilledBoard(const GeneratorProfile& profile, Random& rng, int size);

// The solution grid of a solution text of n x n characters ("x" or a digit).
PexiloGrid SolutionGridOf(std::string_view solution);

// Board `index` of a band under `seed`: a size x size layout (10 x 10 for the shipped boards) with
// a frame of clue cells (line 0 and column 0), the cells inside it symmetric under a half turn, all
// playable cells connected, every line and column used, runs of 2 to 9 cells; a filling with
// distinct digits per run; unique (repaired or rejected); keeping the variety rules; graded into
// the band, with a size drawn over the band's range. The same arguments give the same board on
// every machine. None when the attempt budget runs out.
std::optional<GeneratedBoard> GenerateBoard(PexiloDifficultyType band, std::uint64_t seed,
                                            std::uint64_t index, int maxAttempts = 100000,
                                            int size = GENERATED_BOARD_SIZE);

// Whether a board keeps the variety rules of its band: no 3 x 3 square without digits inside the
// frame, and for EASY at least MIN_LONG_RUNS runs of LONG_RUN_LENGTH cells or more.
bool MeetsVarietyRules(PexiloDifficultyType band, const PexiloGrid& answers);

// `count` boards of a band with distinct layouts (up to mirrors and the half turn), in order of
// their index, except that board 1 is the lowest rated of the first few; generated on `threads`
// threads, the result does not depend on the number of threads. Throws std::runtime_error when a
// board cannot be found.
std::vector<GeneratedBoard> GenerateBoards(PexiloDifficultyType band, std::uint64_t seed, int count,
                                           int threads, int size = GENERATED_BOARD_SIZE);

// `count` solution texts of size x size boards for benchmarks and tests, not graded: the band's
// profile scaled to the size, each a layout with a random filling, made unique when asked (else
// one solution or many). The same arguments give the same boards. Throws std::runtime_error
// when a board takes more than `maxAttempts` layouts.
std::vector<std::string> RandomBoards(PexiloDifficultyType band, int size, bool unique,
                                      std::uint64_t seed, int count, int maxAttempts = 1000);

// What is wrong with a solution grid as a generated board: the frame, the half-turn symmetry
// inside the frame, connectivity, run lengths and repeated digits in a run; empty when nothing
// is.
std::vector<std::string> LayoutProblems(const PexiloGrid& answers);

}  // namespace Solver

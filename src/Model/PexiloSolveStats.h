#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloSaveRefs.h"

// Days in a row with at least one solve.
struct PexiloStreaks {
    int current = 0;
    int longest = 0;
};

// The statistics of one difficulty, as the board selection's panel shows them.
struct PexiloDifficultyStats {
    // Boards with a best time or a recorded solve, of the difficulty's boardCount.
    int solvedBoards = 0;
    int boardCount = 0;
    // Of those, boards with a solve that showed no hint (solves and best times from before the
    // hint button count as such).
    int solvedWithoutNextSteps = 0;
    std::optional<int> bestSecs;
    std::optional<int> medianSecs;
    PexiloStreaks streaks;
};

namespace PexiloSolveStats {

// The middle value; of an even count, the mean of the two middle ones rounded half up.
// None for no values.
std::optional<int> Median(std::vector<int> values);

// Runs of consecutive days among the given ones (in any order, repeats allowed). The current
// run is the one that ends today, or yesterday while today has none yet; days after today
// (a clock that was set back) count for the longest run only.
PexiloStreaks Streaks(std::vector<std::chrono::sys_days> days, std::chrono::sys_days today);

// One difficulty's figures from every solve and every best time of the game. A board solved
// before solves were recorded (a best time with no solve of its board) counts as one solve at
// its best time for the median, and on no day for the streaks. Records of other difficulties,
// of the tutorial's board, of boards beyond boardCount and best times below the least valid
// one are left out.
PexiloDifficultyStats ForDifficulty(PexiloDifficultyType difficulty, int boardCount,
                                    std::span<const SolveRef> solves,
                                    std::span<const FinishedSaveRef> finished,
                                    std::chrono::year_month_day today);

}  // namespace PexiloSolveStats

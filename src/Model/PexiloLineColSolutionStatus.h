#pragma once

#include <cstdint>

// The status of one run of playable cells.
enum class PexiloLineColSolutionStatus : std::int32_t {
    NOT_INITIALIZED = 0,  // a cell view before its first check; never returned by a check
    INCOMPLETE = 1,       // an empty cell, no repeat, the running sum never above the clue
    VALID = 2,            // every cell filled, no repeat, sum equal to the clue
    WRONG_NOBLINK = 3,    // a digit repeats
    WRONG_BLINK = 4,      // the sum went above the clue, or a full run sums below it
};

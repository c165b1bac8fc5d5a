#pragma once

#include <cstdint>
#include <string_view>

// What a board tile shows: whether the board has an unfinished match and whether it has a
// valid best time.
enum class PexiloSelBoardSquareState : std::int32_t {
    NOT_PLAYING_NO_BEST_SCORE = 0,
    UNSOLVED_HAS_BEST_SCORE = 1,
    UNSOLVED_NO_BEST_SCORE = 2,
    NOT_PLAYING_HAS_BEST_SCORE = 3,
};

class PexiloSelBoardSquareStateMethods {
public:
    // The value name; a value outside the enumeration gives "UNKNOWN".
    static std::string_view GetStringOfType(PexiloSelBoardSquareState state);
};

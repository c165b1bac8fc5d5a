#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Model/PexiloDifficultyType.h"
#include "Model/SaveFileType.h"

// Game-wide constants and small static operations shared by every layer. What needs the UI
// tree (the canvas size among it) is added to this namespace by the UI kit.
namespace PexiloUtil {

inline constexpr std::int32_t DAYS_BETWEEN_RATES = 3;
inline constexpr std::int32_t MATCHES_NEEDED_TO_RATE = 4;
inline constexpr std::int32_t MIN_VALID_BEST_TIME_SECS = 5;
inline constexpr std::int32_t MAX_ONGOING_SAVED_MATCHES = 20;
// The match clock shows at most 99:59:59.
inline constexpr std::int32_t MAX_CLOCK_SECS = 99 * 3600 + 59 * 60 + 59;

// Board numbers stay below this, so that a board key identifies a board across difficulties.
inline constexpr std::int32_t BOARD_KEY_DIFFICULTY_STEP = 100000;

// boardNum + difficulty value x 100000. Expects 0 <= boardNum < 100000.
constexpr int CalculateBoardKey(PexiloDifficultyType diffType, int boardNum) {
    return boardNum + static_cast<int>(diffType) * BOARD_KEY_DIFFICULTY_STEP;
}

// EASY board 0 is the tutorial's fixed board.
constexpr bool IsTutorialMatch(PexiloDifficultyType refDiff, int boardNum) {
    return refDiff == PexiloDifficultyType::EASY && boardNum == 0;
}

// "", "_temp" or "_prev"; throws "Unknown fileType: {0}" for any other value.
std::string_view GetFilenameSuffix(SaveFileType fileType);

// "hh:mm:ss", each part at least two digits, hours unbounded.
std::string FormatHoursMinutesSecondsString(int timeSeconds);
// "mm:ss" of the minutes within the hour.
std::string FormatMinutesSecondsString(int timeSeconds);

// A decimal 32-bit integer: an optional sign and at least one digit, nothing else.
bool TryParseInt32(std::string_view text, std::int32_t& result);
// The same; throws PexiloFormatException when the text is not such an integer.
std::int32_t ParseInt32(std::string_view text);

}  // namespace PexiloUtil

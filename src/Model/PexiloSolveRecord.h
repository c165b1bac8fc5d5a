#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "Model/PexiloDifficultyType.h"

// One solve of a board: how long it took and the device's local date it was solved on.
// Immutable; its save line is built once, when the record is made:
// "diffNum;boardNum;seconds;yyyy-mm-dd;;;", or with the hints shown in the match
// "diffNum;boardNum;seconds;yyyy-mm-dd;hints;;" (a line without them reads as none).
class PexiloSolveRecord {
public:
    PexiloSolveRecord(PexiloDifficultyType diffTypeParam, int boardNumParam, int secondsParam,
                      std::chrono::year_month_day dateParam, int nextStepCountParam = 0);

    // Parses one line of the statistics file. Gives none for a short text, too few fields,
    // numbers that do not parse or name no board, a negative time, or a date that is no day
    // of the calendar.
    static std::shared_ptr<const PexiloSolveRecord> BuildFromTextLine(std::string_view textLine);

    // "yyyy-mm-dd" with four, two and two digits, of a day that exists in years 1 to 9999.
    static bool ParseDate(std::string_view text, std::chrono::year_month_day& out);
    static std::string FormatDate(std::chrono::year_month_day date);

    const PexiloDifficultyType diffType;
    const int boardNum;
    const int keyInt;
    const int seconds;
    const std::chrono::year_month_day date;
    const int nextStepCount;  // hints shown in the match, never below 0
    const std::string fullSaveString;

private:
    std::string BuildFullSaveString() const;
};

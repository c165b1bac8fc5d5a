#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Model/PexiloDifficultyType.h"

// The saved state of an unfinished match. Immutable; its save line is built once, when the
// record is made: "diffNum;boardNum;seconds;pen;pencil;;;", or with the hints shown in the
// match "diffNum;boardNum;seconds;pen;pencil;hints;;" (a line without them reads as none).
class PexiloDynamicBoardOngoingSaveRaw {
public:
    PexiloDynamicBoardOngoingSaveRaw(PexiloDifficultyType refDiffType, int refBoardNum,
                                     int refCurrentMatchTime, std::string stringHardNumbersParam,
                                     std::string stringSoftNumbersParam,
                                     int nextStepCountParam = 0);

    // Parses one line of the ongoing save file. Gives none for a missing or short text, a
    // line with too few fields, or numbers that do not parse or name no board.
    static std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> BuildFromTextLine(
        std::string_view textLine);

    // One entry per pen character: 0 for an empty cell, 1 to 9. A character outside "0"
    // to "9" reads as 0, so that a damaged save can never put an impossible digit in a cell.
    std::vector<int> BuildHardNumbersIntArray() const;
    // One entry per comma-separated field: the mask 0 to 511, or 0 for a field that does
    // not parse or lies outside that range.
    std::vector<int> BuildSoftNumbersBitsArray() const;

    const PexiloDifficultyType diffType;
    const int boardNum;
    const int keyInt;
    const int currentMatchTime;  // whole seconds, never below 5
    const std::string stringHardNumbers;
    const std::string stringSoftNumbers;
    const int nextStepCount;  // hints shown in the match, never below 0
    const std::string fullSaveString;

private:
    std::string BuildFullSaveString() const;
};

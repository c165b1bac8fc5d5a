#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Model/PexiloDifficultyType.h"

// The best solving time of a solved board. Immutable; its save line is built once, when the
// record is made: "diffNum;boardNum;bestSeconds;;;".
class PexiloDynamicBoardFinishedSaveRaw {
public:
    PexiloDynamicBoardFinishedSaveRaw(PexiloDifficultyType diffTypeParam, int boardNumParam,
                                      int bestTimeSecsParam);

    // Parses one line of the finished save file. Gives none for a missing or short text, a
    // line with too few fields, or numbers that do not parse or name no board.
    static std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw> BuildFromTextLine(
        std::string_view textLine);

    // A new record for the same board with another time; this one is unchanged.
    std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw> BuildCopyWithNewBestTime(
        int newBestTimeSecs) const;

    const PexiloDifficultyType diffType;
    const int boardNum;
    const int keyInt;
    const int bestTimeSecs;
    const std::string fullSaveString;

private:
    std::string BuildFullSaveString() const;
};

#pragma once

#include <memory>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"

// Everything a match session needs from the game's services: the stored records of its
// board, where to put new ones, and the count of finished matches. The services implement it.
class PexiloMatchKeeper {
public:
    virtual ~PexiloMatchKeeper() = default;

    // Whether an ongoing record of the board is stored.
    virtual bool HasOngoingRecord(PexiloDifficultyType diffType, int boardNum) const = 0;
    // Whether the board's stored state could not be laid on it when the match was opened:
    // that record stays until the player edits the board.
    virtual bool IsSavedStateUnloadable(PexiloDifficultyType diffType, int boardNum) const = 0;
    virtual void SaveOngoing(
        const std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>& record) = 0;
    virtual void SaveFinished(
        const std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>& record) = 0;
    // One more finished match: the counter in the preferences and its analytics events.
    virtual void CountFinishedMatch() = 0;
};

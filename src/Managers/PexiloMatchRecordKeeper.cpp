#include "Managers/PexiloMatchRecordKeeper.h"

#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"

bool PexiloMatchRecordKeeper::HasOngoingRecord(PexiloDifficultyType diffType, int boardNum) const {
    return saves_.GetSaveOngoingData(diffType, boardNum) != nullptr;
}

bool PexiloMatchRecordKeeper::IsSavedStateUnloadable(PexiloDifficultyType diffType,
                                                     int boardNum) const {
    return saves_.IsSavedStateUnloadable(diffType, boardNum);
}

void PexiloMatchRecordKeeper::SaveOngoing(
    const std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>& record) {
    saves_.SaveOngoingMatch(record);
}

void PexiloMatchRecordKeeper::SaveFinished(
    const std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>& record) {
    saves_.SaveFinishedMatch(record);
}

void PexiloMatchRecordKeeper::CountFinishedMatch() {
    prefs_.IncrementNumberOfMatchesFinished();
    analytics_.SendEventMatchesFinishedIfApplicable();
}

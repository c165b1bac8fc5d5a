#include "Managers/PexiloMatchRecordKeeper.h"

#include <algorithm>

#include "Engine/Platform.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloUtil.h"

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
    AskToKeepData();
}

void PexiloMatchRecordKeeper::SaveFinished(
    const std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>& record) {
    saves_.SaveFinishedMatch(record);
    AskToKeepData();
}

void PexiloMatchRecordKeeper::AskToKeepData() {
    if (platform_ != nullptr && !askedToKeep_) {
        askedToKeep_ = true;
        platform_->AskToKeepData();
    }
}

void PexiloMatchRecordKeeper::CountFinishedMatch() {
    prefs_.IncrementNumberOfMatchesFinished();
    analytics_.SendEventMatchesFinishedIfApplicable();
    if (match_.hasFinished && match_.boardRaw != nullptr) {
        // Timed as the best time is: never below the least valid time.
        const int seconds =
            std::max(match_.WholeMatchSeconds(), PexiloUtil::MIN_VALID_BEST_TIME_SECS);
        saves_.SaveSolve(std::make_shared<const PexiloSolveRecord>(
            match_.boardRaw->diffType, match_.boardRaw->boardNum, seconds, prefs_.TodayLocal(),
            match_.nextStepCount));
    }
}

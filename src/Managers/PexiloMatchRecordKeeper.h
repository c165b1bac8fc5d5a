#pragma once

#include "Session/PexiloMatchKeeper.h"

namespace Engine {
class Platform;
}  // namespace Engine
class PexiloAnalyticsManager;
class PexiloCurrentMatch;
class PexiloPrefsManager;
class PexiloSaveManager;

// The match session's keeper on the game's services: records go to the save manager, a
// finished match counts in the preferences and in analytics, and is recorded as a solve of
// its board, with the match's time and today's local date, for the statistics. The first
// record it keeps asks the platform to keep the data for good (a browser may clear it).
class PexiloMatchRecordKeeper : public PexiloMatchKeeper {
public:
    PexiloMatchRecordKeeper(PexiloSaveManager& saves, PexiloPrefsManager& prefs,
                            PexiloAnalyticsManager& analytics, const PexiloCurrentMatch& match,
                            Engine::Platform* platform = nullptr)
        : saves_(saves), prefs_(prefs), analytics_(analytics), match_(match), platform_(platform) {}

    bool HasOngoingRecord(PexiloDifficultyType diffType, int boardNum) const override;
    bool IsSavedStateUnloadable(PexiloDifficultyType diffType, int boardNum) const override;
    void SaveOngoing(
        const std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>& record) override;
    void SaveFinished(
        const std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>& record) override;
    void CountFinishedMatch() override;

private:
    // The player has progress worth keeping now.
    void AskToKeepData();

    PexiloSaveManager& saves_;
    PexiloPrefsManager& prefs_;
    PexiloAnalyticsManager& analytics_;
    const PexiloCurrentMatch& match_;
    Engine::Platform* const platform_;
    bool askedToKeep_ = false;
};

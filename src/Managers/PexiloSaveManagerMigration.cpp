#include <set>
#include <string>

#include "Engine/Log.h"
#include "Legacy/PexiloLegacyMigration.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Model/PexiloDebugOptions.h"

namespace {

std::string DiffName(PexiloDifficultyType diffType) {
    return std::string(PexiloDifficultyTypeMethods::GetStringOfType(diffType));
}

}  // namespace

// The save manager's side of the import: when to run it, and what of its records to keep.
void PexiloSaveManager::MigrateSavesFromOldVersion() {
    PexiloLegacyMigration legacy(files, [this](PexiloDifficultyType diff, int boardNum) {
        return GetStaticBoardData(diff, boardNum);
    });
    if (!PexiloDebugOptions::IsDebugForceMigrateSavesFromOldVersion()) {
        if (prefsManager.HasMigratedSavesFromOldVer()) {
            return;
        }
        if (legacy.HasDoneMark()) {
            Engine::LogWarning("The earlier version's data was imported before; not again");
            prefsManager.SetHasMigratedSavesFromOldVer();
            return;
        }
    }
    AdoptLegacyImport(legacy.MigrateSavesFromOldVersion());
    prefsManager.SetHasMigratedSavesFromOldVer();
    legacy.WriteDoneMark();
}

void PexiloSaveManager::AdoptLegacyImport(const PexiloLegacyImport& found) {
    // Boards with records of this version: the import never replaces them, since they are
    // newer than anything the earlier version kept. Within the import a later record wins.
    std::set<int> finishedBefore;
    for (const auto& record : savedFinishedList) {
        finishedBefore.insert(record->keyInt);
    }
    std::set<int> ongoingBefore;
    for (const auto& record : savedOngoingList) {
        ongoingBefore.insert(record->keyInt);
    }

    for (const FinishedSaveRef& record : found.finishedRecords) {
        if (finishedBefore.count(record->keyInt) > 0) {
            continue;
        }
#if PEXILO_DEV_BUILD
        Engine::LogDebug("Migrate best time: Diff[" + DiffName(record->diffType) + "] Board[" +
                         std::to_string(record->boardNum) + "] BestTime[" +
                         std::to_string(record->bestTimeSecs) + "]");
#endif
        AddFinishedMatch(record);
    }
    if (found.hasReadScoresFile) {
        WriteFinishedMatchesFileNow();
    }

    int adoptedOngoing = 0;
    for (const OngoingSaveRef& record : found.ongoingRecords) {
        if (ongoingBefore.count(record->keyInt) > 0) {
            Engine::LogInfo("Old match of " + DiffName(record->diffType) + " " +
                            std::to_string(record->boardNum) +
                            " not imported: the board has newer progress");
            continue;
        }
        AddOngoingMatch(record);
        ++adoptedOngoing;
    }
    // Written now, so that closing the game before its next save keeps the imported matches.
    if (adoptedOngoing > 0) {
        WriteOngoingMatchesFileNow();
    }
}

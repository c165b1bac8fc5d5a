#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Model/SaveFileType.h"

namespace Engine {
class Files;
class Resources;
}  // namespace Engine
class PexiloGameManager;

using OngoingSaveRef = std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>;
using FinishedSaveRef = std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>;
using StaticBoardRef = std::shared_ptr<PexiloStaticBoardRaw>;

// Every board and every saved match of a run. The in-memory lists and maps are the truth;
// every change to a saved match rewrites the whole file it belongs to, atomically.
class PexiloSaveManager {
public:
    static constexpr const char* ONGOING_BASE_NAME = "save_ongoing";
    static constexpr const char* FINISHED_BASE_NAME = "save_finished";

    PexiloSaveManager(PexiloGameManager& refGameManager, Engine::Files& refFiles,
                      Engine::Resources& refResources);

    // Loads the boards, both save files, then the one-time import of the earlier version.
    // A board file holding another difficulty's board leaves its difficulty without boards;
    // throws PexiloException when no difficulty has any.
    void InitializeReadBoards();
    static std::string GetStaticBoardsFilename(PexiloDifficultyType diffType);

    StaticBoardRef GetStaticBoardData(PexiloDifficultyType refDiff, int refBoardNum) const;
    OngoingSaveRef GetSaveOngoingData(PexiloDifficultyType refDiff, int refBoardNum) const;
    FinishedSaveRef GetSaveFinishedData(PexiloDifficultyType refDiff, int refBoardNum) const;
    int GetCountOfBoardsByDiff(PexiloDifficultyType refDiffType);

    // Builds the game manager's current match from its selection, with any saved state.
    void StartOrContinueSelectedMatch();
    void SaveOngoingMatch(const OngoingSaveRef& ongoingDataRaw);
    void SaveFinishedMatch(const FinishedSaveRef& finishedDataRaw);
    void DeleteAllSaveFiles();

    const std::vector<StaticBoardRef>& StaticBoards() const { return staticBoardsList; }
    const std::vector<OngoingSaveRef>& SavedOngoing() const { return savedOngoingList; }
    const std::vector<FinishedSaveRef>& SavedFinished() const { return savedFinishedList; }

    // The one-time import of the earlier version's data (defined with the legacy reader).
    void MigrateSavesFromOldVersion();

private:
    void ReadAllStaticBoardsToMemory();
    std::vector<StaticBoardRef> ReadStaticBoardsFileOfDiff(PexiloDifficultyType diffType);
    void AddReadStaticBoards(std::vector<StaticBoardRef> readBoards);
    void ReadAllOngoingMatchesToMemory();
    void ReadAllFinishedMatchesToMemory();
    static std::string GetOngoingMatchesFileName(SaveFileType fileType);
    static std::string GetFinishedMatchesFileName(SaveFileType fileType);
    void AddOngoingMatch(const OngoingSaveRef& refOngoingMatch);
    void AddFinishedMatch(const FinishedSaveRef& refFinishedMatch);
    void RemoveOngoingMatch(const OngoingSaveRef& entryToRemove);
    void DeleteOngoingMatchFromMem(PexiloDifficultyType diffType, int boardNum);
    // Both answer whether the file reached the disk; a failure is reported, not thrown.
    bool WriteOngoingMatchesFileNow();
    bool WriteFinishedMatchesFileNow();
    void CommitSaveFile(const std::string& text, const std::string& mainName,
                        const std::string& tempName, const std::string& prevName);

    friend class PexiloLegacyMigration;

    std::vector<StaticBoardRef> staticBoardsList;
    std::vector<OngoingSaveRef> savedOngoingList;
    std::vector<FinishedSaveRef> savedFinishedList;
    std::map<int, StaticBoardRef> staticBoardsMap;
    std::map<int, OngoingSaveRef> savedOngoingMap;
    std::map<int, FinishedSaveRef> savedFinishedMap;
    std::array<int, 5> cachedBoardsCount{};
    PexiloGameManager& gameManager;
    Engine::Files& files;
    Engine::Resources& resources;
};

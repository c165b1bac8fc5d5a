#pragma once
// Shared by the fuzz targets that feed whole files to the game: the real game manager on an
// in-memory world, data folder and game data, and the invariants of its saves.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/MemoryResources.h"
#include "Engine/Time.h"
#include "Engine/World.h"
#include "FuzzCommon.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloUtil.h"

namespace Fuzz {

// A 10 x 10 board with 60 playable cells, of the size the earlier version played.
inline constexpr std::string_view SOLUTION_10 =
    "xxxxxxxxxxx63x347x76x91x781x28x154xx2635xx678x379xxx81x54x18x943x963xxx8927xx972x27x154x34"
    "x72x423x46";
// A 6 x 6 board with 14 playable cells.
inline constexpr std::string_view SOLUTION_6 = "xxxxxxxx13xxx98xxxx85x31xx4192xx32xx";

// Board file text: boards 1 to count, listed from the last (the loader sorts them).
inline std::string BoardFile(std::string_view diff, int count, std::string_view solution) {
    const std::string size = solution.size() == 36 ? "6" : "10";
    std::string text;
    for (int n = count; n >= 1; --n) {
        text += std::string(diff) + ";" + std::to_string(n) + ";" + size + ";" +
                std::string(solution) + ";;;\n";
    }
    return text;
}

// The game as a run starts it, on files and game data held in memory. The board set is
// small but holds more boards than the ongoing list keeps: 25 EASY and 3 MEDIUM (6 x 6)
// boards, 2 of each other difficulty.
struct Game {
    Engine::MemoryResources resources;
    Engine::MemoryFiles files;
    std::unique_ptr<Engine::Prefs> prefs;
    std::unique_ptr<Engine::World> world;

    Game() {
        Silence();
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        world->services.resources = &resources;
        world->services.files = &files;
        resources.texts["boards_easy"] = BoardFile("EASY", 25, SOLUTION_10);
        resources.texts["boards_medium"] = BoardFile("MEDIUM", 3, SOLUTION_6);
        resources.texts["boards_hard"] = BoardFile("HARD", 2, SOLUTION_10);
        resources.texts["boards_challenging"] = BoardFile("CHALLENGING", 2, SOLUTION_10);
        resources.texts["boards_extreme"] = BoardFile("EXTREME", 2, SOLUTION_10);
        resources.texts["lang_EN"] = "TextTitle;;;Pexilo\n";
    }
    ~Game() { PexiloGameManager::DestroyInstance(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts a run: preferences read from the data folder, then the game manager's start-up.
    PexiloGameManager& Start() {
        prefs = std::make_unique<Engine::Prefs>(files);
        world->services.prefs = prefs.get();
        return PexiloGameManager::GetInstanceOrInitialize();
    }
    // Ends this run and starts the next one on the same data folder.
    PexiloGameManager& Restart() {
        prefs->Save();
        PexiloGameManager::DestroyInstance();
        return Start();
    }
};

// What the save manager holds, as save lines in list order.
struct Snapshot {
    std::vector<std::string> ongoing;
    std::vector<std::string> finished;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const PexiloSaveManager& saves) {
    Snapshot s;
    for (const auto& r : saves.SavedOngoing()) {
        s.ongoing.push_back(r->fullSaveString);
    }
    for (const auto& r : saves.SavedFinished()) {
        s.finished.push_back(r->fullSaveString);
    }
    return s;
}

// Holds whatever the loading rules are: every record's line reads back as the same record,
// one record per board, lists and lookups agree both ways, and a saved match fits the
// board it names.
inline void CheckSaves(PexiloGameManager& game) {
    const PexiloSaveManager& saves = *game.saveManager;
    std::map<int, const PexiloDynamicBoardOngoingSaveRaw*> ongoingKeys;
    for (const auto& r : saves.SavedOngoing()) {
        Check(r != nullptr);
        Check(ongoingKeys.emplace(r->keyInt, r.get()).second);
        const auto again = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(r->fullSaveString);
        Check(again != nullptr && again->fullSaveString == r->fullSaveString &&
              again->keyInt == r->keyInt && again->currentMatchTime == r->currentMatchTime &&
              again->stringHardNumbers == r->stringHardNumbers &&
              again->stringSoftNumbers == r->stringSoftNumbers);
        if (!PexiloUtil::IsTutorialMatch(r->diffType, r->boardNum)) {
            Check(saves.GetSaveOngoingData(r->diffType, r->boardNum) == r);
        }
    }
    std::map<int, const PexiloDynamicBoardFinishedSaveRaw*> finishedKeys;
    for (const auto& r : saves.SavedFinished()) {
        Check(r != nullptr);
        Check(finishedKeys.emplace(r->keyInt, r.get()).second);
        const auto again = PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(r->fullSaveString);
        Check(again != nullptr && again->fullSaveString == r->fullSaveString &&
              again->keyInt == r->keyInt && again->bestTimeSecs == r->bestTimeSecs);
        if (!PexiloUtil::IsTutorialMatch(r->diffType, r->boardNum)) {
            Check(saves.GetSaveFinishedData(r->diffType, r->boardNum) == r);
        }
    }
    // No lookup finds a record the lists do not hold.
    for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
        for (int n = 0; n <= 30; ++n) {
            if (const auto r = saves.GetSaveOngoingData(diff, n)) {
                Check(ongoingKeys.count(r->keyInt) == 1 && ongoingKeys[r->keyInt] == r.get());
            }
            if (const auto r = saves.GetSaveFinishedData(diff, n)) {
                Check(finishedKeys.count(r->keyInt) == 1 && finishedKeys[r->keyInt] == r.get());
            }
        }
    }
    // Every saved match of an existing board opens with digits and marks a cell can hold.
    for (const auto& r : saves.SavedOngoing()) {
        if (saves.GetStaticBoardData(r->diffType, r->boardNum) == nullptr) {
            continue;
        }
        game.selectedDiff = r->diffType;
        game.selectedBoardNum = r->boardNum;
        game.StartOrContinueSelectedMatch();
        Check(game.currentMatch != nullptr);
        for (const int digit : game.currentMatch->GetHardNumbers().Cells()) {
            Check(digit >= 0 && digit <= 9);
        }
        for (const int mask : game.currentMatch->GetSoftNumbersBits().Cells()) {
            Check(mask >= 0 && mask <= 511);
        }
    }
}

}  // namespace Fuzz

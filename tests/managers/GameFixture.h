#pragma once

#include <memory>
#include <string>

#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/RecordingAudio.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "engine/WorldFixture.h"

// A 10 x 10 board with 60 playable cells; every fixture board uses this solution.
inline constexpr const char* FIXTURE_SOLUTION =
    "xxxxxxxxxxx63x347x76x91x781x28x154xx2635xx678x379xxx81x54x18x943x963xxx8927xx972x27x154x34"
    "x72x423x46";

// Board file text: boards 1 to count of a difficulty, in the given order of numbers.
inline std::string BoardFile(const std::string& diff, int count) {
    std::string text;
    for (int n = count; n >= 1; --n) {  // unsorted on purpose: the loader sorts
        text += diff + ";" + std::to_string(n) + ";10;" + FIXTURE_SOLUTION + ";;;\n";
    }
    return text;
}

// Save records with the pen and pencil strings of a board's first two playable cells.
inline OngoingSaveRef Ongoing(PexiloDifficultyType diff, int board, int seconds = 60) {
    return std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(diff, board, seconds, "10",
                                                                    "0,3");
}

inline FinishedSaveRef Finished(PexiloDifficultyType diff, int board, int best) {
    return std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(diff, board, best);
}

inline SolveRef Solved(PexiloDifficultyType diff, int board, int seconds, int year, unsigned month,
                       unsigned day) {
    return std::make_shared<const PexiloSolveRecord>(
        diff, board, seconds,
        std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                    std::chrono::day{day}});
}

// The real game manager on an in-memory data folder and game data: 25 EASY, 3 MEDIUM and
// 2 boards of each other difficulty, and a small translation file.
struct GameFixture : WorldFixture {
    Engine::MemoryFiles files;
    std::unique_ptr<Engine::Prefs> prefs;
    Engine::RecordingPlatform platform;
    Engine::RecordingAudio audio;

    GameFixture() {
        resources.texts["boards_easy"] = BoardFile("EASY", 25);
        resources.texts["boards_medium"] = BoardFile("MEDIUM", 3);
        resources.texts["boards_hard"] = BoardFile("HARD", 2);
        resources.texts["boards_challenging"] = BoardFile("CHALLENGING", 2);
        resources.texts["boards_extreme"] = BoardFile("EXTREME", 2);
        resources.texts["lang_EN"] = "TextTitle;;;Pexilo\n";
        world->services.files = &files;
        world->services.platform = &platform;
        world->services.audio = &audio;
        ResetPrefs();
    }
    ~GameFixture() { PexiloGameManager::DestroyInstance(); }

    // Prefs as a new run reads them from the data folder.
    void ResetPrefs() {
        prefs = std::make_unique<Engine::Prefs>(files);
        world->services.prefs = prefs.get();
    }

    PexiloGameManager& Game() { return PexiloGameManager::GetInstanceOrInitialize(); }
    PexiloSaveManager& Saves() { return *Game().saveManager; }

    // Ends this run of the game and starts the next one on the same data folder.
    PexiloGameManager& Restart() {
        prefs->Save();
        PexiloGameManager::DestroyInstance();
        ResetPrefs();
        return Game();
    }

    std::string File(const std::string& name) {
        const auto it = files.files.find(name);
        return it == files.files.end() ? "<missing>" : it->second;
    }
};

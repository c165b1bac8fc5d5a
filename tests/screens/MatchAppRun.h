#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Engine/App.h"
#include "Game/GameComponents.h"
#include "Game/PexiloAppIdentity.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloSaveManager.h"

// Runs the game's app in this process, headless, started on the match screen with a match
// of the game data for screen tests already chosen (as a board tile would choose it), and
// driven by a script. Screenshots and files land in `workDir`, the working folder of the run.
struct MatchAppRun {
    std::filesystem::path workDir;
    int width = 1080;
    int height = 1920;
    PexiloDifficultyType difficulty = PexiloDifficultyType::EASY;
    int boardNum = 1;
    bool stats = false;
    // Runs once the game manager exists, before the match is built (plant saves here).
    std::function<void(PexiloGameManager&)> beforeMatch;

    static std::filesystem::path ScriptsDir() {
        return std::filesystem::path(PEXILO_SOURCE_DIR) / "tests/screens/scripts";
    }

    // The exit status of the run: 0 when the script ran to its end with every expectation met.
    int Run(const std::string& scriptText) {
        std::filesystem::create_directories(workDir / "data");
        const std::filesystem::path script = workDir / "script.txt";
        std::ofstream(script) << scriptText;
        Engine::AppOptions options;
        options.headless = true;
        options.windowWidth = width;
        options.windowHeight = height;
        options.assetsDir = std::string(PEXILO_SOURCE_DIR) + "/tests/data/game";
        options.dataDir = (workDir / "data").string();
        options.scriptFile = script.string();
        options.stats = stats;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(workDir);
        int status = 0;
        {
            Engine::App app(PexiloAppIdentity());
            status = app.Run(
                options,
                [this](Engine::App&) {
                    RegisterGameComponents();
                    PexiloGameManager& game = PexiloGameManager::GetInstanceOrInitialize();
                    game.InitializePersistentRootIfNeeded();
                    if (beforeMatch) {
                        beforeMatch(game);
                    }
                    game.selectedDiff = difficulty;
                    game.selectedBoardNum = boardNum;
                    game.StartOrContinueSelectedMatch();
                },
                "SceneMatch");
            PexiloGameManager::DestroyInstance();
        }
        std::filesystem::current_path(previous);
        return status;
    }

    static std::string ReadScript(const std::string& name) {
        std::ifstream in(ScriptsDir() / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

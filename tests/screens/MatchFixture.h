#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardView/BoardViewComponents.h"
#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "Engine/AssetResources.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/RecordingAudio.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "Engine/UiObject.h"
#include "Managers/AnalyticsService.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "ScreenMatch/PexiloMatchScreenScript.h"
#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"
#include "Widgets/PexiloSettingsPanel.h"
#include "Widgets/PexiloToastView.h"
#include "Widgets/PexiloTranslationPool.h"
#include "engine/WorldFixture.h"
#include "screens/ScreenFixture.h"

namespace match_test {

// The solution of EASY board 1 of the screen tests' game data, line by line from the top.
inline constexpr const char* BOARD_1[10] = {
    "xxxxxxxxxx", "x63x347x76", "x91x781x28", "x154xx2635", "xx678x379x",
    "xx81x54x18", "x943x963xx", "x8927xx972", "x27x154x34", "x72x423x46",
};
inline int Answer(int line, int col) {
    const char c = BOARD_1[line][col];
    return c == 'x' ? 0 : c - '0';
}

inline constexpr const char* CLICK = "Sounds/button_press";
inline constexpr const char* VICTORY = "Sounds/win_sound";

// The real game manager on an in-memory data folder, with the game data for screen tests
// (the real design of the match screen, its sprites, texts and sounds, and two 10 x 10
// boards), stepped frame by frame. The run is as board selection leaves it: the sound
// player exists, a board is chosen and its match built.
struct MatchFixture : ScreenFixture {
    MatchFixture() : ScreenFixture("SceneMatch") {
        RegisterBoardViewComponents();
        RegisterMatchScreenComponents();
        RegisterTranslationComponents();
        RegisterToastComponents();
        RegisterSettingsComponents();
    }

    // Starts the game services (once) on what the test has planted in the data folder.
    PexiloGameManager& Boot() {
        if (game == nullptr) {
            game = &PexiloGameManager::GetInstanceOrInitialize();
            auto recorded = std::make_unique<EventNames>();
            events = recorded.get();
            game->analyticsManager = std::make_unique<PexiloAnalyticsManager>(
                game->FIREBASE_INITIALIZED, *game->prefsManager, nullptr, std::move(recorded));
            game->InitializePersistentRootIfNeeded();
            // The sound player finds its channel 0.1 s after it starts, and the first click
            // may come 0.3 s into the run.
            RunSeconds(0.35);
        }
        return *game;
    }

    // Chooses a board as its tile does and opens the match screen; the board is built in
    // the second frame.
    void Open(int boardNum = 1, PexiloDifficultyType difficulty = PexiloDifficultyType::EASY) {
        Boot();
        game->selectedDiff = difficulty;
        game->selectedBoardNum = boardNum;
        game->StartOrContinueSelectedMatch();
        world->LoadScene("SceneMatch");
        Step();
        Step();
    }

    void RunSeconds(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Step();
        }
    }

    // An object by a path that starts at a unique name ("PSq_3_7/PlaySquare/Digit").
    Engine::UiObject& At(const std::string& path) const {
        const std::size_t slash = path.find('/');
        Engine::UiObject* object = world->Find(path.substr(0, slash));
        if (object != nullptr && slash != std::string::npos) {
            object = object->Find(path.substr(slash + 1));
        }
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }
    bool Shown(const std::string& path) const { return At(path).ActiveInHierarchy(); }
    Engine::Text& TextAt(const std::string& path) const {
        auto* text = At(path).GetComponent<Engine::Text>();
        if (text == nullptr) {
            throw std::runtime_error("no text at " + path);
        }
        return *text;
    }

    PexiloMatchScreenScript& Screen() const {
        return *At("ScreenScriptMatch").GetComponent<PexiloMatchScreenScript>();
    }
    PexiloCurrentMatch& Match() const { return *game->currentMatch; }
    PexiloMatchPlaySquareScript& Cell(int line, int col) const {
        auto* cell = Screen().GetGridPlaySquare(line, col);
        if (cell == nullptr) {
            throw std::runtime_error("no playable cell " + std::to_string(line) + "/" +
                                     std::to_string(col));
        }
        return *cell;
    }
    std::string CellName(int line, int col) const {
        return "PSq_" + std::to_string(line) + "_" + std::to_string(col);
    }
    Engine::Vec2 CellCentre(int line, int col) const {
        return At(CellName(line, col)).CanvasRect().Center();
    }
    // A wrong digit: its colour, and the bar under it whenever the digit shows.
    bool IsRed(int line, int col) const {
        const PexiloMatchPlaySquareScript& cell = Cell(line, col);
        const bool red = cell.linkSquareText->color == PexiloMatchPlaySquareScript::WRONG_COLOR;
        if (cell.linkSquareText->gameObject().ActiveInHierarchy()) {
            EXPECT_EQ(cell.linkWrongBar->gameObject().ActiveInHierarchy(), red);
        }
        return red;
    }
    // The cues of a cell in a complete, right run: the tint over it and the check mark.
    bool IsTinted(int line, int col) const {
        const PexiloMatchPlaySquareScript& cell = Cell(line, col);
        const bool tint = cell.linkValidTint->gameObject().ActiveInHierarchy();
        EXPECT_EQ(cell.linkValidCheck->gameObject().ActiveInHierarchy(), tint);
        return tint;
    }
    PexiloMatchSquareSelectionScript& Marker() const { return *Screen().linkSquareSelection; }

    // A tap at the centre of an object (press, release), then one frame for what it asked.
    void TapOn(const std::string& path) {
        Tap(At(path).CanvasRect().Center());
        Step();
    }
    // Selects a cell and writes a digit through the screen's own handlers.
    void Write(int line, int col, int digit) {
        Screen().SetSelectedSquareClicked(line, col);
        Screen().HandleClickKeypadNumber(digit);
    }
    void PressBack() {
        Step([](Engine::Input& in) { in.InjectKey("back"); });
    }

    // Pen digits of the solution in every playable cell but one, straight into the model.
    void FillSolutionExcept(int skipLine, int skipCol) {
        for (int line = 0; line < 10; ++line) {
            for (int col = 0; col < 10; ++col) {
                if (Answer(line, col) > 0 && (line != skipLine || col != skipCol)) {
                    Match().SetHardNumberOfSquare(line, col, Answer(line, col));
                }
            }
        }
    }

    int Plays(const std::string& clip) const {
        return static_cast<int>(std::count(audio.plays.begin(), audio.plays.end(), clip));
    }
    std::string File(const std::string& name) const {
        const auto it = files.files.find(name);
        return it == files.files.end() ? "<missing>" : it->second;
    }
    std::string Scene() const { return world->SceneName(); }
};

}  // namespace match_test

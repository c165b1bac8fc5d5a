#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Engine/Palette.h"
#include "Engine/UiObject.h"
#include "Game/GameComponents.h"
#include "Managers/AnalyticsService.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSoundManager.h"
#include "managers/GameFixture.h"

// Keeps the names of the events it is given; its dependency check answers as told (none:
// the check cannot be started).
struct RecordingAnalyticsService final : AnalyticsService {
    std::vector<std::string> names;
    std::optional<AnalyticsStatus> checkAnswer = AnalyticsStatus::Available;
    int checks = 0;

    void LogEvent(std::string_view name, const AnalyticsParams&) override {
        names.emplace_back(name);
    }
    void CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) override {
        ++checks;
        if (!checkAnswer) {
            throw std::runtime_error("no services");
        }
        onDone(*checkAnswer);
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

// The fixed texts of the two screens, for a translation file that does not have them yet.
inline constexpr const char* MENU_SCREEN_TEXTS[] = {
    "TextMenuTitle;;;Pexilo",
    "TextMenuSubtitle;;;Cross sums puzzles",
    "TextMenuHowToPlay;;;How to play",
    "TextRateTitle;;;Enjoying Pexilo?",
    "TextRateQuestion;;;If you like the puzzles, please rate the game. It only takes a moment.",
    "TextRateYes;;;Rate now",
    "TextRateLater;;;Later",
};

inline std::string ReadSourceFile(const std::string& relativePath) {
    std::ifstream in(std::string(PEXILO_SOURCE_DIR) + "/" + relativePath);
    if (!in) {
        throw std::runtime_error("cannot read " + relativePath);
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real game manager and the real designs of the main menu and the board selection
// screen, stepped frame by frame; the match and tutorial screens are empty stand-ins.
// Events are recorded; the first analytics service answers the dependency check.
struct MenuScreenFixture : GameFixture {
    static constexpr const char* CLICK = "Sounds/button_press";

    PexiloGameManager* game = nullptr;
    RecordingAnalyticsService* checked = nullptr;  // the service behind the dependency check
    RecordingAnalyticsService* events = nullptr;   // the one that always gets every event

    MenuScreenFixture() {
        RegisterGameComponents();
        for (const char* scene : {"SceneMainMenu", "SceneSelectBoards"}) {
            resources.scenes[scene] =
                ReadSourceFile(std::string("assets/scenes/") + scene + ".json");
        }
        resources.scenes["SceneMatch"] = R"({"objects": [{"name": "Canvas"}]})";
        resources.scenes["SceneTutorial"] = R"({"objects": [{"name": "Canvas"}]})";
        std::string lang = ReadSourceFile("assets/lang/lang_EN.txt");
        for (const std::string line : MENU_SCREEN_TEXTS) {
            const std::string name = line.substr(0, line.find(';') + 1);
            if (lang.find("\n" + name) == std::string::npos && lang.rfind(name, 0) != 0) {
                lang += (lang.empty() || lang.back() == '\n' ? "" : "\n") + line + "\n";
            }
        }
        resources.texts["lang_EN"] = lang;
        resources.sounds[CLICK] = {1, 2, 3};
        resources.palettes["palette"] = ReadSourceFile("assets/themes/palette.json");
        world->SetPalette(Engine::LoadPalette(resources));
    }

    // Starts the game services on what the test has planted in the data folder.
    PexiloGameManager& Boot() {
        if (game == nullptr) {
            game = &Game();
            auto first = std::make_unique<RecordingAnalyticsService>();
            auto second = std::make_unique<RecordingAnalyticsService>();
            checked = first.get();
            events = second.get();
            game->analyticsManager = std::make_unique<PexiloAnalyticsManager>(
                game->FIREBASE_INITIALIZED, *game->prefsManager, std::move(first),
                std::move(second));
        }
        return *game;
    }

    // Loads a scene and runs its first frame.
    void Open(const std::string& scene) {
        Boot();
        world->LoadScene(scene);
        Step();
    }

    // The board selection screen as the run reaches it from the main menu: with the
    // persistent root and its sound player in place.
    void OpenSelectBoards(PexiloDifficultyType difficulty = PexiloDifficultyType::EASY) {
        Open("SceneMainMenu");
        RunSeconds(0.3);
        game->selectedDiff = difficulty;
        Open("SceneSelectBoards");
        RunSeconds(0.05);  // the tiles are made 0.01 s after the start
    }

    void RunSeconds(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Step();
        }
    }

    Engine::UiObject& At(const std::string& path) {
        Engine::UiObject* object = world->Find(path);
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }
    bool Shown(const std::string& path) { return At(path).ActiveInHierarchy(); }
    // Shown, and its button takes presses.
    bool Pressable(const std::string& path) {
        auto* button = At(path).GetComponent<Engine::Button>();
        return Shown(path) && button != nullptr && button->interactable;
    }
    std::string TextOf(const std::string& path) {
        auto* text = At(path).GetComponent<Engine::Text>();
        return text != nullptr ? text->text : "<no text>";
    }

    // A tap at the centre of an object, and the frame that loads a scene it asked for.
    void TapOn(const std::string& path) {
        Tap(At(path).CanvasRect().Center());
        Step();
    }
    void PressBack() {
        Step([](Engine::Input& in) { in.InjectKey("back"); });
        Step();
    }

    // One frame with these key presses, and the frame that loads a scene they asked for.
    void Keys(const std::vector<std::string>& presses) {
        Step([&presses](Engine::Input& in) {
            for (const std::string& press : presses) {
                ASSERT_TRUE(in.InjectKey(press)) << press;
            }
        });
        Step();
    }
    // The buttons whose keyboard focus ring is shown, comma-separated.
    std::string FocusedButtons() {
        std::string names;
        const std::function<void(Engine::UiObject&)> visit = [&](Engine::UiObject& object) {
            if (object.Name() == "KeyFocus" && object.ActiveInHierarchy()) {
                names += (names.empty() ? "" : ",") + object.Parent()->Name();
            }
            for (const auto& child : object.Children()) {
                visit(*child);
            }
        };
        for (const auto& root : world->Roots()) {
            visit(*root);
        }
        return names;
    }

    int Clicks() const {
        return static_cast<int>(std::count(audio.plays.begin(), audio.plays.end(), CLICK));
    }
    std::string Scene() const { return world->SceneName(); }
};

// The main menu in the headless engine: its start, the difficulty and how-to-play buttons,
// the back key and the analytics dependency check.
#include <gtest/gtest.h>

#include "Engine/Testing/MemoryFiles.h"
#include "Managers/PexiloSaveManager.h"
#include "screens/MenuScreenFixture.h"
#include "support/LogCapture.h"

namespace {

int PersistentRoots(Engine::World& world) {
    int count = 0;
    for (const auto& root : world.Roots()) {
        count += root->Name() == "PexiloPersistentRoot" ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST(MainMenu, StartClearsTheChoiceAndSetsUpTheRunOnce) {
    MenuScreenFixture f;
    PexiloGameManager& game = f.Boot();
    game.selectedBoardNum = 7;
    game.StartOrContinueSelectedMatch();  // a match that the menu must drop
    game.selectedBoardNum = 7;

    f.Open("SceneMainMenu");
    EXPECT_EQ(game.selectedBoardNum, -1);
    EXPECT_EQ(game.currentMatch, nullptr);
    EXPECT_EQ(f.events->Count("SCREEN_MAIN_MENU"), 1);
    EXPECT_EQ(f.events->Count("SELECT_LANGUAGE_EN"), 1);  // the first screen of the run
    f.RunSeconds(0.2);
    ASSERT_NE(PexiloSoundManager::INSTANCE, nullptr);

    // Back from the board selection: the same sound player, no second root, no second
    // first-screen work.
    f.TapOn("ButtonMedium");
    ASSERT_EQ(f.Scene(), "SceneSelectBoards");
    PexiloSoundManager* player = PexiloSoundManager::INSTANCE;
    f.TapOn("ButtonReturn");
    ASSERT_EQ(f.Scene(), "SceneMainMenu");
    f.Step();
    EXPECT_EQ(PersistentRoots(*f.world), 1);
    EXPECT_EQ(PexiloSoundManager::INSTANCE, player);
    EXPECT_EQ(f.events->Count("SCREEN_MAIN_MENU"), 2);
    EXPECT_EQ(f.events->Count("SELECT_LANGUAGE_EN"), 1);
}

TEST(MainMenu, ButtonsChooseTheDifficultyOrTheTutorialWithAClick) {
    struct Case {
        const char* button;
        PexiloDifficultyType difficulty;
        const char* scene;
    };
    const Case cases[] = {
        {"ButtonEasy", PexiloDifficultyType::EASY, "SceneSelectBoards"},
        {"ButtonMedium", PexiloDifficultyType::MEDIUM, "SceneSelectBoards"},
        {"ButtonHard", PexiloDifficultyType::HARD, "SceneSelectBoards"},
        {"ButtonChallenging", PexiloDifficultyType::CHALLENGING, "SceneSelectBoards"},
        {"ButtonExtreme", PexiloDifficultyType::EXTREME, "SceneSelectBoards"},
        // How to play leaves the difficulty as it was.
        {"ButtonHowToPlay", PexiloDifficultyType::HARD, "SceneTutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MenuScreenFixture f;
        f.Boot().selectedDiff = PexiloDifficultyType::HARD;
        f.Open("SceneMainMenu");
        f.RunSeconds(0.3);  // the sound player has its channel
        f.TapOn(c.button);
        EXPECT_EQ(f.Scene(), c.scene);
        EXPECT_EQ(f.game->selectedDiff, c.difficulty);
        EXPECT_EQ(f.Clicks(), 1);
        if (std::string(c.scene) == "SceneSelectBoards") {
            EXPECT_EQ(f.game->selectedBoardNum, -1);
            EXPECT_EQ(f.game->currentMatch, nullptr);
        }
    }
}

TEST(MainMenu, BackKeyWritesThePreferencesThenSendsTheGameToTheBackground) {
    MenuScreenFixture f;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    f.game->prefsManager->SetSoundEnabled(false);
    ASSERT_EQ(f.files.files.count("prefs.json"), 0u);

    f.PressBack();
    EXPECT_EQ(f.platform.backgroundCount, 1);
    ASSERT_EQ(f.files.files.count("prefs.json"), 1u);
    EXPECT_NE(f.files.files["prefs.json"].find("\"PREF_IS_SOUND_ENABLED\""), std::string::npos);
    // The menu is still there, as it was, and the key made no click.
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_TRUE(f.Shown("ButtonEasy"));
    EXPECT_EQ(f.Clicks(), 0);
}

TEST(MainMenu, DependencyCheckOutcomes) {
    struct Case {
        std::optional<AnalyticsStatus> answer;  // none: the check cannot start
        bool ready;
        const char* errorEvent;
        const char* logLine;
    };
    const Case cases[] = {
        {AnalyticsStatus::Available, true, nullptr, nullptr},
        {AnalyticsStatus::Unreachable, false, "ERROR__ERR_FIREBASE_FAILED_INIT",
         "Could not resolve all Firebase dependencies: Unreachable"},
        // A build without a collector is no failure: nothing is reported.
        {AnalyticsStatus::NotConfigured, false, nullptr,
         "Analytics collector not configured; events are recorded locally only"},
        {std::nullopt, false, "ERROR__ERR_FIREBASE_INIT_EXCEPT", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine != nullptr ? c.logLine : "available");
        MenuScreenFixture f;
        f.Boot();
        f.checked->checkAnswer = c.answer;
        LogCapture log;
        f.Open("SceneMainMenu");
        EXPECT_EQ(f.checked->checks, 0);  // delayed after the start
        f.RunSeconds(0.3);
        EXPECT_EQ(f.checked->checks, 1);
        EXPECT_EQ(f.game->FIREBASE_INITIALIZED.load(), c.ready);
        if (c.errorEvent != nullptr) {
            EXPECT_EQ(f.events->Count(c.errorEvent), 1);
        } else {
            EXPECT_EQ(
                f.events->names.end(),
                std::find_if(f.events->names.begin(), f.events->names.end(),
                             [](const std::string& n) { return n.rfind("ERROR__", 0) == 0; }));
        }
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
    }
}

TEST(MainMenu, FailedCheckIsRetriedOnTheNextVisitAndASuccessfulOneNever) {
    MenuScreenFixture f;
    f.Boot();
    f.checked->checkAnswer = AnalyticsStatus::Unreachable;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.5);
    EXPECT_EQ(f.checked->checks, 1);  // once per visit

    f.checked->checkAnswer = AnalyticsStatus::Available;
    f.Open("SceneSelectBoards");
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    EXPECT_EQ(f.checked->checks, 2);
    EXPECT_TRUE(f.game->FIREBASE_INITIALIZED.load());

    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    EXPECT_EQ(f.checked->checks, 2);
}

TEST(MainMenu, ADifficultyWithoutBoardsIsFadedAndGoesNowhere) {
    MenuScreenFixture f;
    // A board of another difficulty in the HARD file: HARD is left without boards.
    f.resources.texts["boards_hard"] += "EASY;9;10;" + std::string(FIXTURE_SOLUTION) + ";;;\n";
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    const std::string hard = "Canvas/UsefulArea/Difficulties/ButtonHard";
    const std::string medium = "Canvas/UsefulArea/Difficulties/ButtonMedium";
    EXPECT_LT(f.At(hard).GetComponent<Engine::Image>()->color.a, 0.5f);
    EXPECT_LT(f.At(hard + "/TextTransDiffHard").GetComponent<Engine::Text>()->color.a, 0.5f);
    EXPECT_FALSE(f.At(hard).GetComponent<Engine::Button>()->interactable);
    EXPECT_EQ(f.At(medium).GetComponent<Engine::Image>()->color.a, 1.0f);

    f.TapOn(hard);
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_EQ(f.Clicks(), 0);
    f.TapOn(medium);
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
}

TEST(MainMenu, KeysMoveAFocusOverTheButtonsAndReturnPressesIt) {
    MenuScreenFixture f;
    f.resources.texts["boards_hard"] += "EASY;9;10;" + std::string(FIXTURE_SOLUTION) + ";;;\n";
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    EXPECT_EQ(f.FocusedButtons(), "");  // no ring until a key is used
    struct Case {
        const char* key;
        const char* focused;
    };
    const Case steps[] = {
        {"down", "ButtonEasy"},  // the first press shows where the focus is
        {"up", "ButtonEasy"},          {"down", "ButtonMedium"},
        {"down", "ButtonChallenging"},  // past HARD, which has no boards
        {"shift+tab", "ButtonMedium"}, {"tab", "ButtonChallenging"},
        {"down", "ButtonExtreme"},     {"down", "ButtonHowToPlay"},
        {"down", "ButtonSettings"},    {"down", "ButtonSettings"},
        {"ctrl+up", "ButtonSettings"}, {"up", "ButtonHowToPlay"},
        {"up", "ButtonExtreme"},       {"up", "ButtonChallenging"},
    };
    for (const Case& step : steps) {
        f.Keys({step.key});
        EXPECT_EQ(f.FocusedButtons(), step.focused) << step.key;
    }
    EXPECT_EQ(f.Clicks(), 0);
    f.Keys({"space"});
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    EXPECT_EQ(f.game->selectedDiff, PexiloDifficultyType::CHALLENGING);
    EXPECT_EQ(f.Clicks(), 1);

    // Back on the menu the focus is on EASY again, hidden: Return alone plays it.
    f.PressBack();
    ASSERT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_EQ(f.FocusedButtons(), "");
    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    EXPECT_EQ(f.game->selectedDiff, PexiloDifficultyType::EASY);

    f.PressBack();
    f.Keys({"up", "up", "up"});  // shown, then at the top already
    EXPECT_EQ(f.FocusedButtons(), "ButtonEasy");
    for (int i = 0; i < 4; ++i) {  // over HARD, to How to play
        f.Keys({"down"});
    }
    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneTutorial");
}

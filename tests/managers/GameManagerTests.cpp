#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "Engine/Files.h"
#include "Engine/FontFaces.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Model/PexiloUtil.h"
#include "UiKit/PexiloUtilUi.h"
#include "managers/GameFixture.h"
#include "support/LogCapture.h"

TEST(GameManager, OneInstanceWithItsManagersLoadedOnce) {
    GameFixture f;
    PexiloGameManager& a = f.Game();
    PexiloGameManager& b = PexiloGameManager::GetInstanceOrInitialize();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(PexiloGameManager::INSTANCE, &a);
    ASSERT_NE(a.prefsManager, nullptr);
    ASSERT_NE(a.saveManager, nullptr);
    ASSERT_NE(a.translationManager, nullptr);
    ASSERT_NE(a.analyticsManager, nullptr);
    EXPECT_EQ(a.saveManager->StaticBoards().size(), 34u);
    EXPECT_EQ(a.selectedDiff, PexiloDifficultyType::EASY);
    EXPECT_EQ(a.selectedBoardNum, -1);
    EXPECT_EQ(a.currentMatch, nullptr);
    EXPECT_FALSE(a.FIREBASE_INITIALIZED.load());
}

// The device's language, as SDL reports its preferred locales (set here through SDL's hint):
// the first one the game speaks, else English.
TEST(GameManager, TheDeviceLanguageIsTheFirstPreferredOneTheGameSpeaks) {
    struct Case {
        const char* locales;
        const char* language;
    };
    for (const Case c :
         {Case{"de_DE,fr", "DE"}, Case{"sv_SE,pt_PT,en", "PT_BR"}, Case{"zh_Hant_TW", "ZH_HANS"},
          Case{"ja", "JA"}, Case{"sv,fi", "EN"}, Case{"", "EN"}}) {
        SCOPED_TRACE(c.locales);
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, c.locales);
        EXPECT_EQ(PexiloGameManager::GetDeviceLanguageString(), c.language);
    }
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "");
}

TEST(GameManager, FirstScreenWorkRunsOncePerRun) {
    GameFixture f;
    f.resources.scenes["S"] = R"({"objects": [{"name": "Canvas"}]})";
    f.world->SetScreenSize(1080, 2400);
    f.world->LoadScene("S");
    f.Step();
    PexiloGameManager& game = f.Game();
    int languageLoads = 0;
    const int handle = PexiloGameManager::OnLanguageChanged.Add([&] { ++languageLoads; });
    game.InitializeOnScreenStart();
    game.InitializeOnScreenStart();
    PexiloGameManager::OnLanguageChanged.Remove(handle);
    EXPECT_FLOAT_EQ(PexiloUtil::CANVAS_HEIGHT, 2400.0f);
    EXPECT_FALSE(game.isInitialScreen);
    EXPECT_EQ(languageLoads, 1);
    EXPECT_FALSE(game.prefsManager->IsFirstExecution());
    EXPECT_EQ(game.prefsManager->GetNumberOfExecutions(), 1);

    PexiloGameManager& next = f.Restart();
    next.InitializeOnScreenStart();
    EXPECT_EQ(next.prefsManager->GetNumberOfExecutions(), 2);
    EXPECT_FALSE(next.prefsManager->IsFirstExecution());
}

namespace {

constexpr const char* ENGLISH_APP_TEXTS =
    "TextMenuTitle;;;Pexilo\nTextMenuSubtitle;;;Cross sums puzzles\n";

// The game manager on a screen that has started, with these lang files.
PexiloGameManager& GameWithTexts(GameFixture& f, const std::map<std::string, std::string>& texts) {
    f.resources.scenes["S"] = R"({"objects": [{"name": "Canvas"}]})";
    for (const auto& [name, text] : texts) {
        f.resources.texts[name] = text;
    }
    f.world->LoadScene("S");
    f.Step();
    return f.Game();
}

}  // namespace

// Once the first screen has loaded the texts, the platform hears their language and the app's
// name and description in it: a line the language lacks is English, as the game shows it, and
// a language without its file is English.
TEST(GameManager, TheFirstScreenNamesTheAppInTheLanguageOfItsTexts) {
    using AppLanguage = Engine::RecordingPlatform::AppLanguage;
    struct Case {
        const char* selected;
        std::map<std::string, std::string> texts;
        std::vector<AppLanguage> heard;
    };
    for (const Case& c : {
             Case{"JA",
                  {{"lang_EN", ENGLISH_APP_TEXTS},
                   {"lang_JA", "TextMenuTitle;;;ペキシロ\nTextMenuSubtitle;;;カックロ\n"}},
                  {{"ja", "ペキシロ", "カックロ"}}},
             Case{"PT_BR",
                  {{"lang_EN", ENGLISH_APP_TEXTS}, {"lang_PT_BR", "TextMenuTitle;;;Pexilo BR\n"}},
                  {{"pt-BR", "Pexilo BR", "Cross sums puzzles"}}},
             Case{"ZH_HANS",
                  {{"lang_EN", ENGLISH_APP_TEXTS}},
                  {{"en", "Pexilo", "Cross sums puzzles"}}},
             // Neither file names the app: it keeps the name it has, and the log says why.
             Case{"DE",
                  {{"lang_EN", "TextTitle;;;Pexilo\n"}, {"lang_DE", "TextMenuTitle;;;P\n"}},
                  {}},
         }) {
        SCOPED_TRACE(c.selected);
        GameFixture f;
        PexiloGameManager& game = GameWithTexts(f, c.texts);
        game.prefsManager->SetSelectedLanguage(c.selected);
        LogCapture log;
        game.InitializeOnScreenStart();
        EXPECT_EQ(f.platform.appLanguages, c.heard);
        if (c.heard.empty()) {
            EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                return l.starts_with("The app's name has no text: ");
            }));
        }
        Engine::FontFaces::Shared().SetSubstitutes({});
    }
}

// English while the language's faces are fetched, the language once they are there, then each
// language the settings switch to.
TEST(GameManager, ThePlatformHearsEveryLanguageTheGameSwitchesTo) {
    GameFixture f;
    PexiloGameManager& game =
        GameWithTexts(f, {{"lang_EN", ENGLISH_APP_TEXTS},
                          {"lang_JA", "TextMenuTitle;;;ペキシロ\nTextMenuSubtitle;;;カックロ\n"},
                          {"lang_DE", "TextMenuSubtitle;;;Kreuzsummenrätsel\n"}});
    game.prefsManager->SetSelectedLanguage("JA");
    f.platform.fetchesAnswerAtOnce = false;
    game.InitializeOnScreenStart();
    f.platform.AnswerFetches(true);
    game.SwitchLanguage(PexiloLanguageType::DE, true);
    using AppLanguage = Engine::RecordingPlatform::AppLanguage;
    EXPECT_EQ(f.platform.appLanguages,
              (std::vector<AppLanguage>{{"en", "Pexilo", "Cross sums puzzles"},
                                        {"ja", "ペキシロ", "カックロ"},
                                        {"de", "Pexilo", "Kreuzsummenrätsel"}}));
    Engine::FontFaces::Shared().SetSubstitutes({});
}

TEST(GameManager, ToastsLastThreeSecondsPlusTheirLength) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    int changes = 0;
    const int handle = PexiloGameManager::OnToastChanged.Add([&] { ++changes; });
    struct Case {
        std::size_t length;
        float seconds;
    };
    for (const Case& c : {Case{0, 3.0f}, Case{50, 5.0f}, Case{100, 7.0f}}) {
        const float now = Engine::Time::realtimeSinceStartup();
        game.ShowToast(std::string(c.length, 'a'));
        EXPECT_FLOAT_EQ(game.currentShowingToastEndTime - now, c.seconds) << c.length;
    }
    // A two-byte character is one unit of length, a four-byte one two.
    const float now = Engine::Time::realtimeSinceStartup();
    game.ShowToast(std::string(25, 'a') + "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FLOAT_EQ(game.currentShowingToastEndTime - now, 3.0f + 28.0f / 25.0f);
    EXPECT_EQ(changes, 4);

    // The timer clears it once its end time has passed.
    game.ShowToast("short");  // 3.2 s
    for (int i = 0; i < 60 * 3; ++i) {
        f.Step();
        game.UpdateFrame();
    }
    EXPECT_TRUE(game.currentShowingToastText.has_value());
    for (int i = 0; i < 20; ++i) {
        f.Step();
        game.UpdateFrame();
    }
    EXPECT_FALSE(game.currentShowingToastText.has_value());
    EXPECT_EQ(game.currentShowingToastEndTime, -999.0f);
    PexiloGameManager::OnToastChanged.Remove(handle);
}

TEST(GameManager, ReportErrorLogsAndCarriesOn) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    LogCapture log;
    game.ReportError("X");
    EXPECT_TRUE(log.Contains("ReportError: X / "));
    game.ReportError("Y", std::runtime_error("disk full"));
    EXPECT_TRUE(log.Contains("ReportError: Y / "));
    EXPECT_TRUE(log.Contains("Exception: disk full"));
    game.ReportError("Z", std::string(45, 'e'));
    EXPECT_TRUE(log.Contains("ReportError: Z / " + std::string(45, 'e')));
}

TEST(GameManager, RateQuestionDecision) {
    struct Case {
        int solved;
        int asked;
        int hoursSinceAsked;  // -1: never asked
        bool rated;
        bool pending;
    };
    const Case cases[] = {
        {3, 0, -1, false, false}, {4, 0, -1, false, true},  {4, 1, 48, false, false},
        {4, 1, 72, false, true},  {9, 2, 71, false, false}, {9, 2, 500, true, false},
    };
    for (const Case& c : cases) {
        GameFixture f;
        PexiloGameManager& game = f.Game();
        PexiloPrefsManager& p = *game.prefsManager;
        auto now = std::chrono::system_clock::now();
        p.SetClock([&] { return now; });
        for (int i = 0; i < c.solved; ++i) {
            p.IncrementNumberOfMatchesFinished();
        }
        if (c.hoursSinceAsked >= 0) {
            for (int i = 0; i < c.asked; ++i) {
                p.SetAskedRateTheGameNow();
            }
            now += std::chrono::hours(c.hoursSinceAsked);
        }
        if (c.rated) {
            p.SetHasRateFinished();
        }
        EXPECT_EQ(game.IsPendingRateTheGame(), c.pending)
            << c.solved << " solved, asked " << c.asked << ", " << c.hoursSinceAsked << " h";
    }
}

TEST(GameManager, RatingOpensTheMarketPageOnce) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    game.ExecuteRateTheGame();
    ASSERT_EQ(f.platform.openedUrls.size(), 1u);
    EXPECT_EQ(f.platform.openedUrls[0],
              std::string("market://details?id=") + PexiloGameManager::APPLICATION_PACKAGE_ID);
    EXPECT_TRUE(game.prefsManager->HasFinishedRateTheGame());
    for (int i = 0; i < 10; ++i) {
        game.prefsManager->IncrementNumberOfMatchesFinished();
    }
    EXPECT_FALSE(game.IsPendingRateTheGame());
}

TEST(GameManager, PersistentRootIsMadeOnceAndSurvivesScenes) {
    GameFixture f;
    f.resources.scenes["A"] = R"({"objects": [{"name": "Canvas"}]})";
    f.resources.scenes["B"] = R"({"objects": [{"name": "Canvas"}]})";
    f.world->LoadScene("A");
    f.Step();
    PexiloGameManager& game = f.Game();
    game.InitializePersistentRootIfNeeded();
    const std::uint64_t id = game.objPersistentRoot;
    Engine::UiObject* root = f.world->Find("PexiloPersistentRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<PexiloSoundManager>(), nullptr);
    f.world->LoadScene("B");
    f.Step();
    game.InitializePersistentRootIfNeeded();
    EXPECT_EQ(game.objPersistentRoot, id);
    EXPECT_TRUE(f.world->IsAlive(id));
    std::size_t roots = 0;
    for (const auto& r : f.world->Roots()) {
        roots += r->Name() == "PexiloPersistentRoot" ? 1 : 0;
    }
    EXPECT_EQ(roots, 1u);
}

TEST(GameManager, GoingToTheBackgroundWritesTheRecordedEvents) {
    GameFixture f;
    PexiloGameManager& game = f.Game();
    game.ReportError("X", std::runtime_error(std::string(45, 'm')));
    game.ReportError("Y", std::string(30, 'w'));
    EXPECT_EQ(f.File("analytics_events.jsonl"), "<missing>");  // still buffered
    f.world->NotifyApplicationPause(true);
    const std::string events = f.File("analytics_events.jsonl");
    EXPECT_NE(events.find("\"ERROR__X\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"" + std::string(28, 'm') + "\""), std::string::npos) << events;
    EXPECT_EQ(events.find(std::string(29, 'm')), std::string::npos) << events;
    EXPECT_NE(events.find("\"" + std::string(30, 'w') + "\""), std::string::npos) << events;
}

// A player's road through the services on a real data folder: a board opened, played,
// left, continued in the next run, solved; settings switched; events recorded.
TEST(GameManager, ARunOfTheGameOnARealDataFolder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("pexilo_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        GameFixture f;
        Engine::DiskFiles disk(folder.string());
        f.world->services.files = &disk;
        f.prefs = std::make_unique<Engine::Prefs>(disk);
        f.world->services.prefs = f.prefs.get();
        f.resources.scenes["S"] = R"({"objects": [{"name": "Canvas"}]})";
        f.world->LoadScene("S");
        f.Step();

        PexiloGameManager* game = &f.Game();
        game->InitializeOnScreenStart();
        game->selectedDiff = PexiloDifficultyType::MEDIUM;
        game->selectedBoardNum = 2;
        game->StartOrContinueSelectedMatch();
        game->currentMatch->SetHardNumberOfSquare(1, 1, 6);
        game->currentMatch->totalMatchSeconds = 42.5f;
        game->saveManager->SaveOngoingMatch(game->currentMatch->BuildOngoingSaveData());
        game->prefsManager->ToggleHintModeEnabled();
        game->prefsManager->SetSoundEnabled(false);

        // The next run finds the board half done, and the settings as left.
        f.prefs->Save();
        PexiloGameManager::DestroyInstance();
        f.prefs = std::make_unique<Engine::Prefs>(disk);
        f.world->services.prefs = f.prefs.get();
        game = &f.Game();
        EXPECT_FALSE(game->prefsManager->IsHintModeEnabled());
        EXPECT_FALSE(game->prefsManager->IsSoundEnabled());
        game->StartOrContinueSelectedMatch();  // the selection is not kept
        EXPECT_EQ(game->currentMatch, nullptr);
        game->selectedDiff = PexiloDifficultyType::MEDIUM;
        game->selectedBoardNum = 2;
        game->StartOrContinueSelectedMatch();
        PexiloCurrentMatch& match = *game->currentMatch;
        EXPECT_EQ(match.GetHardNumbers()(1, 1), 6);
        EXPECT_EQ(match.totalMatchSeconds, 42.0f);

        const PexiloGrid& answers = match.boardRaw->GetAnswerNumbersArray();
        for (int line = 0; line < 10; ++line) {
            for (int col = 0; col < 10; ++col) {
                match.SetHardNumberOfSquare(line, col, answers(line, col));
            }
        }
        ASSERT_TRUE(match.IsMatchSolved());
        match.hasFinished = true;
        game->saveManager->SaveFinishedMatch(match.BuildFinishedMatchData());
        for (int i = 0; i < 10; ++i) {
            game->prefsManager->IncrementNumberOfMatchesFinished();
        }
        game->analyticsManager->SendEventMatchesFinishedIfApplicable();
        f.world->NotifyApplicationPause(true);

        EXPECT_EQ(game->saveManager->GetSaveOngoingData(PexiloDifficultyType::MEDIUM, 2), nullptr);
        EXPECT_EQ(
            game->saveManager->GetSaveFinishedData(PexiloDifficultyType::MEDIUM, 2)->bestTimeSecs,
            42);
        EXPECT_EQ(disk.ReadAllLines("save_finished.txt"), std::vector<std::string>{"2;2;42;;;"});
        EXPECT_EQ(disk.ReadAllLines("save_ongoing.txt"), std::vector<std::string>{""});
        EXPECT_EQ(disk.ReadAllLines("save_ongoing_prev.txt").size(), 1u);
        std::string events;
        for (const std::string& line : disk.ReadAllLines("analytics_events.jsonl")) {
            events += line + "\n";
        }
        EXPECT_NE(events.find("\"SELECT_LANGUAGE_EN\""), std::string::npos) << events;
        EXPECT_NE(events.find("\"MATCH_FINISHED_10\""), std::string::npos) << events;
        PexiloGameManager::DestroyInstance();
    }
    std::filesystem::remove_all(folder);
}

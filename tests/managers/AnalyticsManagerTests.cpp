#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Managers/AnalyticsRecorder.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "managers/GameFixture.h"
#include "support/LogCapture.h"

namespace {

// A service that keeps what it is given.
struct FakeService final : AnalyticsService {
    struct Call {
        std::string name;
        AnalyticsParams params;
    };
    std::vector<Call> calls;
    bool failing = false;

    void LogEvent(std::string_view name, const AnalyticsParams& params) override {
        if (failing) {
            throw std::runtime_error("service down");
        }
        calls.push_back({std::string(name), params});
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.name);
        }
        return names;
    }
};

using Names = std::vector<std::string>;

// The real game manager with its analytics manager on two fake services.
struct AnalyticsGame : GameFixture {
    PexiloGameManager& game = Game();
    FakeService* first = nullptr;
    FakeService* second = nullptr;

    AnalyticsGame() {
        auto firstService = std::make_unique<FakeService>();
        auto secondService = std::make_unique<FakeService>();
        first = firstService.get();
        second = secondService.get();
        game.analyticsManager = std::make_unique<PexiloAnalyticsManager>(
            game.FIREBASE_INITIALIZED, *game.prefsManager, std::move(firstService),
            std::move(secondService));
    }

    PexiloAnalyticsManager& Analytics() { return *game.analyticsManager; }
    void SetFirstServiceReady() { game.FIREBASE_INITIALIZED = true; }
};

}  // namespace

TEST(AnalyticsManager, FirstServiceGetsOnlyEventsSentAfterItsCheckSucceeded) {
    AnalyticsGame g;
    g.Analytics().SendEvent(PexiloAnalyticsEvent::SCREEN_MAIN_MENU);
    EXPECT_EQ(g.first->Names(), Names{});
    EXPECT_EQ(g.second->Names(), Names{"SCREEN_MAIN_MENU"});

    g.SetFirstServiceReady();
    g.Analytics().SendEvent(PexiloAnalyticsEvent::SCREEN_MATCH);
    // The earlier event is neither queued nor repeated.
    EXPECT_EQ(g.first->Names(), Names{"SCREEN_MATCH"});
    EXPECT_EQ(g.second->Names(), (Names{"SCREEN_MAIN_MENU", "SCREEN_MATCH"}));
    EXPECT_TRUE(g.first->calls[0].params.empty());
    EXPECT_TRUE(g.second->calls[1].params.empty());
}

TEST(AnalyticsManager, EventsGoOutUnderTheirValueNames) {
    using E = PexiloAnalyticsEvent;
    const std::vector<std::pair<int, std::string>> table{
        {0, "SCREEN_MAIN_MENU"},
        {1, "SCREEN_SELECT_BOARD"},
        {2, "SCREEN_MATCH"},
        {3, "SCREEN_TUTORIAL"},
        {4, "SELECT_LANGUAGE_EN"},
        {5, "SELECT_LANGUAGE_PT"},
        {6, "SELECT_LANGUAGE_ES"},
        {7, "MATCH_FINISHED_10"},
        {8, "MATCH_FINISHED_20"},
        {9, "MATCH_FINISHED_30"},
        {10, "MATCH_FINISHED_40"},
        {11, "MATCH_FINISHED_50"},
        {12, "MATCH_FINISHED_100"},
        {13, "MATCH_FINISHED_200"},
        {14, "MATCH_FINISHED_300"},
        {15, "MATCH_FINISHED_400"},
        {16, "MATCH_FINISHED_500"},
        {17, "MATCH_FINISHED_1000"},
        {18, "MATCH_FINISHED_2000"},
        {19, "SCREEN_SELECT_BOARD_EASY"},
        {20, "SCREEN_SELECT_BOARD_MEDIUM"},
        {21, "SCREEN_SELECT_BOARD_HARD"},
        {22, "SCREEN_SELECT_BOARD_CHALLENGING"},
        {23, "SCREEN_SELECT_BOARD_EXTREME"},
        {24, "SELBOARD_SHOW_RATE"},
        {25, "25"},  // no such event: its number
        {28, "SELBOARD_ACCEPT_RATE"},
        {29, "SELBOARD_REJECT_RATE"},
    };
    AnalyticsGame g;
    for (const auto& [value, name] : table) {
        g.second->calls.clear();
        g.Analytics().SendEvent(static_cast<E>(value));
        EXPECT_EQ(g.second->Names(), Names{name}) << value;
    }
}

TEST(AnalyticsManager, SelectBoardEventFollowsTheDifficulty) {
    struct Case {
        int difficulty;
        Names sent;
    };
    const std::vector<Case> table{
        {0, {"SCREEN_SELECT_BOARD_EASY"}},
        {1, {"SCREEN_SELECT_BOARD_MEDIUM"}},
        {2, {"SCREEN_SELECT_BOARD_HARD"}},
        {3, {"SCREEN_SELECT_BOARD_CHALLENGING"}},
        {4, {"SCREEN_SELECT_BOARD_EXTREME"}},
        {5, {}},
        {-1, {}},
    };
    AnalyticsGame g;
    for (const Case& c : table) {
        g.second->calls.clear();
        g.Analytics().SendSelectBoardScreenEvent(static_cast<PexiloDifficultyType>(c.difficulty));
        EXPECT_EQ(g.second->Names(), c.sent) << c.difficulty;
    }
}

TEST(AnalyticsManager, MilestoneEventOnlyAtTheMilestoneCounts) {
    struct Case {
        int finished;
        Names sent;
    };
    const std::vector<Case> table{
        {0, {}},
        {9, {}},
        {10, {"MATCH_FINISHED_10"}},
        {11, {}},
        {50, {"MATCH_FINISHED_50"}},
        {60, {}},
        {100, {"MATCH_FINISHED_100"}},
        {500, {"MATCH_FINISHED_500"}},
        {1000, {"MATCH_FINISHED_1000"}},
        {1500, {}},
        {2000, {"MATCH_FINISHED_2000"}},
        {2001, {}},
        {3000, {}},
    };
    AnalyticsGame g;
    for (const Case& c : table) {
        g.second->calls.clear();
        g.prefs->SetInt(PexiloPrefsManager::PREF_NUM_MATCHES_FINISHED, c.finished);
        g.Analytics().SendEventMatchesFinishedIfApplicable();
        EXPECT_EQ(g.second->Names(), c.sent) << c.finished;
    }
    // Counted the way the match screen counts a solved board.
    g.prefs->SetInt(PexiloPrefsManager::PREF_NUM_MATCHES_FINISHED, 19);
    g.second->calls.clear();
    g.game.prefsManager->IncrementNumberOfMatchesFinished();
    g.Analytics().SendEventMatchesFinishedIfApplicable();
    EXPECT_EQ(g.second->Names(), Names{"MATCH_FINISHED_20"});
}

// Each language has its event: the first three by their fixed names (Portuguese is Brazil's),
// the others after the last fixed value; a value outside the languages sends nothing.
TEST(AnalyticsManager, EveryLanguageHasItsEvent) {
    AnalyticsGame g;
    for (const PexiloLanguageType language :
         {PexiloLanguageType::EN, PexiloLanguageType::PT_BR, PexiloLanguageType::ES,
          PexiloLanguageType::DE, PexiloLanguageType::ZH_HANS, PexiloLanguageType::KO,
          static_cast<PexiloLanguageType>(99)}) {
        g.Analytics().SendEventDeviceLanguage(language);
    }
    EXPECT_EQ(g.second->Names(),
              (Names{"SELECT_LANGUAGE_EN", "SELECT_LANGUAGE_PT", "SELECT_LANGUAGE_ES",
                     "SELECT_LANGUAGE_DE", "SELECT_LANGUAGE_ZH_HANS", "SELECT_LANGUAGE_KO"}));
    EXPECT_EQ(static_cast<int>(PexiloAnalyticsEvent::SELECT_LANGUAGE_DE), 30);
    EXPECT_EQ(static_cast<int>(PexiloAnalyticsEvent::SELECT_LANGUAGE_KO), 39);
}

TEST(AnalyticsManager, IntegerParameterGoesOnlyToTheFirstService) {
    AnalyticsGame g;
    g.SetFirstServiceReady();
    g.Analytics().SendEventWithParam(PexiloAnalyticsEvent::SCREEN_MATCH, "level", 7);
    ASSERT_EQ(g.first->calls.size(), 1u);
    EXPECT_EQ(g.first->calls[0].name, "SCREEN_MATCH");
    EXPECT_EQ(g.first->calls[0].params, (AnalyticsParams{{"level", std::int32_t{7}}}));
    ASSERT_EQ(g.second->calls.size(), 1u);
    EXPECT_EQ(g.second->calls[0].name, "SCREEN_MATCH");
    EXPECT_TRUE(g.second->calls[0].params.empty());
}

// Error reports, from the game manager's ReportError to both services.
TEST(AnalyticsManager, ErrorReportsGoOutAsShortenedErrorEvents) {
    const std::string message45 = "disk quota exceeded while writing the file ok";
    const std::string message30 = "No space left on device (ENOS)";
    ASSERT_EQ(message45.size(), 45u);
    ASSERT_EQ(message30.size(), 30u);
    struct Case {
        std::string label;
        std::function<void(PexiloGameManager&)> report;
        std::string name;
        std::optional<std::string> extraInfo;
    };
    const std::vector<Case> table{
        {"long message cut to 28",
         [&](PexiloGameManager& gm) {
             gm.ReportError("ERROR_WRITE_ONGOING_MATCHES", std::runtime_error(message45));
         },
         "ERROR__ERROR_WRITE_ONGOING_MAT", message45.substr(0, 28)},
        {"30 characters stay whole",
         [&](PexiloGameManager& gm) {
             gm.ReportError("ERROR_WRITE_FINISHED_MATCHES", std::runtime_error(message30));
         },
         "ERROR__ERROR_WRITE_FINISHED_MA", message30},
        {"bare, 31 characters not cut",
         [](PexiloGameManager& gm) { gm.ReportError("ERR_FIREBASE_FAILED_INIT"); },
         "ERROR__ERR_FIREBASE_FAILED_INIT", std::nullopt},
        {"empty extra information is still sent",
         [](PexiloGameManager& gm) { gm.ReportError("X", std::string()); }, "ERROR__X",
         std::string()},
        {"32 characters not cut",
         [](PexiloGameManager& gm) { gm.ReportError("ABCDEFGHIJKLMNOPQRSTUVWXY"); },
         "ERROR__ABCDEFGHIJKLMNOPQRSTUVWXY", std::nullopt},
        {"33 characters cut to 30",
         [](PexiloGameManager& gm) { gm.ReportError("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); },
         "ERROR__ABCDEFGHIJKLMNOPQRSTUVW", std::nullopt},
    };
    AnalyticsGame g;
    g.SetFirstServiceReady();
    for (const Case& c : table) {
        g.first->calls.clear();
        g.second->calls.clear();
        c.report(g.game);
        AnalyticsParams expected;
        if (c.extraInfo) {
            expected.emplace("extrainfo", *c.extraInfo);
        }
        for (const FakeService* service : {g.first, g.second}) {
            ASSERT_EQ(service->calls.size(), 1u) << c.label;
            EXPECT_EQ(service->calls[0].name, c.name) << c.label;
            EXPECT_EQ(service->calls[0].params, expected) << c.label;
        }
    }
}

TEST(AnalyticsManager, FailingFirstServiceIsLoggedAndTheSecondStillGetsTheEvent) {
    AnalyticsGame g;
    g.SetFirstServiceReady();
    g.first->failing = true;
    LogCapture log;
    g.Analytics().SendEvent(PexiloAnalyticsEvent::SCREEN_TUTORIAL);
    g.Analytics().SendErrorCode("ERROR__X", std::string("why"));
    EXPECT_EQ(g.second->Names(), (Names{"SCREEN_TUTORIAL", "ERROR__X"}));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines.at(0).find("service down"), std::string::npos) << log.lines.at(0);
}

// The game's own wiring: no endpoint in this run, events recorded in the data folder.
TEST(AnalyticsManager, GameServicesWithoutEndpointRecordEventsInTheDataFolder) {
    ::unsetenv("PEXILO_ANALYTICS_URL");
    GameFixture f;
    PexiloGameManager& game = f.Game();
    game.analyticsManager = std::make_unique<PexiloAnalyticsManager>(game.FIREBASE_INITIALIZED,
                                                                     *game.prefsManager, f.files);
    std::optional<AnalyticsStatus> status;
    game.analyticsManager->CheckDependenciesAsync([&](AnalyticsStatus s) { status = s; });
    EXPECT_EQ(status, AnalyticsStatus::NotConfigured);

    game.analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_MAIN_MENU);
    game.ReportError("ERR_FIREBASE_FAILED_INIT");
    EXPECT_EQ(f.File(std::string(AnalyticsRecorder::FILE_NAME)), "<missing>");  // not yet due
    game.analyticsManager->Flush();
    const auto lines = f.files.ReadAllLines(AnalyticsRecorder::FILE_NAME);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(R"({"name":"SCREEN_MAIN_MENU","params":{},"time":")", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind(R"({"name":"ERROR__ERR_FIREBASE_FAILED_INIT","params":{})", 0), 0u)
        << lines[1];
}

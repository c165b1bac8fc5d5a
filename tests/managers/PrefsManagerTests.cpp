#include <gtest/gtest.h>

#include "managers/GameFixture.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;
using std::chrono::hours;

TEST(PrefsManager, FreshInstallationDefaults) {
    GameFixture f;
    PexiloPrefsManager& p = *f.Game().prefsManager;
    EXPECT_TRUE(p.IsSoundEnabled());
    EXPECT_TRUE(p.IsHintModeEnabled());
    EXPECT_TRUE(p.IsClearMarksOnPlacementEnabled());
    EXPECT_TRUE(p.IsFirstExecution());
    EXPECT_FALSE(p.HasFinishedRateTheGame());
    EXPECT_EQ(p.GetNumMatchesFinished(), 0);
    EXPECT_EQ(p.GetNumTimesAskedForRate(), 0);
    EXPECT_EQ(p.GetSelectedLanguage(), PexiloLanguageType::EN);
    EXPECT_EQ(p.GetThemeChoice(), Engine::ThemeChoice::System);
    for (const D d : PexiloDifficultyTypeMethods::enumTypesArray) {
        EXPECT_EQ(p.GetMiddleElementBoardNumber(d), 1);
    }
}

TEST(PrefsManager, WritesGoStraightToThePreferences) {
    GameFixture f;
    PexiloPrefsManager& p = *f.Game().prefsManager;
    p.ToggleHintModeEnabled();
    EXPECT_FALSE(p.IsHintModeEnabled());
    EXPECT_EQ(f.prefs->GetInt(PexiloPrefsManager::PREF_HINT_MODE_ENABLED, -1), 0);
    p.ToggleHintModeEnabled();
    EXPECT_TRUE(p.IsHintModeEnabled());
    p.SetSoundEnabled(false);
    EXPECT_EQ(f.prefs->GetInt(PexiloPrefsManager::PREF_IS_SOUND_ENABLED, -1), 0);
    p.SetClearMarksOnPlacementEnabled(false);
    EXPECT_EQ(f.prefs->GetInt(PexiloPrefsManager::PREF_CLEAR_MARKS_ON_PLACEMENT, -1), 0);
    p.SetMiddleElementBoardNumber(25, D::MEDIUM);
    EXPECT_EQ(f.prefs->GetInt("PREF_BOARD_MIDDLE_ELEM_NUMBER_MEDIUM", -1), 25);
    EXPECT_EQ(p.GetMiddleElementBoardNumber(D::MEDIUM), 25);
    EXPECT_EQ(p.GetMiddleElementBoardNumber(D::HARD), 1);
    p.IncrementNumberOfMatchesFinished();
    p.IncrementNumberOfMatchesFinished();
    EXPECT_EQ(p.GetNumMatchesFinished(), 2);
    p.SetLastCountryCode("PT");
    EXPECT_EQ(p.GetLastCountryCode(), "PT");
    p.SetThemeChoice(Engine::ThemeChoice::Dark);
    EXPECT_EQ(f.prefs->GetString(PexiloPrefsManager::PREF_THEME), "dark");
    // Everything survives a restart.
    PexiloPrefsManager& next = *f.Restart().prefsManager;
    EXPECT_FALSE(next.IsSoundEnabled());
    EXPECT_EQ(next.GetThemeChoice(), Engine::ThemeChoice::Dark);
    EXPECT_FALSE(next.IsClearMarksOnPlacementEnabled());
    EXPECT_EQ(next.GetNumMatchesFinished(), 2);
    EXPECT_EQ(next.GetMiddleElementBoardNumber(D::MEDIUM), 25);
}

// A stored language wins over the device's; a code this game does not know reads as the
// device's language, and a device language it does not know as English.
TEST(PrefsManager, UnknownLanguageReadsAsTheDevicesThenEnglish) {
    struct Case {
        const char* stored;  // nullptr: never chosen
        const char* device;
        PexiloLanguageType language;
    };
    const Case cases[] = {{nullptr, "DE", PexiloLanguageType::DE},
                          {"JA", "DE", PexiloLanguageType::JA},
                          {"XX", "DE", PexiloLanguageType::DE},
                          {"XX", "XX", PexiloLanguageType::EN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "-") + " " + c.device);
        Engine::MemoryFiles files;
        Engine::Prefs prefs(files);
        if (c.stored != nullptr) {
            prefs.SetString(PexiloPrefsManager::PREF_SELECTED_LANGUAGE, c.stored);
        }
        PexiloPrefsManager manager(prefs, c.device);
        LogCapture log;
        EXPECT_EQ(manager.GetSelectedLanguage(), c.language);
        if (c.stored != nullptr && std::string(c.stored) == "XX") {
            ASSERT_FALSE(log.lines.empty());
            EXPECT_EQ(log.lines.front().rfind("PexiloLanguageType Error enum: ", 0), 0u);
        }
    }
}

// The stored theme, the device's theme and what the screens are drawn in, from the game's
// start on and as either changes.
TEST(PrefsManager, TheThemeIsThePlayersChoiceOrElseTheDevicesOrElseLight) {
    using Engine::SystemTheme;
    using Engine::Theme;
    const struct {
        const char* stored;  // nullptr: never chosen
        SystemTheme device;
        Theme drawn;
    } cases[] = {
        {nullptr, SystemTheme::Dark, Theme::Dark},
        {nullptr, SystemTheme::Unknown, Theme::Light},
        {"system", SystemTheme::Dark, Theme::Dark},
        {"system", SystemTheme::Light, Theme::Light},
        {"light", SystemTheme::Dark, Theme::Light},
        {"dark", SystemTheme::Light, Theme::Dark},
        {"dark", SystemTheme::Unknown, Theme::Dark},
        {"sepia", SystemTheme::Dark, Theme::Dark},  // unreadable: the device's
    };
    for (const auto& c : cases) {
        GameFixture f;
        if (c.stored != nullptr) {
            f.prefs->SetString(PexiloPrefsManager::PREF_THEME, c.stored);
        }
        f.platform.systemTheme = c.device;
        f.Game();
        EXPECT_EQ(f.world->CurrentTheme(), c.drawn) << (c.stored ? c.stored : "(none)");
    }

    // The device changes while the game runs; a choice made then wins at once.
    GameFixture f;
    PexiloGameManager& game = f.Game();
    f.platform.systemTheme = SystemTheme::Dark;
    f.Step();
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Dark);
    game.SetThemeChoice(Engine::ThemeChoice::Light);
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Light);
    EXPECT_EQ(f.prefs->GetString(PexiloPrefsManager::PREF_THEME), "light");
    game.SetThemeChoice(Engine::ThemeChoice::System);
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Dark);
}

TEST(PrefsManager, DaysSinceTheRateQuestionAreWhole24HourPeriods) {
    GameFixture f;
    PexiloPrefsManager& p = *f.Game().prefsManager;
    auto now = std::chrono::system_clock::now();
    p.SetClock([&] { return now; });
    p.SetAskedRateTheGameNow();
    EXPECT_EQ(p.GetNumTimesAskedForRate(), 1);
    const std::string written = f.prefs->GetString(PexiloPrefsManager::PREF_LAST_ASKED_RATE_GAME);
    EXPECT_EQ(written, PexiloPrefsManager::FormatLocalDateTime(now));
    EXPECT_EQ(written.size(), 19u);  // MM/dd/yyyy HH:mm:ss
    EXPECT_EQ(written[2], '/');
    EXPECT_EQ(p.GetDaysSinceLastRateTheGame(), 0);
    now += hours(71);
    EXPECT_EQ(p.GetDaysSinceLastRateTheGame(), 2);
    now += hours(1);
    EXPECT_EQ(p.GetDaysSinceLastRateTheGame(), 3);
    EXPECT_EQ(p.GetNumTimesAskedForRate(), 1);  // reading asks nothing
}

TEST(PrefsManager, UnusableRateDatesAreHandled) {
    GameFixture f;
    PexiloPrefsManager& p = *f.Game().prefsManager;
    const auto now = std::chrono::system_clock::now();
    p.SetClock([&] { return now; });
    // Too short: counts as asked now.
    f.prefs->SetString(PexiloPrefsManager::PREF_LAST_ASKED_RATE_GAME, "1/1/");
    EXPECT_EQ(p.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_EQ(p.GetNumTimesAskedForRate(), 1);
    EXPECT_EQ(f.prefs->GetString(PexiloPrefsManager::PREF_LAST_ASKED_RATE_GAME),
              PexiloPrefsManager::FormatLocalDateTime(now));
    // Not a date: the earliest date, so the days are many (about 2025 years of them).
    for (const char* text : {"not a date", "13/45/2020 10:00:00", "12/31/2020 25:00:00"}) {
        f.prefs->SetString(PexiloPrefsManager::PREF_LAST_ASKED_RATE_GAME, text);
        EXPECT_GT(p.GetDaysSinceLastRateTheGame(), 2020 * 365) << text;
    }
    // Missing: asked now.
    f.prefs->DeleteKey(PexiloPrefsManager::PREF_LAST_ASKED_RATE_GAME);
    EXPECT_EQ(p.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_EQ(p.GetNumTimesAskedForRate(), 2);
}

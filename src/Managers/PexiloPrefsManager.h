#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Theme.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloLanguageType.h"

namespace Engine {
class Prefs;
}

// The player's small settings and counters, each under a fixed key of the engine's
// persistent preferences. Holds no values itself: every read and write goes to the prefs.
class PexiloPrefsManager {
public:
    static constexpr const char* PREF_IS_SOUND_ENABLED = "PREF_IS_SOUND_ENABLED";
    static constexpr const char* PREF_SELECTED_LANGUAGE = "PREF_SELECTED_LANGUAGE";
    static constexpr const char* PREF_LAST_ASKED_RATE_GAME = "PREF_LAST_ASKED_RATE_GAME";
    static constexpr const char* PREF_NUM_TIMES_ASKED_RATE = "PREF_NUM_TIMES_ASKED_RATE";
    static constexpr const char* PREF_HAS_RATED_THE_GAME = "PREF_HAS_RATED_THE_GAME";
    static constexpr const char* PREF_NUM_MATCHES_FINISHED = "PREF_NUM_MATCHES_FINISHED";
    static constexpr const char* PREF_NUMBER_OF_EXECUTIONS = "PREF_NUMBER_OF_EXECUTIONS";
    static constexpr const char* PREF_LAST_USER_COUNTRY_CODE = "PREF_LAST_USER_COUNTRY_CODE";
    static constexpr const char* PREF_BOARD_MIDDLE_ELEM_NUMBER_ = "PREF_BOARD_MIDDLE_ELEM_NUMBER_";
    static constexpr const char* PREF_HINT_MODE_ENABLED = "PREF_HINT_MODE_ENABLED";
    static constexpr const char* PREF_CLEAR_MARKS_ON_PLACEMENT = "PREF_CLEAR_MARKS_ON_PLACEMENT";
    static constexpr const char* PREF_HAS_MIGRATED_SAVES_FROM_OLDVER =
        "PREF_HAS_MIGRATED_SAVES_FROM_OLDVER";
    static constexpr const char* PREF_IS_FIRST_EXECUTION_OF_V2 = "PREF_IS_FIRST_EXECUTION_OF_V2";
    static constexpr const char* PREF_THEME = "PREF_THEME";
    static constexpr const char* PREF_LAST_OPENED_BOARD_KEY = "PREF_LAST_OPENED_BOARD_KEY";

    struct BoardId {
        PexiloDifficultyType diffType;
        int boardNum;
    };

    // The clock of the rate-question dates and the solves' days; tests set another.
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // deviceLanguageString: the language code a player who never chose one gets.
    PexiloPrefsManager(Engine::Prefs& refPrefs, std::string deviceLanguageString);

    void SetSelectedLanguage(std::string_view selectedLanguage);
    PexiloLanguageType GetSelectedLanguage() const;
    bool IsSoundEnabled() const;
    void SetSoundEnabled(bool newSoundState);
    int GetMiddleElementBoardNumber(PexiloDifficultyType refDifficulty) const;
    void SetMiddleElementBoardNumber(int newMiddleElemNum, PexiloDifficultyType refDifficulty);
    // Whole 24-hour periods since the player was last asked to rate the game. With no usable
    // date it records the question as asked now and answers 0.
    int GetDaysSinceLastRateTheGame();
    void SetAskedRateTheGameNow();
    int GetNumTimesAskedForRate() const;
    void SetHasRateFinished();
    bool HasFinishedRateTheGame() const;
    int GetNumMatchesFinished() const;
    void IncrementNumberOfMatchesFinished();
    void IncrementNumberOfExecutions();
    int GetNumberOfExecutions() const;
    std::string GetLastCountryCode() const;
    void SetLastCountryCode(std::string_view newCountryCode);
    void ToggleHintModeEnabled();
    bool IsHintModeEnabled() const;
    // Whether a pen digit takes that digit's pencil marks from the other cells of its runs.
    // On unless the player turned it off.
    bool IsClearMarksOnPlacementEnabled() const;
    void SetClearMarksOnPlacementEnabled(bool enabled);
    bool HasMigratedSavesFromOldVer() const;
    void SetHasMigratedSavesFromOldVer();
    bool IsFirstExecution() const;
    void ResetFirstExecution();
    // The theme the player chose: the device's (the default), light or dark. Kept as "system",
    // "light" or "dark"; anything else reads as the device's.
    Engine::ThemeChoice GetThemeChoice() const;
    void SetThemeChoice(Engine::ThemeChoice choice);
    // The board whose match was opened last; none before the first, or for a stored value
    // that names no board number of a difficulty.
    void SetLastOpenedBoard(PexiloDifficultyType diffType, int boardNum);
    std::optional<BoardId> GetLastOpenedBoard() const;
    // The device's local date now, by the clock below.
    std::chrono::year_month_day TodayLocal() const;
    // Nothing to take over from the first version's preferences.
    void MigratePrefsFromOldV1() {}

    // Writes the preferences to the device now.
    void SaveNow();

    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // "MM/dd/yyyy HH:mm:ss" of a local time; parsing accepts that and a few more plain forms.
    static std::string FormatLocalDateTime(std::chrono::system_clock::time_point time);

private:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    void SetInt(std::string_view key, std::int32_t value);
    void IncrementCounter(std::string_view key);

    Engine::Prefs& prefs;
    std::string deviceLanguage;
    Clock clock_;
};

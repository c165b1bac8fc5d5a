#include "Managers/PexiloPrefsManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Model/PexiloUtil.h"

namespace {

// Local wall-clock fields of a moment, counted in seconds since 1 January of year 1, so
// that differences are whole periods of the wall clock whatever the time zone.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}

struct WallClock {
    int year, month, day, hour, minute, second;
    std::int64_t Seconds() const {
        return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                   86400 +
               hour * 3600 + minute * 60 + second;
    }
};

WallClock LocalWallClock(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

bool InRange(const WallClock& w) {
    static constexpr int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return w.year >= 1 && w.year <= 9999 && w.month >= 1 && w.month <= 12 && w.day >= 1 &&
           w.day <= DAYS_IN_MONTH[w.month - 1] && w.hour >= 0 && w.hour < 24 && w.minute >= 0 &&
           w.minute < 60 && w.second >= 0 && w.second < 60;
}

// "MM/dd/yyyy HH:mm:ss" (one-digit fields allowed) or "yyyy-MM-dd HH:mm:ss"; the time may
// be left out. Nothing else parses.
bool ParseDateTime(const std::string& text, WallClock& out) {
    WallClock w{0, 0, 0, 0, 0, 0};
    int used = 0;
    const char* s = text.c_str();
    const auto fullMatch = [&] { return used == static_cast<int>(text.size()); };
    if ((std::sscanf(s, "%2d/%2d/%4d %2d:%2d:%2d%n", &w.month, &w.day, &w.year, &w.hour, &w.minute,
                     &w.second, &used) == 6 &&
         fullMatch()) ||
        (std::sscanf(s, "%4d-%2d-%2d %2d:%2d:%2d%n", &w.year, &w.month, &w.day, &w.hour, &w.minute,
                     &w.second, &used) == 6 &&
         fullMatch())) {
        out = w;
        return InRange(w);
    }
    w = {0, 0, 0, 0, 0, 0};
    used = 0;
    if (std::sscanf(s, "%2d/%2d/%4d%n", &w.month, &w.day, &w.year, &used) == 3 && fullMatch()) {
        out = w;
        return InRange(w);
    }
    return false;
}

constexpr const char* THEME_NAMES[] = {"system", "light", "dark"};
constexpr Engine::ThemeChoice THEME_CHOICES[] = {
    Engine::ThemeChoice::System, Engine::ThemeChoice::Light, Engine::ThemeChoice::Dark};

std::string DifficultyKey(PexiloDifficultyType refDifficulty) {
    return std::string(PexiloPrefsManager::PREF_BOARD_MIDDLE_ELEM_NUMBER_) +
           std::string(PexiloDifficultyTypeMethods::GetStringOfType(refDifficulty));
}

}  // namespace

PexiloPrefsManager::PexiloPrefsManager(Engine::Prefs& refPrefs, std::string deviceLanguageString)
    : prefs(refPrefs),
      deviceLanguage(std::move(deviceLanguageString)),
      clock_([] { return std::chrono::system_clock::now(); }) {}

std::int32_t PexiloPrefsManager::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return prefs.GetInt(key, defaultValue);
}

void PexiloPrefsManager::SetInt(std::string_view key, std::int32_t value) {
    prefs.SetInt(key, value);
}

void PexiloPrefsManager::IncrementCounter(std::string_view key) {
    // A counter stops at the int range rather than wrapping negative.
    const std::int32_t value = GetInt(key, 0);
    SetInt(key, value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value);
}

void PexiloPrefsManager::SetSelectedLanguage(std::string_view selectedLanguage) {
    prefs.SetString(PREF_SELECTED_LANGUAGE, selectedLanguage);
}

PexiloLanguageType PexiloPrefsManager::GetSelectedLanguage() const {
    const std::string code = prefs.GetString(PREF_SELECTED_LANGUAGE, deviceLanguage);
    if (const auto known = PexiloLanguageTypeMethods::FindTypeOfCode(code)) {
        return *known;
    }
    // A code this game does not know (a newer version's, a damaged file's) is logged and read
    // as the device's language.
    PexiloLanguageTypeMethods::GetTypeFromCode(code);
    return PexiloLanguageTypeMethods::FindTypeOfCode(deviceLanguage)
        .value_or(PexiloLanguageType::EN);
}

bool PexiloPrefsManager::IsSoundEnabled() const {
    return GetInt(PREF_IS_SOUND_ENABLED, 1) > 0;
}

void PexiloPrefsManager::SetSoundEnabled(bool newSoundState) {
    SetInt(PREF_IS_SOUND_ENABLED, newSoundState ? 1 : 0);
}

int PexiloPrefsManager::GetMiddleElementBoardNumber(PexiloDifficultyType refDifficulty) const {
    return GetInt(DifficultyKey(refDifficulty), 1);
}

void PexiloPrefsManager::SetMiddleElementBoardNumber(int newMiddleElemNum,
                                                     PexiloDifficultyType refDifficulty) {
    SetInt(DifficultyKey(refDifficulty), newMiddleElemNum);
}

std::string PexiloPrefsManager::FormatLocalDateTime(std::chrono::system_clock::time_point time) {
    const WallClock w = LocalWallClock(time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", w.month, w.day, w.year,
                  w.hour, w.minute, w.second);
    return text;
}

int PexiloPrefsManager::GetDaysSinceLastRateTheGame() {
    if (prefs.HasKey(PREF_LAST_ASKED_RATE_GAME)) {
        const std::string text = prefs.GetString(PREF_LAST_ASKED_RATE_GAME, "");
        if (text.size() > 4) {
            try {
                WallClock then{1, 1, 1, 0, 0, 0};  // unreadable: the earliest date there is
                ParseDateTime(text, then);
                if (!InRange(then)) {
                    then = {1, 1, 1, 0, 0, 0};
                }
                const std::int64_t seconds = LocalWallClock(clock_()).Seconds() - then.Seconds();
                const std::int64_t days = seconds / 86400;
                if (days > std::numeric_limits<int>::max() ||
                    days < std::numeric_limits<int>::min()) {
                    throw std::out_of_range("day count out of range");
                }
                return static_cast<int>(days);
            } catch (const std::exception& e) {
                Engine::LogError(std::string("Except rate game, Invalid date: ") + e.what());
            }
        }
    }
    SetAskedRateTheGameNow();
    return 0;
}

void PexiloPrefsManager::SetAskedRateTheGameNow() {
    prefs.SetString(PREF_LAST_ASKED_RATE_GAME, FormatLocalDateTime(clock_()));
    IncrementCounter(PREF_NUM_TIMES_ASKED_RATE);
}

int PexiloPrefsManager::GetNumTimesAskedForRate() const {
    return GetInt(PREF_NUM_TIMES_ASKED_RATE, 0);
}

void PexiloPrefsManager::SetHasRateFinished() {
    SetInt(PREF_HAS_RATED_THE_GAME, 1);
}

bool PexiloPrefsManager::HasFinishedRateTheGame() const {
    return GetInt(PREF_HAS_RATED_THE_GAME, 0) > 0;
}

int PexiloPrefsManager::GetNumMatchesFinished() const {
    return GetInt(PREF_NUM_MATCHES_FINISHED, 0);
}

void PexiloPrefsManager::IncrementNumberOfMatchesFinished() {
    IncrementCounter(PREF_NUM_MATCHES_FINISHED);
}

void PexiloPrefsManager::IncrementNumberOfExecutions() {
    IncrementCounter(PREF_NUMBER_OF_EXECUTIONS);
}

int PexiloPrefsManager::GetNumberOfExecutions() const {
    return GetInt(PREF_NUMBER_OF_EXECUTIONS, 0);
}

std::string PexiloPrefsManager::GetLastCountryCode() const {
    return prefs.GetString(PREF_LAST_USER_COUNTRY_CODE, "");
}

void PexiloPrefsManager::SetLastCountryCode(std::string_view newCountryCode) {
#if PEXILO_DEV_BUILD
    Engine::LogDebug("Country: " + std::string(newCountryCode));
#endif
    prefs.SetString(PREF_LAST_USER_COUNTRY_CODE, newCountryCode);
}

void PexiloPrefsManager::ToggleHintModeEnabled() {
    SetInt(PREF_HINT_MODE_ENABLED, GetInt(PREF_HINT_MODE_ENABLED, 1) > 0 ? 0 : 1);
}

bool PexiloPrefsManager::IsHintModeEnabled() const {
    return GetInt(PREF_HINT_MODE_ENABLED, 1) > 0;
}

bool PexiloPrefsManager::IsClearMarksOnPlacementEnabled() const {
    return GetInt(PREF_CLEAR_MARKS_ON_PLACEMENT, 1) > 0;
}

void PexiloPrefsManager::SetClearMarksOnPlacementEnabled(bool enabled) {
    SetInt(PREF_CLEAR_MARKS_ON_PLACEMENT, enabled ? 1 : 0);
}

bool PexiloPrefsManager::HasMigratedSavesFromOldVer() const {
    return GetInt(PREF_HAS_MIGRATED_SAVES_FROM_OLDVER, 0) > 0;
}

void PexiloPrefsManager::SetHasMigratedSavesFromOldVer() {
    SetInt(PREF_HAS_MIGRATED_SAVES_FROM_OLDVER, 1);
}

bool PexiloPrefsManager::IsFirstExecution() const {
    return GetInt(PREF_IS_FIRST_EXECUTION_OF_V2, 1) > 0;
}

void PexiloPrefsManager::ResetFirstExecution() {
    SetInt(PREF_IS_FIRST_EXECUTION_OF_V2, 0);
}

Engine::ThemeChoice PexiloPrefsManager::GetThemeChoice() const {
    const std::string name = prefs.GetString(PREF_THEME, THEME_NAMES[0]);
    for (std::size_t i = 0; i < std::size(THEME_NAMES); ++i) {
        if (name == THEME_NAMES[i]) {
            return THEME_CHOICES[i];
        }
    }
    return Engine::ThemeChoice::System;
}

void PexiloPrefsManager::SetThemeChoice(Engine::ThemeChoice choice) {
    for (std::size_t i = 0; i < std::size(THEME_CHOICES); ++i) {
        if (choice == THEME_CHOICES[i]) {
            prefs.SetString(PREF_THEME, THEME_NAMES[i]);
        }
    }
}

void PexiloPrefsManager::SetLastOpenedBoard(PexiloDifficultyType diffType, int boardNum) {
    SetInt(PREF_LAST_OPENED_BOARD_KEY, PexiloUtil::CalculateBoardKey(diffType, boardNum));
}

std::optional<PexiloPrefsManager::BoardId> PexiloPrefsManager::GetLastOpenedBoard() const {
    const std::int32_t key = GetInt(PREF_LAST_OPENED_BOARD_KEY, -1);
    const std::int32_t diffValue = key / PexiloUtil::BOARD_KEY_DIFFICULTY_STEP;
    const std::int32_t boardNum = key % PexiloUtil::BOARD_KEY_DIFFICULTY_STEP;
    const auto& difficulties = PexiloDifficultyTypeMethods::enumTypesArray;
    const auto it = std::find_if(difficulties.begin(), difficulties.end(), [&](auto diff) {
        return static_cast<std::int32_t>(diff) == diffValue;
    });
    if (key < 0 || boardNum < 1 || it == difficulties.end()) {
        return std::nullopt;
    }
    return BoardId{*it, boardNum};
}

std::chrono::year_month_day PexiloPrefsManager::TodayLocal() const {
    const WallClock w = LocalWallClock(clock_());
    return std::chrono::year_month_day{std::chrono::year{w.year},
                                       std::chrono::month{static_cast<unsigned>(w.month)},
                                       std::chrono::day{static_cast<unsigned>(w.day)}};
}

void PexiloPrefsManager::SaveNow() {
    prefs.Save();
}

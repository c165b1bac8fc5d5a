#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Managers/AnalyticsService.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloLanguageType.h"

namespace Engine {
class Files;
}
class PexiloPrefsManager;

// What the player does, as named events. The values are fixed; 25 to 27 are not used.
enum class PexiloAnalyticsEvent : std::int32_t {
    SCREEN_MAIN_MENU = 0,
    SCREEN_SELECT_BOARD = 1,
    SCREEN_MATCH = 2,
    SCREEN_TUTORIAL = 3,
    SELECT_LANGUAGE_EN = 4,
    SELECT_LANGUAGE_PT = 5,
    SELECT_LANGUAGE_ES = 6,
    MATCH_FINISHED_10 = 7,
    MATCH_FINISHED_20 = 8,
    MATCH_FINISHED_30 = 9,
    MATCH_FINISHED_40 = 10,
    MATCH_FINISHED_50 = 11,
    MATCH_FINISHED_100 = 12,
    MATCH_FINISHED_200 = 13,
    MATCH_FINISHED_300 = 14,
    MATCH_FINISHED_400 = 15,
    MATCH_FINISHED_500 = 16,
    MATCH_FINISHED_1000 = 17,
    MATCH_FINISHED_2000 = 18,
    SCREEN_SELECT_BOARD_EASY = 19,
    SCREEN_SELECT_BOARD_MEDIUM = 20,
    SCREEN_SELECT_BOARD_HARD = 21,
    SCREEN_SELECT_BOARD_CHALLENGING = 22,
    SCREEN_SELECT_BOARD_EXTREME = 23,
    SELBOARD_SHOW_RATE = 24,
    SELBOARD_ACCEPT_RATE = 28,
    SELBOARD_REJECT_RATE = 29,
    // The language of a run's first screen, for the languages the first three values left
    // out (EN, PT_BR and ES have theirs above).
    SELECT_LANGUAGE_DE = 30,
    SELECT_LANGUAGE_FR = 31,
    SELECT_LANGUAGE_IT = 32,
    SELECT_LANGUAGE_NL = 33,
    SELECT_LANGUAGE_PL = 34,
    SELECT_LANGUAGE_RU = 35,
    SELECT_LANGUAGE_TR = 36,
    SELECT_LANGUAGE_JA = 37,
    SELECT_LANGUAGE_ZH_HANS = 38,
    SELECT_LANGUAGE_KO = 39,
};

class PexiloAnalyticsEventMethods {
public:
    // The value name, which is the event's name on the wire; a value outside the
    // enumeration gives its decimal number.
    static std::string GetStringOfType(PexiloAnalyticsEvent eventType);
};

// Sends named events to the two analytics services, fire and forget. The first service
// (the remote collector) is used only once the ready flag it is given (the game manager's
// FIREBASE_INITIALIZED) is set, after its dependency check; the second (the event recorder
// in the data folder) always. The milestones of solved boards are read from the preferences.
// Every Send… may be called from any thread: the dependency check's completion reports
// errors from the collector's worker.
class PexiloAnalyticsManager {
public:
    // Longer event names are cut to CUT_EVENT_NAME characters.
    static constexpr std::size_t MAX_EVENT_NAME = 32;
    static constexpr std::size_t CUT_EVENT_NAME = 30;
    static constexpr const char* PARAM_EXTRA_INFO = "extrainfo";

    // The game's services: the collector at AnalyticsCollector::ConfiguredEndpoint(), and
    // the recorder in refFiles.
    PexiloAnalyticsManager(const std::atomic<bool>& refFirstServiceReady,
                           const PexiloPrefsManager& refPrefs, Engine::Files& refFiles);
    // Other services (tests); either may be null, and then gets nothing.
    PexiloAnalyticsManager(const std::atomic<bool>& refFirstServiceReady,
                           const PexiloPrefsManager& refPrefs,
                           std::unique_ptr<AnalyticsService> firstService,
                           std::unique_ptr<AnalyticsService> secondService);
    // Ends the collector's worker (within its grace period) and writes pending records.
    ~PexiloAnalyticsManager();
    PexiloAnalyticsManager(const PexiloAnalyticsManager&) = delete;
    PexiloAnalyticsManager& operator=(const PexiloAnalyticsManager&) = delete;

    void SendEvent(PexiloAnalyticsEvent eventType);
    // The event with one integer parameter to the first service, bare to the second.
    void SendEventWithParam(PexiloAnalyticsEvent eventType, const std::string& paramName,
                            std::int32_t paramVal);
    // errorCode is the full event name ("ERROR__…"); extraInfo, when given (empty included),
    // goes to both services as the parameter "extrainfo".
    void SendErrorCode(const std::string& errorCode, const std::optional<std::string>& extraInfo);
    // SCREEN_SELECT_BOARD_EASY … _EXTREME; a value outside the difficulties sends nothing.
    void SendSelectBoardScreenEvent(PexiloDifficultyType diffType);
    // The MATCH_FINISHED_… event when the count of solved boards is one of the milestones.
    void SendEventMatchesFinishedIfApplicable();
    // The language's event: SELECT_LANGUAGE_EN for EN, SELECT_LANGUAGE_PT for PT_BR,
    // SELECT_LANGUAGE_ES for ES, SELECT_LANGUAGE_<code> for the others.
    void SendEventDeviceLanguage(PexiloLanguageType refLang);

    // The first service's dependency check, for the main menu: onDone gets the status once,
    // possibly on the collector's worker thread (NotConfigured comes before returning).
    // Throws when the check cannot be started.
    void CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone);
    // Writes the recorder's pending lines and sends the collector's queue now: for when
    // the game goes to the background or quits.
    void Flush();

    // The name as sent: cut to CUT_EVENT_NAME characters when longer than MAX_EVENT_NAME.
    static std::string ShortenEventName(std::string name);

    AnalyticsService* FirstService() const { return firstService_.get(); }
    AnalyticsService* SecondService() const { return secondService_.get(); }

private:
    void SendToServices(const std::string& name, const AnalyticsParams& firstParams,
                        const AnalyticsParams& secondParams);

    const std::atomic<bool>& firstServiceReady;
    const PexiloPrefsManager& prefsManager;
    std::unique_ptr<AnalyticsService> firstService_;
    std::unique_ptr<AnalyticsService> secondService_;
};

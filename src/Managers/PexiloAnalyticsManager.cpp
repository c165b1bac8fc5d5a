#include "Managers/PexiloAnalyticsManager.h"

#include <array>
#include <utility>

#include "Engine/Log.h"
// The web and Android builds have no libcurl: no HTTP collector there.
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
#define PEXILO_HTTP_COLLECTOR 1
#include "Managers/AnalyticsCollector.h"
#endif
#include "Managers/AnalyticsRecorder.h"
#include "Managers/PexiloPrefsManager.h"

namespace {

using Event = PexiloAnalyticsEvent;

struct Milestone {
    int matchesFinished;
    Event event;
};

constexpr std::array<Milestone, 12> MILESTONES{{
    {10, Event::MATCH_FINISHED_10},
    {20, Event::MATCH_FINISHED_20},
    {30, Event::MATCH_FINISHED_30},
    {40, Event::MATCH_FINISHED_40},
    {50, Event::MATCH_FINISHED_50},
    {100, Event::MATCH_FINISHED_100},
    {200, Event::MATCH_FINISHED_200},
    {300, Event::MATCH_FINISHED_300},
    {400, Event::MATCH_FINISHED_400},
    {500, Event::MATCH_FINISHED_500},
    {1000, Event::MATCH_FINISHED_1000},
    {2000, Event::MATCH_FINISHED_2000},
}};

}  // namespace

std::string PexiloAnalyticsEventMethods::GetStringOfType(PexiloAnalyticsEvent eventType) {
    switch (eventType) {
        case Event::SCREEN_MAIN_MENU:
            return "SCREEN_MAIN_MENU";
        case Event::SCREEN_SELECT_BOARD:
            return "SCREEN_SELECT_BOARD";
        case Event::SCREEN_MATCH:
            return "SCREEN_MATCH";
        case Event::SCREEN_TUTORIAL:
            return "SCREEN_TUTORIAL";
        case Event::SELECT_LANGUAGE_EN:
            return "SELECT_LANGUAGE_EN";
        case Event::SELECT_LANGUAGE_PT:
            return "SELECT_LANGUAGE_PT";
        case Event::SELECT_LANGUAGE_ES:
            return "SELECT_LANGUAGE_ES";
        case Event::MATCH_FINISHED_10:
            return "MATCH_FINISHED_10";
        case Event::MATCH_FINISHED_20:
            return "MATCH_FINISHED_20";
        case Event::MATCH_FINISHED_30:
            return "MATCH_FINISHED_30";
        case Event::MATCH_FINISHED_40:
            return "MATCH_FINISHED_40";
        case Event::MATCH_FINISHED_50:
            return "MATCH_FINISHED_50";
        case Event::MATCH_FINISHED_100:
            return "MATCH_FINISHED_100";
        case Event::MATCH_FINISHED_200:
            return "MATCH_FINISHED_200";
        case Event::MATCH_FINISHED_300:
            return "MATCH_FINISHED_300";
        case Event::MATCH_FINISHED_400:
            return "MATCH_FINISHED_400";
        case Event::MATCH_FINISHED_500:
            return "MATCH_FINISHED_500";
        case Event::MATCH_FINISHED_1000:
            return "MATCH_FINISHED_1000";
        case Event::MATCH_FINISHED_2000:
            return "MATCH_FINISHED_2000";
        case Event::SCREEN_SELECT_BOARD_EASY:
            return "SCREEN_SELECT_BOARD_EASY";
        case Event::SCREEN_SELECT_BOARD_MEDIUM:
            return "SCREEN_SELECT_BOARD_MEDIUM";
        case Event::SCREEN_SELECT_BOARD_HARD:
            return "SCREEN_SELECT_BOARD_HARD";
        case Event::SCREEN_SELECT_BOARD_CHALLENGING:
            return "SCREEN_SELECT_BOARD_CHALLENGING";
        case Event::SCREEN_SELECT_BOARD_EXTREME:
            return "SCREEN_SELECT_BOARD_EXTREME";
        case Event::SELBOARD_SHOW_RATE:
            return "SELBOARD_SHOW_RATE";
        case Event::SELBOARD_ACCEPT_RATE:
            return "SELBOARD_ACCEPT_RATE";
        case Event::SELBOARD_REJECT_RATE:
            return "SELBOARD_REJECT_RATE";
        case Event::SELECT_LANGUAGE_DE:
            return "SELECT_LANGUAGE_DE";
        case Event::SELECT_LANGUAGE_FR:
            return "SELECT_LANGUAGE_FR";
        case Event::SELECT_LANGUAGE_IT:
            return "SELECT_LANGUAGE_IT";
        case Event::SELECT_LANGUAGE_NL:
            return "SELECT_LANGUAGE_NL";
        case Event::SELECT_LANGUAGE_PL:
            return "SELECT_LANGUAGE_PL";
        case Event::SELECT_LANGUAGE_RU:
            return "SELECT_LANGUAGE_RU";
        case Event::SELECT_LANGUAGE_TR:
            return "SELECT_LANGUAGE_TR";
        case Event::SELECT_LANGUAGE_JA:
            return "SELECT_LANGUAGE_JA";
        case Event::SELECT_LANGUAGE_ZH_HANS:
            return "SELECT_LANGUAGE_ZH_HANS";
        case Event::SELECT_LANGUAGE_KO:
            return "SELECT_LANGUAGE_KO";
    }
    return std::to_string(static_cast<std::int32_t>(eventType));
}

#ifndef PEXILO_HTTP_COLLECTOR
namespace {
// Without the HTTP collector the check answers "not configured" and events stay in the local
// recorder.
class NoCollector final : public AnalyticsService {
public:
    void LogEvent(std::string_view, const AnalyticsParams&) override {}
    void CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) override {
        onDone(AnalyticsStatus::NotConfigured);
    }
};
}  // namespace
#endif

PexiloAnalyticsManager::PexiloAnalyticsManager(const std::atomic<bool>& refFirstServiceReady,
                                               const PexiloPrefsManager& refPrefs,
                                               Engine::Files& refFiles)
    : PexiloAnalyticsManager(refFirstServiceReady, refPrefs,
#ifndef PEXILO_HTTP_COLLECTOR
                             std::make_unique<NoCollector>(),
#else
                             std::make_unique<AnalyticsCollector>(
                                 AnalyticsCollector::ConfiguredEndpoint()),
#endif
                             std::make_unique<AnalyticsRecorder>(refFiles)) {
}

PexiloAnalyticsManager::PexiloAnalyticsManager(const std::atomic<bool>& refFirstServiceReady,
                                               const PexiloPrefsManager& refPrefs,
                                               std::unique_ptr<AnalyticsService> firstService,
                                               std::unique_ptr<AnalyticsService> secondService)
    : firstServiceReady(refFirstServiceReady),
      prefsManager(refPrefs),
      firstService_(std::move(firstService)),
      secondService_(std::move(secondService)) {}

PexiloAnalyticsManager::~PexiloAnalyticsManager() {
    // While every member is alive: a completion still running may send an error report.
    if (firstService_ != nullptr) {
        firstService_->Shutdown();
    }
    if (secondService_ != nullptr) {
        secondService_->Shutdown();
    }
}

std::string PexiloAnalyticsManager::ShortenEventName(std::string name) {
    if (name.size() > MAX_EVENT_NAME) {
        name.resize(CUT_EVENT_NAME);
    }
    return name;
}

void PexiloAnalyticsManager::SendToServices(const std::string& name,
                                            const AnalyticsParams& firstParams,
                                            const AnalyticsParams& secondParams) {
    if (firstService_ != nullptr && firstServiceReady.load()) {
        try {
            firstService_->LogEvent(name, firstParams);
        } catch (const std::exception& e) {
            Engine::LogError("Analytics event " + name + " failed: " + e.what());
        } catch (...) {
            Engine::LogError("Analytics event " + name + " failed");
        }
    }
    if (secondService_ != nullptr) {
        secondService_->LogEvent(name, secondParams);
    }
}

void PexiloAnalyticsManager::SendEvent(PexiloAnalyticsEvent eventType) {
    SendToServices(ShortenEventName(PexiloAnalyticsEventMethods::GetStringOfType(eventType)), {},
                   {});
}

void PexiloAnalyticsManager::SendEventWithParam(PexiloAnalyticsEvent eventType,
                                                const std::string& paramName,
                                                std::int32_t paramVal) {
    SendToServices(ShortenEventName(PexiloAnalyticsEventMethods::GetStringOfType(eventType)),
                   {{paramName, paramVal}}, {});
}

void PexiloAnalyticsManager::SendErrorCode(const std::string& errorCode,
                                           const std::optional<std::string>& extraInfo) {
    AnalyticsParams params;
    if (extraInfo.has_value()) {
        params.emplace(PARAM_EXTRA_INFO, *extraInfo);
    }
    SendToServices(ShortenEventName(errorCode), params, params);
}

void PexiloAnalyticsManager::SendSelectBoardScreenEvent(PexiloDifficultyType diffType) {
    for (const PexiloDifficultyType known : PexiloDifficultyTypeMethods::enumTypesArray) {
        if (known == diffType) {
            SendEvent(
                static_cast<Event>(static_cast<std::int32_t>(Event::SCREEN_SELECT_BOARD_EASY) +
                                   static_cast<std::int32_t>(diffType)));
            return;
        }
    }
}

void PexiloAnalyticsManager::SendEventMatchesFinishedIfApplicable() {
    const int finished = prefsManager.GetNumMatchesFinished();
    for (const Milestone& milestone : MILESTONES) {
        if (milestone.matchesFinished == finished) {
            SendEvent(milestone.event);
            return;
        }
    }
}

void PexiloAnalyticsManager::SendEventDeviceLanguage(PexiloLanguageType refLang) {
    using L = PexiloLanguageType;
    switch (refLang) {
        case L::EN:
            return SendEvent(Event::SELECT_LANGUAGE_EN);
        case L::PT_BR:
            return SendEvent(Event::SELECT_LANGUAGE_PT);
        case L::ES:
            return SendEvent(Event::SELECT_LANGUAGE_ES);
        case L::DE:
            return SendEvent(Event::SELECT_LANGUAGE_DE);
        case L::FR:
            return SendEvent(Event::SELECT_LANGUAGE_FR);
        case L::IT:
            return SendEvent(Event::SELECT_LANGUAGE_IT);
        case L::NL:
            return SendEvent(Event::SELECT_LANGUAGE_NL);
        case L::PL:
            return SendEvent(Event::SELECT_LANGUAGE_PL);
        case L::RU:
            return SendEvent(Event::SELECT_LANGUAGE_RU);
        case L::TR:
            return SendEvent(Event::SELECT_LANGUAGE_TR);
        case L::JA:
            return SendEvent(Event::SELECT_LANGUAGE_JA);
        case L::ZH_HANS:
            return SendEvent(Event::SELECT_LANGUAGE_ZH_HANS);
        case L::KO:
            return SendEvent(Event::SELECT_LANGUAGE_KO);
    }
}

void PexiloAnalyticsManager::CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) {
    if (firstService_ == nullptr) {
        if (onDone) {
            onDone(AnalyticsStatus::NotConfigured);
        }
        return;
    }
    firstService_->CheckDependenciesAsync(std::move(onDone));
}

void PexiloAnalyticsManager::Flush() {
    if (firstService_ != nullptr) {
        firstService_->Flush();
    }
    if (secondService_ != nullptr) {
        secondService_->Flush();
    }
}

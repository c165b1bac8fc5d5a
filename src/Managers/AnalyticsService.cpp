#include "Managers/AnalyticsService.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available:
            return "Available";
        case AnalyticsStatus::NotConfigured:
            return "NotConfigured";
        case AnalyticsStatus::InvalidEndpoint:
            return "InvalidEndpoint";
        case AnalyticsStatus::Unreachable:
            return "Unreachable";
        case AnalyticsStatus::Rejected:
            return "Rejected";
        case AnalyticsStatus::ClientFailure:
            return "ClientFailure";
    }
    return "Unknown";
}

void AnalyticsService::CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) {
    if (onDone) {
        onDone(AnalyticsStatus::Available);
    }
}

namespace {

std::string FormatUtc(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    auto secs = duration_cast<seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - secs).count();
    if (millis < 0) {  // before 1970: floor, not truncate
        millis += 1000;
        secs -= seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

std::string AnalyticsEventJson(std::string_view name, const AnalyticsParams& params,
                               std::chrono::system_clock::time_point time) {
    nlohmann::json paramsJson = nlohmann::json::object();
    // No structured binding here: clang 14, which builds the fuzz targets, cannot capture one.
    for (const auto& param : params) {
        std::visit([&](const auto& v) { paramsJson[param.first] = v; }, param.second);
    }
    const nlohmann::json event = {
        {"name", std::string(name)}, {"params", std::move(paramsJson)}, {"time", FormatUtc(time)}};
    return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

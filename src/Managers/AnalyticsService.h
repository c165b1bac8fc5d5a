#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

// A parameter value of an analytics event: an integer or a text.
using AnalyticsValue = std::variant<std::int32_t, std::string>;
// Named parameters of an analytics event; empty for a bare event.
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

// The outcome of an analytics service's dependency check. Only Available lets it be used.
enum class AnalyticsStatus {
    Available,        // the service can deliver
    NotConfigured,    // no endpoint was set for this build or run
    InvalidEndpoint,  // the endpoint is not a usable http(s) URL
    Unreachable,      // no answer: refused, unresolved, timed out, cut off
    Rejected,         // the endpoint answered, but not with success
    ClientFailure,    // the HTTP client itself could not run
};

// The value's name ("Available", "Unreachable", ...), for log lines.
const char* AnalyticsStatusName(AnalyticsStatus status);

// An analytics service: logs named events with optional named parameters. LogEvent never
// waits for delivery and may be called from any thread.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void LogEvent(std::string_view name, const AnalyticsParams& params) = 0;

    // Finds out whether the service can be used and calls onDone once with the status,
    // possibly on another thread and possibly before returning. Throws only when the check
    // cannot be started. A service that needs nothing answers Available at once.
    virtual void CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone);

    // Writes or sends what is buffered now, as far as it can without blocking for the network.
    virtual void Flush() {}

    // Ends background work, waiting for it a bounded time; later calls are ignored. After
    // it returns no completion of this service runs.
    virtual void Shutdown() {}
};

// One event as a single-line JSON object: {"name":…,"params":{…},"time":"…Z"}, the time in
// UTC with milliseconds. Invalid UTF-8 in texts is replaced, so the line is always valid JSON.
std::string AnalyticsEventJson(std::string_view name, const AnalyticsParams& params,
                               std::chrono::system_clock::time_point time);

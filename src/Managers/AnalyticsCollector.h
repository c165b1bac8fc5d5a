#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Managers/AnalyticsService.h"

struct AnalyticsCollectorOptions {
    // Events waiting for delivery; when full the oldest is dropped and counted.
    std::size_t maxQueuedEvents = 500;
    // Events in one request.
    std::size_t maxBatchEvents = 50;
    // How long the first waiting event may wait for others to join its batch.
    std::chrono::milliseconds batchDelay{5000};
    std::chrono::milliseconds connectTimeout{5000};
    // Whole request, connection included.
    std::chrono::milliseconds requestTimeout{15000};
    // Pause after a failed delivery, doubled at each further failure up to the maximum.
    std::chrono::milliseconds retryDelayMin{2000};
    std::chrono::milliseconds retryDelayMax{300000};
    // At destruction, the time left to deliver what is queued before giving up.
    std::chrono::milliseconds shutdownGrace{1000};
    // The time written with each event.
    std::function<std::chrono::system_clock::time_point()> wallClock;
};

// Posts events as JSON to an HTTP(S) endpoint from a worker thread:
//   POST <endpoint>  Content-Type: application/json
//   {"events":[{"name":…,"params":{…},"time":…}, …],"dropped":N}
// where dropped counts the events lost since the last delivered batch. A batch goes out when
// maxBatchEvents wait or the oldest has waited batchDelay (Flush: at once). A failed batch
// stays queued and is retried after a growing pause; one answered 4xx (but 408 and 429) is
// dropped. Nothing here blocks the caller; destruction ends the worker within about
// shutdownGrace. With an empty endpoint every call is ignored and no thread is started.
class AnalyticsCollector final : public AnalyticsService {
public:
    // The environment variable that names the endpoint; set, even empty, it wins over the
    // endpoint built in (the CMake option of the same name, empty by default).
    static constexpr const char* ENDPOINT_VARIABLE = "PEXILO_ANALYTICS_URL";
    static std::string ConfiguredEndpoint();

    explicit AnalyticsCollector(std::string endpoint, AnalyticsCollectorOptions options = {});
    ~AnalyticsCollector() override;
    AnalyticsCollector(const AnalyticsCollector&) = delete;
    AnalyticsCollector& operator=(const AnalyticsCollector&) = delete;

    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    // POSTs an empty batch: Available on a 2xx answer, otherwise the reason. Without an
    // endpoint it answers NotConfigured before returning; else onDone runs on the worker.
    // onDone is not called once shutdown has begun. Throws when the worker cannot start.
    void CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) override;
    // Sends what is queued without waiting for the batch delay (a pause after a failure
    // still holds).
    void Flush() override;
    // Ends the worker as destruction does; later events are ignored. Not from onDone.
    void Shutdown() override;

    const std::string& Endpoint() const { return endpoint_; }
    std::size_t QueuedCount() const;
    std::size_t DroppedCount() const;
    std::size_t DeliveredCount() const;

private:
    struct Queued {
        std::string json;
        std::chrono::steady_clock::time_point at;
    };
    class Transport;

    // Starts the worker if needed; the caller holds the lock.
    void EnsureWorker();
    void Run();
    // Posts the oldest events; the caller holds the lock, which is released meanwhile.
    void SendBatch(Transport& transport, std::unique_lock<std::mutex>& lock);
    void DropOldest(std::size_t count);

    const std::string endpoint_;
    const AnalyticsCollectorOptions options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_;
    std::deque<std::function<void(AnalyticsStatus)>> checks_;
    std::size_t dropped_ = 0;
    std::size_t droppedUnreported_ = 0;
    std::size_t delivered_ = 0;
    bool flushRequested_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_{0};
    bool failureLogged_ = false;  // for the current run of failures

    // Read by transfers in progress: a check aborts at shutdown, a batch once the grace
    // period has passed too.
    std::atomic<bool> shuttingDown_{false};
    std::atomic<std::chrono::steady_clock::rep> shutdownDeadline_{0};

    std::unique_ptr<Transport> transport_;  // made with the worker, used only by it
    std::thread worker_;
};

/*
 * Queues events in the caller's thread and delivers them from one worker, which is started by the
 * first event or check. The queue, the waiting checks and the counters share one mutex; the worker
 * releases it during each transfer, so callers do not wait for the network. Run chooses between a
 * check, a pause and a batch, and SendBatch settles what becomes of the events it took. Shutdown
 * sets a deadline, wakes the worker, joins it and only then destroys the transport.
 */
#include "Managers/AnalyticsCollector.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Engine/Log.h"

#ifndef PEXILO_ANALYTICS_URL
#define PEXILO_ANALYTICS_URL ""
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

// Has the shape of a real batch but carries no events and reports no drops, so a check leaves the
// counters alone.
constexpr const char* EMPTY_BATCH = R"({"events":[],"dropped":0})";
// How often a transfer in progress looks whether it must abort.
constexpr int POLL_MILLIS = 100;

// When the initialization throws, the flag stays unset and the next call tries again.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("curl_global_init failed");
        }
    });
}

// Claiming the full size tells libcurl the body was consumed; a smaller number would fail the
// transfer. Without a callback libcurl would write the answer to standard output.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

}  // namespace

// One reusable HTTP connection to the endpoint, driven through a multi handle so that a
// transfer can be woken and aborted from another thread.
class AnalyticsCollector::Transport {
public:
    // The defaults describe a request that never started, so each early return of Post reads as a
    // client failure.
    struct Result {
        CURLcode code = CURLE_FAILED_INIT;
        long httpStatus = 0;
        bool aborted = false;
    };

    Transport(const std::string& endpoint, const AnalyticsCollectorOptions& options)
        : easy_(curl_easy_init()), multi_(curl_multi_init()) {
        // A failed handle does not throw here; Post tests for it and reports the failure on each
        // call.
        if (easy_ == nullptr || multi_ == nullptr) {
            return;
        }
        headers_ = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(easy_, CURLOPT_URL, endpoint.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // Loopback hosts are reached directly even when the environment names a proxy.
        curl_easy_setopt(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options.connectTimeout.count()));
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(options.requestTimeout.count()));
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Pexilo");
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &DiscardBody);
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    }

    ~Transport() {
        if (multi_ != nullptr) {
            curl_multi_cleanup(multi_);
        }
        if (easy_ != nullptr) {
            curl_easy_cleanup(easy_);
        }
        // The easy handle refers to this list without copying it, so the list is freed after the
        // handle. Freeing a null list does nothing.
        curl_slist_free_all(headers_);
    }

    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Wakes a transfer waiting for the network, so that it looks at its abort test now.
    void Wake() {
        // curl_multi_wakeup may be called from another thread while the worker polls. A wakeup
        // sent just before the poll makes that poll return at once.
        if (multi_ != nullptr) {
            curl_multi_wakeup(multi_);
        }
    }

    // Runs one request to its end on the calling thread, testing shouldAbort between network
    // steps. Only one call may be active at a time, since all of them use the same easy handle.
    template <typename AbortTest>
    Result Post(const std::string& body, AbortTest shouldAbort) {
        Result result;
        if (easy_ == nullptr || multi_ == nullptr || headers_ == nullptr) {
            return result;
        }
        // libcurl keeps the pointer and does not copy the text, so body must live until the handle
        // is removed below. The explicit size spares it from measuring the text.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
            return result;
        }
        int running = 0;
        CURLMcode status = curl_multi_perform(multi_, &running);
        while (status == CURLM_OK && running > 0) {
            if (shouldAbort()) {
                result.aborted = true;
                break;
            }
            // Waits for network activity, a wakeup or 100 ms, whichever comes first, so the abort
            // test is repeated even if nothing arrives.
            status = curl_multi_poll(multi_, nullptr, 0, POLL_MILLIS, nullptr);
            if (status == CURLM_OK) {
                status = curl_multi_perform(multi_, &running);
            }
        }
        if (!result.aborted && status == CURLM_OK) {
            int left = 0;
            // With a multi handle the outcome of a transfer arrives as a message;
            // curl_multi_perform itself reports only whether the driving worked.
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                    result.code = message->data.result;
                }
            }
            if (result.code == CURLE_OK) {
                curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result.httpStatus);
            }
        }
        // Ends an aborted transfer and frees the easy handle to be added again by the next Post.
        // The connection can stay with the multi handle for reuse.
        curl_multi_remove_handle(multi_, easy_);
        return result;
    }

private:
    CURL* easy_;
    CURLM* multi_;
    curl_slist* headers_ = nullptr;
};

namespace {

bool IsSuccess(long httpStatus) {
    return httpStatus >= 200 && httpStatus < 300;
}

// Separates an answer from the lack of one: HTTP 204 is Available and 404 is Rejected, while a
// timeout or an unresolved host falls to Unreachable. The listed codes blame the address or the
// client itself.
AnalyticsStatus StatusOf(CURLcode code, long httpStatus) {
    switch (code) {
        case CURLE_OK:
            return IsSuccess(httpStatus) ? AnalyticsStatus::Available : AnalyticsStatus::Rejected;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return AnalyticsStatus::InvalidEndpoint;
        case CURLE_FAILED_INIT:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_NOT_BUILT_IN:
        case CURLE_UNKNOWN_OPTION:
            return AnalyticsStatus::ClientFailure;
        default:
            return AnalyticsStatus::Unreachable;
    }
}

// A completion that throws is logged; the thread it runs on carries on.
void Complete(const std::function<void(AnalyticsStatus)>& onDone, AnalyticsStatus status) {
    try {
        onDone(status);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Analytics check completion failed: ") + e.what());
    } catch (...) {
        Engine::LogError("Analytics check completion failed");
    }
}

std::string Describe(CURLcode code, long httpStatus) {
    return code == CURLE_OK ? "HTTP " + std::to_string(httpStatus) : curl_easy_strerror(code);
}

}  // namespace

std::string AnalyticsCollector::ConfiguredEndpoint() {
    if (const char* fromEnvironment = std::getenv(ENDPOINT_VARIABLE)) {
        return fromEnvironment;
    }
    return PEXILO_ANALYTICS_URL;
}

AnalyticsCollector::AnalyticsCollector(std::string endpoint, AnalyticsCollectorOptions options)
    : endpoint_(std::move(endpoint)), options_(std::move(options)) {}

AnalyticsCollector::~AnalyticsCollector() {
    Shutdown();
}

void AnalyticsCollector::LogEvent(std::string_view name, const AnalyticsParams& params) {
    if (endpoint_.empty()) {
        return;
    }
    // The text is built before the lock is taken, so neither the clock function nor the formatting
    // holds up the worker.
    std::string json = AnalyticsEventJson(
        name, params, options_.wallClock ? options_.wallClock() : std::chrono::system_clock::now());
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        try {
            // A failed start is only logged, once, because logging an event must not disturb the
            // caller; CheckDependenciesAsync lets the same exception out.
            EnsureWorker();
        } catch (const std::exception& e) {
            if (!failureLogged_) {
                failureLogged_ = true;
                Engine::LogWarning(std::string("Analytics collector cannot start: ") + e.what());
            }
            return;
        }
        // With no room at all the event is counted as lost here; the code below would still queue
        // it, as it makes room by removing older events.
        if (options_.maxQueuedEvents == 0) {
            ++dropped_;
            ++droppedUnreported_;
            return;
        }
        // Makes room for one more: with 500 waiting and a bound of 500, 500 - 500 + 1 = 1 event
        // goes.
        if (queue_.size() >= options_.maxQueuedEvents) {
            DropOldest(queue_.size() - options_.maxQueuedEvents + 1);
        }
        // This steady time only drives the batch delay, so a change of the system clock cannot
        // shift it; the time reported to the endpoint is already in the text.
        queue_.push_back({std::move(json), SteadyClock::now()});
    }
    wake_.notify_all();
}

void AnalyticsCollector::CheckDependenciesAsync(std::function<void(AnalyticsStatus)> onDone) {
    if (!onDone) {
        throw std::invalid_argument("The analytics check needs a completion");
    }
    if (endpoint_.empty()) {
        Complete(onDone, AnalyticsStatus::NotConfigured);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            throw std::logic_error("The analytics collector is shut down");
        }
        EnsureWorker();
        checks_.push_back(std::move(onDone));
    }
    wake_.notify_all();
}

void AnalyticsCollector::Flush() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return;
        }
        // Stays set until the worker finds the queue empty, so one flush covers several batches
        // and the events that join meanwhile.
        flushRequested_ = true;
    }
    wake_.notify_all();
}

// May be called repeatedly: later calls keep the first deadline and find no worker to join. Once
// stopping_ is set under the lock, no caller reaches EnsureWorker, so the worker and transport can
// be used below without the lock.
void AnalyticsCollector::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            stopping_ = true;
            checks_.clear();
            // Stored before shuttingDown_ is raised: a batch in transit that saw the flag with the
            // deadline still 0 would abort at once and lose its grace period.
            shutdownDeadline_ =
                (SteadyClock::now() + options_.shutdownGrace).time_since_epoch().count();
            shuttingDown_ = true;
        }
    }
    wake_.notify_all();
    if (transport_ != nullptr) {
        transport_->Wake();
    }
    // The worker uses the transport until it returns, so the join must come before the reset.
    if (worker_.joinable()) {
        worker_.join();
    }
    transport_.reset();
}

// The thread stays joinable from its start until Shutdown joins it, so there is at most one
// worker. The transport is made first because Run dereferences it immediately; if the thread
// cannot start, the next attempt reuses it.
void AnalyticsCollector::EnsureWorker() {
    if (worker_.joinable()) {
        return;
    }
    InitCurlOnce();
    if (transport_ == nullptr) {
        transport_ = std::make_unique<Transport>(endpoint_, options_);
    }
    worker_ = std::thread(&AnalyticsCollector::Run, this);
}

void AnalyticsCollector::DropOldest(std::size_t count) {
    count = std::min(count, queue_.size());
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    // dropped_ is the running total, while droppedUnreported_ is what the next request will tell
    // the endpoint.
    dropped_ += count;
    droppedUnreported_ += count;
}

// Each pass takes one decision under the lock and starts over, because the state may have changed
// during a wait or a transfer. Checks come before batches, so they wait neither for the batch
// delay nor for a retry pause.
void AnalyticsCollector::Run() {
    Transport& transport = *transport_;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!checks_.empty()) {
            auto onDone = std::move(checks_.front());
            checks_.pop_front();
            // Released for the completion as well as the transfer, so onDone can call LogEvent or
            // Flush without locking the mutex twice.
            lock.unlock();
            const auto result =
                transport.Post(EMPTY_BATCH, [this] { return shuttingDown_.load(); });
            // The second test catches a shutdown that began after the transfer had finished.
            if (!result.aborted && !shuttingDown_.load()) {
                Complete(onDone, StatusOf(result.code, result.httpStatus));
            }
            lock.lock();
            continue;
        }
        if (stopping_) {
            break;
        }
        if (queue_.empty()) {
            flushRequested_ = false;
            wake_.wait(lock, [this] { return stopping_ || !checks_.empty() || !queue_.empty(); });
            continue;
        }
        const auto now = SteadyClock::now();
        const auto ready = [this] {
            return flushRequested_ || queue_.size() >= options_.maxBatchEvents;
        };
        // A batch that is full or flushed is due now, any other when its oldest event has waited
        // long enough, but neither before retryAt_. An event queued at 0 ms with a 5000 ms delay
        // is due at 5000 ms, or at 8000 ms if a retry pause lasts until then.
        const auto due =
            std::max(ready() ? now : queue_.front().at + options_.batchDelay, retryAt_);
        if (now < due) {
            // A new event that does not fill the batch leaves the worker asleep until the time
            // already computed.
            wake_.wait_until(lock, due, [&] {
                return stopping_ || !checks_.empty() || (ready() && SteadyClock::now() >= retryAt_);
            });
            continue;
        }
        SendBatch(transport, lock);
    }
    // A last delivery of what is queued, within the grace period.
    while (!queue_.empty() && SteadyClock::now().time_since_epoch().count() < shutdownDeadline_) {
        // No events are accepted any more, so the size shows the outcome: a delivered or refused
        // batch shrinks the queue, and a failed one is put back.
        const std::size_t before = queue_.size();
        SendBatch(transport, lock);
        if (queue_.size() >= before) {
            break;  // failed: no retries now
        }
    }
}

void AnalyticsCollector::SendBatch(Transport& transport, std::unique_lock<std::mutex>& lock) {
    // With 120 events waiting and a limit of 50, successive calls take 50, 50 and 20. A limit of 0
    // counts as 1, otherwise empty requests would repeat without shortening the queue.
    const std::size_t count =
        std::min(queue_.size(), std::max<std::size_t>(options_.maxBatchEvents, 1));
    std::vector<Queued> batch;
    batch.reserve(count);
    std::string body = R"({"events":[)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            body += ',';
        }
        body += queue_.front().json;
        // The events are kept aside because a failed delivery puts them back.
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    // Remembered because LogEvent can drop more while the lock is released. If 3 were reported and
    // 2 are lost meanwhile, success subtracts 3 from 5 and leaves 2 for the next batch.
    const std::size_t reportedDrops = droppedUnreported_;
    body += R"(],"dropped":)" + std::to_string(reportedDrops) + "}";
    lock.unlock();
    const auto result = transport.Post(body, [this] {
        // Unlike a check, a batch in transit at shutdown may go on until the deadline.
        return shuttingDown_.load() &&
               SteadyClock::now().time_since_epoch().count() >= shutdownDeadline_.load();
    });
    lock.lock();

    const bool answered = !result.aborted && result.code == CURLE_OK;
    const long http = result.httpStatus;
    if (answered && IsSuccess(http)) {
        delivered_ += count;
        droppedUnreported_ -= std::min(droppedUnreported_, reportedDrops);
        retryDelay_ = std::chrono::milliseconds(0);
        retryAt_ = {};
        failureLogged_ = false;
        return;
    }
    // 408 and 429 describe a passing condition, so they are retried like a 503 or a lost
    // connection.
    if (answered && http >= 400 && http < 500 && http != 408 && http != 429) {
        // The collector will not take this batch however often it is sent.
        dropped_ += count;
        // The drops this request reported were not subtracted either, so 3 earlier ones and a
        // refused batch of 50 leave 53 to report.
        droppedUnreported_ += count;
        Engine::LogWarning("Analytics batch of " + std::to_string(count) + " refused: HTTP " +
                           std::to_string(http));
        return;
    }
    // Back at the head of the queue, for a later try; the bound still holds.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        // Going backwards restores the order: A, B, C are pushed as C, B, A. They keep their old
        // queueing time, so only retryAt_ holds them back.
        queue_.push_front(std::move(*it));
    }
    // Events may have filled the gap during the transfer: with a bound of 500, a full queue plus
    // 50 returned events makes 550, and the 50 oldest go.
    if (queue_.size() > options_.maxQueuedEvents) {
        DropOldest(queue_.size() - options_.maxQueuedEvents);
    }
    // With the default options the pauses run 2 s, 4 s, 8 s and so on to 256 s, then stay at 300
    // s. A delivered batch resets them.
    retryDelay_ = retryDelay_.count() == 0 ? options_.retryDelayMin
                                           : std::min(retryDelay_ * 2, options_.retryDelayMax);
    retryAt_ = SteadyClock::now() + retryDelay_;
    // One warning per run of failures; a delivery cut off by shutdown is not reported as one.
    if (!result.aborted && !failureLogged_) {
        failureLogged_ = true;
        Engine::LogWarning("Analytics delivery to " + endpoint_ +
                           " failed: " + Describe(result.code, http) + "; will retry");
    }
}

// Events in a request under way are not included, as SendBatch has taken them out of the queue.
std::size_t AnalyticsCollector::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t AnalyticsCollector::DroppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::size_t AnalyticsCollector::DeliveredCount() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

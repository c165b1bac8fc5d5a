#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "Managers/AnalyticsService.h"

namespace Engine {
class Files;
}

struct AnalyticsRecorderOptions {
    // Size of the events file at which it is moved aside as the previous file.
    std::size_t maxFileBytes = 64 * 1024;
    // The file is rewritten once this many events wait ...
    std::size_t flushEveryEvents = 20;
    // ... or at the first event after this long since the last write.
    std::chrono::steady_clock::duration flushInterval = std::chrono::seconds(30);
    // Events kept in memory while writes fail; the oldest go first.
    std::size_t maxPendingEvents = 200;
    // Clocks: the time written with each event, and the one that paces the writes.
    std::function<std::chrono::system_clock::time_point()> wallClock;
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// Records events in the data folder, one JSON line each (AnalyticsEventJson). Lines wait in
// memory and the whole file is rewritten now and then through a temporary file, so it is
// always complete; past maxFileBytes it becomes the previous file and a new one starts, so
// the two files hold the most recent events. A failed write keeps the lines for the next
// one and is logged once; nothing here throws at the game.
//
// Files are touched only on the thread that created the recorder: events from other
// threads wait for the next write made there.
class AnalyticsRecorder final : public AnalyticsService {
public:
    static constexpr std::string_view FILE_NAME = "analytics_events.jsonl";
    static constexpr std::string_view TEMP_NAME = "analytics_events_temp.jsonl";
    static constexpr std::string_view PREV_NAME = "analytics_events_prev.jsonl";

    explicit AnalyticsRecorder(Engine::Files& files, AnalyticsRecorderOptions options = {});
    // Writes what is pending.
    ~AnalyticsRecorder() override;
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    void Flush() override { WritePending(); }

    // Writes the pending lines now. False when the write failed (the lines stay pending) or
    // when called on another thread than the creator's (nothing is done).
    bool WritePending();

    std::size_t PendingCount() const;
    // Events lost to the memory bound or too large for a file.
    std::size_t DroppedCount() const;

private:
    bool IsOwnerThread() const { return std::this_thread::get_id() == ownerThread_; }
    void Requeue(std::deque<std::string>&& lines);

    Engine::Files& files_;
    const AnalyticsRecorderOptions options_;
    const std::thread::id ownerThread_;

    mutable std::mutex mutex_;
    std::deque<std::string> pending_;  // lines with their line end
    std::size_t dropped_ = 0;

    // Owner thread only.
    std::optional<std::string> content_;  // the events file as written; read on first write
    std::chrono::steady_clock::time_point lastWrite_;
    bool lastWriteFailed_ = false;
    bool failureLogged_ = false;
};

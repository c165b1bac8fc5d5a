#include "Managers/AnalyticsRecorder.h"

#include <utility>

#include "Engine/Files.h"
#include "Engine/Log.h"

AnalyticsRecorder::AnalyticsRecorder(Engine::Files& files, AnalyticsRecorderOptions options)
    : files_(files), options_(std::move(options)), ownerThread_(std::this_thread::get_id()) {
    lastWrite_ = options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

AnalyticsRecorder::~AnalyticsRecorder() {
    WritePending();
}

void AnalyticsRecorder::LogEvent(std::string_view name, const AnalyticsParams& params) {
    std::string line = AnalyticsEventJson(
        name, params, options_.wallClock ? options_.wallClock() : std::chrono::system_clock::now());
    line += '\n';
    std::size_t waiting = 0;
    {
        std::lock_guard lock(mutex_);
        if (options_.maxPendingEvents == 0) {
            ++dropped_;
        } else {
            if (pending_.size() >= options_.maxPendingEvents) {
                pending_.pop_front();
                ++dropped_;
            }
            pending_.push_back(std::move(line));
        }
        waiting = pending_.size();
    }
    if (!IsOwnerThread()) {
        return;
    }
    const auto now = options_.clock ? options_.clock() : std::chrono::steady_clock::now();
    // After a failure only the interval retries, so a full disk is not hit at every event.
    const bool enough = waiting >= options_.flushEveryEvents && !lastWriteFailed_;
    if (enough || now - lastWrite_ >= options_.flushInterval) {
        WritePending();
    }
}

bool AnalyticsRecorder::WritePending() {
    if (!IsOwnerThread()) {
        return false;
    }
    std::deque<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(pending_);
    }
    if (lines.empty()) {
        return true;
    }
    lastWrite_ = options_.clock ? options_.clock() : std::chrono::steady_clock::now();
    try {
        if (!content_.has_value()) {
            std::string existing;
            if (files_.Exists(FILE_NAME)) {
                const auto bytes = files_.ReadAllBytes(FILE_NAME);
                existing.assign(bytes.begin(), bytes.end());
                if (!existing.empty() && existing.back() != '\n') {
                    existing += '\n';  // a line cut short by someone else stays apart
                }
            }
            content_ = std::move(existing);
        }
        // A line that no file can hold is dropped; of the rest, only the newest that fit in
        // one file are kept.
        const std::size_t before = lines.size();
        std::erase_if(lines,
                      [this](const std::string& l) { return l.size() > options_.maxFileBytes; });
        std::size_t addedBytes = 0;
        for (const std::string& line : lines) {
            addedBytes += line.size();
        }
        while (addedBytes > options_.maxFileBytes) {
            addedBytes -= lines.front().size();
            lines.pop_front();
        }
        if (const std::size_t dropped = before - lines.size(); dropped > 0) {
            std::lock_guard lock(mutex_);
            dropped_ += dropped;
        }
        if (lines.empty()) {
            return true;
        }
        if (content_->size() + addedBytes > options_.maxFileBytes && !content_->empty()) {
            files_.Move(FILE_NAME, PREV_NAME);
            content_ = std::string();
        }
        std::string next = *content_;
        next.reserve(next.size() + addedBytes);
        for (const std::string& line : lines) {
            next += line;
        }
        files_.WriteAllText(TEMP_NAME, next);
        files_.Move(TEMP_NAME, FILE_NAME);
        content_ = std::move(next);
        lastWriteFailed_ = false;
        return true;
    } catch (const std::exception& e) {
        Requeue(std::move(lines));
        lastWriteFailed_ = true;
        content_.reset();  // read again: the failure may have left the files otherwise
        if (!failureLogged_) {
            failureLogged_ = true;
            Engine::LogWarning(std::string("Analytics events not recorded: ") + e.what());
        }
        try {
            files_.Delete(TEMP_NAME);
        } catch (const std::exception&) {
            // Left for the next write, which truncates it.
        }
        return false;
    }
}

void AnalyticsRecorder::Requeue(std::deque<std::string>&& lines) {
    std::lock_guard lock(mutex_);
    // Lines logged meanwhile are newer; the bound drops from the oldest end.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        lines.push_back(std::move(*it));
    }
    while (lines.size() > options_.maxPendingEvents) {
        lines.pop_front();
        ++dropped_;
    }
    pending_ = std::move(lines);
}

std::size_t AnalyticsRecorder::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t AnalyticsRecorder::DroppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

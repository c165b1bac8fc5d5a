#include "Engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    }

private:
    std::mutex mutex_;
};

StderrSink& DefaultSink() {
    static StderrSink sink;
    return sink;
}

std::atomic<LogSink*> currentSink{nullptr};

}  // namespace

LogSink* SetLogSink(LogSink* sink) {
    return currentSink.exchange(sink);
}

void Log(LogLevel level, std::string_view message) {
    LogSink* sink = currentSink.load();
    (sink != nullptr ? *sink : static_cast<LogSink&>(DefaultSink())).Write(level, message);
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace Engine

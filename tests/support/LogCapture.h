#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Log.h"

// Collects the log lines written while it is alive.
class LogCapture final : public Engine::LogSink {
public:
    LogCapture() : previous_(Engine::SetLogSink(this)) {}
    ~LogCapture() override { Engine::SetLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(Engine::LogLevel, std::string_view message) override { lines.emplace_back(message); }

    bool Contains(std::string_view line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long Count(std::string_view line) const {
        return static_cast<long>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> lines;

private:
    Engine::LogSink* previous_;
};

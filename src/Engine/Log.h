#pragma once

#include <string_view>

// The engine's log. The interface carries no platform types so that every layer,
// the pure puzzle model included, can write through it; the platform backs it with a sink.
namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Installs the sink that receives every line; nullptr restores the default (standard error).
// Returns the sink that was installed before.
LogSink* SetLogSink(LogSink* sink);

void Log(LogLevel level, std::string_view message);

inline void LogDebug(std::string_view message) {
    Log(LogLevel::Debug, message);
}
inline void LogInfo(std::string_view message) {
    Log(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
    Log(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
    Log(LogLevel::Error, message);
}

const char* LogLevelName(LogLevel level);

}  // namespace Engine

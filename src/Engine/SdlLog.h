#pragma once

#include "Engine/Log.h"

namespace Engine {

// Writes the engine's log through SDL_LogMessage at the matching priority: standard error
// on desktop, the system log (logcat) on Android.
class SdlLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Makes a process-wide SdlLogSink the log's sink; development builds also show debug lines.
// Returns the sink installed before.
LogSink* InstallSdlLog();

}  // namespace Engine

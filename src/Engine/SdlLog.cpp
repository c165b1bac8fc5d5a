/*
 * Sends the engine's log messages to SDL's application category, translating each level to an SDL
 * priority on the way.
 */
#include "Engine/SdlLog.h"

#include <SDL.h>

namespace Engine {
namespace {

SDL_LogPriority PriorityOf(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return SDL_LOG_PRIORITY_DEBUG;
        case LogLevel::Info:
            return SDL_LOG_PRIORITY_INFO;
        case LogLevel::Warning:
            return SDL_LOG_PRIORITY_WARN;
        case LogLevel::Error:
            return SDL_LOG_PRIORITY_ERROR;
    }
    return SDL_LOG_PRIORITY_ERROR;
}

}  // namespace

void SdlLogSink::Write(LogLevel level, std::string_view message) {
    // The precision carries the length because a string_view need not end in a null, and the fixed
    // format keeps percent signs in the message as plain text.
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, PriorityOf(level), "%.*s",
                   static_cast<int>(message.size()), message.data());
}

LogSink* InstallSdlLog() {
    // Static, so that the pointer handed to the log stays valid after this function returns.
    static SdlLogSink sink;
    if (PEXILO_DEV_BUILD != 0) {
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    return SetLogSink(&sink);
}

}  // namespace Engine

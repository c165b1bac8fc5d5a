/*
 * Checks that the engine's log calls reach SDL with the right category, priority and unchanged
 * text, by putting a capturing output function in SDL's place. Output function, sink and
 * priorities belong to the whole process, so the test restores them before it asserts anything.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/SdlLog.h"

namespace {

struct Line {
    int category;
    SDL_LogPriority priority;
    std::string message;
};

void Capture(void* lines, int category, SDL_LogPriority priority, const char* message) {
    // The user data is the vector given at installation. The text is copied, as SDL's pointer is
    // good only during the call.
    static_cast<std::vector<Line>*>(lines)->push_back({category, priority, message});
}

TEST(SdlLog, WritesEachLevelAtItsPriorityAndTheTextAsItIs) {
    std::vector<Line> lines;
    SDL_LogOutputFunction previousOutput = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previousOutput, &previousData);
    SDL_LogSetOutputFunction(Capture, &lines);
    // Otherwise SDL's default priority would drop the debug line.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
    Engine::LogSink* previousSink = Engine::InstallSdlLog();

    const std::pair<Engine::LogLevel, SDL_LogPriority> levels[] = {
        {Engine::LogLevel::Debug, SDL_LOG_PRIORITY_DEBUG},
        {Engine::LogLevel::Info, SDL_LOG_PRIORITY_INFO},
        {Engine::LogLevel::Warning, SDL_LOG_PRIORITY_WARN},
        {Engine::LogLevel::Error, SDL_LOG_PRIORITY_ERROR},
    };
    for (const auto& [level, priority] : levels) {
        // Used as a format, this text would make SDL read an argument that does not exist.
        Engine::Log(level, "100% %s done");
    }
    // The view covers 8 characters with no terminator after them, so the length must be respected.
    Engine::LogInfo(std::string_view("cut here|not this", 8));

    // Restored first, because a failing ASSERT leaves the function and SDL would keep a pointer to
    // the dead vector.
    Engine::SetLogSink(previousSink);
    SDL_LogSetOutputFunction(previousOutput, previousData);
    SDL_LogResetPriorities();

    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].category, SDL_LOG_CATEGORY_APPLICATION);
        EXPECT_EQ(lines[i].priority, levels[i].second);
        EXPECT_EQ(lines[i].message, "100% %s done");
    }
    EXPECT_EQ(lines[4].message, "cut here");
}

}  // namespace

#pragma once

#include <functional>
#include <optional>
#include <string>

class PexiloGameManager;

// The screens' way to the game manager that never lets a failed start reach them: the first
// failure is logged once, remembered for the run and handed to the failure handler; every
// later ask answers none at once.
class PexiloGameStart {
public:
    // The scene that says the game cannot start.
    static constexpr const char* START_ERROR_SCENE = "SceneStartError";
    // The log line of a failed start is this followed by the reason.
    static constexpr const char* CANNOT_START_LOG = "The game cannot start: ";

    using FailureHandler = std::function<void(const std::string& reason)>;

    // The game manager, started on first use; none when it cannot start.
    static PexiloGameManager* TryGetGameManager();
    // Why the start failed; none while it has not.
    static const std::optional<std::string>& FailureReason();
    // What a failed start does; without one, the current world loads START_ERROR_SCENE.
    static void SetFailureHandler(FailureHandler handler);
    // Forgets a failure and the handler (tests).
    static void Reset();
};

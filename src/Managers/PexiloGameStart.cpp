/*
 * Starts the game manager on demand and turns an exception from that start into a null result and
 * a stored reason. The reason and the handler are shared by all callers, and a handler has to be
 * set before the failing call, the one call that runs it.
 */
#include "Managers/PexiloGameStart.h"

#include <exception>

#include "Engine/Log.h"
#include "Engine/World.h"
#include "Managers/PexiloGameManager.h"

namespace {

std::optional<std::string> failureReason;
PexiloGameStart::FailureHandler failureHandler;

}  // namespace

PexiloGameManager* PexiloGameStart::TryGetGameManager() {
    if (PexiloGameManager::INSTANCE != nullptr) {
        return PexiloGameManager::INSTANCE;
    }
    if (failureReason) {
        return nullptr;  // the game data does not change during a run: no second attempt
    }
    try {
        return &PexiloGameManager::GetInstanceOrInitialize();
    } catch (const std::exception& e) {
        // Stored before the handler or error scene runs, so asking again from there returns null
        // instead of starting over.
        failureReason = e.what();
    } catch (...) {
        failureReason = "unknown error";
    }
    Engine::LogError(CANNOT_START_LOG + *failureReason);
    if (failureHandler) {
        failureHandler(*failureReason);
    } else if (Engine::World* world = Engine::World::CurrentOrNull()) {
        world->LoadScene(START_ERROR_SCENE);
    }
    return nullptr;
}

const std::optional<std::string>& PexiloGameStart::FailureReason() {
    return failureReason;
}

void PexiloGameStart::SetFailureHandler(FailureHandler handler) {
    failureHandler = std::move(handler);
}

void PexiloGameStart::Reset() {
    failureReason.reset();
    failureHandler = nullptr;
}

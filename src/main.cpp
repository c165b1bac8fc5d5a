// Pexilo's entry point: parses the command line and runs the game in the engine.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/App.h"
#include "Engine/Design.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Screens/GameComponents.h"
#include "Screens/PexiloStartErrorScreenScript.h"

namespace {

// Registers the game's components and starts the game services before the first screen, so
// that a game that cannot start shows why (in a window) or ends with status 3 (headless).
void SetUpGame(Engine::App& app) {
    RegisterGameComponents();
    Engine::World& world = app.world();
    world.SetSceneBuilder(WithStartErrorScene(Engine::BuildSceneFromResources));
    const bool headless = app.options().headless;
    PexiloGameStart::SetFailureHandler([headless](const std::string&) {
        Engine::World& current = Engine::World::Current();
        if (headless) {
            current.RequestQuit(PexiloStartErrorScreenScript::EXIT_STATUS);
        } else {
            current.LoadScene(PexiloGameStart::START_ERROR_SCENE);
        }
    });
    PexiloGameStart::TryGetGameManager();
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Engine::AppOptions> options = Engine::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), Engine::CommandLineUsage());
        return 2;
    }
    Engine::App app;
    const int status = app.Run(*options, SetUpGame, "SceneMainMenu");
    // The game services write what they still hold while the engine's services exist.
    PexiloGameManager::DestroyInstance();
    return status;
}

// Pexilo's entry point: parses the command line and runs the game in the engine.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/App.h"
#include "Managers/PexiloGameManager.h"
#include "Screens/GameComponents.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Engine::AppOptions> options = Engine::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), Engine::CommandLineUsage());
        return 2;
    }
    Engine::App app;
    const int status = app.Run(
        *options, [](Engine::App&) { RegisterGameComponents(); }, "SceneMainMenu");
    // The game services write what they still hold while the engine's services exist.
    PexiloGameManager::DestroyInstance();
    return status;
}

// The engine on its own, running the test scenes under tests/data/assets.
#include <SDL.h>

#include <cstdio>

#include "Engine/App.h"
#include "demo/DemoController.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Engine::AppOptions> options = Engine::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), Engine::CommandLineUsage());
        return 2;
    }
    if (options->assetsDir.empty()) {
        options->assetsDir = PEXILO_TEST_ASSETS_DIR;
    }
    Engine::App app;
    return app.Run(
        *options, [](Engine::App&) { RegisterDemoComponents(); }, "SceneTest");
}

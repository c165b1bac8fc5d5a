// The engine on its own, running the test scenes under tests/data/assets.
#include <SDL.h>

#include <cstdio>

#include "Engine/App.h"
#include "demo/DemoController.h"

namespace {

// A data folder of its own when none is given, away from any game's.
Engine::AppIdentity DemoIdentity() {
    Engine::AppIdentity identity;
    identity.title = "Engine demo";
    identity.executableName = "pexilo_engine_demo";
    identity.organisation = "EngineDemo";
    identity.appName = "EngineDemo";
    identity.shareFolder = "engine-demo";
    identity.webDataFolder = "/data";
    identity.webTabLock = "engine-demo-data-folder";
    identity.background = Engine::Color::Hex(0xF4F1EA);
    return identity;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Engine::AppOptions> options = Engine::ParseCommandLine(args, error);
    const Engine::AppIdentity identity = DemoIdentity();
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(),
                     Engine::CommandLineUsage(identity.executableName).c_str());
        return 2;
    }
    if (options->assetsDir.empty()) {
        options->assetsDir = PEXILO_TEST_ASSETS_DIR;
    }
    Engine::App app(identity);
    return app.Run(
        *options, [](Engine::App&) { RegisterDemoComponents(); }, "SceneTest");
}

// Pexilo's entry point: parses the command line and runs the game in the engine.
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/App.h"
#include "Engine/Design.h"
#include "Engine/Files.h"
#include "Engine/PlatformWeb.h"
#include "Engine/Script.h"
#include "Game/GameComponents.h"
#include "Game/PexiloAppIdentity.h"
#include "Managers/PexiloBrowserStorageNotices.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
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
#ifdef __EMSCRIPTEN__
    // Nothing kept yet (looked at before the game writes its first files): a first visit, or
    // a private window, whose storage ends with it.
    bool storageStartedEmpty = false;
    if (Engine::CurrentBrowserStorageReport().state != Engine::BrowserStorageState::UNAVAILABLE) {
        try {
            storageStartedEmpty = Engine::DiskFiles(app.identity().webDataFolder).List().empty();
        } catch (const Engine::FileError&) {
            // Not listed, not told.
        }
    }
#endif
    PexiloGameStart::TryGetGameManager();
#ifdef __EMSCRIPTEN__
    // The player hears when the browser's storage does not keep what is played.
    if (PexiloGameManager* game = PexiloGameManager::INSTANCE) {
        static std::unique_ptr<PexiloBrowserStorageNotices> notices;
        notices = std::make_unique<PexiloBrowserStorageNotices>(*game);
        Engine::SetBrowserStorageListener(
            [](const Engine::BrowserStorageReport& report) { notices->Tell(report.state); });
        if (storageStartedEmpty) {
            game->ShowNotice(PexiloBrowserStorageNotices::NOTICE_NEW);
        }
    }
#endif
}

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// The browser calls into the app after main has returned: it lives for the page's life.
Engine::App* webApp = nullptr;
}  // namespace

// The page became hidden (1: switched away, closed, frozen) or visible again (0).
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_visibility(int hidden) {
    Engine::WakeWebMainLoop();
    if (webApp != nullptr) {
        webApp->HandleBackground(hidden != 0);
        Engine::FlushPersistentSync();
    }
}

// The UI tree as the scripts' dump writes it, for tests that drive the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pexilo_web_dump() {
    static std::string text;
    text = webApp != nullptr ? Engine::ScriptRunner::DumpWorld(webApp->world()) : "{}";
    return text.c_str();
}

// Frame statistics (kept when the page's address has ?stats): frames (and how many of them
// were drawn, how many left undrawn as nothing had changed), the first frame's time after
// start, mean and 99th-percentile CPU time of update, layout and render, and the time from a
// press to the frame that shows it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pexilo_web_stats() {
    static std::string text;
    if (webApp == nullptr) {
        return "{}";
    }
    const Engine::FrameStats& s = webApp->stats();
    nlohmann::json out = {
        {"frames", s.update.Count()},
        {"framesDrawn", s.framesDrawn},
        {"framesSkipped", s.framesSkipped},
        {"firstFrameMs", s.firstFrameMs},
        {"updateMean", s.update.Mean()},
        {"updateP99", s.update.Percentile(0.99)},
        {"layoutMean", s.layout.Mean()},
        {"layoutP99", s.layout.Percentile(0.99)},
        {"renderMean", s.render.Mean()},
        {"renderP99", s.render.Percentile(0.99)},
        {"inputToFrameMean", s.inputToFrame.Mean()},
        {"inputToFrameP99", s.inputToFrame.Percentile(0.99)},
        {"presses", s.inputToFrame.Count()},
    };
    text = out.dump();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_start() {
    Engine::AppOptions options;
    options.stats = EM_ASM_INT({ return new URLSearchParams(location.search).has('stats'); }) != 0;
    // The window fills the page; the canvas follows its size from then on.
    options.windowWidth = std::max(16, EM_ASM_INT({ return window.innerWidth; }));
    options.windowHeight = std::max(16, EM_ASM_INT({ return window.innerHeight; }));
    webApp = new Engine::App(PexiloAppIdentity());
    webApp->RunInBrowser(options, SetUpGame, "SceneMainMenu");
}

int main() {
    // Saves and preferences come from the browser's storage before the first screen.
    Engine::StartTabAndMount(PexiloAppIdentity(), pexilo_web_start);
    return 0;
}
#else
int main(int argc, char* argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Engine::AppOptions> options = Engine::ParseCommandLine(args, error);
    const Engine::AppIdentity identity = PexiloAppIdentity();
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(),
                     Engine::CommandLineUsage(identity.executableName).c_str());
        return 2;
    }
    Engine::App app(identity);
    const int status = app.Run(*options, SetUpGame, "SceneMainMenu");
    // The game services write what they still hold while the engine's services exist.
    PexiloGameManager::DestroyInstance();
    return status;
}
#endif

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/AppIdentity.h"
#include "Engine/CommandLine.h"
#include "Engine/DrawList.h"
#include "Engine/FrameTimings.h"
#include "Engine/World.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_semaphore;
union SDL_Event;

namespace Engine {

class Renderer;
class OffscreenTarget;
class ScriptRunner;

// Per-phase CPU time of the frames, for --stats and benchmarks, in constant memory.
struct FrameStats {
    FrameTimings update;
    FrameTimings layout;
    FrameTimings render;
    // From a key, button or finger going down or up to the end of the frame that shows it.
    FrameTimings inputToFrame;
    double firstFrameMs = 0.0;  // from process start to the first presented frame
    std::int64_t framesDrawn = 0;
    std::int64_t framesSkipped = 0;  // nothing on the screen had changed
};

// The running game: SDL, the window (or an off-screen target when headless), the services,
// the world and the frame loop.
class App {
public:
    // Called once the services and the world exist, before the first scene loads: the
    // game registers its components and sets what it needs.
    using GameSetup = std::function<void(App&)>;

    // The identity names the window, the data folder and the assets' installed folder.
    explicit App(AppIdentity identity);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs until quit; returns the process exit status.
    int Run(const AppOptions& options, const GameSetup& setup, const std::string& firstScene);
#ifdef __EMSCRIPTEN__
    // Starts the game in the browser: one frame per animation frame; returns at once. The app
    // must outlive the call (the browser calls back into it).
    void RunInBrowser(const AppOptions& options, const GameSetup& setup,
                      const std::string& firstScene);
#endif
    // The app goes behind other apps (or the page is hidden) or comes back.
    void HandleBackground(bool background);

    World& world() {
        return *world_;
    }
    Renderer& renderer() {
        return *renderer_;
    }
    const AppOptions& options() const {
        return options_;
    }
    const AppIdentity& identity() const {
        return identity_;
    }
    const FrameStats& stats() const {
        return stats_;
    }
    void RequestQuit(int exitStatus = 0);
    // Writes the last drawn frame as a PNG; false on failure.
    bool SaveScreenshot(const std::string& path);

private:
    // Set-up before the first frame; an exit status when the game cannot run.
    std::optional<int> Begin(const AppOptions& options, const GameSetup& setup,
                             const std::string& firstScene);
    // One frame; false once the app quits.
    bool StepFrame();
    // After the last frame: keeps the state, prints the statistics; the exit status.
    int Finish();
    bool InitSdl();
    void PollEvents();
    // One event from SDL (or a script's stand-in for one).
    void HandleEvent(const SDL_Event& event, Vec2 windowSize);
    // A script's "window" command as the SDL event it stands for.
    void HandleScriptedSystemEvent(const std::string& name);
    // The game counts as in the background while any cause holds; the world hears of each
    // change of the whole.
    enum BackgroundCause : unsigned {
        APP_IN_BACKGROUND = 1,  // the system's or the page's notice
        WINDOW_HIDDEN = 2,
        WINDOW_MINIMIZED = 4,
        FOLDER_GIVEN_UP = 8,  // a browser tab that let another have the data folder
    };
    void SetBackgroundCause(BackgroundCause cause, bool holds);
    void RunFrame();
    // The --stats lines of the frames drawn and skipped and of the time from a press to its
    // frame, so far.
    void PrintFrameCounts() const;
    // Whether frames with nothing new are left undrawn and the loop then waits for the next
    // event or due time: a window on desktop or Android, a page in the browser; never headless
    // (its fixed step keeps every run alike) or under a script.
    bool DrawsOnlyChanges() const;
    // Waits, after a frame with nothing new, for the next event, for the first routine or call
    // to be due, or for MAX_IDLE_WAIT_SECS (the clock's seconds, timers), whichever is first.
    // In the browser the page's loop is paused instead, and input, an answer of the browser
    // or the timer resumes it.
    void WaitForWork();
    static constexpr double MAX_IDLE_WAIT_SECS = 0.25;
#ifdef __ANDROID__
    // Android: SDL 2.26 waits there by looking at the queue every millisecond; the loop waits on
    // a semaphore that every event put in the queue posts instead (from the thread that puts it).
    void WaitForEventPosted(int ms);
    SDL_semaphore* eventPosted_ = nullptr;
#endif
    // While another run holds the data folder, tries now and then to take it.
    void PollDataOwnership();
    // Lets the game keep its state before the app ends; once per run.
    void NotifyQuit();

    const AppIdentity identity_;
    AppOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<OffscreenTarget> offscreen_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ScriptRunner> script_;
    struct OwnedServices;
    std::unique_ptr<OwnedServices> services_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    DrawList drawList_;
    Drawing drawing_;      // this frame's
    Drawing lastDrawing_;  // the last one drawn
    std::vector<std::size_t> changedItems_;
    bool drawnOnce_ = false;
    bool frameDrawn_ = true;
    bool eventsThisFrame_ = false;
    std::optional<std::uint32_t>
        firstPressTicks_;           // SDL's time of this frame's first press or release
    double plannedWaitSecs_ = 0.0;  // how long the loop meant to wait before this frame
    FrameStats stats_;
    bool quit_ = false;
    int exitStatus_ = 0;
    unsigned backgroundCauses_ = 0;
    bool quitNotified_ = false;
    std::int64_t frameIndex_ = 0;
    double lastOwnershipPoll_ = 0.0;
    std::chrono::steady_clock::time_point loopStart_{};
};

}  // namespace Engine

#include "Engine/App.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/AssetResources.h"
#include "Engine/Audio.h"
#include "Engine/DataOwnership.h"
#include "Engine/Design.h"
#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/PlatformWeb.h"
#include "Engine/Prefs.h"
#include "Engine/Renderer.h"
#include "Engine/Script.h"
#include "Engine/SdlLog.h"
#include "Engine/Time.h"

namespace Engine {
namespace {

// Taken while the program's globals are set up, as close to process start as we get.
const auto processStart = std::chrono::steady_clock::now();

double ThreadCpuMs() {
#ifdef __EMSCRIPTEN__
    // The page's main thread has no CPU clock of its own; it runs only this while it runs.
    return emscripten_get_now();
#else
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
#endif
}

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// Why the assets cannot be read when their folder is missing; empty when it is there. Without
// it a run would fail later, file by file, and a window could not even draw its error text.
std::string MissingAssetsFolder(const std::string& given, const std::string& folder,
                                const std::string& shareFolder) {
    if (AssetResources::IsFolder(folder)) {
        return "";
    }
    const std::vector<std::string> tried =
        given.empty()
            ? AssetResources::AssetsFolderCandidates(AssetResources::ProgramFolder(), shareFolder)
            : std::vector<std::string>{given};
    std::string message = "No assets folder found; looked for";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(tried[i], error);
        message += (i == 0 ? " " : ", ") + (error ? tried[i] : absolute.string());
    }
    return message;
}
#endif

#ifdef __ANDROID__
int PostOnEvent(void* semaphore, SDL_Event*) {
    SDL_SemPost(static_cast<SDL_sem*>(semaphore));
    return 0;
}
#endif

#ifndef __EMSCRIPTEN__
// SIGUSR1 under --stats: the frame counts so far are printed after the next frame, so that a
// benchmark reads them for one stretch of a run.
volatile std::sig_atomic_t frameCountsAsked = 0;
extern "C" void AskForFrameCounts(int) {
    frameCountsAsked = 1;
}
#endif

}  // namespace

struct App::OwnedServices {
    // First, so that it goes last: the folder stays this run's until every write is done.
    std::unique_ptr<DataOwnership> ownership;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Files> files;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<SdlPlatform> platform;
};

App::App(AppIdentity identity) : identity_(std::move(identity)) {}

App::~App() {
    script_.reset();
    world_.reset();
    renderer_.reset();
    if (services_) {
        services_->audio.reset();
    }
    services_.reset();
    offscreen_.reset();
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
#ifdef __ANDROID__
    if (eventPosted_ != nullptr) {
        SDL_DelEventWatch(PostOnEvent, eventPosted_);
        SDL_DestroySemaphore(eventPosted_);
    }
#endif
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    IMG_Quit();
    SDL_Quit();
}

bool App::InitSdl() {
    if (options_.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#ifdef __ANDROID__
    // Upright unless the activity allows more (it lets a tablet turn): without the hint SDL's
    // activity lets a resizable window turn with the device, whatever the manifest says.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError(std::string("SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("No audio: ") + SDL_GetError());
    }
#ifdef __ANDROID__
    eventPosted_ = SDL_CreateSemaphore(0);
    if (eventPosted_ != nullptr) {
        SDL_AddEventWatch(PostOnEvent, eventPosted_);
    }
#endif
    if (TTF_Init() != 0) {
        LogError(std::string("TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
#ifdef __EMSCRIPTEN__
    // Before the GL context is made: frames draw again only what changed, over the last.
    PreserveWebDrawingBuffer();
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    if (options_.headless) {
        flags = SDL_WINDOW_HIDDEN;
    }
    window_ =
        SDL_CreateWindow(identity_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options_.windowWidth, options_.windowHeight, flags);
    if (window_ == nullptr) {
        LogError(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
        return false;
    }
    if (options_.headless) {
        offscreen_ = std::make_unique<OffscreenTarget>(options_.windowWidth, options_.windowHeight);
        if (!offscreen_->IsValid()) {
            return false;
        }
        renderer_ = std::make_unique<Renderer>(offscreen_->GetRenderer(), *services_->resources);
    } else {
        sdlRenderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (sdlRenderer_ == nullptr) {
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (sdlRenderer_ == nullptr) {
            LogError(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
            return false;
        }
        renderer_ = std::make_unique<Renderer>(sdlRenderer_, *services_->resources);
    }
    renderer_->SetDefaultFont("Roboto-Regular");
    renderer_->SetBackground(identity_.background);
    return true;
}

std::optional<int> App::Begin(const AppOptions& options, const GameSetup& setup,
                              const std::string& firstScene) {
    options_ = options;
    InstallSdlLog();
    Time::Reset();

    services_ = std::make_unique<OwnedServices>();
    auto resources = std::make_unique<AssetResources>(
        options_.assetsDir.empty() ? AssetResources::DefaultAssetsFolder(identity_.shareFolder)
                                   : options_.assetsDir);
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    if (const std::string missing =
            MissingAssetsFolder(options_.assetsDir, resources->Folder(), identity_.shareFolder);
        !missing.empty()) {
        LogError(missing);
        if (!options_.headless) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, identity_.title.c_str(), missing.c_str(),
                                     nullptr);
        }
        return 3;
    }
#endif
    services_->resources = std::move(resources);
    if (!InitSdl()) {
        return 3;
    }
    try {
        services_->files = std::make_unique<DiskFiles>(
            options_.dataDir.empty() ? DiskFiles::DefaultDataFolder(identity_) : options_.dataDir);
    } catch (const std::exception& e) {
        LogError(std::string("No data folder: ") + e.what());
        return 3;
    }
    auto& disk = static_cast<DiskFiles&>(*services_->files);
#ifdef __EMSCRIPTEN__
    // The browser keeps the folder only once it is synced to its storage; one tab at a time
    // writes it.
    disk.SetChangeListener(RequestPersistentSync);
    services_->ownership = std::make_unique<WebTabOwnership>();
    // Asked for the folder by another tab: the game saves as on going to the background.
    SetTabHandOverHandler([this] { SetBackgroundCause(FOLDER_GIVEN_UP, true); });
#else
    // One copy of the game at a time writes the folder.
    services_->ownership = std::make_unique<FolderLock>(disk.Folder());
#endif
    disk.SetWriteGate([ownership = services_->ownership.get()] { return ownership->IsHeld(); });
    services_->prefs = std::make_unique<Prefs>(*services_->files, services_->ownership.get());
    services_->ownership->AddListener([this](bool held) {
        if (held) {
            services_->prefs->TakeOver();
            SetBackgroundCause(FOLDER_GIVEN_UP, false);
        }
    });
    services_->audio = std::make_unique<MixerAudio>(*services_->resources);
    auto platform = std::make_unique<SdlPlatform>(options_.headless ? nullptr : window_);
    if (!options_.restoreFile.empty()) {
        platform->Given(options_.restoreFile);
    }
#ifdef __EMSCRIPTEN__
    // Files chosen in the page or dropped on it.
    WatchWebGivenFiles(Platform::MAX_GIVEN_FILE_BYTES, [given = platform.get()](std::string path) {
        given->Given(std::move(path));
    });
#endif
    services_->platform = std::move(platform);

    world_ = std::make_unique<World>();
    world_->services = {services_->resources.get(), services_->files.get(),
                        services_->prefs.get(),     services_->audio.get(),
                        services_->platform.get(),  services_->ownership.get()};
    world_->services.textMeasure = renderer_.get();
    world_->SetSceneBuilder(BuildSceneFromResources);
    try {
        world_->SetPalette(LoadPalette(*services_->resources));
    } catch (const PaletteError& e) {
        LogError(std::string("The theme colours cannot be read: ") + e.what());
        return 3;
    }
    int pixelW = options_.windowWidth;
    int pixelH = options_.windowHeight;
    if (!options_.headless) {
        SDL_GetRendererOutputSize(sdlRenderer_, &pixelW, &pixelH);
    }
    world_->SetScreenSize(static_cast<float>(pixelW), static_cast<float>(pixelH));

    if (!options_.scriptFile.empty()) {
        std::ifstream in(options_.scriptFile);
        if (!in) {
            LogError("Cannot read script " + options_.scriptFile);
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        try {
            script_ = std::make_unique<ScriptRunner>(ScriptRunner::Parse(text.str()));
        } catch (const ScriptError& e) {
            LogError(e.what());
            return 2;
        }
        script_->SetSystemEventHandler(
            [this](const std::string& name) { HandleScriptedSystemEvent(name); });
    }

    if (setup) {
        setup(*this);
    }
    if (const std::optional<int> status = world_->QuitRequest()) {
        RequestQuit(*status);
    }
    // The setup may have asked for another first scene (the game's own error screen).
    if (!world_->HasPendingScene()) {
        world_->LoadScene(options_.scene.empty() ? firstScene : options_.scene);
    }
    // A window that draws only changes draws only the part of a frame that changed.
#ifdef __EMSCRIPTEN__
    // The page's canvas was asked to keep its drawing buffer (PreserveWebDrawingBuffer).
    renderer_->KeepCanvas(DrawsOnlyChanges() && sdlRenderer_ != nullptr, true);
#else
    renderer_->KeepCanvas(DrawsOnlyChanges() && sdlRenderer_ != nullptr);
#endif
#ifndef __EMSCRIPTEN__
    if (options_.stats) {
        std::signal(SIGUSR1, AskForFrameCounts);
    }
#endif
    loopStart_ = std::chrono::steady_clock::now();
    return std::nullopt;
}

bool App::StepFrame() {
    if (quit_) {
        return false;
    }
    const double now =
        options_.headless
            ? static_cast<double>(frameIndex_) * options_.fixedStep
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart_).count();
    Time::BeginFrame(now, plannedWaitSecs_);
    plannedWaitSecs_ = 0.0;
    RunFrame();
    ++frameIndex_;
#ifndef __EMSCRIPTEN__
    if (frameCountsAsked != 0) {
        frameCountsAsked = 0;
        PrintFrameCounts();
        std::fflush(stdout);
    }
#endif
    if (!quit_ && !frameDrawn_) {
        WaitForWork();
    }
    return !quit_;
}

bool App::DrawsOnlyChanges() const {
    return !options_.headless && !script_;
}

void App::WaitForWork() {
    if (world_->HasPendingScene()) {
        return;  // the next screen starts in the next frame
    }
    double wait = MAX_IDLE_WAIT_SECS;
    if (const std::optional<double> due = world_->scheduler().NextDueIn()) {
        wait = std::min(wait, std::max(0.0, *due));
    }
    const int ms = static_cast<int>(wait * 1000.0);
    if (ms <= 0) {
        return;
    }
#ifdef __EMSCRIPTEN__
    SleepWebMainLoop(ms);
#elif defined(__ANDROID__)
    WaitForEventPosted(ms);
#else
    // The event stays in the queue for the next frame's poll.
    SDL_WaitEventTimeout(nullptr, ms);
#endif
    plannedWaitSecs_ = static_cast<double>(ms) / 1000.0;
}

#ifdef __ANDROID__
void App::WaitForEventPosted(int ms) {
    if (eventPosted_ == nullptr) {
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    // Posts of the events polled already are spent; an event put in the queue after the look
    // below posts again and ends the wait at once.
    while (SDL_SemTryWait(eventPosted_) == 0) {
    }
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
        return;
    }
    SDL_SemWaitTimeout(eventPosted_, static_cast<Uint32>(ms));
}
#endif

int App::Run(const AppOptions& options, const GameSetup& setup, const std::string& firstScene) {
    if (const std::optional<int> failed = Begin(options, setup, firstScene)) {
        return *failed;
    }
    while (StepFrame()) {
    }
    return Finish();
}

#ifdef __EMSCRIPTEN__
void App::RunInBrowser(const AppOptions& options, const GameSetup& setup,
                       const std::string& firstScene) {
    if (const std::optional<int> failed = Begin(options, setup, firstScene)) {
        LogError("The game cannot run: exit status " + std::to_string(*failed));
        return;
    }
    // One frame per animation frame of the browser; the call returns at once.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            if (!app->StepFrame()) {
                app->Finish();
                emscripten_cancel_main_loop();
            }
        },
        this, 0, 0);
}
#endif

void App::PrintFrameCounts() const {
    std::fprintf(stdout, "frames %lld (drawn %lld, skipped %lld: nothing had changed)\n",
                 static_cast<long long>(frameIndex_), static_cast<long long>(stats_.framesDrawn),
                 static_cast<long long>(stats_.framesSkipped));
    std::fprintf(stdout, "input to frame mean %.1f ms p99 %.1f ms (%llu presses)\n",
                 stats_.inputToFrame.Mean(), stats_.inputToFrame.Percentile(0.99),
                 static_cast<unsigned long long>(stats_.inputToFrame.Count()));
}

int App::Finish() {
    NotifyQuit();
    if (options_.stats) {
        PrintFrameCounts();
        std::fprintf(stdout,
                     "first frame %.2f ms after start\n"
                     "update mean %.3f ms p99 %.3f ms\nlayout mean %.3f ms p99 %.3f ms\n"
                     "render mean %.3f ms p99 %.3f ms\n",
                     stats_.firstFrameMs, stats_.update.Mean(), stats_.update.Percentile(0.99),
                     stats_.layout.Mean(), stats_.layout.Percentile(0.99), stats_.render.Mean(),
                     stats_.render.Percentile(0.99));
        const Renderer::Stats r = renderer_->GetStats();
        std::fprintf(stdout, "rasterised sprites %llu texts %llu\n",
                     static_cast<unsigned long long>(r.spriteRasterisations),
                     static_cast<unsigned long long>(r.textRasterisations));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stdout, "peak resident memory %.1f MB\n",
                     static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    return exitStatus_;
}

void App::RequestQuit(int exitStatus) {
    quit_ = true;
    exitStatus_ = exitStatus;
}

void App::NotifyQuit() {
    if (quitNotified_) {
        return;
    }
    quitNotified_ = true;
    world_->NotifyApplicationQuit();
    if (services_->prefs) {
        services_->prefs->SaveIfChanged();
    }
}

void App::HandleBackground(bool background) {
    SetBackgroundCause(APP_IN_BACKGROUND, background);
}

void App::SetBackgroundCause(BackgroundCause cause, bool holds) {
    const bool wasInBackground = backgroundCauses_ != 0;
    backgroundCauses_ = holds ? backgroundCauses_ | cause : backgroundCauses_ & ~cause;
    const bool background = backgroundCauses_ != 0;
    if (background == wasInBackground) {
        return;
    }
    world_->NotifyApplicationPause(background);
    if (background && services_->prefs) {
        services_->prefs->SaveIfChanged();
    }
}

void App::PollDataOwnership() {
    DataOwnership* ownership = services_->ownership.get();
    if (ownership == nullptr || ownership->IsHeld()) {
        return;
    }
    // Once a second of game time: the other copy's end is no event this loop hears of.
    const double now = Time::realtimeSinceStartup();
    if (now - lastOwnershipPoll_ >= 1.0) {
        lastOwnershipPoll_ = now;
        ownership->TryTake();
    }
}

void App::PollEvents() {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    if (options_.headless) {
        windowW = options_.windowWidth;
        windowH = options_.windowHeight;
    }
    const Vec2 windowSize{static_cast<float>(windowW), static_cast<float>(windowH)};
    firstPressTicks_.reset();
    eventsThisFrame_ = Input::PollFrameEvents([&](const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                if (!firstPressTicks_) {
                    firstPressTicks_ = event.common.timestamp;
                }
                break;
            default:
                break;
        }
        HandleEvent(event, windowSize);
    });
}

void App::HandleEvent(const SDL_Event& event, Vec2 windowSize) {
    switch (event.type) {
        case SDL_QUIT:
            RequestQuit(exitStatus_);
            break;
        case SDL_APP_TERMINATING:
            // The system ends the app and may not return to the loop: keep state now.
            NotifyQuit();
            RequestQuit(exitStatus_);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            HandleBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            HandleBackground(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetBackgroundCause(WINDOW_MINIMIZED, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetBackgroundCause(WINDOW_MINIMIZED, false);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    SetBackgroundCause(WINDOW_HIDDEN, true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    SetBackgroundCause(WINDOW_HIDDEN, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (sdlRenderer_ != nullptr) {
                        int w = 0;
                        int h = 0;
                        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
                        world_->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_DROPFILE:
            if (event.drop.file != nullptr) {
                services_->platform->Given(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        default:
            world_->input().HandleSdlEvent(event, world_->ScreenSize(), windowSize);
            break;
    }
}

void App::HandleScriptedSystemEvent(const std::string& name) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    if (name == "background") {
        event.type = SDL_APP_WILLENTERBACKGROUND;
    } else if (name == "foreground") {
        event.type = SDL_APP_DIDENTERFOREGROUND;
    } else if (name == "hidden") {
        event.window.event = SDL_WINDOWEVENT_HIDDEN;
    } else if (name == "shown") {
        event.window.event = SDL_WINDOWEVENT_SHOWN;
    } else if (name == "minimized") {
        event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    } else if (name == "restored") {
        event.window.event = SDL_WINDOWEVENT_RESTORED;
    } else {
        return;  // the script's parser accepts only the names above
    }
    HandleEvent(event, world_->ScreenSize());
}

void App::RunFrame() {
    const double t0 = ThreadCpuMs();
    world_->BeginFrame(Time::deltaTime());
    world_->input().BeginFrame();
    PollEvents();
    PollDataOwnership();
#ifdef __EMSCRIPTEN__
    // Asset files fetched since the last frame: their requests are answered before Update.
    DeliverFetchedWebAssets();
#endif
    if (script_) {
        script_->BeforeFrame(*world_);
    }
    if (world_->HasPendingScene()) {
        try {
            world_->LoadPendingSceneNow();
        } catch (const std::exception& e) {
            LogError(std::string("Scene load failed: ") + e.what());
            RequestQuit(3);
            return;
        }
    }
    world_->StartAndUpdate();
    world_->TickRoutines();
    const double t1 = ThreadCpuMs();
    world_->LayoutIfNeeded();
    world_->BuildDrawList(drawList_);
    const Color background = world_->DrawnColor(identity_.background, ColorUse::Fill);
    renderer_->SetBackground(background);
    const double t2 = ThreadCpuMs();
    // A window shows the last frame drawn until the next: a frame that would draw the same
    // pixels is left undrawn (an event, a window uncovered or resized among them, always draws).
    frameDrawn_ = true;
    bool partly = false;  // only the items in changedItems_ differ from the last frame drawn
    if (DrawsOnlyChanges()) {
        drawing_.Take(drawList_, background);
        frameDrawn_ = !drawnOnce_ || eventsThisFrame_ || !(drawing_ == lastDrawing_);
        if (frameDrawn_) {
            partly = drawnOnce_ && drawing_.ChangedItems(lastDrawing_, changedItems_);
            std::swap(drawing_, lastDrawing_);
        }
    }
    if (frameDrawn_) {
        renderer_->Draw(drawList_, partly ? &changedItems_ : nullptr);
        drawnOnce_ = true;
        ++stats_.framesDrawn;
    } else {
        ++stats_.framesSkipped;
    }
    const double t3 = ThreadCpuMs();
    // A component's quit wins over a script that ends in the same frame.
    if (const std::optional<int> status = world_->QuitRequest(); status && !quit_) {
        RequestQuit(*status);
    }
    if (script_ && !quit_) {
        try {
            script_->AfterFrame(*world_,
                                [this](const std::string& path) { return SaveScreenshot(path); });
        } catch (const ScriptError& e) {
            LogError(e.what());
            RequestQuit(2);
        }
        if (script_->Finished() && !quit_) {
            if (script_->ExitStatus() != 0) {
                LogError(script_->Message());
            }
            RequestQuit(script_->ExitStatus());
        }
    }
    if (sdlRenderer_ != nullptr && frameDrawn_) {
        SDL_RenderPresent(sdlRenderer_);
        if (firstPressTicks_) {
            stats_.inputToFrame.Add(static_cast<double>(SDL_GetTicks() - *firstPressTicks_));
        }
    }
    if (frameIndex_ == 0) {
#ifdef __EMSCRIPTEN__
        // From the page's navigation, which is where a player's wait begins.
        stats_.firstFrameMs = emscripten_get_now();
#else
        stats_.firstFrameMs = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - processStart)
                                  .count();
#endif
    }
    world_->DestroyDue();
    if (services_->prefs) {
        services_->prefs->SaveIfChanged();
    }
#ifdef __EMSCRIPTEN__
    // What the frame saved goes to the browser's storage before the frame ends: a page
    // closed or killed right after a move keeps it once the storage has taken the copy.
    EndFramePersistentFolder();
#endif
    if (options_.stats) {
        stats_.update.Add(t1 - t0);
        stats_.layout.Add(t2 - t1);
        stats_.render.Add(t3 - t2);
    }
}

bool App::SaveScreenshot(const std::string& path) {
    return renderer_->SavePng(path);
}

}  // namespace Engine

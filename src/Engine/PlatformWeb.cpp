#include "Engine/PlatformWeb.h"

#include <emscripten.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "Engine/AssetFetches.h"
#include "Engine/Log.h"

// The storage's side in JavaScript: src/Engine/PlatformWeb.js.
extern "C" {
void pexilo_web_identity(const char* title, const char* tabLock);
void pexilo_web_storage_load(const char* folder);
int pexilo_web_storage_copy();
int pexilo_web_storage_busy();
void pexilo_web_storage_persist(int ask);
void pexilo_web_tab_start();
void pexilo_web_tab_ask();
void pexilo_web_tab_release();
void pexilo_web_fetch_asset(int id, const char* path, const char* target);
void pexilo_web_app_language(const char* tag, const char* name, const char* description);
void pexilo_web_sleep(int ms);
void pexilo_web_preserve_drawing_buffer();
void pexilo_web_watch_files(int maxBytes);
void pexilo_web_choose_file();
int pexilo_web_download(const char* name, const char* text);
void pexilo_web_wake();
}

// The browser's colour scheme: its answer now, and every change after through
// pexilo_web_color_scheme.
EM_JS(int, PexiloWebWatchColorScheme, (), {
    if (!window.matchMedia) {
        return 0;
    }
    var query = window.matchMedia('(prefers-color-scheme: dark)');
    var report = function() {
        Module['_pexilo_web_color_scheme'](query.matches ? 1 : 0);
    };
    if (query.addEventListener) {
        query.addEventListener('change', report);
    } else if (query.addListener) {
        query.addListener(report);  // Safari before 14
    }
    return query.matches ? 1 : 0;
});

namespace Engine {
namespace {

bool colorSchemeWatched = false;
bool prefersDarkColorScheme = false;

// What pexilo_web_storage_copy answers.
constexpr int COPY_STARTED = 1;
constexpr int COPY_NOT_NEEDED = 0;
constexpr int COPY_NO_CONNECTION = -1;
// What pexilo_web_storage_copied reports.
constexpr int COPIED = 0;
constexpr int COPY_FULL = 1;
constexpr int COPY_FAILED = 2;
constexpr int COPY_NO_STORAGE = 3;

// Retries of a failed copy: the first soon, then less and less often while they fail.
constexpr int FIRST_RETRY_MS = 500;
constexpr int LAST_RETRY_MS = 8000;

std::function<void()> pendingReady;
bool mounted = false;      // the storage was read at load: copies may go to it
bool changed = false;      // the folder changed since the last copy began
bool owed = false;         // a copy failed or could not start: the storage lacks changes
bool fallbackSet = false;  // a timer copies the change should no frame come
bool retrySet = false;
int retryMs = FIRST_RETRY_MS;
bool persistAsked = false;

// The tab's hold on the folder.
bool tabHeld = false;
bool releaseWhenCopied = false;  // asked for the folder: let go once the storage has it all
WebTabOwnership* ownership = nullptr;
std::function<void()> handOverHandler;
std::string tabFolder;
std::function<void()> tabReady;

BrowserStorageReport report;
BrowserStorageReport heard;  // what the listener heard last
std::function<void(const BrowserStorageReport&)> listener;

void SetState(BrowserStorageState state) {
    if (report.state == state) {
        return;
    }
    report.state = state;
    switch (state) {
        case BrowserStorageState::OK:
            LogInfo("The browser's storage took the copy: it holds the saves again");
            break;
        case BrowserStorageState::FULL:
            LogWarning("The browser's storage is full: the saves are not kept; trying again");
            break;
        case BrowserStorageState::FAILED:
            LogWarning("The browser's storage did not take the last copy; trying again");
            break;
        case BrowserStorageState::UNAVAILABLE:
            LogError("The browser gives no storage: the saves are not kept");
            break;
    }
}

void ScheduleRetry() {
    if (retrySet) {
        return;
    }
    retrySet = true;
    emscripten_async_call(
        [](void*) {
            retrySet = false;
            if (owed) {
                FlushPersistentSync();
            }
        },
        nullptr, retryMs);
    retryMs = std::min(retryMs * 2, LAST_RETRY_MS);
}

void CopyFailed(BrowserStorageState state) {
    owed = true;
    SetState(state);
    ScheduleRetry();
}

// Lets the folder go once nothing of this tab is missing from the storage: a copy that fails
// keeps it here, retried, rather than leave the other tab an older folder.
void ReleaseIfCopied() {
    if (releaseWhenCopied && !changed && !owed && pexilo_web_storage_busy() == 0) {
        releaseWhenCopied = false;
        LogInfo("The saves are in the browser's storage: the other tab has the folder now");
        pexilo_web_tab_release();
    }
}

// The storage holds everything the folder held when the copy began.
void CopySucceeded() {
    owed = false;
    retryMs = FIRST_RETRY_MS;
    SetState(BrowserStorageState::OK);
    ReleaseIfCopied();
}

}  // namespace

WebTabOwnership::WebTabOwnership() {
    ownership = this;
}

WebTabOwnership::~WebTabOwnership() {
    if (ownership == this) {
        ownership = nullptr;
    }
}

bool WebTabOwnership::IsHeld() const {
    return tabHeld;
}

void WebTabOwnership::AskForFolder() {
    LogInfo("Asking the other tab for the data folder");
    pexilo_web_tab_ask();
}

void StartTabAndMount(const AppIdentity& identity, std::function<void()> ready) {
    pexilo_web_identity(identity.title.c_str(), identity.webTabLock.c_str());
    tabFolder = identity.webDataFolder;
    tabReady = std::move(ready);
    pexilo_web_tab_start();
}

void SetTabHandOverHandler(std::function<void()> handler) {
    handOverHandler = std::move(handler);
}

void MountPersistentFolder(const std::string& folder, std::function<void()> ready) {
    pendingReady = std::move(ready);
    pexilo_web_storage_load(folder.c_str());
}

void RequestPersistentSync() {
    changed = true;
    if (!fallbackSet) {
        fallbackSet = true;
        emscripten_async_call(
            [](void*) {
                fallbackSet = false;
                if (changed) {
                    FlushPersistentSync();
                }
            },
            nullptr, 0);
    }
}

void FlushPersistentSync() {
    if (!mounted || !(changed || owed)) {
        return;
    }
    changed = false;
    switch (pexilo_web_storage_copy()) {
        case COPY_STARTED:
            break;  // pexilo_web_storage_copied answers
        case COPY_NOT_NEEDED:
            CopySucceeded();
            break;
        case COPY_NO_CONNECTION:
            // The connection is being opened again; its failure is reported on its own.
            CopyFailed(report.state == BrowserStorageState::OK ? BrowserStorageState::FAILED
                                                               : report.state);
            break;
        default:
            CopyFailed(BrowserStorageState::UNAVAILABLE);
            break;
    }
}

void EndFramePersistentFolder() {
    if (changed) {
        FlushPersistentSync();
    }
    if (listener && !(report == heard)) {
        heard = report;
        listener(report);
    }
}

void SetBrowserStorageListener(std::function<void(const BrowserStorageReport&)> newListener) {
    listener = std::move(newListener);
    heard = BrowserStorageReport{};
}

const BrowserStorageReport& CurrentBrowserStorageReport() {
    return report;
}

void AskPersistentStorage() {
    if (persistAsked || report.persisted == true) {
        return;
    }
    persistAsked = true;
    pexilo_web_storage_persist(1);
}

namespace {

// Where the preloaded package puts the assets (--preload-file assets@/assets).
constexpr const char* ASSETS_FOLDER = "/assets/";

std::map<int, std::string> assetFetchIds;  // fetches on their way, by the id JS answers with
int lastAssetFetchId = 0;

AssetFetches& WebAssetFetches() {
    static AssetFetches fetches(
        [](const std::string& path) {
            struct stat info {};
            return stat((ASSETS_FOLDER + path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        },
        [](const std::string& path) {
            const int id = ++lastAssetFetchId;
            assetFetchIds[id] = path;
            LogInfo("Fetching " + path);
            pexilo_web_fetch_asset(id, path.c_str(), (ASSETS_FOLDER + path).c_str());
        });
    return fetches;
}

}  // namespace

void FetchWebAssets(std::vector<std::string> paths, std::function<void(bool)> done) {
    WebAssetFetches().Request(std::move(paths), std::move(done));
}

void DeliverFetchedWebAssets() {
    WebAssetFetches().Deliver();
}

void SleepWebMainLoop(int ms) {
    pexilo_web_sleep(ms);
}

void WakeWebMainLoop() {
    pexilo_web_wake();
}

void PreserveWebDrawingBuffer() {
    pexilo_web_preserve_drawing_buffer();
}

namespace {
std::function<void(std::string)> fileGiven;
}  // namespace

bool DownloadWebFile(const std::string& name, const std::string& text) {
    return pexilo_web_download(name.c_str(), text.c_str()) != 0;
}

void ChooseWebFile() {
    pexilo_web_choose_file();
}

void WatchWebGivenFiles(std::size_t maxBytes, std::function<void(std::string)> given) {
    fileGiven = std::move(given);
    pexilo_web_watch_files(static_cast<int>(maxBytes));
}

void ShowWebAppLanguage(const std::string& bcp47Tag, const std::string& appName,
                        const std::string& description) {
    pexilo_web_app_language(bcp47Tag.c_str(), appName.c_str(), description.c_str());
}

bool WebPrefersDarkColorScheme() {
    if (!colorSchemeWatched) {
        colorSchemeWatched = true;
        prefersDarkColorScheme = PexiloWebWatchColorScheme() != 0;
    }
    return prefersDarkColorScheme;
}

}  // namespace Engine

// The browser's colour scheme changed (1: dark).
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_color_scheme(int dark) {
    Engine::WakeWebMainLoop();
    Engine::prefersDarkColorScheme = dark != 0;
}

// A fetch of FetchWebAssets has ended (1: its file is in the assets folder); answered from the
// main loop.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_asset_fetched(int id, int ok) {
    using namespace Engine;
    WakeWebMainLoop();
    const auto it = assetFetchIds.find(id);
    if (it == assetFetchIds.end()) {
        return;
    }
    if (ok == 0) {
        LogWarning("Could not fetch " + it->second);
    }
    WebAssetFetches().Arrived(it->second, ok != 0);
    assetFetchIds.erase(it);
}

// The first load is over: 1 when the storage was read, 0 when there is none to read.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_storage_loaded(int ok) {
    using namespace Engine;
    WakeWebMainLoop();
    mounted = ok != 0;
    if (!mounted) {
        SetState(BrowserStorageState::UNAVAILABLE);
    }
    pexilo_web_storage_persist(0);
    if (auto ready = std::move(pendingReady)) {
        pendingReady = nullptr;
        ready();
    }
}

// A copy has ended: COPIED, or why it failed.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_storage_copied(int result) {
    using namespace Engine;
    WakeWebMainLoop();
    switch (result) {
        case COPIED:
            // It began after every failure reported before it: the storage has their changes.
            CopySucceeded();
            break;
        case COPY_FULL:
            CopyFailed(BrowserStorageState::FULL);
            break;
        case COPY_NO_STORAGE:
            CopyFailed(BrowserStorageState::UNAVAILABLE);
            break;
        case COPY_FAILED:
        default:
            CopyFailed(BrowserStorageState::FAILED);
            break;
    }
}

// The browser's answer on keeping the storage: 1 kept, 0 may be cleared, -1 cannot tell.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_storage_persisted(int answer) {
    using namespace Engine;
    WakeWebMainLoop();
    report.persisted = answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
}

// The first answer on the folder's lock (1: this tab holds it); the folder is loaded next.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_tab_first(int held) {
    using namespace Engine;
    WakeWebMainLoop();
    tabHeld = held != 0;
    if (!tabHeld) {
        LogWarning("The game is open in another tab: this one waits for the data folder");
    }
    MountPersistentFolder(tabFolder, std::move(tabReady));
    tabReady = nullptr;
}

// Another tab asks for the folder: what this tab holds is saved and copied, then let go.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_tab_asked() {
    using namespace Engine;
    WakeWebMainLoop();
    if (!tabHeld) {
        return;
    }
    LogInfo("Another tab asks for the data folder");
    if (handOverHandler) {
        handOverHandler();  // saves while the folder is still this tab's
    }
    tabHeld = false;
    if (ownership != nullptr) {
        ownership->Announce(false);
    }
    if (!mounted) {
        pexilo_web_tab_release();  // no storage: nothing of this tab can be kept anyway
        return;
    }
    releaseWhenCopied = true;
    changed = true;  // a copy now, even of nothing, answers when the storage has everything
    FlushPersistentSync();
    ReleaseIfCopied();
}

// The lock has come to this tab, and the folder is loaded again as the storage holds it.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_tab_taken() {
    using namespace Engine;
    WakeWebMainLoop();
    LogInfo("This tab has the data folder now");
    tabHeld = true;
    if (ownership != nullptr) {
        ownership->Announce(true);
    }
}

// A file the player chose or dropped, written at `path` (empty: it could not be read).
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_file_given(const char* path) {
    using namespace Engine;
    WakeWebMainLoop();
    if (fileGiven) {
        fileGiven(path != nullptr ? path : "");
    }
}

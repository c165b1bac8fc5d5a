#include "Engine/PlatformWeb.h"

#include <emscripten.h>

#include "Engine/Log.h"

// The two sides of the browser's storage, in JavaScript; both answer through
// pexilo_web_sync_done.
EM_JS(void, PexiloWebMount, (const char* path), {
    var folder = UTF8ToString(path);
    try {
        FS.mkdir(folder);
    } catch (e) {
        // It exists already.
    }
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(
        true, function(error) {
            if (error) {
                console.error('Pexilo: reading the browser storage failed: ' + error);
            }
            Module['_pexilo_web_sync_done'](1, error ? 1 : 0);
        });
});

EM_JS(void, PexiloWebSync, (), {
    FS.syncfs(
        false, function(error) {
            if (error) {
                console.error('Pexilo: saving to the browser storage failed: ' + error);
            }
            Module['_pexilo_web_sync_done'](0, error ? 1 : 0);
        });
});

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

std::function<void()> pendingReady;
bool syncWanted = false;   // the folder changed since the last copy began
bool syncRunning = false;  // a copy is on its way
bool timerSet = false;

void StartSync() {
    syncWanted = false;
    syncRunning = true;
    PexiloWebSync();
}

// Copies start between frames: a save is whole by then (its temporary file gone), so the
// copy lists the folder as a save left it.
void ScheduleSync(int delayMs) {
    if (timerSet) {
        return;
    }
    timerSet = true;
    emscripten_async_call(
        [](void*) {
            timerSet = false;
            if (syncWanted && !syncRunning) {
                StartSync();
            }
        },
        nullptr, delayMs);
}

}  // namespace

void MountPersistentFolder(const std::string& folder, std::function<void()> ready) {
    pendingReady = std::move(ready);
    PexiloWebMount(folder.c_str());
}

void RequestPersistentSync() {
    syncWanted = true;
    if (!syncRunning) {
        ScheduleSync(0);
    }
}

void FlushPersistentSync() {
    if (syncWanted && !syncRunning) {
        StartSync();
    }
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
    Engine::prefersDarkColorScheme = dark != 0;
}

// The browser's storage has answered: the first load, or a copy of the folder.
extern "C" EMSCRIPTEN_KEEPALIVE void pexilo_web_sync_done(int load, int failed) {
    using namespace Engine;
    if (load != 0) {
        if (failed != 0) {
            LogError("The browser's storage could not be read: saves start empty");
        }
        if (auto ready = std::move(pendingReady)) {
            pendingReady = nullptr;
            ready();
        }
        return;
    }
    syncRunning = false;
    if (failed != 0) {
        // A file listed at the copy's start was gone at its end: copy the folder again.
        LogWarning("The browser's storage did not take the last copy; trying again");
        syncWanted = true;
    }
    if (syncWanted) {
        ScheduleSync(failed != 0 ? 100 : 0);
    }
}

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/AppIdentity.h"
#include "Engine/DataOwnership.h"

namespace Engine {

// The browser's storage behind the web build's data folder (IndexedDB, in the layout of
// emscripten's IDBFS), as the game may hear of it.
enum class BrowserStorageState {
    OK,           // the last copy completed: the storage holds the folder
    FULL,         // the last copy failed for want of room; copies go on being tried
    FAILED,       // the last copy failed for another reason; copies go on being tried
    UNAVAILABLE,  // the browser gives no storage (site data blocked) or it could not be
                  // read: nothing of this visit is kept
};

struct BrowserStorageReport {
    BrowserStorageState state = BrowserStorageState::OK;
    // navigator.storage.persisted(): whether the browser keeps the storage until the player
    // clears it, rather than whenever it needs the room; none until it answers, or when it
    // cannot tell.
    std::optional<bool> persisted;

    bool operator==(const BrowserStorageReport&) const = default;
};

// The functions below exist in the web build only; elsewhere the data folder is a real disk.

// Mounts the folder on the browser's storage and loads what it kept; `ready` runs once the
// folder holds it (or, when the storage cannot be read, an empty folder).
void MountPersistentFolder(const std::string& folder, std::function<void()> ready);
// The folder changed: it is copied to the storage at the end of the frame (or soon, when no
// frame runs).
void RequestPersistentSync();
// Starts the copy of the changes now, its transaction open before this returns: at the end of
// every frame, and for a page being hidden, which may not run another frame. Each copy is one
// transaction, so the storage holds the folder as it was before or after a copy, never a mix.
// A copy that fails is tried again soon, and at every later change, until one completes.
void FlushPersistentSync();
// At the end of every frame: the copy of what the frame changed, then the report to the
// listener when the storage's state changed since the last one it heard.
void EndFramePersistentFolder();

// Who hears of the storage's state: at the end of the first frame when it is not the default
// one, and at the end of each frame after it changed. One listener; a new one replaces it.
void SetBrowserStorageListener(std::function<void(const BrowserStorageReport&)> listener);
const BrowserStorageReport& CurrentBrowserStorageReport();
// Asks the browser to keep the storage until the player clears it (navigator.storage.persist),
// once a visit and unless it does already; the answer comes into the report.
void AskPersistentStorage();

// The data folder held by one tab of the browser at a time, through the browser's Web Locks
// (without them every tab holds it). A tab without it waits in line for it and may ask the
// holder to let go: the holder saves, copies the folder to the storage and lets go once that
// copy has completed; the next holder loads the folder from the storage again before it counts
// as held, so it plays on exactly what the other tab left.
class WebTabOwnership final : public DataOwnership {
public:
    WebTabOwnership();
    ~WebTabOwnership() override;
    WebTabOwnership(const WebTabOwnership&) = delete;
    WebTabOwnership& operator=(const WebTabOwnership&) = delete;

    bool IsHeld() const override;
    bool TryTake() override { return IsHeld(); }  // the browser says when the lock comes
    bool CanAskForFolder() const override { return true; }
    void AskForFolder() override;
    void Announce(bool held) const { NotifyChanged(held); }
};

// Asks for the lock of the app's data folder, then mounts the folder and loads it
// (MountPersistentFolder); `ready` runs once both are done, whoever holds the lock. The
// identity names the folder, the lock and the console's lines of the storage and the tabs.
void StartTabAndMount(const AppIdentity& identity, std::function<void()> ready);
// Who saves what this tab holds when another tab asks for the folder (the app: the game saves
// as on going to the background). The folder is let go once what it saved is in the storage.
void SetTabHandOverHandler(std::function<void()> handler);

// Asset files the build was shipped without (paths under the assets folder), fetched from the
// page's folder under the same path and written into the assets folder (/assets); files in
// place already are ready at once. `done` runs from DeliverFetchedWebAssets, with whether all
// of them are in place. A file on its way is fetched once for all who ask for it.
void FetchWebAssets(std::vector<std::string> paths, std::function<void(bool ready)> done);
// From the main loop, once a frame: answers the fetches that have ended since the last call.
void DeliverFetchedWebAssets();

// The page's main loop while the app has nothing new to draw: paused for at most `ms`, and
// resumed sooner by the player's input, a change of the page's size, focus or visibility, or
// WakeWebMainLoop. Called from within a frame of the loop.
void SleepWebMainLoop(int ms);
// Resumes the paused loop at the next animation frame; nothing when it runs. Every answer of
// the browser that the next frame may show (a fetch, a copy to the storage, a tab's word)
// calls it.
void WakeWebMainLoop();

// Asks that the WebGL context SDL makes next keep its drawing buffer from frame to frame
// (preserveDrawingBuffer), so that a frame may draw only what changed over the last one.
void PreserveWebDrawingBuffer();

// Files for and from the player in the page: a download of `text` as `name`; the page's file
// picker opened; files chosen in it or dropped on the page handed to `given` (a path under
// /given/, or an empty one when the browser could not read the file), at most maxBytes of each.
bool DownloadWebFile(const std::string& name, const std::string& text);
void ChooseWebFile();
void WatchWebGivenFiles(std::size_t maxBytes, std::function<void(std::string)> given);

// Names the page in the language the app speaks: its lang attribute, its title and
// description, and the link to the web app manifest of that language,
// manifest_<bcp47Tag>.webmanifest beside the page (the web build writes one per language), so
// that the browser installs the app under its name in that language.
void ShowWebAppLanguage(const std::string& bcp47Tag, const std::string& appName,
                        const std::string& description);

// Whether the browser asks pages for dark colours (prefers-color-scheme: dark). The first call
// starts listening for changes of the setting, so that every later answer is current and cheap.
bool WebPrefersDarkColorScheme();

}  // namespace Engine

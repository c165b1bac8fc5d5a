#pragma once

#include <functional>
#include <string>

namespace Engine {

// The browser's storage behind the web build's data folder (IndexedDB through emscripten's
// IDBFS). Elsewhere these do nothing: the data folder is a real disk.

// Mounts the folder on the browser's storage and loads what it kept; `ready` runs once the
// folder holds it (or, when the storage cannot be read, an empty folder).
void MountPersistentFolder(const std::string& folder, std::function<void()> ready);
// Copies the folder to the browser's storage soon. Each copy is one transaction, so the
// storage holds the folder as it was before or after a copy, never a mix; asks made while a
// copy runs are served by one more copy after it.
void RequestPersistentSync();
// Starts the copy asked for now rather than after the frame: for a page being hidden, which
// may not run another frame.
void FlushPersistentSync();

// Whether the browser asks pages for dark colours (prefers-color-scheme: dark). The first call
// starts listening for changes of the setting, so that every later answer is current and cheap.
bool WebPrefersDarkColorScheme();

}  // namespace Engine

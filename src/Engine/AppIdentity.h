#pragma once

#include <string>

#include "Engine/Math.h"

namespace Engine {

// Who the app is, in what the engine shows and where it keeps things; the game fills it in.
// The players' saves and the installed assets are found by these names: a game keeps them
// from one release to the next.
struct AppIdentity {
    // The window's title and the message boxes'; the browser console's lines begin with it.
    std::string title;
    // The program's name in the usage line.
    std::string executableName;
    // The data folder is SDL's per-user preference folder of these two (on Linux
    // $XDG_DATA_HOME/<organisation>/<appName>/, by default under ~/.local/share).
    std::string organisation;
    std::string appName;
    // An installed prefix holds the assets in share/<shareFolder>/assets.
    std::string shareFolder;
    // The web build's data folder, which also names the browser's IndexedDB database of it.
    std::string webDataFolder;
    // The Web Lock and the broadcast channel by which browser tabs share the data folder.
    std::string webTabLock;
    // What shows where nothing is drawn (in the light theme; the palette maps it for others).
    Color background;
};

}  // namespace Engine

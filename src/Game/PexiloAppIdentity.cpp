/*
 * Builds the identity afresh on each call and returns it by value, keeping no state.
 */
#include "Game/PexiloAppIdentity.h"

Engine::AppIdentity PexiloAppIdentity() {
    Engine::AppIdentity identity;
    identity.title = "Pexilo";
    // Lower case here and in shareFolder is deliberate to keep: case-sensitive file systems treat
    // "pexilo" and "Pexilo" as different names.
    identity.executableName = "pexilo";
    identity.organisation = "Pexilo";
    identity.appName = "Pexilo";
    identity.shareFolder = "pexilo";
    identity.webDataFolder = "/data";
    identity.webTabLock = "pexilo-data-folder";
    identity.background = Engine::Color::Hex(0xF4F1EA);  // the light theme's paper
    return identity;
}

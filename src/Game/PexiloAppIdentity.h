#pragma once

#include "Engine/AppIdentity.h"

// The game's names and colour as the engine shows them and files things under. They find the
// players' saves (the data folder, the browser's storage) and the installed assets: they never
// change from one release to the next.
Engine::AppIdentity PexiloAppIdentity();

#include "Engine/Platform.h"

#include <SDL.h>

#include <string>

#include "Engine/Log.h"

namespace Engine {

bool SdlPlatform::OpenUrl(std::string_view url) {
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        LogError("Cannot open the URL " + std::string(url) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlPlatform::IsDevelopmentBuild() const {
    return PEXILO_DEV_BUILD != 0;
}

#ifndef __ANDROID__
// Android's version is in PlatformAndroid.cpp.
void SdlPlatform::MoveToBackground() {
    if (window_ != nullptr) {
        SDL_MinimizeWindow(window_);
    }
}
#endif

}  // namespace Engine

#include "Engine/Platform.h"

#include <SDL.h>

#include <string>

#include "Engine/Log.h"

namespace Engine {

bool SdlPlatform::OpenUrl(std::string_view url) {
    std::string target(url);
#ifdef __EMSCRIPTEN__
    // A browser has no market app: the store's web page opens in a new tab instead.
    constexpr std::string_view market = "market://details?id=";
    if (url.starts_with(market)) {
        target = "https://play.google.com/store/apps/details?id=" +
                 std::string(url.substr(market.size()));
    }
#endif
    if (SDL_OpenURL(target.c_str()) != 0) {
        LogError("Cannot open the URL " + std::string(url) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlPlatform::IsDevelopmentBuild() const {
    return PEXILO_DEV_BUILD != 0;
}

bool SdlPlatform::MayEndWithoutNotice() const {
#ifdef __EMSCRIPTEN__
    return true;  // the page's last moments cannot wait for the browser's storage
#else
    return false;
#endif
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

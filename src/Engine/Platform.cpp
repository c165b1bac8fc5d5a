#include "Engine/Platform.h"

#include <SDL.h>

#include <string>

#include "Engine/Log.h"
#include "Engine/PlatformWeb.h"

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
// Android's versions of these are in PlatformAndroid.cpp.
SystemTheme SdlPlatform::GetSystemTheme() {
#ifdef __EMSCRIPTEN__
    return WebPrefersDarkColorScheme() ? SystemTheme::Dark : SystemTheme::Light;
#else
    // SDL 2 (Debian's 2.26) has no query of the desktop's theme; SDL 3's SDL_GetSystemTheme
    // is the one to use once the game moves to it.
    return SystemTheme::Unknown;
#endif
}

void SdlPlatform::MoveToBackground() {
    if (window_ != nullptr) {
        SDL_MinimizeWindow(window_);
    }
}
#endif

}  // namespace Engine

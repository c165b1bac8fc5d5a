#include "Engine/Platform.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "Engine/Log.h"
#include "Engine/PlatformWeb.h"

namespace Engine {

std::vector<Locale> PreferredLocales() {
    std::vector<Locale> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return out;
    }
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
        out.push_back({l->language, l->country != nullptr ? l->country : ""});
    }
    SDL_free(locales);
    return out;
}

std::optional<std::string> MarketWebPage(std::string_view url) {
    constexpr std::string_view market = "market://details?id=";
    if (!url.starts_with(market) || url.size() == market.size()) {
        return std::nullopt;
    }
    return "https://play.google.com/store/apps/details?id=" +
           std::string(url.substr(market.size()));
}

bool SdlPlatform::OpenUrl(std::string_view url) {
    const std::optional<std::string> webPage = MarketWebPage(url);
#ifdef __EMSCRIPTEN__
    // A browser has no market app: the store's web page opens in a new tab instead.
    const std::string target = webPage.value_or(std::string(url));
#else
    const std::string target(url);
#endif
    if (SDL_OpenURL(target.c_str()) == 0) {
        return true;
    }
    std::string error = SDL_GetError();
    // A device without the market app (no store, a desktop) can still show the store's page.
    if (webPage && target != *webPage) {
        if (SDL_OpenURL(webPage->c_str()) == 0) {
            return true;
        }
        error += std::string("; ") + *webPage + ": " + SDL_GetError();
    }
    LogError("Cannot open the URL " + std::string(url) + ": " + error);
    return false;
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

#ifdef __EMSCRIPTEN__
std::optional<BrowserStorageReport> SdlPlatform::BrowserStorage() const {
    return CurrentBrowserStorageReport();
}

void SdlPlatform::AskToKeepData() {
    AskPersistentStorage();
}

void SdlPlatform::FetchAssets(std::vector<std::string> paths, std::function<void(bool)> done) {
    FetchWebAssets(std::move(paths), std::move(done));
}

void SdlPlatform::ShowAppLanguage(std::string_view bcp47Tag, std::string_view appName,
                                  std::string_view description) {
    ShowWebAppLanguage(std::string(bcp47Tag), std::string(appName), std::string(description));
}
#endif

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

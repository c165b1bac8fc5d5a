#include "Engine/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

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

std::optional<std::string> Platform::ReadGivenFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Room for the file as it is now, not for the most it may be.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::string bytes(
        error ? maxBytes : static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, maxBytes)),
        '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string DocumentsFolder(const std::string& home, const std::string& configHome) {
    if (home.empty()) {
        return "";
    }
    namespace fs = std::filesystem;
    std::ifstream dirs(fs::path(configHome.empty() ? home + "/.config" : configHome) /
                       "user-dirs.dirs");
    constexpr std::string_view KEY = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (!line.starts_with(KEY) || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(KEY.size(), line.size() - KEY.size() - 1);
        if (value.starts_with("$HOME")) {
            value = home + value.substr(5);
        } else if (!value.starts_with("/")) {
            value = home + "/" + value;
        }
        std::error_code error;
        if (fs::is_directory(value, error)) {
            return value;
        }
    }
    std::error_code error;
    if (fs::is_directory(home + "/Documents", error)) {
        return home + "/Documents";
    }
    return home;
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

#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
namespace {

// The documents folder of the user running the app.
std::string UsersDocumentsFolder() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return DocumentsFolder(home != nullptr ? home : "", config != nullptr ? config : "");
}

}  // namespace
#endif

std::optional<std::string> SdlPlatform::GiveFile(std::string_view fileName, std::string_view text) {
#if defined(__EMSCRIPTEN__)
    if (!DownloadWebFile(std::string(fileName), std::string(text))) {
        return std::nullopt;
    }
    return std::string(fileName);  // the browser's downloads
#elif defined(__ANDROID__)
    (void)fileName;
    (void)text;
    LogWarning("Files for the player are not handed over on this platform yet");
    return std::nullopt;
#else
    namespace fs = std::filesystem;
    const std::string folder = UsersDocumentsFolder();
    if (folder.empty()) {
        LogError("No home folder to put " + std::string(fileName) + " in");
        return std::nullopt;
    }
    const fs::path target = fs::path(folder) / fs::path(std::string(fileName)).filename();
    const fs::path temp = fs::path(target).concat(".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            LogError("Could not write " + temp.string());
            return std::nullopt;
        }
    }
    std::error_code error;
    fs::rename(temp, target, error);
    if (error) {
        fs::remove(temp, error);
        LogError("Could not write " + target.string());
        return std::nullopt;
    }
    return target.string();
#endif
}

std::vector<std::string> SdlPlatform::TakeGivenFiles() {
    return std::exchange(givenFiles_, {});
}

bool SdlPlatform::ChooseGivenFile() {
#ifdef __EMSCRIPTEN__
    ChooseWebFile();
    return true;
#else
    return false;
#endif
}

std::optional<std::string> SdlPlatform::NewestGivenFile(std::string_view prefix,
                                                        std::string_view suffix) {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    (void)prefix;
    (void)suffix;
    return std::nullopt;
#else
    namespace fs = std::filesystem;
    const std::string folder = UsersDocumentsFolder();
    std::optional<std::string> newest;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        return newest;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix) && it->is_regular_file(error) &&
            (!newest || name > fs::path(*newest).filename().string())) {
            newest = it->path().string();
        }
    }
    return newest;
#endif
}

}  // namespace Engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/PlatformWeb.h"
#include "Engine/Theme.h"

struct SDL_Window;

namespace Engine {

// What the game asks of the device beyond files and sound.
class Platform {
public:
    virtual ~Platform() = default;
    // Opens a link in the system's browser or store; false if that failed.
    virtual bool OpenUrl(std::string_view url) = 0;
    // Sends the app behind the other apps without ending it.
    virtual void MoveToBackground() = 0;
    // Whether this is a development build (PEXILO_DEV_BUILD).
    virtual bool IsDevelopmentBuild() const = 0;
    // Whether the app may end with no moment left to save (a browser tab closed or
    // reloaded): what must survive is then saved as soon as it changes.
    virtual bool MayEndWithoutNotice() const { return false; }
    // The theme the device's settings ask apps for, as it is now: the world asks every frame,
    // so an answer that is costly to get is kept for a while.
    virtual SystemTheme GetSystemTheme() { return SystemTheme::Unknown; }
    // Where the data folder lives in a browser's storage, how that storage is doing; none
    // where the folder is the app's own (desktop, Android).
    virtual std::optional<BrowserStorageReport> BrowserStorage() const { return std::nullopt; }
    // The player has progress worth keeping: where the browser may clear the data folder to
    // free room, asks it to keep the folder until the player clears it.
    virtual void AskToKeepData() {}
    // Makes asset files (paths under the assets folder: "fonts/NotoSansJP-Regular.otf") ready
    // to read, fetching those the app was shipped without, then calls `done` on the main
    // thread with whether all of them are. Here every asset is shipped: `done` is called at
    // once.
    virtual void FetchAssets(std::vector<std::string> paths, std::function<void(bool ready)> done) {
        (void)paths;
        done(true);
    }
    // The language the app speaks now (a BCP 47 tag: "de", "pt-BR") and the app's name and
    // one-line description in it, for where the system shows them while the app runs: a web
    // page's language and title, and the installable app's manifest. Elsewhere the system
    // takes them from the package, in every language at once: nothing to do.
    virtual void ShowAppLanguage(std::string_view bcp47Tag, std::string_view appName,
                                 std::string_view description) {
        (void)bcp47Tag;
        (void)appName;
        (void)description;
    }
    // Hands the player a file the app made for them (a backup), named `fileName`: on the
    // desktop written into the user's documents folder. Answers where it went (a path to show),
    // or none, logged, when it could not be written.
    virtual std::optional<std::string> GiveFile(std::string_view fileName, std::string_view text) {
        (void)fileName;
        (void)text;
        return std::nullopt;
    }
    // Lets the player choose a file to give the app, where the device has a picker for it (the
    // page's, in a browser): the choice arrives through TakeGivenFiles. False where there is
    // none to open.
    virtual bool ChooseGivenFile() { return false; }
    // The most of a given file the app may be handed (the page copies no more of it).
    static constexpr std::size_t MAX_GIVEN_FILE_BYTES = 16 * 1024 * 1024;
    // Files the player gave the app since the last call, oldest first: named on the command
    // line (--restore), dropped onto the window or the page, chosen in the page. Their paths.
    virtual std::vector<std::string> TakeGivenFiles() { return {}; }
    // The bytes of a file the player gave (a path TakeGivenFiles or NewestGivenFile answered),
    // at most maxBytes of them; none when it cannot be read.
    virtual std::optional<std::string> ReadGivenFile(const std::string& path, std::size_t maxBytes);
    // Where GiveFile puts files, the newest (by name, then time) whose name starts with
    // `prefix` and ends with `suffix`; none when there is none.
    virtual std::optional<std::string> NewestGivenFile(std::string_view prefix,
                                                       std::string_view suffix) {
        (void)prefix;
        (void)suffix;
        return std::nullopt;
    }
};

// Where a file for the player goes on the desktop: XDG's documents folder (XDG_DOCUMENTS_DIR in
// `configHome`/user-dirs.dirs, $HOME and relative to it as that file writes it), else
// `home`/Documents when it exists, else `home`; empty without a home.
std::string DocumentsFolder(const std::string& home, const std::string& configHome);

// A locale the device prefers: a language code ("pt") and what follows it, the country
// ("BR"), or a script and a country ("Hans_CN"), or nothing.
struct Locale {
    std::string language;
    std::string country;
};
// The device's preferred locales, most preferred first (SDL_GetPreferredLocales: SDL's hint
// SDL_HINT_PREFERRED_LOCALES if set, else LANG and LANGUAGE on desktop, the browser's list on
// the web, the app's locale on Android); empty when the device names none.
std::vector<Locale> PreferredLocales();

// The store's web page for a market link ("market://details?id=ID"), none for other links.
std::optional<std::string> MarketWebPage(std::string_view url);

// The platform through SDL: on Android the activity's moveTaskToBack, on desktop the
// window's minimise (nothing without a window, as in headless runs).
class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(SDL_Window* window = nullptr) : window_(window) {}

    bool OpenUrl(std::string_view url) override;
    void MoveToBackground() override;
    bool IsDevelopmentBuild() const override;
    bool MayEndWithoutNotice() const override;
    // The browser's prefers-color-scheme, followed as it changes; Android's night mode, read
    // again once a second; none on desktop, where SDL 2 has no such query.
    SystemTheme GetSystemTheme() override;
    std::optional<std::string> GiveFile(std::string_view fileName, std::string_view text) override;
    std::vector<std::string> TakeGivenFiles() override;
    bool ChooseGivenFile() override;
    std::optional<std::string> NewestGivenFile(std::string_view prefix,
                                               std::string_view suffix) override;
    // A file the player gave: the app hands on --restore and the window's dropped files.
    void Given(std::string path) { givenFiles_.push_back(std::move(path)); }
#ifdef __EMSCRIPTEN__
    std::optional<BrowserStorageReport> BrowserStorage() const override;
    void AskToKeepData() override;
    // Fetches the files from the page's folder (FetchWebAssets).
    void FetchAssets(std::vector<std::string> paths, std::function<void(bool ready)> done) override;
    // The page's lang, its title ("name – description") and description, and its manifest
    // link, to manifest_<tag>.webmanifest beside the page.
    void ShowAppLanguage(std::string_view bcp47Tag, std::string_view appName,
                         std::string_view description) override;
#endif

private:
    SDL_Window* window_;
    std::vector<std::string> givenFiles_;
#ifdef __ANDROID__
    SystemTheme androidTheme_ = SystemTheme::Unknown;
    std::uint64_t androidThemeReadAt_ = 0;  // SDL ticks of the last read; 0: never read
#endif
};

}  // namespace Engine

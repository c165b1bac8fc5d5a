#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Platform.h"

namespace Engine {

// Records what the game asked of the platform; the answers are set by the test.
class RecordingPlatform final : public Platform {
public:
    std::vector<std::string> openedUrls;
    int backgroundCount = 0;
    bool openUrlSucceeds = true;
    bool developmentBuild = false;
    bool endsWithoutNotice = false;
    SystemTheme systemTheme = SystemTheme::Unknown;
    int systemThemeQueries = 0;
    // None: the data folder is the app's own, as on desktop.
    std::optional<BrowserStorageReport> browserStorage;
    int keepDataAsks = 0;
    struct AppLanguage {
        std::string bcp47Tag;
        std::string appName;
        std::string description;
        bool operator==(const AppLanguage&) const = default;
    };
    std::vector<AppLanguage> appLanguages;  // every ShowAppLanguage, in order

    bool OpenUrl(std::string_view url) override;
    void MoveToBackground() override;
    bool IsDevelopmentBuild() const override { return developmentBuild; }
    bool MayEndWithoutNotice() const override { return endsWithoutNotice; }
    SystemTheme GetSystemTheme() override {
        ++systemThemeQueries;
        return systemTheme;
    }
    std::optional<BrowserStorageReport> BrowserStorage() const override { return browserStorage; }
    void AskToKeepData() override { ++keepDataAsks; }

    // Asset fetches: answered at once while `fetchesAnswerAtOnce`, else kept until the test
    // answers them (AnswerFetches).
    bool fetchesAnswerAtOnce = true;
    bool fetchesSucceed = true;
    std::vector<std::vector<std::string>> fetchedPaths;
    std::vector<std::function<void(bool)>> pendingFetches;
    void FetchAssets(std::vector<std::string> paths, std::function<void(bool)> done) override {
        fetchedPaths.push_back(paths);
        if (fetchesAnswerAtOnce) {
            done(fetchesSucceed);
        } else {
            pendingFetches.push_back(std::move(done));
        }
    }
    void AnswerFetches(bool ready) {
        std::vector<std::function<void(bool)>> answers = std::move(pendingFetches);
        pendingFetches.clear();
        for (auto& answer : answers) {
            answer(ready);
        }
    }
    void ShowAppLanguage(std::string_view bcp47Tag, std::string_view appName,
                         std::string_view description) override {
        appLanguages.push_back(
            {std::string(bcp47Tag), std::string(appName), std::string(description)});
    }

    // Files handed to the player, by name (a path "given/NAME" is answered), and files the
    // player gives; GiveFile fails while `givingFails`.
    std::map<std::string, std::string> givenToPlayer;
    bool givingFails = false;
    std::vector<std::string> filesFromPlayer;
    std::optional<std::string> GiveFile(std::string_view fileName, std::string_view text) override {
        if (givingFails) {
            return std::nullopt;
        }
        givenToPlayer[std::string(fileName)] = std::string(text);
        return "given/" + std::string(fileName);
    }
    std::vector<std::string> TakeGivenFiles() override {
        return std::exchange(filesFromPlayer, {});
    }
    std::optional<std::string> ReadGivenFile(const std::string& path,
                                             std::size_t maxBytes) override {
        const auto it =
            path.starts_with("given/") ? givenToPlayer.find(path.substr(6)) : givenToPlayer.end();
        if (it == givenToPlayer.end()) {
            return std::nullopt;
        }
        return it->second.substr(0, maxBytes);
    }
    std::optional<std::string> NewestGivenFile(std::string_view prefix,
                                               std::string_view suffix) override {
        std::optional<std::string> newest;
        for (const auto& [name, text] : givenToPlayer) {
            if (name.starts_with(prefix) && name.ends_with(suffix)) {
                newest = "given/" + name;  // the map is in name order: the last one is newest
            }
        }
        return newest;
    }
};

}  // namespace Engine

#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/AssetResources.h"
#include "Engine/Design.h"
#include "Engine/Palette.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/RecordingAudio.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "Managers/AnalyticsService.h"
#include "Managers/PexiloGameManager.h"
#include "engine/WorldFixture.h"

// Keeps the names of the analytics events it is given.
struct EventNames final : AnalyticsService {
    std::vector<std::string> names;
    void LogEvent(std::string_view name, const AnalyticsParams&) override {
        names.emplace_back(name);
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

// The real game manager on an in-memory data folder with the game data of the screen tests,
// stepped frame by frame. Only the screen under test is built from its real design; the
// screens it leaves to stay empty.
struct ScreenFixture : WorldFixture {
    Engine::AssetResources assets{std::string(PEXILO_SOURCE_DIR) + "/tests/data/game"};
    Engine::MemoryFiles files;
    std::unique_ptr<Engine::Prefs> prefs;
    Engine::RecordingPlatform platform;
    Engine::RecordingAudio audio;
    PexiloGameManager* game = nullptr;
    EventNames* events = nullptr;

    explicit ScreenFixture(std::string screen) : screen_(screen) {
        world->services.resources = &assets;
        world->services.files = &files;
        world->services.platform = &platform;
        world->services.audio = &audio;
        prefs = std::make_unique<Engine::Prefs>(files);
        world->services.prefs = prefs.get();
        world->SetPalette(Engine::LoadPalette(assets));
        world->SetSceneBuilder([screen](Engine::World& w, const std::string& scene) {
            if (scene == screen) {
                Engine::BuildSceneFromResources(w, scene);
            }
        });
    }
    ~ScreenFixture() { PexiloGameManager::DestroyInstance(); }

    // From now on the screen is built from its design with one link of the components of
    // that type left out.
    void LeaveOutLink(std::string type, std::string link) {
        world->SetSceneBuilder([this, type, link](Engine::World& w, const std::string& scene) {
            if (scene != screen_) {
                return;
            }
            nlohmann::json design = nlohmann::json::parse(assets.LoadScene(scene).value());
            const std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& object) {
                if (object.contains("components")) {
                    for (nlohmann::json& c : object["components"]) {
                        if (c["type"] == type && c.contains("links")) {
                            c["links"].erase(link);
                        }
                    }
                }
                if (object.contains("children")) {
                    for (nlohmann::json& child : object["children"]) {
                        strip(child);
                    }
                }
            };
            for (nlohmann::json& object : design["objects"]) {
                strip(object);
            }
            auto built =
                std::make_shared<const Engine::Design>(scene, design.dump(), w.GetPalette());
            built->BuildInto(w);
            w.SetSceneData(built);
        });
    }

private:
    std::string screen_;
};

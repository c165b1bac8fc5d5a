#pragma once

#include <cstdint>
#include <string>

namespace Engine {
class World;
}

// A line across the top of every screen while another copy of the game holds the data folder:
// that this copy saves nothing until then, and once it holds the folder, that it saves again.
// The screens lay out below it (the world's top inset), so it hides nothing of theirs. It
// lives across scenes, in its own overlay root.
class PexiloFolderBanner {
public:
    static constexpr const char* ROOT_NAME = "FolderBanner";
    static constexpr const char* TEXT_NAME = "FolderBannerText";
    // Canvas units: two lines of its text.
    static constexpr float HEIGHT = 130.0f;

    // Shows the banner (with no text yet) and keeps its strip out of the screens' canvas.
    void Show(Engine::World& world);
    void SetText(Engine::World& world, const std::string& text);
    // Takes the banner and its strip away: the screen that starts next has the whole height.
    void Hide(Engine::World& world);
    bool IsShown(const Engine::World& world) const;

private:
    std::uint64_t rootId_ = 0;
    std::uint64_t textId_ = 0;
};

#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class World;
}

// Says, over every screen, that another copy of the game holds the data folder. It lives
// across scenes, in its own overlay root, in one of two styles:
// - a strip across the top (a desktop copy that plays on and saves once the other has ended):
//   the screens lay out below it (the world's top inset), so it hides nothing of theirs;
// - a cover over the whole screen with a button to play here (a browser tab, which can ask the
//   holding tab to let go): nothing is played under it.
class PexiloFolderBanner {
public:
    enum class Style { Strip, Cover };

    static constexpr const char* ROOT_NAME = "FolderBanner";
    static constexpr const char* TEXT_NAME = "FolderBannerText";
    static constexpr const char* BUTTON_NAME = "ButtonPlayHere";
    // Canvas units: two lines of the strip's text.
    static constexpr float HEIGHT = 130.0f;

    // Shows the banner (with no text yet); a strip keeps its height out of the screens' canvas.
    // onButton runs when the cover's button is clicked.
    void Show(Engine::World& world, Style style, std::function<void()> onButton = {});
    // The message, and the cover's button label (none: no button).
    void SetText(Engine::World& world, const std::string& text, const std::string& button = {});
    // Takes the banner and its strip away: the screen that starts next has the whole height.
    void Hide(Engine::World& world);
    bool IsShown(const Engine::World& world) const;
    Style ShownStyle() const { return style_; }

private:
    std::uint64_t rootId_ = 0;
    std::uint64_t textId_ = 0;
    std::uint64_t buttonId_ = 0;
    Style style_ = Style::Strip;
};

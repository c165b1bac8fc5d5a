#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The game data under assets/, read through SDL's file layer so that the same code reads
// an Android package's assets. Names carry no extension; none means "not found".
class Resources {
public:
    virtual ~Resources() = default;

    // A text resource: "boards_easy" (boards/boards_easy.txt), "lang_EN" (lang/lang_EN.txt).
    virtual std::optional<std::string> LoadText(std::string_view name) = 0;
    // A scene design: scenes/<name>.json.
    virtual std::optional<std::string> LoadScene(std::string_view name) = 0;
    // A sound: "Sounds/button_press" (.wav or .ogg).
    virtual std::optional<std::vector<std::uint8_t>> LoadSound(std::string_view name) = 0;
    // An SVG sprite: sprites/<name>.svg.
    virtual std::optional<std::string> LoadSprite(std::string_view name) = 0;
    // A font: fonts/<name>.ttf or fonts/<name>.otf.
    virtual std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view name) = 0;
    // A palette of theme colours: themes/<name>.json.
    virtual std::optional<std::string> LoadPalette(std::string_view name) = 0;

    // Counts the times asset files arrived after the start (fetched on the web): what failed
    // to load for want of a file may be tried again once the count has moved.
    static void NoteAssetsArrived() { ++arrivals_; }
    static std::uint64_t AssetArrivals() { return arrivals_; }

private:
    static inline std::uint64_t arrivals_ = 0;
};

}  // namespace Engine

#pragma once

#include <map>

#include "Engine/Resources.h"

namespace Engine {

// Resources held in memory by kind and name; a name not in its map is a missing file.
class MemoryResources final : public Resources {
public:
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::string, std::less<>> scenes;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> sounds;
    std::map<std::string, std::string, std::less<>> sprites;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> fonts;
    std::map<std::string, std::string, std::less<>> palettes;
    // Load calls so far, found or not: shows what a cache saves.
    int loadCount = 0;

    std::optional<std::string> LoadText(std::string_view name) override;
    std::optional<std::string> LoadScene(std::string_view name) override;
    std::optional<std::vector<std::uint8_t>> LoadSound(std::string_view name) override;
    std::optional<std::string> LoadSprite(std::string_view name) override;
    std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view name) override;
    std::optional<std::string> LoadPalette(std::string_view name) override;
};

}  // namespace Engine

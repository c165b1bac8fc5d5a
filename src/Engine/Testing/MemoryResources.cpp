/*
 * Serves resources from maps that a test fills, one map for each kind. Each load counts itself
 * before looking, so misses are counted too, and the same name can exist in several kinds.
 */
#include "Engine/Testing/MemoryResources.h"

namespace Engine {
namespace {

// Returns a copy, so the caller's result does not change when the test edits the map. An entry
// with empty content is still found, unlike a missing name.
template <typename Map>
std::optional<typename Map::mapped_type> Lookup(const Map& map, std::string_view name) {
    const auto it = map.find(name);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace

std::optional<std::string> MemoryResources::LoadText(std::string_view name) {
    ++loadCount;
    return Lookup(texts, name);
}

std::optional<std::string> MemoryResources::LoadScene(std::string_view name) {
    ++loadCount;
    return Lookup(scenes, name);
}

std::optional<std::vector<std::uint8_t>> MemoryResources::LoadSound(std::string_view name) {
    ++loadCount;
    return Lookup(sounds, name);
}

std::optional<std::string> MemoryResources::LoadSprite(std::string_view name) {
    ++loadCount;
    return Lookup(sprites, name);
}

std::optional<std::vector<std::uint8_t>> MemoryResources::LoadFont(std::string_view name) {
    ++loadCount;
    return Lookup(fonts, name);
}

std::optional<std::string> MemoryResources::LoadPalette(std::string_view name) {
    ++loadCount;
    return Lookup(palettes, name);
}

}  // namespace Engine

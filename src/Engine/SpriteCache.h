#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Engine/Compositor.h"

struct SDL_Renderer;

namespace Engine {

class Resources;

// Returns the SVG document with its root element sized to width x height pixels and set to
// stretch its view box over them, so that the rasteriser fills exactly that size whatever the
// document's own aspect. Nothing when there is no root element with a viewBox or a width and
// height in pixels.
std::optional<std::string> FitSvgToPixels(std::string_view svg, int width, int height);

// Sprite pictures, rasterised from their SVG source at the exact pixel size they are drawn
// and kept per (name, width, height). The tint is applied at draw time, so it is no part of
// the key. Entries not used for a number of frames are released.
class SpriteCache {
public:
    // Keeps textures on `renderer`, or bitmaps for the compositor when it is nullptr.
    SpriteCache(SDL_Renderer* renderer, Resources& resources);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The picture of the sprite at that size, made on first use; nullptr when the sprite is
    // missing or cannot be rasterised (logged once per name). Valid until evicted.
    const Picture* Get(std::string_view name, int width, int height, std::uint64_t frame);
    // Releases the pictures last used more than `unusedFrames` frames before `frame`.
    void Evict(std::uint64_t frame, std::uint64_t unusedFrames);
    void Clear();

    std::size_t Size() const { return textures_.size(); }
    std::uint64_t Rasterisations() const { return rasterisations_; }
    std::size_t TextureBytes() const { return textureBytes_; }

private:
    struct Key {
        std::string name;
        int width = 0;
        int height = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyView {
        std::string_view name;
        int width = 0;
        int height = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const {
            return (*this)(KeyView{key.name, key.width, key.height});
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& key) { return {key.name, key.width, key.height}; }
        static KeyView View(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a);
            const KeyView y = View(b);
            return x.name == y.name && x.width == y.width && x.height == y.height;
        }
    };
    struct Entry {
        Picture picture;  // none: rasterising failed, do not retry
        std::uint64_t lastUsed = 0;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    // The SVG source of a sprite, loaded once; nullptr when it is missing.
    const std::string* Source(std::string_view name);
    Picture Rasterise(std::string_view name, const std::string& svg, int width, int height);
    void WarnOnce(std::string_view name, std::string_view message);

    SDL_Renderer* renderer_;
    Resources& resources_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> textures_;
    std::unordered_map<std::string, std::optional<std::string>, StringHash, std::equal_to<>>
        sources_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> warned_;
    std::uint64_t rasterisations_ = 0;
    std::size_t textureBytes_ = 0;
};

}  // namespace Engine

#include "Engine/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <utility>

#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {
namespace {

void Combine(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9e3779b9u + (hash << 6) + (hash >> 2);
}

int WrappedAlign(LineAlignment lines) {
    switch (lines) {
        case LineAlignment::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case LineAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case LineAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t hash = std::hash<std::string_view>{}(key.text);
    Combine(hash, std::hash<std::string_view>{}(key.font));
    Combine(hash, std::hash<int>{}(key.pixelSize));
    Combine(hash, std::hash<int>{}(key.wrapWidth));
    Combine(hash, std::hash<int>{}(static_cast<int>(key.lines)));
    return hash;
}

void TextCache::FontCloser::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

TextCache::TextCache(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer), resources_(resources) {
    // TTF_Init counts its callers, so each cache can hold the library open for its fonts.
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) {
        LogError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    Clear();
    files_.clear();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

std::size_t TextCache::FontCount() const {
    std::size_t count = 0;
    for (const auto& [name, file] : files_) {
        count += file ? file->sizes.size() : 0;
    }
    return count;
}

const Picture* TextCache::Get(std::string_view text, std::string_view font, int pixelSize,
                              int wrapWidth, LineAlignment lines, std::uint64_t frame) {
    if (text.empty() || pixelSize <= 0 || wrapWidth < 0) {
        return nullptr;
    }
    // A single line looks the same whatever the line alignment: one key for all.
    if (wrapWidth == 0 && text.find('\n') == std::string_view::npos) {
        lines = LineAlignment::Left;
    }
    const KeyView key{text, font, pixelSize, wrapWidth, lines};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame;
        // Keeps the font of a text that is still shown from being released.
        if (auto file = files_.find(font); file != files_.end() && file->second) {
            if (auto sized = file->second->sizes.find(pixelSize);
                sized != file->second->sizes.end()) {
                sized->second.lastUsed = frame;
            }
        }
        return it->second.picture ? &it->second.picture : nullptr;
    }
    TTF_Font* ttf = Font(font, pixelSize, frame);
    if (ttf == nullptr) {
        return nullptr;
    }
    Entry entry{Render(key, ttf), frame};
    textureBytes_ += entry.picture.Bytes();
    const auto it =
        textures_
            .emplace(Key{std::string(text), std::string(font), pixelSize, wrapWidth, lines},
                     std::move(entry))
            .first;
    return it->second.picture ? &it->second.picture : nullptr;
}

std::optional<int> TextCache::LineWidth(std::string_view text, std::string_view font, int pixelSize,
                                        std::uint64_t frame) {
    TTF_Font* ttf = pixelSize > 0 ? Font(font, pixelSize, frame) : nullptr;
    int width = 0;
    int height = 0;
    if (ttf == nullptr || TTF_SizeUTF8(ttf, std::string(text).c_str(), &width, &height) != 0) {
        return std::nullopt;
    }
    return width;
}

TTF_Font* TextCache::Font(std::string_view name, int pixelSize, std::uint64_t frame) {
    if (!ttfStarted_) {
        return nullptr;
    }
    auto file = files_.find(name);
    if (file == files_.end()) {
        std::optional<FontFile> loaded;
        if (std::optional<std::vector<std::uint8_t>> bytes = resources_.LoadFont(name)) {
            loaded.emplace();
            loaded->bytes = std::move(*bytes);
        } else {
            WarnOnce(name, "Font not found: " + std::string(name));
        }
        file = files_.emplace(std::string(name), std::move(loaded)).first;
    }
    if (!file->second) {
        return nullptr;
    }
    auto& sizes = file->second->sizes;
    if (auto sized = sizes.find(pixelSize); sized != sizes.end()) {
        sized->second.lastUsed = frame;
        return sized->second.font.get();
    }
    const std::vector<std::uint8_t>& bytes = file->second->bytes;
    // The stream reads the kept bytes in place and is closed with the font.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = stream != nullptr ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (font == nullptr) {
        // Bytes that are no font at one size are no font at any: forget them.
        WarnOnce(name, "Font " + std::string(name) + " could not be opened: " + TTF_GetError());
        file->second.reset();
        return nullptr;
    }
    sizes.emplace(pixelSize, SizedFont{std::unique_ptr<TTF_Font, FontCloser>(font), frame});
    return font;
}

Picture TextCache::Render(const KeyView& key, TTF_Font* font) {
    ++rasterisations_;
    const std::string text(key.text);  // SDL_ttf wants it terminated
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (key.wrapWidth > 0 || key.text.find('\n') != std::string_view::npos) {
        TTF_SetFontWrappedAlign(font, WrappedAlign(key.lines));
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                 static_cast<Uint32>(key.wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (surface == nullptr) {
        WarnOnce(key.font, "Text could not be rendered in font " + std::string(key.font) + ": " +
                               TTF_GetError());
        return {};
    }
    std::string error;
    Picture picture = Picture::FromSurface(renderer_, surface, error);
    if (!picture) {
        WarnOnce(key.font, "Text could not be kept: " + error);
    }
    SDL_FreeSurface(surface);
    return picture;
}

void TextCache::WarnOnce(std::string_view name, std::string_view message) {
    if (warned_.emplace(name).second) {
        LogWarning(message);
    }
}

void TextCache::Evict(std::uint64_t frame, std::uint64_t unusedFrames) {
    std::erase_if(textures_, [&](const auto& item) {
        const Entry& entry = item.second;
        if (frame - entry.lastUsed < unusedFrames) {
            return false;
        }
        textureBytes_ -= entry.picture.Bytes();
        return true;
    });
    for (auto& [name, file] : files_) {
        if (file) {
            std::erase_if(file->sizes, [&](const auto& sized) {
                return frame - sized.second.lastUsed >= unusedFrames;
            });
        }
    }
}

void TextCache::Clear() {
    textures_.clear();
    textureBytes_ = 0;
    for (auto& [name, file] : files_) {
        if (file) {
            file->sizes.clear();
        }
    }
}

}  // namespace Engine

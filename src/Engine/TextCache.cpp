#include "Engine/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "Engine/LineBreaking.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"

namespace Engine {
namespace {

constexpr SDL_Color WHITE{255, 255, 255, 255};

void Combine(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9e3779b9u + (hash << 6) + (hash >> 2);
}

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Adds a line's coverage to the picture at (left, top) as SDL_ttf adds each glyph's: alpha
// OR-ed in, clipped to the picture. Both are ARGB8888, white.
void JoinCoverage(const SDL_Surface& line, SDL_Surface& picture, int left, int top) {
    const int x0 = std::max(0, left);
    const int x1 = std::min(picture.w, left + line.w);
    for (int y = std::max(0, top); y < std::min(picture.h, top + line.h); ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(line.pixels) +
                                                           (y - top) * line.pitch);
        auto* to =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture.pixels) + y * picture.pitch);
        for (int x = x0; x < x1; ++x) {
            to[x] |= from[x - left] & 0xFF000000u;
        }
    }
}

// A text on several lines, broken by BreakLines and laid out as SDL_ttf 2.20's
// TTF_RenderUTF8_Blended_Wrapped lays out the lines it breaks: the same picture size, rows,
// offsets of each alignment, and coverage where glyphs meet; so where both break alike, the
// pixels are the same. `overflows`: a line is wider than the wrap width.
SDL_Surface* RenderLines(TTF_Font* font, const std::string& text, int wrapWidth,
                         LineAlignment alignment, bool& overflows) {
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0 || width == 0) {
        TTF_SetError("Text has zero width");
        return nullptr;
    }
    FittingCount fitting;
    if (wrapWidth > 0) {
        fitting = [font, wrapWidth](std::string_view rest) {
            const std::string terminated(rest);
            int extent = 0;
            int count = 0;
            return TTF_MeasureUTF8(font, terminated.c_str(), wrapWidth, &extent, &count) == 0
                       ? count
                       : 0;
        };
    }
    const std::vector<LineSpan> spans = BreakLines(text, fitting);
    std::vector<SurfacePtr> lines;
    int widest = 0;
    for (const LineSpan& span : spans) {
        const std::string line = text.substr(span.begin, span.end - span.begin);
        // An empty line, or one that has no width, draws nothing.
        SurfacePtr drawn(line.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(font, line.c_str(), WHITE));
        if (drawn && drawn->format->format != SDL_PIXELFORMAT_ARGB8888) {
            drawn.reset(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        widest = std::max(widest, drawn ? drawn->w : 0);
        lines.push_back(std::move(drawn));
    }
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    const int lineSkip = TTF_FontLineSkip(font);
    if (wrapWidth == 0) {
        width = count > 1 ? widest : width;
    } else {
        // One line that was not cut keeps its own width when it lines up on the left.
        width =
            count == 1 && alignment == LineAlignment::Left ? std::min(wrapWidth, width) : wrapWidth;
    }
    height = std::max(height, lineSkip) + lineSkip * (count - 1);
    overflows = wrapWidth > 0 && widest > wrapWidth;
    SDL_Surface* picture =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                  : nullptr;
    if (picture == nullptr) {
        return nullptr;
    }
    SDL_FillRect(picture, nullptr, 0x00FFFFFFu);  // white and clear, as SDL_ttf starts
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) {
            continue;
        }
        const int lineWidth = lines[i]->w;
        const int left = alignment == LineAlignment::Right    ? width - lineWidth
                         : alignment == LineAlignment::Center ? width / 2 - lineWidth / 2
                                                              : 0;
        JoinCoverage(*lines[i], *picture, left, static_cast<int>(i) * lineSkip);
    }
    return picture;
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t hash = std::hash<std::string_view>{}(key.text);
    Combine(hash, std::hash<std::string_view>{}(key.font));
    Combine(hash, std::hash<int>{}(key.pixelSize));
    Combine(hash, std::hash<int>{}(key.width));
    Combine(hash, std::hash<int>{}(key.height));
    Combine(hash, std::hash<int>{}(static_cast<int>(key.lines) * 2 + (key.wrap ? 1 : 0)));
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
    for (const auto& [name, source] : files_) {
        count += source.file ? source.file->sizes.size() : 0;
    }
    return count;
}

const Picture* TextCache::Get(std::string_view text, std::string_view font, int pixelSize,
                              int wrapWidth, LineAlignment lines, std::uint64_t frame) {
    const Entry* entry = GetEntry(text, font, pixelSize, wrapWidth, lines, frame);
    return entry != nullptr && entry->picture ? &entry->picture : nullptr;
}

const TextCache::Entry* TextCache::GetEntry(std::string_view text, std::string_view font,
                                            int pixelSize, int wrapWidth, LineAlignment lines,
                                            std::uint64_t frame) {
    if (text.empty() || pixelSize <= 0 || wrapWidth < 0) {
        return nullptr;
    }
    // A single line looks the same whatever the line alignment: one key for all.
    if (wrapWidth == 0 && text.find('\n') == std::string_view::npos) {
        lines = LineAlignment::Left;
    }
    const KeyView key{text, font, pixelSize, wrapWidth, 0, wrapWidth > 0, lines};
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame;
        // Keeps the font of a text that is still shown from being released.
        if (auto source = files_.find(font); source != files_.end() && source->second.file) {
            auto& sizes = source->second.file->sizes;
            if (auto sized = sizes.find(pixelSize); sized != sizes.end()) {
                sized->second.lastUsed = frame;
            }
        }
        return &it->second;
    }
    TTF_Font* ttf = Font(font, pixelSize, frame);
    if (ttf == nullptr) {
        return nullptr;
    }
    Entry entry = Render(key, ttf);
    entry.lastUsed = frame;
    textureBytes_ += entry.picture.Bytes();
    return &textures_.emplace(Key(key), std::move(entry)).first->second;
}

bool TextCache::FitsBox(const Entry& entry, int boxWidth, int boxHeight, bool severalLines) const {
    const bool fitsWidth = boxWidth <= 0 || (entry.picture.Width() <= boxWidth && !entry.overflows);
    // A single line may take the box's height with its glyphs; several lines with their
    // whole height.
    const bool fitsHeight =
        boxHeight <= 0 || (severalLines ? entry.picture.Height() : entry.inkHeight) <= boxHeight;
    return fitsWidth && fitsHeight;
}

TextCache::Fitted TextCache::Fit(std::string_view text, std::string_view font, int pixelSize,
                                 int boxWidth, int boxHeight, bool wrap, LineAlignment lines,
                                 std::uint64_t frame) {
    const int wrapWidth = wrap ? std::max(0, boxWidth) : 0;
    const bool severalLines = wrapWidth > 0 || text.find('\n') != std::string_view::npos;
    const Entry* entry = GetEntry(text, font, pixelSize, wrapWidth, lines, frame);
    if (entry == nullptr || !entry->picture) {
        return {};
    }
    if (FitsBox(*entry, boxWidth, boxHeight, severalLines)) {
        return {&entry->picture, pixelSize, entry->inkHeight};
    }
    const KeyView key{text, font, pixelSize, boxWidth, boxHeight, wrap, lines};
    int size = pixelSize;
    if (auto it = fits_.find(key); it != fits_.end()) {
        it->second.lastUsed = frame;
        size = it->second.pixelSize;
    } else {
        // Each size tried is drawn; one that cannot be keeps the last that could.
        const Entry* tried = entry;
        const auto tryNext = [&](int smaller) {
            const Entry* next = GetEntry(text, font, smaller, wrapWidth, lines, frame);
            if (next == nullptr || !next->picture) {
                return false;
            }
            size = smaller;
            tried = next;
            return true;
        };
        if (!severalLines) {
            // Widths grow about in step with the size: the size whose line fits, less while
            // hinting keeps it too wide.
            int guess = pixelSize;
            if (boxWidth > 0 && entry->picture.Width() > boxWidth) {
                guess = std::min(guess, pixelSize * boxWidth / entry->picture.Width());
            }
            if (boxHeight > 0 && entry->inkHeight > boxHeight) {
                guess = std::min(guess, pixelSize * boxHeight / entry->inkHeight);
            }
            if (tryNext(std::max(1, guess))) {
                while (size > 1 && !FitsBox(*tried, boxWidth, boxHeight, false) &&
                       tryNext(size - 1)) {
                }
            }
        } else {
            // Lines that wrap again at each size: a tenth smaller at a time until they fit.
            while (size > 1 && !FitsBox(*tried, boxWidth, boxHeight, true) &&
                   tryNext(std::max(1, size * 9 / 10))) {
            }
        }
        fits_.emplace(Key(key), FitEntry{size, frame});
    }
    const Entry* fitted = GetEntry(text, font, size, wrapWidth, lines, frame);
    return fitted != nullptr && fitted->picture ? Fitted{&fitted->picture, size, fitted->inkHeight}
                                                : Fitted{};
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
    auto source = files_.find(name);
    if (source != files_.end() && !source->second.file &&
        source->second.arrivals != Resources::AssetArrivals()) {
        files_.erase(source);  // files arrived since: it may be among them
        source = files_.end();
    }
    if (source == files_.end()) {
        FontSource loaded{std::nullopt, Resources::AssetArrivals()};
        if (std::optional<std::vector<std::uint8_t>> bytes = resources_.LoadFont(name)) {
            loaded.file.emplace();
            loaded.file->bytes = std::move(*bytes);
        } else {
            WarnOnce(name, "Font not found: " + std::string(name));
        }
        source = files_.emplace(std::string(name), std::move(loaded)).first;
    }
    if (!source->second.file) {
        return nullptr;
    }
    auto& sizes = source->second.file->sizes;
    if (auto sized = sizes.find(pixelSize); sized != sizes.end()) {
        sized->second.lastUsed = frame;
        return sized->second.font.get();
    }
    const std::vector<std::uint8_t>& bytes = source->second.file->bytes;
    // The stream reads the kept bytes in place and is closed with the font.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = stream != nullptr ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (font == nullptr) {
        // Bytes that are no font at one size are no font at any: forget them.
        WarnOnce(name, "Font " + std::string(name) + " could not be opened: " + TTF_GetError());
        source->second.file.reset();
        return nullptr;
    }
    sizes.emplace(pixelSize, SizedFont{std::unique_ptr<TTF_Font, FontCloser>(font), frame});
    return font;
}

namespace {

// The height a line's glyphs take, from the highest top to the lowest bottom; the line's own
// height when no glyph tells (a font without the metrics).
int InkHeight(TTF_Font* font, std::string_view text, int lineHeight) {
    int top = 0;
    int bottom = 0;
    bool any = false;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = DecodeUtf8(text, at);
        at += c.length;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (c.value == U' ' ||
            TTF_GlyphMetrics32(font, c.value, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            continue;
        }
        top = any ? std::max(top, maxY) : maxY;
        bottom = any ? std::min(bottom, minY) : minY;
        any = true;
    }
    return any ? std::min(lineHeight, top - bottom) : lineHeight;
}

}  // namespace

TextCache::Entry TextCache::Render(const KeyView& key, TTF_Font* font) {
    ++rasterisations_;
    const std::string text(key.text);  // SDL_ttf wants it terminated
    Entry entry;
    SDL_Surface* surface = key.wrap || key.text.find('\n') != std::string_view::npos
                               ? RenderLines(font, text, key.width, key.lines, entry.overflows)
                               : TTF_RenderUTF8_Blended(font, text.c_str(), WHITE);
    if (surface == nullptr) {
        WarnOnce(key.font, "Text could not be rendered in font " + std::string(key.font) + ": " +
                               TTF_GetError());
        return entry;
    }
    entry.inkHeight = surface->h;
    if (!(key.wrap || key.text.find('\n') != std::string_view::npos)) {
        entry.inkHeight = InkHeight(font, key.text, surface->h);
    }
    std::string error;
    entry.picture = Picture::FromSurface(renderer_, surface, error);
    if (!entry.picture) {
        WarnOnce(key.font, "Text could not be kept: " + error);
    }
    SDL_FreeSurface(surface);
    return entry;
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
    std::erase_if(fits_,
                  [&](const auto& item) { return frame - item.second.lastUsed >= unusedFrames; });
    for (auto& [name, source] : files_) {
        if (source.file) {
            std::erase_if(source.file->sizes, [&](const auto& sized) {
                return frame - sized.second.lastUsed >= unusedFrames;
            });
        }
    }
}

void TextCache::Clear() {
    textures_.clear();
    fits_.clear();
    textureBytes_ = 0;
    for (auto& [name, source] : files_) {
        if (source.file) {
            source.file->sizes.clear();
        }
    }
}

}  // namespace Engine

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/DrawList.h"
#include "Engine/Math.h"
#include "Engine/SpriteCache.h"
#include "Engine/TextCache.h"
#include "Engine/TextMeasure.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class Resources;

// RGBA pixels, 8 bits a channel, rows from the top, no padding.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // r, g, b, a of one pixel.
    std::array<std::uint8_t, 4> At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// How far two images are apart.
struct ImageDifference {
    bool comparable = false;          // both were read and have the same size
    int maxDifference = 0;            // the largest difference of one channel, 0 to 255
    std::size_t differingPixels = 0;  // pixels with a channel off by more than the tolerance

    bool Matches() const { return comparable && differingPixels == 0; }
};

// Reads a PNG file into RGBA pixels; nothing (logged) when it cannot be read.
std::optional<PixelBuffer> LoadPng(const std::string& path);
// Writes RGBA pixels as a PNG file; false (logged) on failure.
bool SavePng(const PixelBuffer& pixels, const std::string& path);
ImageDifference CompareImages(const PixelBuffer& a, const PixelBuffer& b, int tolerancePerChannel);
// Compares two PNG files; not comparable (logged) when one cannot be read or the sizes differ.
ImageDifference ComparePngs(const std::string& pathA, const std::string& pathB,
                            int tolerancePerChannel);

// Draws a frame's draw list on an SDL renderer: clears to the background, then fills, sprites
// and texts back to front with straight-alpha blending. Sprites are rasterised at the pixel
// size they cover and texts rendered white, both cached and tinted when drawn. A text is drawn
// in the face FontFaces::Shared() puts in its font's place (unless it keeps its font), and at
// a smaller size when it does not fit its rectangle.
// On the renderer of an OffscreenTarget it draws straight into the target's pixels with our
// compositor, many times faster than SDL's software blitters, and ignores that renderer's
// render target, viewport and scale. Must be destroyed before the SDL renderer (which owns
// the cached textures) and the target.
class Renderer : public TextMeasure {
public:
    static constexpr std::uint64_t DEFAULT_EVICT_AFTER_FRAMES = 120;

    struct Stats {
        std::uint64_t frames = 0;                // Draw calls so far
        std::size_t itemsDrawn = 0;              // items of the last frame that were drawn
        std::uint64_t spriteRasterisations = 0;  // since construction
        std::uint64_t textRasterisations = 0;    // since construction
        std::size_t spriteCacheSize = 0;         // cached sprite pictures
        std::size_t textCacheSize = 0;           // cached text pictures
        std::size_t fontCacheSize = 0;           // open (font, pixel size) pairs
        std::size_t textureBytes = 0;            // pixel memory of the cached pictures
    };

    Renderer(SDL_Renderer* renderer, Resources& resources);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetBackground(Color color) { background_ = color; }
    Color Background() const { return background_; }
    // The font of texts that name none; empty (the default) draws them not at all.
    void SetDefaultFont(std::string font) { defaultFont_ = std::move(font); }
    // Measured at the size rounded to whole pixels, as it is drawn at a scale of one.
    std::optional<float> LineWidth(std::string_view text, std::string_view font, float size,
                                   bool keepFont) override;
    // Cached textures and fonts not used for this many frames are released (at least 1).
    void SetEvictAfterFrames(std::uint64_t frames) { evictAfterFrames_ = frames < 1 ? 1 : frames; }

    // A window's renderer draws each frame into a texture kept from frame to frame and copies
    // it to the window (whose own buffer is undefined after a present), so that a frame may
    // draw again only what changed; or, where the window keeps its pixels from frame to frame
    // (a browser's canvas asked to preserve its drawing buffer), straight into the window. An
    // off-screen target keeps its pixels anyway. Off where the renderer has no render targets.
    void KeepCanvas(bool keep, bool windowKeepsPixels = false);
    // Draws the list; the caller presents. With `changed`, the indices of the items that
    // differ from those of the last list drawn (which had as many), and a kept canvas, only
    // the pixels those items cover, before or now, are cleared and drawn again; otherwise the
    // whole target is.
    void Draw(const DrawList& list, const std::vector<std::size_t>* changed = nullptr);
    // The pixels the last Draw cleared and drew again.
    std::int64_t PixelsDrawnLastFrame() const { return pixelsDrawn_; }
    Stats GetStats() const;
    // Releases every cached texture and font (the counters stay).
    void ClearCaches();

    // The pixels of the current render target; empty (logged) on failure. Call before
    // presenting: a window's back buffer is undefined afterwards.
    PixelBuffer ReadPixels() const;
    // Writes the current render target as a PNG; false (logged) on failure.
    bool SavePng(const std::string& path) const;

    SDL_Renderer* GetSdlRenderer() const { return renderer_; }
    // True on an OffscreenTarget: frames are drawn by our compositor, not through SDL.
    bool DrawsDirectly() const { return surface_ != nullptr; }

private:
    // Where a text lands: its picture, the pixels it covers and the size it is drawn at.
    struct TextPlacement {
        const Picture* picture = nullptr;
        PixelRect target;
        int pixelSize = 0;
        int inkHeight = 0;
    };
    std::optional<TextPlacement> PlaceText(const DrawItem& item);
    // The pixels an item covers when drawn; empty when it draws nothing. A text's picture, placed
    // there, goes into `text` (nullptr for the other kinds).
    PixelRect BoundsOf(const DrawItem& item, const Picture*& text);
    // The area to draw again (clip_), from the changed items' bounds before and now; false when
    // the whole target is to be drawn.
    bool ChooseArea(const std::vector<std::size_t>* changed, int width, int height);
    // The kept canvas at the output's size, made again when it changed (then fully drawn);
    // false when there is none.
    bool PrepareCanvas(int width, int height, bool& fresh);
    void ClearTarget(const DrawList& list);
    bool DrawFill(const DrawItem& item);
    bool DrawSprite(const DrawItem& item);
    // The face that draws a text's font (the default font when it names none).
    std::string_view FaceOf(const std::string* font, bool keepFont) const;
    bool DrawPicture(const Picture& picture, PixelRect rect, Color tint);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // the off-screen pixels drawn directly; nullptr: through SDL
    SpriteCache sprites_;
    TextCache texts_;
    Color background_ = Color::Black();
    std::string defaultFont_;
    std::uint64_t evictAfterFrames_ = DEFAULT_EVICT_AFTER_FRAMES;
    std::uint64_t frame_ = 0;
    std::size_t itemsDrawn_ = 0;
    bool keepCanvas_ = false;
    bool windowKeepsPixels_ = false;
    SDL_Texture* canvas_ = nullptr;  // the kept canvas of a window's renderer
    int canvasWidth_ = 0;            // the size the kept pixels were drawn at
    int canvasHeight_ = 0;
    std::vector<PixelRect> bounds_;  // of each item of the last list drawn
    std::vector<PixelRect> nextBounds_;
    std::vector<const Picture*> placedTexts_;  // of this frame's text items, by index
    std::uint64_t facesVersion_ = 0;           // FontFaces' version the bounds were found with
    std::optional<PixelRect> clip_;            // this frame's area drawn again, when not all of it
    std::int64_t pixelsDrawn_ = 0;
};

// An off-screen software render target in memory, for headless runs and tests. Starts SDL's
// video subsystem, with the "dummy" driver when none is running yet.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // False (logged) when SDL or the target could not be made.
    bool IsValid() const { return renderer_ != nullptr; }
    SDL_Renderer* GetRenderer() const { return renderer_; }
    SDL_Surface* GetSurface() const { return surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    bool videoStarted_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace Engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

// Our own drawing for the software target: straight-alpha blending into 32-bit ARGB pixels
// (the byte order of SDL_PIXELFORMAT_ARGB8888), with loops that work on four pixels at a time
// where SSE2 is there. SDL's generic blitters do the same per pixel and per channel, several
// times slower.

// One colour, 8 bits a channel, straight alpha.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend constexpr bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A rectangle in whole pixels; may reach outside the target, and may be empty.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Pixels to draw into: rows from the top, `stride` pixels apart.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// A picture ready to be composited: premultiplied ARGB pixels, and per row where its ink is,
// so that transparent margins cost nothing and runs of one opaque colour are plain fills.
class Bitmap {
public:
    struct Row {
        int inkBegin = 0;  // [inkBegin, inkEnd): the columns with any alpha; empty when none
        int inkEnd = 0;
        int solidBegin = 0;  // [solidBegin, solidEnd): the longest run of one opaque colour
        int solidEnd = 0;
    };

    // Copies straight-alpha pixels of any format; empty (with SDL's error) when the surface
    // cannot be read.
    static Bitmap FromSurface(SDL_Surface* surface);

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::uint32_t* RowPixels(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    const Row& RowSpans(int y) const { return rows_[static_cast<std::size_t>(y)]; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Row> rows_;
};

// Sets every pixel of the target.
void ClearPixels(const PixelTarget& target, Rgba8 color);
// Blends a rectangle of one colour over the target, clipped to it.
void FillPixels(const PixelTarget& target, PixelRect rect, Rgba8 color);
// Blends the bitmap, multiplied by the tint, over the target with its top left at (x, y);
// only the part inside `clip` and the target is drawn.
void DrawBitmap(const PixelTarget& target, const Bitmap& bitmap, int x, int y, PixelRect clip,
                Rgba8 tint);

// A rasterised picture as a cache keeps it: a texture on an SDL renderer, or a bitmap for the
// compositor. Owns what it holds.
class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Makes a texture of the surface on `renderer`, or a bitmap when the renderer is nullptr.
    // Nothing, with the reason in `error`, on failure.
    static Picture FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string& error);

    explicit operator bool() const { return texture_ != nullptr || !bitmap_.Empty(); }
    SDL_Texture* Texture() const { return texture_; }
    const Bitmap& GetBitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t Bytes() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    }

private:
    SDL_Texture* texture_ = nullptr;
    Bitmap bitmap_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Engine

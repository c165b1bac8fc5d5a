#include "Engine/Compositor.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

// Pixels are 0xAARRGGBB; every operation below works on the four channels alike, so the
// alpha is just the top one.

// x / 255 rounded to the nearest, exact for every x up to 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) {
    return ((x + 128u) * 257u) >> 16;
}
static_assert(Div255(255u * 255u) == 255u && Div255(127u) == 0u && Div255(128u) == 1u);

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t Premultiply(Rgba8 c) {
    return Pack(c.a, Div255(std::uint32_t{c.r} * c.a), Div255(std::uint32_t{c.g} * c.a),
                Div255(std::uint32_t{c.b} * c.a));
}

// Channel `shift` of a pixel.
constexpr std::uint32_t Channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

// s * t / 255, channel by channel.
std::uint32_t Multiply(std::uint32_t s, std::uint32_t t) {
    return Pack(Div255(Channel(s, 24) * Channel(t, 24)), Div255(Channel(s, 16) * Channel(t, 16)),
                Div255(Channel(s, 8) * Channel(t, 8)), Div255(Channel(s, 0) * Channel(t, 0)));
}

// A premultiplied colour over a pixel: m + d * (1 - alpha of m). No channel passes 255, so the
// sum carries into none of its neighbours.
std::uint32_t Over(std::uint32_t m, std::uint32_t d) {
    const std::uint32_t keep = 255u - (m >> 24);
    return m + Pack(Div255(Channel(d, 24) * keep), Div255(Channel(d, 16) * keep),
                    Div255(Channel(d, 8) * keep), Div255(Channel(d, 0) * keep));
}

#if defined(__SSE2__)

// The same arithmetic on eight 16-bit channels: two pixels.
inline __m128i Div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i Over16(__m128i m, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(m, Div255x8(_mm_mullo_epi16(d, keep)));
}

inline __m128i Load(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Two pixels of a premultiplied colour, in 16-bit channels.
inline __m128i Widen(std::uint32_t color) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
}

// Four pixels d with m over them.
inline __m128i Over4(__m128i m16, __m128i keep16, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo =
        _mm_add_epi16(m16, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep16)));
    const __m128i hi =
        _mm_add_epi16(m16, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep16)));
    return _mm_packus_epi16(lo, hi);
}

// Four source pixels s times the tint, over four pixels d.
inline __m128i TintOver4(__m128i t16, __m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Over16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), t16)),
                              _mm_unpacklo_epi8(d, zero));
    const __m128i hi = Over16(Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), t16)),
                              _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
}

#endif

// The row loops below take four pixels at a time. A row of four or more whose length is no
// multiple of four ends with a group that overlaps the one before: it is computed from the
// pixels as they were and stored last, so nothing is blended twice.

void FillRow(std::uint32_t* d, int n, std::uint32_t color) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i c = _mm_set1_epi32(static_cast<int>(color));
        for (int i = 0; i + 4 <= n; i += 4) {
            Store(d + i, c);
        }
        Store(d + n - 4, c);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        d[i] = color;
    }
}

// m (premultiplied) over every pixel of the row.
void OverRow(std::uint32_t* d, int n, std::uint32_t m) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i m16 = Widen(m);
        const __m128i keep = _mm_set1_epi16(static_cast<short>(255u - (m >> 24)));
        const __m128i last = Over4(m16, keep, Load(d + n - 4));
        for (int i = 0; i + 4 <= n; i += 4) {
            Store(d + i, Over4(m16, keep, Load(d + i)));
        }
        Store(d + n - 4, last);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        d[i] = Over(m, d[i]);
    }
}

// Premultiplied source pixels times the premultiplied tint, over the row.
void TintOverRow(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t tint) {
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i t16 = Widen(tint);
        const __m128i zero = _mm_setzero_si128();
        const __m128i last = TintOver4(t16, Load(s + n - 4), Load(d + n - 4));
        for (int i = 0; i + 4 <= n; i += 4) {
            const __m128i sp = Load(s + i);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sp, zero)) != 0xFFFF) {
                Store(d + i, TintOver4(t16, sp, Load(d + i)));
            }  // else four clear pixels leave the target as it is
        }
        Store(d + n - 4, last);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        d[i] = Over(Multiply(s[i], tint), d[i]);
    }
}

std::uint32_t* TargetRow(const PixelTarget& target, int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
}

// The part of the rectangle inside the target, as [x0, x1) x [y0, y1); empty when x0 >= x1.
struct Span2D {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Span2D Clip(PixelRect rect, int width, int height) {
    // In 64 bits: x + w may pass the range of int.
    const auto clamp = [](long long v, int limit) {
        return static_cast<int>(std::clamp<long long>(v, 0, limit));
    };
    return {clamp(rect.x, width), clamp(rect.y, height),
            clamp(static_cast<long long>(rect.x) + rect.w, width),
            clamp(static_cast<long long>(rect.y) + rect.h, height)};
}

// Runs of one opaque colour shorter than this are blended with the rest of their row.
constexpr int MIN_SOLID_RUN = 8;

}  // namespace

Bitmap Bitmap::FromSurface(SDL_Surface* surface) {
    Bitmap bitmap;
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        return bitmap;
    }
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr || SDL_LockSurface(argb) != 0) {
        if (argb != nullptr && argb != surface) {
            SDL_FreeSurface(argb);
        }
        return bitmap;
    }
    bitmap.width_ = argb->w;
    bitmap.height_ = argb->h;
    bitmap.pixels_.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    bitmap.rows_.resize(static_cast<std::size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        std::uint32_t* out = bitmap.pixels_.data() + static_cast<std::size_t>(y) * argb->w;
        Row& row = bitmap.rows_[static_cast<std::size_t>(y)];
        row.inkBegin = argb->w;
        int runBegin = 0;
        for (int x = 0; x < argb->w; ++x) {
            const std::uint32_t p = in[x];
            const std::uint32_t a = p >> 24;
            out[x] = a == 255u
                         ? p
                         : Premultiply({static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8),
                                        static_cast<Uint8>(p), static_cast<Uint8>(a)});
            if (a != 0u) {
                row.inkBegin = std::min(row.inkBegin, x);
                row.inkEnd = x + 1;
            }
            // Runs of equal opaque pixels; the longest is kept.
            if (a != 255u || (x > runBegin && out[x] != out[x - 1])) {
                runBegin = a == 255u ? x : x + 1;
            }
            if (x + 1 - runBegin > row.solidEnd - row.solidBegin) {
                row.solidBegin = runBegin;
                row.solidEnd = x + 1;
            }
        }
        if (row.inkEnd == 0) {
            row.inkBegin = 0;
        }
        if (row.solidEnd - row.solidBegin < MIN_SOLID_RUN) {
            row.solidBegin = row.solidEnd = 0;
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) {
        SDL_FreeSurface(argb);
    }
    return bitmap;
}

void ClearPixels(const PixelTarget& target, Rgba8 color) {
    const std::uint32_t packed = Pack(color.a, color.r, color.g, color.b);
    if (target.stride == target.width) {
        const long long count = static_cast<long long>(target.width) * target.height;
        for (long long done = 0; done < count;) {
            const int n = static_cast<int>(std::min<long long>(count - done, 1 << 30));
            FillRow(target.pixels + done, n, packed);
            done += n;
        }
        return;
    }
    for (int y = 0; y < target.height; ++y) {
        FillRow(TargetRow(target, y), target.width, packed);
    }
}

void FillPixels(const PixelTarget& target, PixelRect rect, Rgba8 color) {
    const Span2D span = Clip(rect, target.width, target.height);
    if (span.Empty() || color.a == 0) {
        return;
    }
    const std::uint32_t m = Premultiply(color);
    for (int y = span.y0; y < span.y1; ++y) {
        std::uint32_t* row = TargetRow(target, y) + span.x0;
        if (color.a == 255) {
            FillRow(row, span.x1 - span.x0, m);
        } else {
            OverRow(row, span.x1 - span.x0, m);
        }
    }
}

void DrawBitmap(const PixelTarget& target, const Bitmap& bitmap, int x, int y, PixelRect clip,
                Rgba8 tint) {
    // The drawn area: the bitmap's own rectangle within the clip and the target.
    Span2D span = Clip(clip, target.width, target.height);
    const Span2D own = Clip({x, y, bitmap.Width(), bitmap.Height()}, target.width, target.height);
    span = {std::max(span.x0, own.x0), std::max(span.y0, own.y0), std::min(span.x1, own.x1),
            std::min(span.y1, own.y1)};
    if (span.Empty() || tint.a == 0) {
        return;
    }
    const std::uint32_t t = Premultiply(tint);
    // Columns of the bitmap that are drawn: [from, to).
    const int from = span.x0 - x;
    const int to = span.x1 - x;
    std::uint32_t solidSource = 0;  // a clear pixel is never solid
    std::uint32_t solid = 0;
    for (int ty = span.y0; ty < span.y1; ++ty) {
        const int by = ty - y;
        const Bitmap::Row& spans = bitmap.RowSpans(by);
        const int inkBegin = std::max(spans.inkBegin, from);
        const int inkEnd = std::min(spans.inkEnd, to);
        if (inkBegin >= inkEnd) {
            continue;
        }
        const std::uint32_t* source = bitmap.RowPixels(by);
        std::uint32_t* row = TargetRow(target, ty);
        // Target pixel of bitmap column `column`.
        const auto at = [&](int column) { return row + (x + column); };
        int solidBegin = std::max(spans.solidBegin, inkBegin);
        int solidEnd = std::min(spans.solidEnd, inkEnd);
        // Edges of one to three pixels take a few solid pixels along, so that they are blended
        // four at a time too; the solid run keeps what is left, if anything.
        if (solidBegin > inkBegin && solidBegin - inkBegin < 4) {
            solidBegin = std::min(inkBegin + 4, solidEnd);
        }
        if (solidEnd < inkEnd && inkEnd - solidEnd < 4) {
            solidEnd = std::max(inkEnd - 4, solidBegin);
        }
        if (solidBegin >= solidEnd) {
            TintOverRow(at(inkBegin), source + inkBegin, inkEnd - inkBegin, t);
            continue;
        }
        TintOverRow(at(inkBegin), source + inkBegin, solidBegin - inkBegin, t);
        if (source[solidBegin] != solidSource) {  // rows mostly share their solid colour
            solidSource = source[solidBegin];
            solid = Multiply(solidSource, t);
        }
        if (solid >> 24 == 255u) {
            FillRow(at(solidBegin), solidEnd - solidBegin, solid);
        } else {
            OverRow(at(solidBegin), solidEnd - solidBegin, solid);
        }
        TintOverRow(at(solidEnd), source + solidEnd, inkEnd - solidEnd, t);
    }
}

// ---- Picture ----

Picture::~Picture() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
}

Picture::Picture(Picture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)),
      bitmap_(std::move(other.bitmap_)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {
    other.bitmap_ = Bitmap();
}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        Picture old(std::move(*this));
        texture_ = std::exchange(other.texture_, nullptr);
        bitmap_ = std::exchange(other.bitmap_, Bitmap());
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

Picture Picture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string& error) {
    Picture picture;
    if (renderer != nullptr) {
        picture.texture_ = SDL_CreateTextureFromSurface(renderer, surface);
        if (picture.texture_ == nullptr) {
            error = SDL_GetError();
            return picture;
        }
        SDL_SetTextureBlendMode(picture.texture_, SDL_BLENDMODE_BLEND);
    } else {
        picture.bitmap_ = Bitmap::FromSurface(surface);
        if (picture.bitmap_.Empty()) {
            error = SDL_GetError();
            return picture;
        }
    }
    picture.width_ = surface->w;
    picture.height_ = surface->h;
    return picture;
}

}  // namespace Engine

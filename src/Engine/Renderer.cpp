#include "Engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "Engine/FontFaces.h"
#include "Engine/Log.h"

namespace Engine {
namespace {

Uint8 ToByte(float channel) {
    if (!(channel > 0.0f)) {
        return 0;  // NaN too
    }
    if (channel >= 1.0f) {
        return 255;
    }
    return static_cast<Uint8>(std::lround(channel * 255.0f));
}

int RoundPixel(float value) {
    constexpr float LIMIT = 1 << 24;
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(value, -LIMIT, LIMIT)));
}

// Rounds the edges, not the size, so that rectangles that touch keep touching.
SDL_Rect ToPixels(const DrawItem& item) {
    const int left = RoundPixel(item.x);
    const int top = RoundPixel(item.y);
    return {left, top, RoundPixel(item.x + item.width) - left,
            RoundPixel(item.y + item.height) - top};
}

bool IsEmpty(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return right > left && bottom > top ? PixelRect{left, top, right - left, bottom - top}
                                        : PixelRect{};
}

PixelRect ToPixelRect(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Floor of half, so that a text wider than its rectangle overflows evenly.
int Half(int value) {
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// 0, 1, 2: left, centre, right (or top, middle, bottom). The alignments are declared row by row.
static_assert(static_cast<int>(TextAlignment::MiddleLeft) == 3 &&
              static_cast<int>(TextAlignment::LowerRight) == 8);
int Column(TextAlignment alignment) {
    return static_cast<int>(alignment) % 3;
}
int Row(TextAlignment alignment) {
    return static_cast<int>(alignment) / 3;
}

int Place(int start, int space, int size, int slot) {
    switch (slot) {
        case 0:
            return start;
        case 1:
            return start + Half(space - size);
        default:
            return start + space - size;
    }
}

void Tint(SDL_Texture* texture, Color color) {
    SDL_SetTextureColorMod(texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(color.a));
}

Rgba8 ToRgba(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

PixelTarget TargetOf(SDL_Surface* surface) {
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch / 4};
}

// The surfaces of the live off-screen targets by their SDL renderer, so that a Renderer made
// on one of those renderers can draw into the pixels itself.
class OffscreenSurfaces {
public:
    static OffscreenSurfaces& Get() {
        static OffscreenSurfaces surfaces;
        return surfaces;
    }
    void Add(SDL_Renderer* renderer, SDL_Surface* surface) {
        const std::lock_guard lock(mutex_);
        targets_.emplace_back(renderer, surface);
    }
    void Remove(SDL_Renderer* renderer) {
        const std::lock_guard lock(mutex_);
        std::erase_if(targets_, [&](const auto& target) { return target.first == renderer; });
    }
    SDL_Surface* Find(SDL_Renderer* renderer) {
        const std::lock_guard lock(mutex_);
        for (const auto& [r, surface] : targets_) {
            if (r == renderer) {
                return surface;
            }
        }
        return nullptr;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<SDL_Renderer*, SDL_Surface*>> targets_;
};

}  // namespace

// ---- Images ----

std::optional<PixelBuffer> LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        LogWarning("Could not read image " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        LogWarning("Could not convert image " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    PixelBuffer pixels;
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    pixels.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            pixels.rgba.data() + row * static_cast<std::size_t>(y),
            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

bool SavePng(const PixelBuffer& pixels, const std::string& path) {
    if (pixels.Empty() || pixels.rgba.size() != static_cast<std::size_t>(pixels.width) *
                                                    static_cast<std::size_t>(pixels.height) * 4) {
        LogWarning("Could not write " + path + ": no pixels");
        return false;
    }
    // The surface only borrows the pixels; IMG_SavePNG reads them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
        pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        LogWarning("Could not write " + path + ": " + SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        LogWarning("Could not write " + path + ": " + IMG_GetError());
    }
    return saved;
}

ImageDifference CompareImages(const PixelBuffer& a, const PixelBuffer& b, int tolerancePerChannel) {
    ImageDifference difference;
    if (a.Empty() || a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
        return difference;
    }
    difference.comparable = true;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int pixelMax = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            pixelMax = std::max(pixelMax, std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}));
        }
        difference.maxDifference = std::max(difference.maxDifference, pixelMax);
        if (pixelMax > tolerancePerChannel) {
            ++difference.differingPixels;
        }
    }
    return difference;
}

ImageDifference ComparePngs(const std::string& pathA, const std::string& pathB,
                            int tolerancePerChannel) {
    const std::optional<PixelBuffer> a = LoadPng(pathA);
    const std::optional<PixelBuffer> b = LoadPng(pathB);
    if (!a || !b) {
        return {};
    }
    if (a->width != b->width || a->height != b->height) {
        LogWarning("Images differ in size: " + pathA + " is " + std::to_string(a->width) + "x" +
                   std::to_string(a->height) + ", " + pathB + " is " + std::to_string(b->width) +
                   "x" + std::to_string(b->height));
        return {};
    }
    return CompareImages(*a, *b, tolerancePerChannel);
}

// ---- Renderer ----

// Direct drawing keeps bitmaps in the caches instead of textures.
Renderer::Renderer(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer),
      surface_(OffscreenSurfaces::Get().Find(renderer)),
      sprites_(surface_ != nullptr ? nullptr : renderer, resources),
      texts_(surface_ != nullptr ? nullptr : renderer, resources) {}

Renderer::~Renderer() {
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
    }
}

void Renderer::KeepCanvas(bool keep, bool windowKeepsPixels) {
    windowKeepsPixels_ = keep && windowKeepsPixels && surface_ == nullptr;
    keepCanvas_ = keep && !windowKeepsPixels_ && surface_ == nullptr &&
                  SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    canvasWidth_ = 0;
    canvasHeight_ = 0;
    if (!keepCanvas_ && canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
    }
    bounds_.clear();
}

bool Renderer::PrepareCanvas(int width, int height, bool& fresh) {
    fresh = false;
    if (windowKeepsPixels_) {
        // A canvas of another size starts empty.
        fresh = width != canvasWidth_ || height != canvasHeight_;
        canvasWidth_ = width;
        canvasHeight_ = height;
        return true;
    }
    if (!keepCanvas_) {
        return false;
    }
    if (canvas_ != nullptr && canvasWidth_ == width && canvasHeight_ == height) {
        return true;
    }
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
    }
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    if (canvas_ == nullptr) {
        LogWarning(std::string("No kept canvas; every frame is drawn whole: ") + SDL_GetError());
        keepCanvas_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    canvasWidth_ = width;
    canvasHeight_ = height;
    fresh = true;
    return true;
}

PixelRect Renderer::BoundsOf(const DrawItem& item, const Picture*& text) {
    text = nullptr;
    if (ToByte(item.color.a) == 0) {
        return {};
    }
    switch (item.kind) {
        case DrawItem::Kind::Fill:
            return ToPixelRect(ToPixels(item));
        case DrawItem::Kind::Sprite:
            return item.sprite == nullptr || item.sprite->empty() ? PixelRect{}
                                                                  : ToPixelRect(ToPixels(item));
        case DrawItem::Kind::Text:
            if (const std::optional<TextPlacement> placed = PlaceText(item)) {
                text = placed->picture;
                return placed->target;
            }
            return {};
    }
    return {};
}

bool Renderer::ChooseArea(const std::vector<std::size_t>* changed, int width, int height) {
    clip_.reset();
    // Faces that changed draw the same texts otherwise: everything is drawn again.
    const std::uint64_t faces = FontFaces::Shared().Version();
    const bool sameFaces = faces == facesVersion_;
    facesVersion_ = faces;
    if (changed == nullptr || !sameFaces || bounds_.size() != nextBounds_.size()) {
        return false;
    }
    PixelRect area;
    for (const std::size_t i : *changed) {
        if (i < bounds_.size()) {
            area = Union(area, Union(bounds_[i], nextBounds_[i]));
        }
    }
    // A pixel more on each side: an edge rounded the other way is covered too.
    if (!IsEmpty(area)) {
        area = {area.x - 1, area.y - 1, area.w + 2, area.h + 2};
    }
    clip_ = Intersection(area, {0, 0, width, height});
    return true;
}

void Renderer::Draw(const DrawList& list, const std::vector<std::size_t>* changed) {
    ++frame_;
    int width = 0;
    int height = 0;
    if (surface_ != nullptr) {
        width = surface_->w;
        height = surface_->h;
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    }
    bool fresh = false;
    const bool kept = surface_ != nullptr || PrepareCanvas(width, height, fresh);
    nextBounds_.resize(list.size());
    placedTexts_.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        nextBounds_[i] = BoundsOf(list[i], placedTexts_[i]);
    }
    if (!(kept && !fresh && ChooseArea(changed, width, height))) {
        clip_.reset();
    }
    std::swap(bounds_, nextBounds_);

    itemsDrawn_ = 0;
    pixelsDrawn_ = clip_ ? static_cast<std::int64_t>(clip_->w) * clip_->h
                         : static_cast<std::int64_t>(width) * height;
    if (canvas_ != nullptr && keepCanvas_) {
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    if (!clip_ || !IsEmpty(*clip_)) {
        if (surface_ != nullptr) {
            SDL_RenderFlush(renderer_);  // nothing SDL still has queued may land on our pixels
            SDL_LockSurface(surface_);
        } else if (clip_) {
            const SDL_Rect clip{clip_->x, clip_->y, clip_->w, clip_->h};
            SDL_RenderSetClipRect(renderer_, &clip);
        }
        ClearTarget(list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const DrawItem& item = list[i];
            if (IsEmpty(bounds_[i]) || (clip_ && IsEmpty(Intersection(bounds_[i], *clip_)))) {
                continue;  // invisible, or outside what is drawn again
            }
            bool drawn = false;
            switch (item.kind) {
                case DrawItem::Kind::Fill:
                    drawn = DrawFill(item);
                    break;
                case DrawItem::Kind::Sprite:
                    drawn = DrawSprite(item);
                    break;
                case DrawItem::Kind::Text:
                    // Placed while its bounds were found: its picture, at its bounds.
                    drawn = placedTexts_[i] != nullptr &&
                            DrawPicture(*placedTexts_[i], bounds_[i], item.color);
                    break;
            }
            itemsDrawn_ += drawn ? 1 : 0;
        }
        if (surface_ != nullptr) {
            SDL_UnlockSurface(surface_);
        } else if (clip_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
    }
    if (canvas_ != nullptr && keepCanvas_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    }
    sprites_.Evict(frame_, evictAfterFrames_);
    texts_.Evict(frame_, evictAfterFrames_);
}

void Renderer::ClearTarget(const DrawList& list) {
    if (surface_ == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ToByte(background_.r), ToByte(background_.g),
                               ToByte(background_.b), ToByte(background_.a));
        if (clip_) {
            // A clear would ignore the clip rectangle.
            const SDL_Rect area{clip_->x, clip_->y, clip_->w, clip_->h};
            SDL_RenderFillRect(renderer_, &area);
        } else {
            SDL_RenderClear(renderer_);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    const PixelRect whole{0, 0, surface_->w, surface_->h};
    const PixelRect area = clip_ ? *clip_ : whole;
    // A first item that is an opaque fill over the whole area hides the background.
    const auto first = std::find_if(list.begin(), list.end(),
                                    [](const DrawItem& item) { return ToByte(item.color.a) != 0; });
    if (first != list.end() && first->kind == DrawItem::Kind::Fill &&
        ToByte(first->color.a) == 255) {
        const SDL_Rect rect = ToPixels(*first);
        if (rect.x <= area.x && rect.y <= area.y && rect.x + rect.w >= area.x + area.w &&
            rect.y + rect.h >= area.y + area.h) {
            return;
        }
    }
    PixelTarget target = TargetOf(surface_);
    target.pixels += static_cast<std::ptrdiff_t>(area.y) * target.stride + area.x;
    target.width = area.w;
    target.height = area.h;
    ClearPixels(target, ToRgba(background_));
}

bool Renderer::DrawFill(const DrawItem& item) {
    const SDL_Rect rect = ToPixels(item);
    if (rect.w <= 0 || rect.h <= 0) {
        return false;
    }
    if (surface_ != nullptr) {
        const PixelRect area = ToPixelRect(rect);
        FillPixels(TargetOf(surface_), clip_ ? Intersection(area, *clip_) : area,
                   ToRgba(item.color));
        return true;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(item.color.r), ToByte(item.color.g),
                           ToByte(item.color.b), ToByte(item.color.a));
    return SDL_RenderFillRect(renderer_, &rect) == 0;
}

bool Renderer::DrawSprite(const DrawItem& item) {
    if (item.sprite == nullptr || item.sprite->empty()) {
        return false;
    }
    const SDL_Rect rect = ToPixels(item);
    const Picture* picture = sprites_.Get(*item.sprite, rect.w, rect.h, frame_);
    return picture != nullptr &&
           DrawPicture(*picture, {rect.x, rect.y, rect.w, rect.h}, item.color);
}

std::string_view Renderer::FaceOf(const std::string* font, bool keepFont) const {
    const std::string_view named = font != nullptr && !font->empty()
                                       ? std::string_view(*font)
                                       : std::string_view(defaultFont_);
    return keepFont || named.empty() ? named : FontFaces::Shared().Resolve(named);
}

std::optional<float> Renderer::LineWidth(std::string_view text, std::string_view font, float size,
                                         bool keepFont) {
    const std::string named(font);
    const std::optional<int> width =
        texts_.LineWidth(text, FaceOf(&named, keepFont), RoundPixel(size), frame_);
    return width ? std::optional<float>(static_cast<float>(*width)) : std::nullopt;
}

std::optional<Renderer::TextPlacement> Renderer::PlaceText(const DrawItem& item) {
    // The item's text records the size it is drawn at (also when it is not drawn again).
    const auto record = [&item](Vec2 size, float fontSize) {
        if (item.drawnSize != nullptr) {
            *item.drawnSize = size * item.unitsPerPixel;
        }
        if (item.drawnFontSize != nullptr) {
            *item.drawnFontSize = fontSize * item.unitsPerPixel;
        }
    };
    record({}, 0.0f);
    if (item.text == nullptr || item.text->empty()) {
        return std::nullopt;
    }
    const std::string_view face = FaceOf(item.font, item.keepFont);
    const SDL_Rect rect = ToPixels(item);
    const int pixelSize = RoundPixel(item.fontSize);
    if (face.empty() || pixelSize <= 0 || rect.w < 0 || rect.h < 0 || (item.wrap && rect.w == 0)) {
        return std::nullopt;
    }
    const int column = Column(item.alignment);
    const LineAlignment lines = column == 0   ? LineAlignment::Left
                                : column == 1 ? LineAlignment::Center
                                              : LineAlignment::Right;
    const TextCache::Fitted fitted =
        texts_.Fit(*item.text, face, pixelSize, rect.w, rect.h, item.wrap, lines, frame_);
    if (fitted.picture == nullptr) {
        return std::nullopt;
    }
    const Picture& text = *fitted.picture;
    record({static_cast<float>(text.Width()), static_cast<float>(fitted.inkHeight)},
           static_cast<float>(fitted.pixelSize));
    return TextPlacement{
        &text,
        {Place(rect.x, rect.w, text.Width(), column),
         Place(rect.y, rect.h, text.Height(), Row(item.alignment)), text.Width(), text.Height()},
        fitted.pixelSize,
        fitted.inkHeight};
}

bool Renderer::DrawPicture(const Picture& picture, PixelRect rect, Color tint) {
    if (surface_ != nullptr) {
        DrawBitmap(TargetOf(surface_), picture.GetBitmap(), rect.x, rect.y,
                   clip_ ? Intersection(rect, *clip_) : rect, ToRgba(tint));
        return true;
    }
    Tint(picture.Texture(), tint);
    const SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
    return SDL_RenderCopy(renderer_, picture.Texture(), nullptr, &target) == 0;
}

Renderer::Stats Renderer::GetStats() const {
    Stats stats;
    stats.frames = frame_;
    stats.itemsDrawn = itemsDrawn_;
    stats.spriteRasterisations = sprites_.Rasterisations();
    stats.textRasterisations = texts_.Rasterisations();
    stats.spriteCacheSize = sprites_.Size();
    stats.textCacheSize = texts_.Size();
    stats.fontCacheSize = texts_.FontCount();
    stats.textureBytes = sprites_.TextureBytes() + texts_.TextureBytes();
    return stats;
}

void Renderer::ClearCaches() {
    sprites_.Clear();
    texts_.Clear();
}

PixelBuffer Renderer::ReadPixels() const {
    PixelBuffer pixels;
    if (surface_ != nullptr) {
        const int width = surface_->w;
        const int height = surface_->h;
        pixels.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        SDL_LockSurface(surface_);
        const int converted = SDL_ConvertPixels(
            width, height, surface_->format->format, surface_->pixels, surface_->pitch,
            SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), width * 4);
        SDL_UnlockSurface(surface_);
        if (converted != 0) {
            LogWarning(std::string("Could not read the off-screen pixels: ") + SDL_GetError());
            pixels.rgba.clear();
            return pixels;
        }
        pixels.width = width;
        pixels.height = height;
        return pixels;
    }
    int width = 0;
    int height = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const int sized = target != nullptr
                          ? SDL_QueryTexture(target, nullptr, nullptr, &width, &height)
                          : SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (sized != 0 || width <= 0 || height <= 0) {
        LogWarning(std::string("Could not read the render target's size: ") + SDL_GetError());
        return pixels;
    }
    pixels.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                             width * 4) != 0) {
        LogWarning(std::string("Could not read the render target's pixels: ") + SDL_GetError());
        pixels.rgba.clear();
        return pixels;
    }
    pixels.width = width;
    pixels.height = height;
    return pixels;
}

bool Renderer::SavePng(const std::string& path) const {
    const PixelBuffer pixels = ReadPixels();
    return !pixels.Empty() && Engine::SavePng(pixels, path);
}

// ---- Off-screen target ----

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(std::string("SDL video could not start: ") + SDL_GetError());
        return;
    }
    videoStarted_ = true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) {
        LogError(std::string("Off-screen surface could not be made: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        LogError(std::string("Software renderer could not be made: ") + SDL_GetError());
        return;
    }
    OffscreenSurfaces::Get().Add(renderer_, surface_);
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_ != nullptr) {
        OffscreenSurfaces::Get().Remove(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}  // namespace Engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Compositor.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace Engine {

class Resources;

// How the lines of a text that spans several lines line up with each other.
enum class LineAlignment { Left, Center, Right };

// Fonts opened per (font, pixel size) from the bytes the resources give, and rendered texts
// kept per (string, font, pixel size, wrap width, line alignment): white pictures with
// straight alpha, tinted when drawn. Lines are broken by BreakLines (SDL_ttf 2.20 wraps only at
// spaces) and laid out as SDL_ttf lays out wrapped lines. Entries not used for a number of
// frames are released, so texts that change every frame keep memory bounded. A font that is
// missing or cannot be opened is logged once and tried again once Resources::AssetArrivals()
// has moved (the web build fetches some faces after the start).
class TextCache {
public:
    // A text drawn to fit a box, and the pixel size it ended at.
    struct Fitted {
        const Picture* picture = nullptr;
        int pixelSize = 0;
        // The height its glyphs take: a single line's ink (from the highest glyph top to the
        // lowest bottom), several lines' whole picture.
        int inkHeight = 0;
    };

    // Keeps textures on `renderer`, or bitmaps for the compositor when it is nullptr.
    TextCache(SDL_Renderer* renderer, Resources& resources);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The picture of the text, made on first use. A wrap width of 0 breaks lines only at
    // '\n'. Nothing for an empty text, or when the font is missing or fails (logged once).
    // Valid until evicted.
    const Picture* Get(std::string_view text, std::string_view font, int pixelSize, int wrapWidth,
                       LineAlignment lines, std::uint64_t frame);
    // The picture of the text at the largest size up to `pixelSize` that fits a box of
    // boxWidth x boxHeight pixels (a side of 0 or less bounds nothing), wrapped at the box's
    // width when `wrap`: one line to the width, several lines to the width and the height.
    // The size found is kept, so a text that stays is fitted once.
    Fitted Fit(std::string_view text, std::string_view font, int pixelSize, int boxWidth,
               int boxHeight, bool wrap, LineAlignment lines, std::uint64_t frame);
    // The width in pixels of the text on one line; none when the font is missing or fails.
    std::optional<int> LineWidth(std::string_view text, std::string_view font, int pixelSize,
                                 std::uint64_t frame);
    // Releases the pictures and fonts last used more than `unusedFrames` frames before `frame`.
    void Evict(std::uint64_t frame, std::uint64_t unusedFrames);
    void Clear();

    std::size_t Size() const { return textures_.size(); }
    std::size_t FontCount() const;
    std::uint64_t Rasterisations() const { return rasterisations_; }
    std::size_t TextureBytes() const { return textureBytes_; }

private:
    // A picture's key has a box height of 0 and wraps when its width is positive; a fitted
    // size's key names the box.
    struct KeyView {
        std::string_view text;
        std::string_view font;
        int pixelSize = 0;
        int width = 0;
        int height = 0;
        bool wrap = false;
        LineAlignment lines = LineAlignment::Left;
    };
    struct Key {
        std::string text;
        std::string font;
        int pixelSize = 0;
        int width = 0;
        int height = 0;
        bool wrap = false;
        LineAlignment lines = LineAlignment::Left;
        explicit Key(const KeyView& view)
            : text(view.text),
              font(view.font),
              pixelSize(view.pixelSize),
              width(view.width),
              height(view.height),
              wrap(view.wrap),
              lines(view.lines) {}
        KeyView View() const { return {text, font, pixelSize, width, height, wrap, lines}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
        std::size_t operator()(const Key& key) const { return (*this)(key.View()); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& key) { return key.View(); }
        static KeyView View(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a);
            const KeyView y = View(b);
            return x.text == y.text && x.font == y.font && x.pixelSize == y.pixelSize &&
                   x.width == y.width && x.height == y.height && x.wrap == y.wrap &&
                   x.lines == y.lines;
        }
    };
    struct Entry {
        Picture picture;         // none: rendering failed, do not retry
        bool overflows = false;  // a line is wider than the wrap width (one character too wide)
        int inkHeight = 0;       // as Fitted::inkHeight
        std::uint64_t lastUsed = 0;
    };
    struct FitEntry {
        int pixelSize = 0;
        std::uint64_t lastUsed = 0;
    };
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    struct SizedFont {
        std::unique_ptr<TTF_Font, FontCloser> font;
        std::uint64_t lastUsed = 0;
    };
    // One font file: its bytes stay alive while any size of it is open.
    struct FontFile {
        std::vector<std::uint8_t> bytes;
        std::map<int, SizedFont> sizes;  // declared after the bytes: closed before they go
    };
    struct FontSource {
        std::optional<FontFile> file;  // none: missing or unreadable
        std::uint64_t arrivals = 0;    // Resources::AssetArrivals() when it was read
    };

    const Entry* GetEntry(std::string_view text, std::string_view font, int pixelSize,
                          int wrapWidth, LineAlignment lines, std::uint64_t frame);
    bool FitsBox(const Entry& entry, int boxWidth, int boxHeight, bool severalLines) const;
    TTF_Font* Font(std::string_view name, int pixelSize, std::uint64_t frame);
    Entry Render(const KeyView& key, TTF_Font* font);
    void WarnOnce(std::string_view name, std::string_view message);

    SDL_Renderer* renderer_;
    Resources& resources_;
    bool ttfStarted_ = false;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> textures_;
    std::unordered_map<Key, FitEntry, KeyHash, KeyEqual> fits_;
    std::map<std::string, FontSource, std::less<>> files_;
    std::unordered_set<std::string> warned_;
    std::uint64_t rasterisations_ = 0;
    std::size_t textureBytes_ = 0;
};

}  // namespace Engine

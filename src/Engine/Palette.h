#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Compositor.h"
#include "Engine/Math.h"
#include "Engine/Theme.h"

namespace Engine {

class Resources;

// What a colour paints, which decides the table it is looked up in: the same design colour may
// be a card as a fill and something else as a text ("#FFFFFF": a white card, a white label).
enum class ColorUse { Fill, Text };

// A palette that cannot be read: the message names the entry.
class PaletteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A colour's 8-bit channels, rounded as the renderer rounds them.
Rgba8 ToRgba8(Color color);
Color FromRgba8(Rgba8 color);
// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<Rgba8> ParseHexColor(std::string_view text);
// "#RRGGBB", or "#RRGGBBAA" when the colour is not opaque.
std::string HexName(Rgba8 color);

// The named colours of a game with a light and a dark value each. Designs and code keep writing
// the colour they always did (an entry's design colour, by default its light value); drawing
// looks it up and takes the value of the current theme. An entry's design colour "#RRGGBB"
// matches that colour at any alpha, which the drawn colour keeps; "#RRGGBBAA" matches only that
// alpha and its values give the alpha. Text entries list the fills they are drawn on, so that
// their contrast can be checked. Sprites that carry their own colours name a dark variant;
// their tint is no theme colour (usually white, or a fade) and is drawn as it is.
class Palette {
public:
    struct Entry {
        std::string name;
        ColorUse use = ColorUse::Fill;
        Rgba8 design;
        bool matchesAlpha = false;  // the design colour was written with an alpha
        Rgba8 light;
        Rgba8 dark;
        std::vector<std::string> on;  // text entries: the fills they are drawn on
        Rgba8 Value(Theme theme) const { return theme == Theme::Dark ? dark : light; }
    };

    // Reads the JSON form (assets/themes/palette.json); throws PaletteError on any fault.
    static Palette Parse(const std::string& jsonText);

    // The entry a colour drawn as `use` stands for; none when the palette does not name it.
    const Entry* Find(Color color, ColorUse use) const;
    const Entry* FindByName(std::string_view name, ColorUse use) const;
    // The colour drawn for `color` in a theme; none when the palette does not name it. A value
    // equal to the design colour gives back `color` itself, to the last bit.
    std::optional<Color> Resolve(Color color, ColorUse use, Theme theme) const;
    // The dark variant of a sprite that carries its own colours; none for a tinted sprite.
    const std::string* DarkSprite(std::string_view sprite) const;

    const std::vector<Entry>& Entries() const { return entries_; }
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using SpriteMap = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;
    const SpriteMap& DarkSprites() const { return darkSprites_; }

private:
    static std::uint64_t Key(ColorUse use, Rgba8 color, bool withAlpha);

    std::vector<Entry> entries_;
    std::unordered_map<std::uint64_t, std::size_t> byDesign_;
    SpriteMap darkSprites_;
};

// The palette of a game's data (themes/palette.json); none when the data has no palette.
// Throws PaletteError when it cannot be read.
std::shared_ptr<const Palette> LoadPalette(Resources& resources);

}  // namespace Engine

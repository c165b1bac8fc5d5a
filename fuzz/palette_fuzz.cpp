// Feeds a palette (JSON text) to the engine's palette reader. Only PaletteError may escape.
// A palette that reads looks up every colour it names, in both themes and as both uses, and
// its sprites' variants: a bug is a crash, another exception, an entry that is not found by its
// own design colour, or a value equal to the design colour that does not give the colour back
// to the last bit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Palette.h"
#include "FuzzCommon.h"

using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Silence();
    Engine::Palette palette;
    try {
        palette = Engine::Palette::Parse(std::string(Fuzz::AsText(data, size)));
    } catch (const Engine::PaletteError&) {
        return 0;
    }
    for (const Engine::Palette::Entry& entry : palette.Entries()) {
        const Engine::Color design = Engine::FromRgba8(entry.design);
        Check(palette.Find(design, entry.use) == &entry);
        for (const Engine::Theme theme : {Engine::Theme::Light, Engine::Theme::Dark}) {
            const std::optional<Engine::Color> drawn = palette.Resolve(design, entry.use, theme);
            Check(drawn.has_value());
            if (entry.Value(theme) == entry.design) {
                Check(*drawn == design);
            }
            // Another alpha of a colour matched at any alpha keeps that alpha.
            Engine::Color faded = design;
            faded.a = 0.5f;
            const std::optional<Engine::Color> fadedDrawn =
                palette.Resolve(faded, entry.use, theme);
            Check(entry.matchesAlpha || (fadedDrawn && fadedDrawn->a == 0.5f));
        }
        for (const std::string& fill : entry.on) {
            Check(palette.FindByName(fill, Engine::ColorUse::Fill) != nullptr);
        }
    }
    for (const auto& [sprite, dark] : palette.DarkSprites()) {
        Check(palette.DarkSprite(sprite) != nullptr && *palette.DarkSprite(sprite) == dark);
    }
    return 0;
}

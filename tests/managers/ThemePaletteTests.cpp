// The shipped palette (assets/themes/palette.json) against the shipped designs and sprites:
// readable text in both themes, a dark look for every sprite that has colours of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "Engine/AssetResources.h"
#include "Engine/Palette.h"

namespace fs = std::filesystem;
using Engine::ColorUse;
using Engine::Palette;
using Engine::Theme;

namespace {

// Strips the file name and two folder names from this source file's own path, so
// tests/managers/ThemePaletteTests.cpp leads to the root and then to assets. The result doesn't
// depend on the working directory, but it breaks if this file moves to another folder depth.
fs::path AssetsFolder() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// A file that can't be opened gives an empty string and no error, so a caller that must tell the
// two apart has to test for the file first.
std::string ReadFile(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Parsed on the first call and then kept until the program ends, so the tests share one const
// palette and may hold pointers to its entries.
const Palette& ShippedPalette() {
    static const Palette palette = Palette::Parse(ReadFile(AssetsFolder() / "themes/palette.json"));
    return palette;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(Engine::Rgba8 c) {
    // Turns one sRGB channel into linear light from 0 to 1. 0x77 is 119, so s is 0.467 and the
    // result is about 0.184. Dividing by 255.0 keeps the fraction that an integer division would
    // lose.
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The lighter colour always goes on top, so the order of the arguments doesn't matter and the
// ratio is at least 1. Black and white give 1.05 / 0.05 = 21.
double Contrast(Engine::Rgba8 a, Engine::Rgba8 b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pins the formula itself, so that a failure in the palette test below points at the colours. Grey
// #777777 on white falls just short of the 4.5 demanded there.
TEST(ThemePalette, WCAGContrastOfKnownPairs) {
    const auto hex = [](const char* t) { return *Engine::ParseHexColor(t); };
    EXPECT_NEAR(Contrast(hex("#000000"), hex("#FFFFFF")), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(hex("#777777"), hex("#FFFFFF")), 4.48, 0.01);
    EXPECT_NEAR(Contrast(hex("#FFFFFF"), hex("#5B8DEF")), 3.23, 0.01);
}

TEST(ThemePalette, EveryTextReachesAContrastOf4Point5OnEveryFillItIsDrawnOnInBothThemes) {
    const Palette& palette = ShippedPalette();
    int pairs = 0;
    for (const Palette::Entry& text : palette.Entries()) {
        if (text.use != ColorUse::Text) {
            continue;
        }
        for (const std::string& name : text.on) {
            // The name is looked up among fills, since the list of a text names the fills it is
            // drawn on. A name that isn't found ends the test, because the pointer is used next.
            const Palette::Entry* fill = palette.FindByName(name, ColorUse::Fill);
            ASSERT_NE(fill, nullptr) << name;
            for (const Theme theme : {Theme::Light, Theme::Dark}) {
                // Contrast ignores alpha, so its figure would mean nothing for a fill that lets
                // other colours through.
                ASSERT_EQ(fill->Value(theme).a, 255) << name << ": text is drawn on opaque fills";
                const double ratio = Contrast(text.Value(theme), fill->Value(theme));
                EXPECT_GE(ratio, 4.5)
                    << Engine::ThemeName(theme) << ": text " << text.name << " "
                    << Engine::HexName(text.Value(theme)) << " on " << name << " "
                    << Engine::HexName(fill->Value(theme)) << " is " << ratio << ":1";
                ++pairs;
            }
        }
    }
    // Guards against a pass without any work, such as empty lists. Each text and fill count once
    // per theme, so 30 means 15 combinations.
    EXPECT_GE(pairs, 30);
}

// The colours an SVG paints with, upper case; "none" and references left out.
std::set<std::string> SvgColours(const std::string& svg) {
    std::set<std::string> colours;
    // Sees just double-quoted attributes with a hex value. Named colours and style rules are not
    // matched.
    static const std::regex attribute("(fill|stroke|stop-color)=\"(#[0-9A-Fa-f]{3,8})\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), attribute);
         it != std::sregex_iterator(); ++it) {
        std::string colour = (*it)[2];
        std::transform(colour.begin(), colour.end(), colour.begin(), ::toupper);
        // White written short and white written long must be one entry, or the test for a purely
        // white sprite below would fail on #fff.
        colours.insert(colour == "#FFF" ? "#FFFFFF" : colour);
    }
    return colours;
}

TEST(ThemePalette, EverySpriteWithColoursOfItsOwnHasADarkVariantAndTheOthersAreWhite) {
    const Palette& palette = ShippedPalette();
    std::set<std::string> variants;
    for (const auto& [sprite, dark] : palette.DarkSprites()) {
        // Gathered first because the second loop has to skip the dark variants, which would
        // otherwise be asked for a dark variant of their own.
        variants.insert(dark);
        EXPECT_TRUE(fs::exists(AssetsFolder() / "sprites" / (sprite + ".svg"))) << sprite;
        // This has to stop the test: a missing file would read as an empty string, and its empty
        // colour set would pass the comparison below as different.
        ASSERT_TRUE(fs::exists(AssetsFolder() / "sprites" / (dark + ".svg"))) << dark;
        // Compares sets of colours, so a variant that merely swaps the same colours between shapes
        // fails too.
        EXPECT_NE(SvgColours(ReadFile(AssetsFolder() / "sprites" / (dark + ".svg"))),
                  SvgColours(ReadFile(AssetsFolder() / "sprites" / (sprite + ".svg"))))
            << dark << " has the colours of " << sprite;
    }
    int sprites = 0;
    for (const auto& file : fs::directory_iterator(AssetsFolder() / "sprites")) {
        const std::string name = file.path().stem().string();
        if (variants.count(name) != 0) {
            continue;
        }
        ++sprites;
        const std::set<std::string> colours = SvgColours(ReadFile(file.path()));
        // White means exactly this one colour. A sprite in which no colour was matched has an
        // empty set, counts as not white and needs a dark variant.
        const bool white = colours == std::set<std::string>{"#FFFFFF"};
        // A white sprite takes the theme through its tint; any other needs its own dark look.
        EXPECT_TRUE(white || palette.DarkSprite(name) != nullptr)
            << name << " has colours of its own and no dark variant";
        EXPECT_FALSE(white && palette.DarkSprite(name) != nullptr)
            << name << " is white: its tint already follows the theme";
    }
    EXPECT_GT(sprites, 30);
}

// Each text of a design against the fill of the nearest object above it with an opaque
// colour (its card, button or panel): that fill must be one the text's palette entry lists,
// so that the contrast check above covers what is really on screen. Texts with no such
// object above them (on the screen's background, or cells over the board) are declared by
// hand in the palette.
TEST(ThemePalette, EveryTextOfTheDesignsIsDrawnOnAFillItsPaletteEntryLists) {
    const Palette& palette = ShippedPalette();
    int checked = 0;
    for (const auto& file : fs::directory_iterator(AssetsFolder() / "scenes")) {
        const nlohmann::json design = nlohmann::json::parse(ReadFile(file.path()));
        const std::string scene = file.path().stem().string();
        // A std::function, because the lambda calls itself by name. The backdrop is passed by
        // value, so what one object sets reaches its own later components and its children but not
        // its siblings.
        std::function<void(const nlohmann::json&, const std::string&, const Palette::Entry*)>
            visit = [&](const nlohmann::json& object, const std::string& parentPath,
                        const Palette::Entry* backdrop) {
                const std::string path = parentPath + "/" + object.value("name", "?");
                // Stands in when an object has no components or children. The contains tests are
                // needed because operator[] on a const json object must not be given a missing
                // key.
                const nlohmann::json none = nlohmann::json::array();
                for (const auto& c : object.contains("components") ? object["components"] : none) {
                    if (!c.contains("color")) {
                        continue;
                    }
                    const Engine::Rgba8 colour =
                        *Engine::ParseHexColor(c["color"].get<std::string>());
                    // An image becomes the backdrop when it is nearly opaque (0xE0 is 224 of 255)
                    // and has no dark sprite, since a sprite with a dark look isn't coloured by
                    // the fill alone. An Image listed before a Text on the same object counts for
                    // that Text.
                    if (c["type"] == "Image" && colour.a >= 0xE0 &&
                        palette.DarkSprite(c.value("sprite", "")) == nullptr) {
                        backdrop = palette.Find(Engine::FromRgba8(colour), ColorUse::Fill);
                    } else if (c["type"] == "Text" && backdrop != nullptr) {
                        const Palette::Entry* text =
                            palette.Find(Engine::FromRgba8(colour), ColorUse::Text);
                        // Leaves just this visit when it fails, as ASSERT returns from the lambda.
                        // The walk then goes on with the next object.
                        ASSERT_NE(text, nullptr) << scene << path;
                        EXPECT_NE(std::find(text->on.begin(), text->on.end(), backdrop->name),
                                  text->on.end())
                            << scene << path << ": text " << text->name << " is drawn on "
                            << backdrop->name << ", which its palette entry does not list";
                        ++checked;
                    }
                }
                for (const auto& child : object.contains("children") ? object["children"] : none) {
                    visit(child, path, backdrop);
                }
            };
        for (const auto& root : design["objects"]) {
            visit(root, "", nullptr);
        }
        if (design.contains("templates")) {
            for (const auto& [name, root] : design["templates"].items()) {
                // The @ tells template paths from scene paths in the failure messages.
                visit(root, "@" + name, nullptr);
            }
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace

#include "Engine/Palette.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Engine/Resources.h"

namespace Engine {
namespace {

using json = nlohmann::json;

std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) {
        return 0;  // NaN too
    }
    if (channel >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

const char* UseName(ColorUse use) {
    return use == ColorUse::Text ? "text" : "fill";
}

Rgba8 ReadEntryColor(const json& desc, const char* key, const std::string& where) {
    if (!desc.contains(key) || !desc[key].is_string()) {
        throw PaletteError(where + ": needs \"" + key + "\": \"#RRGGBB\"");
    }
    const std::optional<Rgba8> color = ParseHexColor(desc[key].get<std::string>());
    if (!color) {
        throw PaletteError(where + ": '" + key + "' " + desc[key].dump() +
                           " is no \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return *color;
}

}  // namespace

Rgba8 ToRgba8(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color FromRgba8(Rgba8 color) {
    return {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f};
}

std::optional<Rgba8> ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        channels[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgba8{channels[0], channels[1], channels[2], channels[3]};
}

std::string HexName(Rgba8 color) {
    char text[10];
    if (color.a == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
    }
    return text;
}

std::uint64_t Palette::Key(ColorUse use, Rgba8 color, bool withAlpha) {
    const std::uint64_t rgba = (std::uint64_t{color.r} << 24) | (std::uint64_t{color.g} << 16) |
                               (std::uint64_t{color.b} << 8) | (withAlpha ? color.a : 0);
    return rgba | (std::uint64_t{withAlpha} << 32) | (std::uint64_t{use == ColorUse::Text} << 33);
}

Palette Palette::Parse(const std::string& jsonText) {
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw PaletteError(std::string("palette: not valid JSON: ") + e.what());
    }
    if (!root.is_object()) {
        throw PaletteError("palette: a palette is an object with \"fill\" and \"text\"");
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "comment" && key != "fill" && key != "text" && key != "sprites") {
            throw PaletteError("palette: unknown property '" + key + "'");
        }
    }
    Palette palette;
    for (const ColorUse use : {ColorUse::Fill, ColorUse::Text}) {
        const char* table = UseName(use);
        if (!root.contains(table) || !root[table].is_object()) {
            throw PaletteError(std::string("palette: \"") + table +
                               "\" maps names to {\"light\", \"dark\"}");
        }
        for (const auto& [name, desc] : root[table].items()) {
            const std::string where = std::string("palette: ") + table + " " + name;
            if (!desc.is_object()) {
                throw PaletteError(where + ": an entry is {\"light\": ..., \"dark\": ...}");
            }
            for (const auto& [key, value] : desc.items()) {
                if (key != "design" && key != "light" && key != "dark" && key != "comment" &&
                    !(key == "on" && use == ColorUse::Text)) {
                    throw PaletteError(where + ": unknown property '" + key + "'");
                }
            }
            Entry entry;
            entry.name = name;
            entry.use = use;
            entry.light = ReadEntryColor(desc, "light", where);
            entry.dark = ReadEntryColor(desc, "dark", where);
            entry.design =
                desc.contains("design") ? ReadEntryColor(desc, "design", where) : entry.light;
            entry.matchesAlpha =
                desc[desc.contains("design") ? "design" : "light"].get<std::string>().size() == 9;
            if (entry.matchesAlpha && entry.design.a == 255) {
                throw PaletteError(where + ": an opaque design colour is written \"#RRGGBB\"");
            }
            if (!entry.matchesAlpha && (entry.light.a != 255 || entry.dark.a != 255)) {
                throw PaletteError(where +
                                   ": a colour matched at any alpha keeps that alpha, so its "
                                   "values are opaque");
            }
            if (use == ColorUse::Text) {
                if (!desc.contains("on") || !desc["on"].is_array() || desc["on"].empty()) {
                    throw PaletteError(where + ": a text colour lists the fills it is drawn on");
                }
                for (const json& fill : desc["on"]) {
                    if (!fill.is_string()) {
                        throw PaletteError(where + ": \"on\" lists fill names");
                    }
                    entry.on.push_back(fill.get<std::string>());
                }
            }
            const std::uint64_t key = Key(use, entry.design, entry.matchesAlpha);
            if (const auto it = palette.byDesign_.find(key); it != palette.byDesign_.end()) {
                throw PaletteError(where + ": stands for " + HexName(entry.design) + " as " +
                                   palette.entries_[it->second].name + " does");
            }
            palette.byDesign_[key] = palette.entries_.size();
            palette.entries_.push_back(std::move(entry));
        }
    }
    for (const Entry& entry : palette.entries_) {
        for (const std::string& fill : entry.on) {
            if (palette.FindByName(fill, ColorUse::Fill) == nullptr) {
                throw PaletteError("palette: text " + entry.name + ": no fill named '" + fill +
                                   "'");
            }
        }
    }
    if (root.contains("sprites")) {
        if (!root["sprites"].is_object()) {
            throw PaletteError("palette: \"sprites\" maps sprite names to their dark variants");
        }
        for (const auto& [sprite, variant] : root["sprites"].items()) {
            if (!variant.is_string() || variant.get<std::string>().empty()) {
                throw PaletteError("palette: sprite " + sprite + ": its dark variant is a name");
            }
            palette.darkSprites_[sprite] = variant.get<std::string>();
        }
    }
    return palette;
}

const Palette::Entry* Palette::Find(Color color, ColorUse use) const {
    Rgba8 bytes = ToRgba8(color);
    if (const auto it = byDesign_.find(Key(use, bytes, true)); it != byDesign_.end()) {
        return &entries_[it->second];
    }
    bytes.a = 255;
    if (const auto it = byDesign_.find(Key(use, bytes, false)); it != byDesign_.end()) {
        return &entries_[it->second];
    }
    return nullptr;
}

const Palette::Entry* Palette::FindByName(std::string_view name, ColorUse use) const {
    for (const Entry& entry : entries_) {
        if (entry.use == use && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<Color> Palette::Resolve(Color color, ColorUse use, Theme theme) const {
    const Entry* entry = Find(color, use);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const Rgba8 value = entry->Value(theme);
    if (value == entry->design) {
        return color;
    }
    Color drawn = FromRgba8(value);
    if (!entry->matchesAlpha) {
        drawn.a = color.a;
    }
    return drawn;
}

const std::string* Palette::DarkSprite(std::string_view sprite) const {
    const auto it = darkSprites_.find(sprite);
    return it == darkSprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<const Palette> LoadPalette(Resources& resources) {
    const std::optional<std::string> text = resources.LoadPalette("palette");
    if (!text) {
        return nullptr;
    }
    return std::make_shared<const Palette>(Palette::Parse(*text));
}

}  // namespace Engine

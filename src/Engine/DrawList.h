#pragma once

#include <string>
#include <vector>

#include "Engine/Math.h"

namespace Engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// One thing to draw, in back-to-front order. Rectangles are in window pixels with the
// origin at the TOP left and y down (the renderer's space); the UI tree converts.
struct DrawItem {
    enum class Kind {
        Fill,    // a rectangle of plain colour
        Sprite,  // an SVG sprite rasterised at the rectangle's pixel size, tinted by colour
        Text,    // a string laid out inside the rectangle
    };

    Kind kind = Kind::Fill;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Color color;
    // A factor on red, green and blue applied after the theme's colour is looked up (a pressed
    // look that darkens whatever the theme draws).
    float shade = 1.0f;
    // Sprite: the sprite's name, a file under sprites/ without ".svg".
    const std::string* sprite = nullptr;
    // Text: the UTF-8 string, the font's name (a file under fonts/ without ".ttf" or ".otf"),
    // the font size in pixels, the alignment inside the rectangle and whether to wrap at its
    // width. A text too large for its rectangle is drawn smaller, to fit.
    const std::string* text = nullptr;
    const std::string* font = nullptr;
    float fontSize = 0.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;
    // Text: drawn in the font it names, not in the face FontFaces puts in its place.
    bool keepFont = false;
    // Text: where the renderer writes what it drew, in canvas units (pixels times
    // unitsPerPixel): the size of the drawn lines and the font size they ended at; zero when it
    // could not be drawn. Nowhere when none.
    Vec2* drawnSize = nullptr;
    float* drawnFontSize = nullptr;
    float unitsPerPixel = 1.0f;
};

using DrawList = std::vector<DrawItem>;

// What a draw list shows, by value (a list's strings belong to components that may be gone by
// the next frame): equal drawings give equal pixels.
struct Drawing {
    struct Item {
        DrawItem::Kind kind;
        float x, y, width, height;
        Color color;
        float shade;
        std::string sprite, text, font;
        float fontSize;
        TextAlignment alignment;
        bool wrap, keepFont;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;
    Color background;
    bool operator==(const Drawing&) const = default;

    // The indices of the items that differ from `before`'s, into `changed`; false when the
    // two cannot be compared item by item (another count of items, another background).
    bool ChangedItems(const Drawing& before, std::vector<std::size_t>& changed) const {
        changed.clear();
        if (items.size() != before.items.size() || !(background == before.background)) {
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!(items[i] == before.items[i])) {
                changed.push_back(i);
            }
        }
        return true;
    }

    // Takes the list's drawing, reusing this one's storage.
    void Take(const DrawList& list, Color screenBackground) {
        items.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const DrawItem& d = list[i];
            Item& item = items[i];
            item.kind = d.kind;
            item.x = d.x;
            item.y = d.y;
            item.width = d.width;
            item.height = d.height;
            item.color = d.color;
            item.shade = d.shade;
            item.sprite = d.sprite != nullptr ? *d.sprite : std::string();
            item.text = d.text != nullptr ? *d.text : std::string();
            item.font = d.font != nullptr ? *d.font : std::string();
            item.fontSize = d.fontSize;
            item.alignment = d.alignment;
            item.wrap = d.wrap;
            item.keepFont = d.keepFont;
        }
        background = screenBackground;
    }
};

}  // namespace Engine

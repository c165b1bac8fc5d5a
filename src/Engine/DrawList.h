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

}  // namespace Engine

#pragma once

#include <functional>
#include <string>
#include <variant>

#include "Engine/Component.h"

namespace Engine {

// A sprite (or a plain rectangle when there is no sprite) tinted by a colour.
class Image : public Component {
public:
    const char* TypeName() const override { return "Image"; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    const std::string& Sprite() const { return sprite_; }
    // The colour as the design (or code) writes it: the world's palette turns it into the
    // current theme's when it is drawn.
    Color color;
    // A factor on the drawn colour's red, green and blue (1: none), after the theme.
    float shade = 1.0f;
    bool raycastTarget = true;

    bool IsRaycastTarget() const override { return raycastTarget; }
    void AppendDrawItems(DrawList& out, float x, float y, float width, float height,
                         float uniformScale) const override;
    void Dump(nlohmann::json& out) const override;

private:
    std::string sprite_;
};

// A string drawn in a font at a size (canvas units), aligned inside the object's
// rectangle, optionally wrapped at its width; drawn smaller when it does not fit the rectangle:
// one line to its width, wrapped lines (or lines of their own) to its width and height.
class Text : public Component {
public:
    const char* TypeName() const override { return "Text"; }
    std::string text;
    std::string font = "Roboto-Regular";
    float fontSize = 48.0f;
    // As the design writes it; drawn through the world's palette.
    Color color = Color::Black();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;
    // Drawn in the font it names, whatever face the game puts in that font's place
    // (FontFaces): a text in a script of its own, as a language's name in the settings.
    bool keepFont = false;
    bool raycastTarget = false;
    // What the renderer last drew, in canvas units: the size of the drawn lines after wrapping
    // and shrinking (a single line's height is its glyphs', from the highest top to the lowest
    // bottom), and the font size they ended at. Zero until drawn, and while the face cannot be
    // read.
    mutable Vec2 drawnSize{};
    mutable float drawnFontSize = 0.0f;

    bool IsRaycastTarget() const override { return raycastTarget; }
    void AppendDrawItems(DrawList& out, float x, float y, float width, float height,
                         float uniformScale) const override;
    void Dump(nlohmann::json& out) const override;
};

// Owns the rectangles of its active children: cells of a fixed size, left to right and
// top to bottom, in a fixed number of columns, with spacing and padding; the block of
// cells is placed inside the padded rectangle by childAlignment.
class GridLayout : public Component {
public:
    const char* TypeName() const override { return "GridLayout"; }
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{};
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    int columns = 1;
    TextAlignment childAlignment = TextAlignment::UpperLeft;

    // Lays out the whole tree now, so that child rectangles are current.
    void RebuildNow();
    // The local rectangle of the index-th of count active children inside a container.
    Rect CellRect(const Rect& container, int index, int count) const;
    void Dump(nlohmann::json& out) const override;
};

// Calls its handler when pressed and released on it. The handler is bound by a design
// (a controller's handler by name) or set in code. A button with a hold handler calls that
// one instead once a press has lasted HOLD_SECS, and the release that follows clicks nothing.
class Button : public Component {
public:
    using Argument = std::variant<std::monostate, int, std::string>;
    static constexpr float HOLD_SECS = 0.5f;

    const char* TypeName() const override { return "Button"; }
    bool interactable = true;
    std::function<void()> onClick;
    std::function<void()> onHold;  // none: a long press is a click
    // What the design bound, for dumps.
    std::string handlerName;
    std::string holdHandlerName;
    Argument argument;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;
    void Dump(nlohmann::json& out) const override;

private:
    CallHandle holdCall_;
    bool held_ = false;  // this press reached its hold: its release clicks nothing
};

const char* AlignmentName(TextAlignment alignment);
// Parses an alignment name; false if unknown.
bool ParseAlignment(std::string_view name, TextAlignment& out);

}  // namespace Engine

#include "Engine/Components.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace Engine {
namespace {

constexpr std::array<const char*, 9> ALIGNMENT_NAMES{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};

nlohmann::json ColorJson(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

const char* AlignmentName(TextAlignment alignment) {
    return ALIGNMENT_NAMES[static_cast<std::size_t>(alignment)];
}

bool ParseAlignment(std::string_view name, TextAlignment& out) {
    for (std::size_t i = 0; i < ALIGNMENT_NAMES.size(); ++i) {
        if (name == ALIGNMENT_NAMES[i]) {
            out = static_cast<TextAlignment>(i);
            return true;
        }
    }
    return false;
}

void Image::AppendDrawItems(DrawList& out, float x, float y, float width, float height,
                            float) const {
    if (color.a <= 0.0f || width <= 0.0f || height <= 0.0f) {
        return;
    }
    DrawItem item;
    item.kind = sprite_.empty() ? DrawItem::Kind::Fill : DrawItem::Kind::Sprite;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.color = color;
    item.shade = shade;
    item.sprite = sprite_.empty() ? nullptr : &sprite_;
    out.push_back(item);
}

void Image::Dump(nlohmann::json& out) const {
    out["sprite"] = sprite_;
    out["color"] = ColorJson(color);
    // What the current theme draws.
    const World* world = gameObject().GetWorld();
    out["drawnColor"] =
        ColorJson(world != nullptr ? world->DrawnColor(color, ColorUse::Fill,
                                                       sprite_.empty() ? nullptr : &sprite_)
                                   : color);
    if (world != nullptr && !sprite_.empty() && world->DrawnSprite(sprite_) != sprite_) {
        out["drawnSprite"] = world->DrawnSprite(sprite_);
    }
    if (shade != 1.0f) {
        out["shade"] = shade;
    }
}

void Text::AppendDrawItems(DrawList& out, float x, float y, float width, float height,
                           float uniformScale) const {
    if (text.empty() || color.a <= 0.0f || fontSize * uniformScale < 1.0f) {
        return;
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.color = color;
    item.text = &text;
    item.font = &font;
    item.fontSize = fontSize * uniformScale;
    item.alignment = alignment;
    item.wrap = wrap;
    item.keepFont = keepFont;
    item.drawnSize = &drawnSize;
    item.drawnFontSize = &drawnFontSize;
    if (const World* world = gameObject().GetWorld();
        world != nullptr && world->CanvasScale() > 0.0f) {
        item.unitsPerPixel = 1.0f / world->CanvasScale();
    }
    out.push_back(item);
}

void Text::Dump(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = ColorJson(color);
    const World* world = gameObject().GetWorld();
    out["drawnColor"] =
        ColorJson(world != nullptr ? world->DrawnColor(color, ColorUse::Text) : color);
    out["fontSize"] = fontSize;
    out["scale"] = {gameObject().LocalScale().x, gameObject().LocalScale().y};
    out["drawnSize"] = {drawnSize.x, drawnSize.y};
    out["drawnFontSize"] = drawnFontSize;
}

void GridLayout::RebuildNow() {
    if (World* world = gameObject().GetWorld()) {
        world->LayoutNow();
    }
}

Rect GridLayout::CellRect(const Rect& container, int index, int count) const {
    const int cols = std::max(1, columns);
    const int usedCols = std::max(1, std::min(cols, count));
    const int rows = std::max(1, (count + cols - 1) / cols);
    const float blockWidth =
        static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    const float blockHeight =
        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const float availableWidth = container.width - paddingLeft - paddingRight;
    const float availableHeight = container.height - paddingTop - paddingBottom;
    const int a = static_cast<int>(childAlignment);
    const float horizontal = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float vertical = static_cast<float>(a / 3) * 0.5f;    // 0 upper ... 1 lower
    const float offsetX = (availableWidth - blockWidth) * horizontal;
    const float offsetY = (availableHeight - blockHeight) * vertical;
    const int col = index % cols;
    const int row = index / cols;
    const float left =
        container.x + paddingLeft + offsetX + static_cast<float>(col) * (cellSize.x + spacing.x);
    const float top = container.y + container.height - paddingTop - offsetY -
                      static_cast<float>(row) * (cellSize.y + spacing.y);
    return {left, top - cellSize.y, cellSize.x, cellSize.y};
}

void GridLayout::Dump(nlohmann::json& out) const {
    out["cellSize"] = {cellSize.x, cellSize.y};
    out["columns"] = columns;
}

void Button::OnPointerDown(const PointerEvent&) {
    held_ = false;
    holdCall_.Cancel();
    if (onHold) {
        holdCall_ = Invoke(
            [this] {
                if (interactable && onHold) {
                    held_ = true;
                    onHold();
                }
            },
            HOLD_SECS);
    }
}

void Button::OnPointerUp(const PointerEvent&) {
    holdCall_.Cancel();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (held_) {
        held_ = false;
        return;
    }
    if (interactable && onClick) {
        onClick();
    }
}

void Button::OnDisable() {
    holdCall_.Cancel();
    held_ = false;
}

void Button::Dump(nlohmann::json& out) const {
    out["handler"] = handlerName;
    if (!holdHandlerName.empty()) {
        out["holdHandler"] = holdHandlerName;
    }
    if (const int* i = std::get_if<int>(&argument)) {
        out["argument"] = *i;
    } else if (const std::string* s = std::get_if<std::string>(&argument)) {
        out["argument"] = *s;
    }
    out["interactable"] = interactable;
}

}  // namespace Engine

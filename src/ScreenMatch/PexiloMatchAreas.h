#pragma once

#include <vector>

#include "Engine/Math.h"
#include "ScreenMatch/PexiloMatchLayout.h"

namespace Engine {
class UiObject;
}

// Places the match screen's four areas on the canvas as PexiloMatchLayout arranges them, and
// again whenever the canvas changes size (a window resized, a phone turned). Each area keeps
// its designed width and is scaled as a whole, so its texts and icons scale with it; the
// controls grow taller by stretching the heights of their rows (the tools, the keypad's keys).
class PexiloMatchAreas {
public:
    struct Parts {
        Engine::UiObject* background = nullptr;  // holds the four areas
        Engine::UiObject* title = nullptr;
        Engine::UiObject* board = nullptr;
        Engine::UiObject* hints = nullptr;
        Engine::UiObject* controls = nullptr;
    };

    // Reads the areas' designed sizes (their sizes as laid out now) and places them.
    void Setup(const Parts& parts);
    // Places the areas again if the canvas has changed size since; true if it did.
    bool FollowCanvas();
    bool IsSideBySide() const { return arrangement_.sideBySide; }
    const PexiloMatchLayout::Arrangement& Arrangement() const { return arrangement_; }

private:
    // A row of the controls, at its designed height and offset (and its grid's cell height
    // and spacing, for the keypad).
    struct Row {
        Engine::UiObject* object = nullptr;
        float height = 0.0f;
        float offset = 0.0f;
        float cellHeight = 0.0f;
        float spacing = 0.0f;
    };

    void Place(Engine::Vec2 canvas);

    Parts parts_;
    PexiloMatchLayout::Sizes design_;
    std::vector<Row> rows_;
    PexiloMatchLayout::Arrangement arrangement_;
    Engine::Vec2 placedFor_{};
};

#pragma once

#include <optional>

#include "Engine/Component.h"
#include "Engine/Design.h"
#include "Engine/Input.h"
#include "Engine/Math.h"

class PexiloGameManager;
class PexiloMatchScreenScript;
class PexiloMatchPlaySquareScript;

// Tells a tap from a drag on the match screen. It follows the first touch (or the mouse
// where there is no touch): once a touch that began on the board has moved 7 % of the
// screen width from where it began, the selection follows the finger over playable cells
// and the marker follows the finger; on release the marker settles on the selected cell.
// Taps are not handled here: a playable cell reports its own press.
class PexiloMatchSquareDragController : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchSquareDragController";
    // Movement from the start that turns a touch into a drag, as a share of the screen width.
    static constexpr float DRAG_START_SCREEN_SHARE = 0.07f;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloMatchSquareDragController>& table);

    void Start() override;
    void Update() override;

    PexiloGameManager* gameManager = nullptr;
    Engine::Vec2 mTouchCurrentScreenPixelsPos{};
    Engine::Vec2 mTouchCurrentCanvasPos{};
    int mTouchCurrentLine = -1;
    int mTouchCurrentCol = -1;
    PexiloMatchPlaySquareScript* mTouchCurrentPlaySquare = nullptr;
    Engine::Vec2 mTouchCurrentDelta{};
    float mTouchCurrentTime = 0.0f;
    Engine::Vec2 mTouchStartScreenPixelsPos{};
    Engine::Vec2 mTouchStartCanvasPos{};
    float mTouchStartTime = 0.0f;
    int mTouchStartGridLine = -1;
    int mTouchStartGridCol = -1;
    Engine::Touch lastFakeTouch{};
    PexiloMatchScreenScript* linkScreenScript = nullptr;
    bool isDraggingSquare = false;
    // Whether the current touch may become a drag: it began on the board with no panel open.
    bool isTouchOnBoard = false;

private:
    void UpdateCheckTouches();
    std::optional<Engine::Touch> GetFirstTouch();
    Engine::Vec2 ConvertScreenPixelsToCanvas(Engine::Vec2 screenPixelsPos) const;
    void HandleStartedTouch();
    void HandleDraggedTouch();
    void HandleFinishedTouch();
};

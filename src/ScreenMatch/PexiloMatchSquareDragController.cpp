#include "ScreenMatch/PexiloMatchSquareDragController.h"

#include <cmath>

#include "BoardView/PexiloBoardView.h"
#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Model/PexiloUtil.h"
#include "ScreenMatch/PexiloMatchScreenScript.h"

namespace {

constexpr const char* SCREEN_OBJECT_NAME = "ScreenScriptMatch";

}  // namespace

void PexiloMatchSquareDragController::Describe(
    Engine::ClassTable<PexiloMatchSquareDragController>& table) {
    table.OptionalLink("linkScreenScript", &PexiloMatchSquareDragController::linkScreenScript);
}

void PexiloMatchSquareDragController::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (linkScreenScript == nullptr) {
        if (Engine::UiObject* screen = Engine::World::Current().Find(SCREEN_OBJECT_NAME)) {
            linkScreenScript = screen->GetComponent<PexiloMatchScreenScript>();
        }
    }
}

void PexiloMatchSquareDragController::Update() {
    if (gameManager == nullptr || gameManager->currentMatch == nullptr ||
        linkScreenScript == nullptr) {
        return;
    }
    UpdateCheckTouches();
}

std::optional<Engine::Touch> PexiloMatchSquareDragController::GetFirstTouch() {
    const Engine::Input& input = Engine::World::Current().input();
    if (input.touchCount() > 0) {
        return input.GetTouch(0);
    }
    const Engine::Vec2 mouse = input.mousePosition();
    if (input.GetMouseButtonDown(0)) {
        lastFakeTouch.phase = Engine::TouchPhase::Began;
        lastFakeTouch.deltaPosition = {};
    } else if (input.GetMouseButtonUp(0) || input.GetMouseButton(0)) {
        lastFakeTouch.phase =
            input.GetMouseButtonUp(0) ? Engine::TouchPhase::Ended : Engine::TouchPhase::Moved;
        lastFakeTouch.deltaPosition = mouse - lastFakeTouch.position;
    } else {
        return std::nullopt;
    }
    lastFakeTouch.position = mouse;
    lastFakeTouch.fingerId = 0;
    return lastFakeTouch;
}

Engine::Vec2 PexiloMatchSquareDragController::ConvertScreenPixelsToCanvas(
    Engine::Vec2 screenPixelsPos) const {
    // Pixels per canvas unit are the same along both axes, a strip kept at the top or not.
    return Engine::World::Current().ScreenToCanvas(screenPixelsPos);
}

void PexiloMatchSquareDragController::UpdateCheckTouches() {
    const std::optional<Engine::Touch> touch = GetFirstTouch();
    if (!touch) {
        return;
    }
    PexiloBoardView& board = linkScreenScript->boardView;
    if (touch->phase == Engine::TouchPhase::Began) {
        board.RefreshCanvasMeasures();
    }
    mTouchCurrentScreenPixelsPos = touch->position;
    mTouchCurrentCanvasPos = ConvertScreenPixelsToCanvas(mTouchCurrentScreenPixelsPos);
    mTouchCurrentLine = board.ConvertCanvasPosToLineCol(mTouchCurrentCanvasPos, true);
    mTouchCurrentCol = board.ConvertCanvasPosToLineCol(mTouchCurrentCanvasPos, false);
    mTouchCurrentPlaySquare = board.GetPlaySquare(mTouchCurrentLine, mTouchCurrentCol);
    mTouchCurrentDelta = touch->deltaPosition;
    mTouchCurrentTime = Engine::Time::realtimeSinceStartup();
    switch (touch->phase) {
        case Engine::TouchPhase::Began:
            HandleStartedTouch();
            break;
        case Engine::TouchPhase::Moved:
            HandleDraggedTouch();
            break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled:
            // A cancelled drag must not leave the marker where the finger was.
            HandleFinishedTouch();
            break;
        case Engine::TouchPhase::Stationary:
            break;
    }
}

void PexiloMatchSquareDragController::HandleStartedTouch() {
    mTouchStartScreenPixelsPos = mTouchCurrentScreenPixelsPos;
    mTouchStartCanvasPos = mTouchCurrentCanvasPos;
    mTouchStartTime = mTouchCurrentTime;
    mTouchStartGridLine = mTouchCurrentLine;
    mTouchStartGridCol = mTouchCurrentCol;
    isDraggingSquare = false;
    // A finger that lands on the keypad or the hints, or on a panel over the board, is no
    // drag of the selection however it moves.
    isTouchOnBoard = linkScreenScript->boardView.IsCanvasPosOnBoard(mTouchStartCanvasPos) &&
                     !linkScreenScript->IsAnyPanelVisible();
}

void PexiloMatchSquareDragController::HandleDraggedTouch() {
    if (isDraggingSquare) {
        if (mTouchCurrentPlaySquare != nullptr) {
            mTouchCurrentPlaySquare->HandleDraggingOverSquare();
        }
        linkScreenScript->SetSelectedSquareDragPosition(mTouchCurrentCanvasPos.x,
                                                        mTouchCurrentCanvasPos.y);
        return;
    }
    if (!isTouchOnBoard) {
        return;
    }
    const float threshold = DRAG_START_SCREEN_SHARE * Engine::World::Current().ScreenSize().x;
    if (std::abs(mTouchCurrentScreenPixelsPos.x - mTouchStartScreenPixelsPos.x) >= threshold ||
        std::abs(mTouchCurrentScreenPixelsPos.y - mTouchStartScreenPixelsPos.y) >= threshold) {
        isDraggingSquare = true;
    }
}

void PexiloMatchSquareDragController::HandleFinishedTouch() {
    if (isDraggingSquare) {
        isDraggingSquare = false;
        linkScreenScript->MoveSelectionToLastSelectedSquare();
    }
}

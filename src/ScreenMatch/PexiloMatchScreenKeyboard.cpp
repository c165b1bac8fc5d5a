// The match screen's keyboard play: this frame's key presses turned into the actions of
// PexiloMatchKeyboard and carried out through the screen's own handlers, with the press shown
// on the button a tap would have used.
#include <cstdint>
#include <variant>

#include "Engine/Components.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "ScreenMatch/PexiloMatchKeyPressLook.h"
#include "ScreenMatch/PexiloMatchKeyboard.h"
#include "ScreenMatch/PexiloMatchScreenScript.h"

namespace {

// The first shown object under root whose button calls handler with argument (0: a button
// without one).
Engine::UiObject* FindShownButton(Engine::UiObject& root, const std::string& handler,
                                  int argument) {
    if (!root.ActiveSelf()) {
        return nullptr;
    }
    if (const auto* button = root.GetComponent<Engine::Button>();
        button != nullptr && button->handlerName == handler) {
        const int* arg = std::get_if<int>(&button->argument);
        if ((arg != nullptr ? *arg : 0) == argument) {
            return &root;
        }
    }
    for (const auto& child : root.Children()) {
        if (Engine::UiObject* found = FindShownButton(*child, handler, argument)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void PexiloMatchScreenScript::UpdateKeyboard() {
    for (const Engine::KeyPress& press : Engine::World::Current().input().KeyPresses()) {
        // A finished match takes no key. The restart panel takes only the back key
        // (UpdateCheckBackKey); the pause panel also P, which resumes.
        if (IsMatchFinished()) {
            return;
        }
        const PexiloMatchKeyAction action = PexiloMatchKeyboard::ActionOf(press);
        if (IsAnyPanelVisible()) {
            if (action.type == PexiloMatchKeyAction::Type::PAUSE && IsPaused()) {
                HandleClickPausePanelResume();
            }
            return;
        }
        ApplyKeyAction(action);
    }
}

void PexiloMatchScreenScript::ApplyKeyAction(const PexiloMatchKeyAction& action) {
    using Type = PexiloMatchKeyAction::Type;
    switch (action.type) {
        case Type::DIGIT:
            HandleClickKeypadNumber(action.digit);
            ShowKeyPressOnButton("HandleClickKeypadNumber", action.digit);
            break;
        case Type::PENCIL_DIGIT:
            HandleKeyPencilDigit(action.digit);
            ShowKeyPressOnButton("HandleClickKeypadNumber", action.digit);
            break;
        case Type::ERASE:
            HandleClickRubber();
            ShowKeyPressOnButton("HandleClickRubber");
            break;
        case Type::MOVE:
            HandleKeyMoveSelection(action.dLine, action.dCol);
            break;
        case Type::SWITCH_WRITE_MODE:
            // The press shows on the button of the mode now chosen, the one left in view.
            if (isWriteModeHard) {
                HandleClickSelectPencilMode();
                ShowKeyPressOnButton("HandleClickSelectPencilMode");
            } else {
                HandleClickSelectPenMode();
                ShowKeyPressOnButton("HandleClickSelectPenMode");
            }
            break;
        case Type::SWITCH_HINTS:
            HandleClickToggleHintMode();
            ShowKeyPressOnButton("HandleClickToggleHintMode");
            break;
        case Type::UNDO:
            HandleClickUndo();
            ShowKeyPressOnButton("HandleClickUndo");
            break;
        case Type::REDO:
            HandleClickRedo();
            ShowKeyPressOnButton("HandleClickRedo");
            break;
        case Type::CANDIDATES:
            HandleClickAutoCandidates();
            ShowKeyPressOnButton("HandleClickAutoCandidates");
            break;
        case Type::CANDIDATES_ALL:
            HandleHoldAutoCandidates();
            ShowKeyPressOnButton("HandleClickAutoCandidates");
            break;
        case Type::PAUSE:
            HandleClickPause();
            break;
        case Type::HINT:
            HandleClickHint();
            ShowKeyPressOnButton("HandleClickHint");
            break;
        case Type::NONE:
            break;
    }
}

void PexiloMatchScreenScript::HandleKeyPencilDigit(int digit) {
    WriteDigit(digit, true);
}

void PexiloMatchScreenScript::HandleKeyMoveSelection(int dLine, int dCol) {
    const PexiloCurrentMatch* match = Match();
    if (match == nullptr || !HasSelection()) {
        return;  // the board is not built yet
    }
    const PexiloCellRef from{static_cast<std::int16_t>(selectedSquareLine),
                             static_cast<std::int16_t>(selectedSquareCol)};
    const PexiloCellRef next = match->boardRaw->GetNextPlayableCell(from, dLine, dCol);
    if (next.line != selectedSquareLine || next.col != selectedSquareCol) {
        SetSelectedSquareClicked(next.line, next.col);
    }
}

void PexiloMatchScreenScript::ShowKeyPressOnButton(const std::string& handler, int argument) const {
    // The screen's background holds every button of the board and the controls.
    Engine::UiObject* button = FindShownButton(*linkImageBkgRT, handler, argument);
    if (button == nullptr) {
        return;
    }
    if (auto* look = button->GetComponent<PexiloMatchKeyPressLook>()) {
        look->ShowBriefPress();
    }
}

#include "BoardView/PexiloMatchPlaySquareScript.h"

#include <algorithm>

#include "BoardView/PexiloPlayScreenInterface.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Model/PexiloCurrentMatch.h"

namespace {

constexpr int PENCIL_MARKS = 9;
// The tutorial writes 100 into a cell to show a 0.
constexpr int TUTORIAL_ZERO_VALUE = 100;

}  // namespace

void PexiloMatchPlaySquareScript::Describe(Engine::ClassTable<PexiloMatchPlaySquareScript>& table) {
    table.Link("linkSquareText", &PexiloMatchPlaySquareScript::linkSquareText);
    table.Link("linkContainerPencil", &PexiloMatchPlaySquareScript::linkContainerPencil);
    table.Field("linkSpriteWhiteBkgForTutorial",
                &PexiloMatchPlaySquareScript::linkSpriteWhiteBkgForTutorial);
}

void PexiloMatchPlaySquareScript::InitializeSquare(const PexiloCurrentMatch* match,
                                                   PexiloPlayScreenInterface* refScreenScript,
                                                   int line, int col) {
    currentMatch = match;
    linkScreenScript = refScreenScript;
    validColor = linkSquareText->color;
    squareLine = line;
    squareCol = col;
    RefreshSquareText();
}

void PexiloMatchPlaySquareScript::RefreshSquareText() {
    if (currentMatch == nullptr) {
        return;
    }
    const int d = currentMatch->GetHardNumbers()(squareLine, squareCol);
    linkSquareText->gameObject().SetActive(d > 0);
    linkContainerPencil->SetActive(d <= 0);
    const int v = d == TUTORIAL_ZERO_VALUE ? 0 : d;
    linkSquareText->text = std::to_string(v);
    if (v > 0) {
        return;
    }
    const int bits = currentMatch->GetSoftNumbersBits()(squareLine, squareCol);
    const int marks =
        std::min<int>(PENCIL_MARKS, static_cast<int>(linkContainerPencil->ChildCount()));
    for (int i = 0; i < marks; ++i) {
        linkContainerPencil->Child(static_cast<std::size_t>(i))->SetActive((bits & (1 << i)) != 0);
    }
}

bool PexiloMatchPlaySquareScript::IsMatchFinished() const {
    return currentMatch == nullptr || currentMatch->hasFinished;
}

void PexiloMatchPlaySquareScript::HandleClickedSquare() {
    if (!IsMatchFinished() && linkScreenScript != nullptr) {
        linkScreenScript->SetSelectedSquareClicked(squareLine, squareCol);
    }
}

void PexiloMatchPlaySquareScript::HandleDraggingOverSquare() {
    if (!IsMatchFinished() && linkScreenScript != nullptr) {
        linkScreenScript->SetSelectedSquareOnlyData(squareLine, squareCol);
    }
}

void PexiloMatchPlaySquareScript::SetDigitScale(float scale) {
    linkSquareText->gameObject().SetLocalScale({scale, scale});
}

void PexiloMatchPlaySquareScript::SetSquareValidationStatus(
    PexiloLineColSolutionStatus newValidationStatus) {
    using Status = PexiloLineColSolutionStatus;
    SetDigitScale(1.0f);
    Engine::Image* image = SquareImage();
    switch (newValidationStatus) {
        case Status::INCOMPLETE:
        case Status::VALID:
            if (currentValidationStatus == Status::NOT_INITIALIZED) {
                linkSquareText->color = validColor;
            }
            if (newValidationStatus == Status::VALID && image != nullptr) {
                image->color = VALID_RUN_COLOR;
            }
            break;
        case Status::WRONG_NOBLINK:
            linkSquareText->color = WRONG_COLOR;
            break;
        case Status::WRONG_BLINK:
            linkSquareText->color = WRONG_COLOR;
            currentAnimWrong.Stop();
            currentAnimWrong = StartRoutine(AnimFontBigToNormal());
            break;
        case Status::NOT_INITIALIZED:
            // A pass begins: the cell is tinted again only if one of its runs is valid.
            if (image != nullptr) {
                image->color = NO_TINT;
            }
            break;
    }
    currentValidationStatus = newValidationStatus;
}

Engine::Routine PexiloMatchPlaySquareScript::AnimFontBigToNormal() {
    SetDigitScale(ANIM_BIG_SCALE);
    const float start = Engine::Time::realtimeSinceStartup();
    for (;;) {
        const float elapsed = Engine::Time::realtimeSinceStartup() - start;
        if (elapsed > ANIM_TIME_SECS + ANIM_HOLD_SECS) {
            break;
        }
        const float t = std::clamp(elapsed / ANIM_TIME_SECS, 0.0f, 1.0f);
        SetDigitScale(ANIM_BIG_SCALE - (ANIM_BIG_SCALE - 1.0f) * t);
        co_await Engine::NextFrame{};
    }
    SetDigitScale(1.0f);
    currentAnimWrong = {};
}

void PexiloMatchPlaySquareScript::BlinkSquareForTutorial(
    PexiloAnimInstructionType instructionType) {
    if (instructionType == PexiloAnimInstructionType::VALID ||
        instructionType == PexiloAnimInstructionType::INVALID) {
        StartRoutine(
            BlinkSquareForTutorialRoutine(instructionType == PexiloAnimInstructionType::VALID));
    }
}

Engine::Routine PexiloMatchPlaySquareScript::BlinkSquareForTutorialRoutine(bool isValidNumber) {
    if (Engine::Image* image = SquareImage()) {
        image->SetSprite(linkSpriteWhiteBkgForTutorial);
        image->color = isValidNumber ? TUTORIAL_VALID_COLOR : WRONG_COLOR;
    }
    linkSquareText->color = isValidNumber ? Engine::Color::Black() : Engine::Color::White();
    co_await Engine::WaitForSeconds{TUTORIAL_BLINK_SECS};
    TutorialStopSquareAnim();
}

void PexiloMatchPlaySquareScript::TutorialStopSquareAnim() {
    if (Engine::Image* image = SquareImage()) {
        image->color = NO_TINT;
    }
    linkSquareText->color = validColor;
}

void PexiloMatchPlaySquareScript::SetTextRedForTutorial(PexiloAnimInstructionType instructionType) {
    linkSquareText->color =
        instructionType == PexiloAnimInstructionType::BLINK_TEXT_RED ? WRONG_COLOR : validColor;
}

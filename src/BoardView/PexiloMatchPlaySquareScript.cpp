#include "BoardView/PexiloMatchPlaySquareScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "BoardView/PexiloPlayScreenInterface.h"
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
    table.OptionalLink("linkValidTint", &PexiloMatchPlaySquareScript::linkValidTint);
    table.OptionalLink("linkValidCheck", &PexiloMatchPlaySquareScript::linkValidCheck);
    table.OptionalLink("linkWrongBar", &PexiloMatchPlaySquareScript::linkWrongBar);
    table.OptionalLink("linkSameDigitMark", &PexiloMatchPlaySquareScript::linkSameDigitMark);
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
    // The cues' colours come from one table, whatever the design's images say.
    const auto paint = [](Engine::Image* image, Engine::Color color) {
        if (image != nullptr) {
            image->color = color;
        }
    };
    paint(linkValidTint, PexiloBoardColors::VALID_RUN_TINT);
    paint(linkValidCheck, PexiloBoardColors::VALID_RUN_CHECK);
    paint(linkWrongBar, PexiloBoardColors::WRONG_DIGIT);
    paint(linkSameDigitMark, PexiloBoardColors::SAME_DIGIT_MARK);
    RefreshSquareText();
    ShowCues();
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
    switch (newValidationStatus) {
        case Status::INCOMPLETE:
        case Status::VALID:
            // The first run of the pass sets the colour; a wrong one before it keeps its own.
            if (currentValidationStatus == Status::NOT_INITIALIZED) {
                linkSquareText->color = validColor;
                wrong_ = false;
            }
            inValidRun_ = inValidRun_ || newValidationStatus == Status::VALID;
            break;
        case Status::WRONG_NOBLINK:
            linkSquareText->color = WRONG_COLOR;
            wrong_ = true;
            break;
        case Status::WRONG_BLINK:
            linkSquareText->color = WRONG_COLOR;
            wrong_ = true;
            currentAnimWrong.Stop();
            currentAnimWrong = StartRoutine(AnimFontBigToNormal());
            break;
        case Status::NOT_INITIALIZED:
            // A pass begins: the cell is tinted again only if one of its runs is valid.
            inValidRun_ = false;
            break;
    }
    currentValidationStatus = newValidationStatus;
    ShowCues();
}

void PexiloMatchPlaySquareScript::SetSelectionCues(bool inSelectedRun, bool holdsSelectedDigit) {
    if (inSelectedRun == inSelectedRun_ && holdsSelectedDigit == holdsSelectedDigit_) {
        return;
    }
    inSelectedRun_ = inSelectedRun;
    holdsSelectedDigit_ = holdsSelectedDigit;
    ShowCues();
}

void PexiloMatchPlaySquareScript::SetNextStepCue(bool inNextStep) {
    if (inNextStep == inNextStep_) {
        return;
    }
    inNextStep_ = inNextStep;
    ShowCues();
}

void PexiloMatchPlaySquareScript::ShowCues() {
    // A validation pass asks three times per cell; only a change touches the objects.
    const unsigned cues = (wrong_ ? 1u : 0u) | (inValidRun_ ? 2u : 0u) |
                          (inSelectedRun_ ? 4u : 0u) | (holdsSelectedDigit_ ? 8u : 0u) |
                          (inNextStep_ ? 16u : 0u);
    if (cues == shownCues_) {
        return;
    }
    shownCues_ = cues;
    if (Engine::Image* image = SquareImage()) {
        image->color = inNextStep_      ? PexiloBoardColors::NEXT_STEP_CELLS_TINT
                       : inSelectedRun_ ? PexiloBoardColors::SELECTED_RUNS_TINT
                                        : PexiloBoardColors::NO_TINT;
    }
    const auto show = [](Engine::Image* image, bool shown) {
        if (image != nullptr && image->gameObject().ActiveSelf() != shown) {
            image->gameObject().SetActive(shown);
        }
    };
    show(linkValidTint, inValidRun_);
    show(linkValidCheck, inValidRun_);
    // Inside the digit's object: shown only with a digit, and pulsing with it.
    show(linkWrongBar, wrong_);
    show(linkSameDigitMark, holdsSelectedDigit_);
}

void PexiloMatchPlaySquareScript::Dump(nlohmann::json& out) const {
    out["wrong"] = wrong_;
    out["validRun"] = inValidRun_;
    out["selectedRun"] = inSelectedRun_;
    out["sameDigit"] = holdsSelectedDigit_;
    out["hint"] = inNextStep_;
}

Engine::Routine PexiloMatchPlaySquareScript::AnimFontBigToNormal() {
    co_await Engine::Tween(ANIM_TIME_SECS, [this](float t) {
        SetDigitScale(ANIM_BIG_SCALE - (ANIM_BIG_SCALE - 1.0f) * t);
    });
    co_await Engine::WaitForSeconds{ANIM_HOLD_SECS};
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
        image->color = isValidNumber ? PexiloBoardColors::TUTORIAL_VALID : WRONG_COLOR;
    }
    linkSquareText->color = isValidNumber ? Engine::Color::Black() : Engine::Color::White();
    co_await Engine::WaitForSeconds{TUTORIAL_BLINK_SECS};
    TutorialStopSquareAnim();
}

void PexiloMatchPlaySquareScript::TutorialStopSquareAnim() {
    if (Engine::Image* image = SquareImage()) {
        image->color = PexiloBoardColors::NO_TINT;
    }
    linkSquareText->color = validColor;
}

void PexiloMatchPlaySquareScript::SetTextRedForTutorial(PexiloAnimInstructionType instructionType) {
    linkSquareText->color =
        instructionType == PexiloAnimInstructionType::BLINK_TEXT_RED ? WRONG_COLOR : validColor;
}

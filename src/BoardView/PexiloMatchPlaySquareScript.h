#pragma once

#include <string>

#include "BoardView/PexiloAnimInstructionType.h"
#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Math.h"
#include "Engine/Routine.h"
#include "Model/PexiloLineColSolutionStatus.h"

class PexiloCurrentMatch;
class PexiloPlayScreenInterface;

// The view of one playable cell: its pen digit, or its pencil marks in a 3 x 3 grid, the
// digit's colour from the last validation pass, and a tint while one of its runs is valid.
// Its own image is the cell's press target; a press reports to the screen whose board view
// built it.
class PexiloMatchPlaySquareScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchPlaySquareScript";
    // The wrong-digit pulse: from this scale to normal in ANIM_TIME_SECS, held 0.1 s more.
    static constexpr float ANIM_BIG_SCALE = 1.7f;
    static constexpr float ANIM_TIME_SECS = 0.7f;
    static constexpr float ANIM_HOLD_SECS = 0.1f;
    static constexpr float TUTORIAL_BLINK_SECS = 1.5f;
    static constexpr Engine::Color WRONG_COLOR = Engine::Color::Hex(0xD64545);
    static constexpr Engine::Color VALID_RUN_COLOR = Engine::Color::Hex(0xEAF4EE);
    static constexpr Engine::Color NO_TINT = {1, 1, 1, 0};
    static constexpr Engine::Color TUTORIAL_VALID_COLOR = {0.5f, 0.94f, 0.6f, 1};

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloMatchPlaySquareScript>& table);

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const Engine::PointerEvent&) override { HandleClickedSquare(); }

    // Sets up a freshly created view for cell (line, col) of the match it shows; presses go
    // to refScreenScript, or nowhere when it is none.
    void InitializeSquare(const PexiloCurrentMatch* match,
                          PexiloPlayScreenInterface* refScreenScript, int line, int col);
    // Shows the pen digit, or the pencil marks when there is none.
    void RefreshSquareText();
    void HandleClickedSquare();
    void HandleDraggingOverSquare();
    // Applies one run's status to the digit's colour and scale (and the valid-run tint).
    void SetSquareValidationStatus(PexiloLineColSolutionStatus newValidationStatus);

    // For the tutorial's example board.
    void BlinkSquareForTutorial(PexiloAnimInstructionType instructionType);
    void TutorialStopSquareAnim();
    void SetTextRedForTutorial(PexiloAnimInstructionType instructionType);

    const PexiloCurrentMatch* currentMatch = nullptr;
    PexiloPlayScreenInterface* linkScreenScript = nullptr;
    Engine::Text* linkSquareText = nullptr;
    Engine::UiObject* linkContainerPencil = nullptr;
    std::string linkSpriteWhiteBkgForTutorial;
    int squareLine = -1;
    int squareCol = -1;
    Engine::Color validColor;
    PexiloLineColSolutionStatus currentValidationStatus =
        PexiloLineColSolutionStatus::NOT_INITIALIZED;
    Engine::RoutineHandle currentAnimWrong;

private:
    Engine::Routine AnimFontBigToNormal();
    Engine::Routine BlinkSquareForTutorialRoutine(bool isValidNumber);
    bool IsMatchFinished() const;
    void SetDigitScale(float scale);
    Engine::Image* SquareImage() const { return gameObject().GetComponent<Engine::Image>(); }
};

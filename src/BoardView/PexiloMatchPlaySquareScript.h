#pragma once

#include <string>

#include "BoardView/PexiloAnimInstructionType.h"
#include "BoardView/PexiloBoardColors.h"
#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Math.h"
#include "Engine/Routine.h"
#include "Model/PexiloLineColSolutionStatus.h"

class PexiloCurrentMatch;
class PexiloPlayScreenInterface;

// The view of one playable cell: its pen digit, or its pencil marks in a 3 x 3 grid, and its
// cues. From the last validation pass: a wrong digit in the wrong colour with a bar under it,
// and a tint with a check mark while one of its runs is complete and right. From the
// selection: a tint when it lies in one of the selected cell's runs, a ring when it holds the
// selected cell's pen digit. Its own image is the cell's press target (and carries the
// selection's tint); a press reports to the screen whose board view built it. The cue links
// are optional: a design without them shows the digit's colour alone.
class PexiloMatchPlaySquareScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchPlaySquareScript";
    // The wrong-digit pulse: from this scale to normal in ANIM_TIME_SECS, held 0.1 s more.
    static constexpr float ANIM_BIG_SCALE = 1.7f;
    static constexpr float ANIM_TIME_SECS = 0.7f;
    static constexpr float ANIM_HOLD_SECS = 0.1f;
    static constexpr float TUTORIAL_BLINK_SECS = 1.5f;
    static constexpr Engine::Color WRONG_COLOR = PexiloBoardColors::WRONG_DIGIT;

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
    // Applies one run's status to the digit's colour, scale and cues. A pass over the board
    // starts each cell with NOT_INITIALIZED, then gives it the status of both its runs.
    void SetSquareValidationStatus(PexiloLineColSolutionStatus newValidationStatus);
    // The selection's cues; the selected cell itself lies in its runs and holds no mark.
    void SetSelectionCues(bool inSelectedRun, bool holdsSelectedDigit);
    // The cue of a hint shown: a tint of its own over the selection's.
    void SetNextStepCue(bool inNextStep);

    bool IsShownWrong() const { return wrong_; }
    bool IsInValidRun() const { return inValidRun_; }
    bool IsInSelectedRun() const { return inSelectedRun_; }
    bool HoldsSelectedDigit() const { return holdsSelectedDigit_; }
    bool IsInNextStep() const { return inNextStep_; }
    // The cues as dump fields: "wrong", "validRun", "selectedRun", "sameDigit", "hint".
    void Dump(nlohmann::json& out) const override;

    // For the tutorial's example board.
    void BlinkSquareForTutorial(PexiloAnimInstructionType instructionType);
    void TutorialStopSquareAnim();
    void SetTextRedForTutorial(PexiloAnimInstructionType instructionType);

    const PexiloCurrentMatch* currentMatch = nullptr;
    PexiloPlayScreenInterface* linkScreenScript = nullptr;
    Engine::Text* linkSquareText = nullptr;
    Engine::UiObject* linkContainerPencil = nullptr;
    Engine::Image* linkValidTint = nullptr;      // over the cell while a run is valid
    Engine::Image* linkValidCheck = nullptr;     // in its corner then
    Engine::Image* linkWrongBar = nullptr;       // under a wrong digit, inside the digit's object
    Engine::Image* linkSameDigitMark = nullptr;  // the ring of the selected cell's digit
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
    void ShowCues();
    Engine::Image* SquareImage() const { return gameObject().GetComponent<Engine::Image>(); }

    bool wrong_ = false;
    bool inValidRun_ = false;
    bool inSelectedRun_ = false;
    bool holdsSelectedDigit_ = false;
    bool inNextStep_ = false;
    unsigned shownCues_ = ~0u;  // the cues last shown, as ShowCues packs them; none yet
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BoardView/PexiloBoardView.h"
#include "BoardView/PexiloPlayScreenInterface.h"
#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Routine.h"
#include "Screens/PexiloTutorialAnimInstruction.h"
#include "Screens/PexiloTutorialStepAnimBlock.h"

class PexiloGameManager;
class PexiloMatchSession;
class PexiloMatchPlaySquareScript;

// The tutorial: eight pages, each a text and an endless animation on a fixed 6 x 6 example
// board drawn by a board view, with the match screen's cell views. Next, previous and return page
// through it; next on the last page, return and the back key go to the main menu. The example match
// sits in the game manager's current match and is never saved; its cells cannot be edited.
class PexiloTutorialScreenScript : public Engine::Component, public PexiloPlayScreenInterface {
public:
    static constexpr const char* TYPE_NAME = "PexiloTutorialScreenScript";
    static constexpr std::int32_t MAX_VALID_PAGE_INDEX = 7;
    static constexpr int PAGE_COUNT = MAX_VALID_PAGE_INDEX + 1;
    // A page's example plays this many times, then rests on its fullest board (the first
    // moment of its cycle with the most digits shown) until the player acts.
    static constexpr int PLAYS_BEFORE_REST = 3;
    static constexpr const char* TUTORIAL_BOARD_LINE =
        "EASY;0;6;xxxxxxxx13xxx98xxxx85x31xx4192xx32xx;;;";
    static constexpr float SQUARE_SIZE = 96.0f;
    // The clue cell above the one-cell run (1,3) is drawn as blocked.
    static constexpr int HIDDEN_CLUE_LINE = 0;
    static constexpr int HIDDEN_CLUE_COL = 3;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloTutorialScreenScript>& table);

    void Start() override;
    void Update() override;

    // Puts the example match in the game manager and builds its cell views, which take no
    // selection.
    void PopulateSquares();

    void RefreshCurrentPage();
    void InitializeInstructionSteps();
    // Clears the board and puts the current page's pre-filled digits back, without colours.
    void StopAnimationsOfPreviousStep();
    Engine::Routine StartStepAnimation();
    void ExecuteAnimationInstruction(const PexiloTutorialAnimInstruction& refInstruction);

    void HandleClickNext();
    void HandleClickPrev();
    void HandleClickReturnToMainMenu();
    void UpdateCheckBackKey();
    void ExitTutorialScreen();

    // The example board's cells take no selection.
    void SetSelectedSquareClicked(int /*squareLine*/, int /*squareCol*/) override {}
    void SetSelectedSquareOnlyData(int /*squareLine*/, int /*squareCol*/) override {}

    // The playable cell view at (line, col); none for other cells or before the board exists.
    PexiloMatchPlaySquareScript* GetPlaySquare(int line, int col) const {
        return boardView.GetPlaySquare(line, col);
    }

    PexiloGameManager* gameManager = nullptr;
    std::int32_t currentPageIndex = 0;
    Engine::Text* linkTutorialText = nullptr;
    Engine::UiObject* linkButtonPagePrev = nullptr;
    std::string linkSpriteBkgBlocked;
    std::string linkSpriteBkgPlayEmpty;
    std::string linkSpriteBkgSumSquare;
    const Engine::Template* linkTemplateNewSquareBkg = nullptr;
    const Engine::Template* linkTemplateSumSquareFg = nullptr;
    const Engine::Template* linkTemplatePlaySquareFg = nullptr;
    Engine::UiObject* linkGridContainerBkg = nullptr;
    Engine::UiObject* linkGridContainerFg = nullptr;
    PexiloBoardView boardView;
    std::array<PexiloTutorialStepAnimBlock, PAGE_COUNT> stepAnimBlocks{};

    PexiloTutorialScreenScript();
    ~PexiloTutorialScreenScript() override;

private:
    // Writes a pen digit on the example board through its session (0 empties the cell).
    void WriteDigit(int line, int col, int digit);
    // The example board's cells that show a digit.
    int ShownDigits() const;

public:
    // Whether the page's example rests, still, until the player acts.
    bool IsExampleResting() const { return exampleResting_; }

private:
    bool exampleResting_ = false;

    bool isActive = false;  // false when the screen leaves at once or its design is faulty
    bool areInstructionStepsBuilt = false;
    Engine::RoutineHandle stepAnimation;
    // The example match's session: it never saves, never ends and keeps no history.
    std::unique_ptr<PexiloMatchSession> session_;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BoardView/PexiloBoardView.h"
#include "BoardView/PexiloPlayScreenInterface.h"
#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Math.h"
#include "Engine/Routine.h"
#include "Model/PexiloLineColSolutionStatus.h"
#include "Model/PexiloRun.h"
#include "ScreenMatch/PexiloMatchAreas.h"
#include "Session/PexiloMove.h"

class PexiloGameManager;
class PexiloCurrentMatch;
class PexiloHintElement;
class PexiloMatchPlaySquareScript;
class PexiloMatchSquareSelectionScript;
class PexiloMatchSession;
class PexiloMatchRecordKeeper;
struct PexiloNextStep;
struct PexiloMatchKeyAction;

// The controller of the match screen: has its board view build the board, keeps the
// selection (and tints its runs and marks its digit elsewhere), writes pen digits and pencil
// marks from the keypad, fills a cell's or the board's pencil marks with their candidates,
// shows wrong and complete runs, fills the hints panel, counts the clock (not while paused or
// in the background), saves the match now and then and when leaving, and plays the match end
// when the board is solved.
class PexiloMatchScreenScript : public Engine::Component, public PexiloPlayScreenInterface {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchScreenScript";
    // The board area is this many cells wide and high.
    static constexpr int GRID_CELLS = 10;
    // A title drawn below this share of its size is shortened first.
    static constexpr float TITLE_LEAST_SCALE = 0.85f;
    // The combinations panel's line for a run no combination fits.
    static constexpr const char* COMBINATIONS_NONE_FIT = "TextCombinationsNoneFit";
    static constexpr float GRID_BUILD_DELAY_SECS = 0.01f;
    static constexpr float STAR_FADE_IN_SECS = 2.8f;
    static constexpr float STAR_FIRST_WAIT_SECS = 0.1f;
    static constexpr float STAR_LAST_WAIT_SECS = 0.7f;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloMatchScreenScript>& table);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // ---- button handlers ----
    void HandleClickKeypadNumber(int numberClicked);
    void HandleClickSelectPenMode();
    void HandleClickSelectPencilMode();
    void HandleClickRubber();
    void HandleClickToggleHintMode();
    void HandleClickRestartMatch();
    void HandleClickRestartPanelCancel();
    void HandleClickRestartPanelConfirmRestart();
    void HandleClickExitToSelectBoardScreen();
    void HandleClickHintsMore();
    void HandleClickUndo();
    void HandleClickRedo();
    // The auto button: a tap fills the selected cell's pencil marks with its candidates, a
    // hold those of every empty cell.
    void HandleClickAutoCandidates();
    void HandleHoldAutoCandidates();
    // The clock's button: the pause panel covers the board and the clock stands still until
    // its resume button (or P, Escape, the back key).
    void HandleClickPause();
    void HandleClickPausePanelResume();
    bool IsPaused() const;
    // Whether the board stands beside the controls (a window wider than tall).
    bool IsSideBySide() const { return areas_.IsSideBySide(); }
    // The hint button (N): the first press shows the position's next step, tinting its cells
    // and telling it in the hints panel; the next press on the same position carries it out as
    // one step of undo. A wrong digit or marks without the cell's digit come first.
    void HandleClickNextStep();
    // Whether a hint's sentence is shown in the hints panel.
    bool IsNextStepShown() const { return nextStepShown_; }

    // ---- selection ----
    void SetSelectedSquareClicked(int refLine, int refCol) override;
    void SetSelectedSquareOnlyData(int refLine, int refCol) override;
    void SetSelectedSquareInstantly(int refLine, int refCol);
    void MoveSelectionToLastSelectedSquare();
    // Puts the marker under a finger at a canvas point, at instant speed.
    void SetSelectedSquareDragPosition(float canvasPosX, float canvasPosY);
    // The view of a playable cell; none outside the board and for other cells.
    PexiloMatchPlaySquareScript* GetGridPlaySquare(int refLine, int refCol) const {
        return boardView.GetPlaySquare(refLine, refCol);
    }
    bool IsAnyPanelVisible() const;

    // ---- keyboard ----
    // Carries out this frame's key presses as PexiloMatchKeyboard maps them, each through the
    // handler its action names in one table, with the press shown on the button a tap would
    // have used; none while a panel is shown or once the match has ended.
    void UpdateKeyboard();
    // Toggles a pencil mark of the selected cell and keeps the write mode.
    void HandleKeyPencilDigit(int digit);
    // Selects the next playable cell that way; the marker moves as after a tap on it.
    void HandleKeyMoveSelection(int dLine, int dCol);
    // Pen to pencil or back, as the shown mode button does.
    void HandleKeySwitchWriteMode();

    // ---- board ----
    // (Re)builds every cell view, runs the validation pass and selects the first playable cell.
    void PopulateGridForCurrentMatch();
    // Centre of a cell in canvas units from the board's lower left corner.
    Engine::Vec2 GetGridPositionFromLineCol(int refLine, int refCol) const {
        return boardView.GetGridPositionFromLineCol(refLine, refCol);
    }
    void HideAllPanels();

    Engine::Text* linkTitleBoardName = nullptr;
    Engine::UiObject* linkButtonPenModeOn = nullptr;
    Engine::UiObject* linkButtonPenModeOff = nullptr;
    Engine::UiObject* linkButtonPencilModeOn = nullptr;
    Engine::UiObject* linkButtonPencilModeOff = nullptr;
    Engine::UiObject* linkButtonEyeModeOn = nullptr;
    Engine::UiObject* linkButtonEyeModeOff = nullptr;
    const Engine::Template* linkTemplateNewSquareBkg = nullptr;
    const Engine::Template* linkTemplateSumSquareFg = nullptr;
    const Engine::Template* linkTemplatePlaySquareFg = nullptr;
    Engine::UiObject* linkGridContainerBkg = nullptr;
    Engine::UiObject* linkGridContainerFg = nullptr;
    PexiloMatchSquareSelectionScript* linkSquareSelection = nullptr;
    Engine::UiObject* linkImageBkgRT = nullptr;
    Engine::UiObject* linkRectTitleRT = nullptr;
    Engine::UiObject* linkRectGridRT = nullptr;
    Engine::UiObject* linkRectHintsRT = nullptr;
    Engine::UiObject* linkRectBottomControlsRT = nullptr;
    Engine::Image* linkBigStarForMatchEnd = nullptr;
    Engine::UiObject* linkContainerPanels = nullptr;
    Engine::UiObject* linkPanelRestartMatch = nullptr;
    std::string linkSpriteBkgBlocked;
    std::string linkSpriteBkgSumSquare;
    Engine::UiObject* linkButtonHintMore = nullptr;
    Engine::Text* linkHintsHorizText = nullptr;
    Engine::Text* linkHintsVertText = nullptr;
    Engine::UiObject* linkButtonUndo = nullptr;
    Engine::UiObject* linkButtonRedo = nullptr;
    Engine::UiObject* linkPanelPause = nullptr;
    Engine::UiObject* linkButtonNextStep = nullptr;
    Engine::Text* linkNextStepSentence = nullptr;

    PexiloGameManager* gameManager = nullptr;
    bool isWriteModeHard = true;
    int selectedSquareLine = -1;
    int selectedSquareCol = -1;
    // The board's cells in a GRID_CELLS-wide area; the drag controller asks it too.
    PexiloBoardView boardView;
    std::string hintsSB;
    std::string currentFullHintsStringLine;
    std::string currentFullHintsStringCol;
    int currentHintPageIndex = 0;

    PexiloMatchScreenScript();
    ~PexiloMatchScreenScript() override;

    // The session that applies the moves, keeps their history and saves; none before the
    // screen started on a match.
    PexiloMatchSession* Session() const { return session_.get(); }

private:
    PexiloCurrentMatch* Match() const;
    bool IsMatchFinished() const;
    bool HasSelection() const { return selectedSquareLine >= 0 && selectedSquareCol >= 0; }
    PexiloMatchPlaySquareScript* SelectedSquare() const;

    void SelectSquareData(int refLine, int refCol);
    void FindFirstPlaySquareAndSelectIt();
    void RefreshHardSoftWriteButtons();
    void RefreshEyeButton();
    // The board's name as the title, short where the long one would shrink far; measured again
    // when the faces that draw the fonts change.
    void ShowTitle();

    void UpdateCheckBackKey();
    void SaveOngoingMatchNow();
    void ExitMatchScreen();

    // A pen digit or pencil mark on the selected cell, as a keypad press writes it.
    void WriteDigit(int digit, bool asPencilMark);
    // A move through the session, then the cells, run colours, hints and buttons it changed.
    void ApplyMove(const PexiloMove& move);
    void ShowMoveResult(const PexiloMoveResult& result);
    void RefreshUndoRedoButtons();
    void StartMatchEnd();
    Engine::Routine AnimateBigStarMatchEnd();

    void ApplyKeyAction(const PexiloMatchKeyAction& action);
    // The brief press on the shown button that calls this handler with this argument.
    void ShowKeyPressOnButton(const std::string& handler, int argument = 0) const;

    // The hint's cells tinted and its sentence in the hints panel, or neither.
    void ShowNextStep(const PexiloNextStep* step);
    std::string NextStepSentence(const PexiloNextStep& step) const;

    void RebuildVisibleHints();
    const std::string& BuildHintsText(const std::vector<const PexiloHintElement*>& hintsList);
    std::string GetPagedHintString(bool isLine) const;

    std::vector<const PexiloHintElement*> horizontalHints_;
    std::vector<const PexiloHintElement*> verticalHints_;
    Engine::Color bigStarColor_ = Engine::Color::White();
    std::unique_ptr<PexiloMatchRecordKeeper> keeper_;
    std::unique_ptr<PexiloMatchSession> session_;
    PexiloMatchAreas areas_;
    std::uint64_t titleFacesVersion_ = 0;  // the FontFaces the title was measured in
    bool nextStepShown_ = false;
};

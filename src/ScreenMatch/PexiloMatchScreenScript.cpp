#include "ScreenMatch/PexiloMatchScreenScript.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "BoardView/ScreenLinks.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloMatchRecordKeeper.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloHintElement.h"
#include "Model/PexiloUtil.h"
#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"
#include "Session/PexiloHintText.h"
#include "Session/PexiloMatchSession.h"

namespace {

using Status = PexiloLineColSolutionStatus;

constexpr const char* SCENE_MAIN_MENU = "SceneMainMenu";
constexpr const char* SCENE_SELECT_BOARDS = "SceneSelectBoards";
constexpr std::size_t HINTS_TEXT_CAPACITY = 200;
constexpr float DISABLED_BUTTON_ALPHA = 0.4f;
// The toast that shows, once per run, what a hold of the auto button does.
constexpr const char* AUTO_TIP_NOTICE = "TextMatchAutoTip";

}  // namespace

void PexiloMatchScreenScript::Describe(Engine::ClassTable<PexiloMatchScreenScript>& table) {
    using T = PexiloMatchScreenScript;
    table.Link("linkTitleBoardName", &T::linkTitleBoardName);
    table.Link("linkButtonPenModeOn", &T::linkButtonPenModeOn);
    table.Link("linkButtonPenModeOff", &T::linkButtonPenModeOff);
    table.Link("linkButtonPencilModeOn", &T::linkButtonPencilModeOn);
    table.Link("linkButtonPencilModeOff", &T::linkButtonPencilModeOff);
    table.Link("linkButtonEyeModeOn", &T::linkButtonEyeModeOn);
    table.Link("linkButtonEyeModeOff", &T::linkButtonEyeModeOff);
    table.Link("linkTemplateNewSquareBkg", &T::linkTemplateNewSquareBkg);
    table.Link("linkTemplateSumSquareFg", &T::linkTemplateSumSquareFg);
    table.Link("linkTemplatePlaySquareFg", &T::linkTemplatePlaySquareFg);
    table.Link("linkGridContainerBkg", &T::linkGridContainerBkg);
    table.Link("linkGridContainerFg", &T::linkGridContainerFg);
    table.Link("linkSquareSelection", &T::linkSquareSelection);
    table.Link("linkImageBkgRT", &T::linkImageBkgRT);
    table.Link("linkRectTitleRT", &T::linkRectTitleRT);
    table.Link("linkRectGridRT", &T::linkRectGridRT);
    table.Link("linkRectHintsRT", &T::linkRectHintsRT);
    table.Link("linkRectBottomControlsRT", &T::linkRectBottomControlsRT);
    table.Link("linkBigStarForMatchEnd", &T::linkBigStarForMatchEnd);
    table.Link("linkContainerPanels", &T::linkContainerPanels);
    table.Link("linkPanelRestartMatch", &T::linkPanelRestartMatch);
    table.Link("linkButtonHintMore", &T::linkButtonHintMore);
    table.Link("linkHintsHorizText", &T::linkHintsHorizText);
    table.Link("linkHintsVertText", &T::linkHintsVertText);
    table.Field("linkSpriteBkgBlocked", &T::linkSpriteBkgBlocked);
    table.Field("linkSpriteBkgSumSquare", &T::linkSpriteBkgSumSquare);
    table.Handler("HandleClickKeypadNumber", &T::HandleClickKeypadNumber);
    table.Handler("HandleClickSelectPenMode", &T::HandleClickSelectPenMode);
    table.Handler("HandleClickSelectPencilMode", &T::HandleClickSelectPencilMode);
    table.Handler("HandleClickRubber", &T::HandleClickRubber);
    table.Handler("HandleClickToggleHintMode", &T::HandleClickToggleHintMode);
    table.Handler("HandleClickRestartMatch", &T::HandleClickRestartMatch);
    table.Handler("HandleClickRestartPanelCancel", &T::HandleClickRestartPanelCancel);
    table.Handler("HandleClickRestartPanelConfirmRestart",
                  &T::HandleClickRestartPanelConfirmRestart);
    table.Handler("HandleClickExitToSelectBoardScreen", &T::HandleClickExitToSelectBoardScreen);
    table.Handler("HandleClickHintsMore", &T::HandleClickHintsMore);
    table.Handler("HandleClickUndo", &T::HandleClickUndo);
    table.Handler("HandleClickRedo", &T::HandleClickRedo);
    table.Link("linkButtonUndo", &T::linkButtonUndo);
    table.Link("linkButtonRedo", &T::linkButtonRedo);
    table.Link("linkPanelPause", &T::linkPanelPause);
    table.Handler("HandleClickAutoCandidates", &T::HandleClickAutoCandidates);
    table.Handler("HandleHoldAutoCandidates", &T::HandleHoldAutoCandidates);
    table.Handler("HandleClickPause", &T::HandleClickPause);
    table.Handler("HandleClickPausePanelResume", &T::HandleClickPausePanelResume);
    table.Link("linkButtonHint", &T::linkButtonHint);
    table.Link("linkHintSentence", &T::linkHintSentence);
    table.Handler("HandleClickHint", &T::HandleClickHint);
}

std::string PexiloMatchScreenScript::MissingLinks() const {
    return UnsetLinkNames({
        {"linkTitleBoardName", linkTitleBoardName},
        {"linkButtonPenModeOn", linkButtonPenModeOn},
        {"linkButtonPenModeOff", linkButtonPenModeOff},
        {"linkButtonPencilModeOn", linkButtonPencilModeOn},
        {"linkButtonPencilModeOff", linkButtonPencilModeOff},
        {"linkButtonEyeModeOn", linkButtonEyeModeOn},
        {"linkButtonEyeModeOff", linkButtonEyeModeOff},
        {"linkTemplateNewSquareBkg", linkTemplateNewSquareBkg},
        {"linkTemplateSumSquareFg", linkTemplateSumSquareFg},
        {"linkTemplatePlaySquareFg", linkTemplatePlaySquareFg},
        {"linkGridContainerBkg", linkGridContainerBkg},
        {"linkGridContainerFg", linkGridContainerFg},
        {"linkSquareSelection", linkSquareSelection},
        {"linkImageBkgRT", linkImageBkgRT},
        {"linkRectTitleRT", linkRectTitleRT},
        {"linkRectGridRT", linkRectGridRT},
        {"linkRectHintsRT", linkRectHintsRT},
        {"linkRectBottomControlsRT", linkRectBottomControlsRT},
        {"linkBigStarForMatchEnd", linkBigStarForMatchEnd},
        {"linkContainerPanels", linkContainerPanels},
        {"linkPanelRestartMatch", linkPanelRestartMatch},
        {"linkButtonHintMore", linkButtonHintMore},
        {"linkHintsHorizText", linkHintsHorizText},
        {"linkHintsVertText", linkHintsVertText},
        {"linkButtonUndo", linkButtonUndo},
        {"linkButtonRedo", linkButtonRedo},
        {"linkPanelPause", linkPanelPause},
        {"linkButtonHint", linkButtonHint},
        {"linkHintSentence", linkHintSentence},
    });
}

PexiloMatchScreenScript::PexiloMatchScreenScript() = default;
PexiloMatchScreenScript::~PexiloMatchScreenScript() = default;

// ---- start and frame ----

void PexiloMatchScreenScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        return;  // inert, as without a match: the start error screen takes over
    }
    if (gameManager->currentMatch == nullptr) {
        Engine::World::Current().LoadScene(SCENE_MAIN_MENU);
        return;
    }
    if (const std::string missing = MissingLinks(); !missing.empty()) {
        Engine::LogError("Match screen on " + gameObject().Path() + " lacks " + missing);
        gameManager = nullptr;  // inert: nothing below may touch the missing elements
        return;
    }
    gameManager->InitializeOnScreenStart();
    boardView.Setup({.templateSquareBkg = linkTemplateNewSquareBkg,
                     .templateSumSquareFg = linkTemplateSumSquareFg,
                     .templatePlaySquareFg = linkTemplatePlaySquareFg,
                     .gridBkg = linkGridContainerBkg,
                     .gridFg = linkGridContainerFg,
                     .spriteBkgBlocked = linkSpriteBkgBlocked,
                     .spriteBkgSumSquare = linkSpriteBkgSumSquare,
                     .spriteBkgPlay = ""},
                    {.cellSize = 0.0f,
                     .areaCells = GRID_CELLS,
                     .hiddenClueLine = -1,
                     .hiddenClueCol = -1,
                     .owner = "Match screen"});
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_MATCH);
    HideAllPanels();
    linkButtonHintMore->SetActive(false);
    // Where the app may end without a moment to save, every edit is saved at once.
    Engine::Platform* platform = Engine::World::Current().services.platform;
    const bool savesEveryEdit = platform != nullptr && platform->MayEndWithoutNotice();
    keeper_ = std::make_unique<PexiloMatchRecordKeeper>(
        *gameManager->saveManager, *gameManager->prefsManager, *gameManager->analyticsManager,
        *gameManager->currentMatch, platform);
    session_ = std::make_unique<PexiloMatchSession>(*gameManager->currentMatch, keeper_.get(),
                                                    PexiloSessionPolicy::ForMatch(savesEveryEdit),
                                                    Engine::Time::realtimeSinceStartup());
    session_->SetClearsMarksOnPlacement(
        gameManager->prefsManager->IsClearMarksOnPlacementEnabled());
    hintsSB.reserve(HINTS_TEXT_CAPACITY);
    const PexiloStaticBoardRaw& board = *Match()->boardRaw;
    try {
        linkTitleBoardName->text = gameManager->translationManager->GetMatchBoardDiffAndNum(
            board.diffType, board.boardNum);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Match title: ") + e.what());
    }
    // The tutorial's board teaches on its own pages.
    linkButtonHint->SetActive(!board.IsTutorialMatch());
    linkHintSentence->gameObject().SetActive(false);
    bigStarColor_ = linkBigStarForMatchEnd->color;
    linkBigStarForMatchEnd->gameObject().SetActive(false);
    RefreshHardSoftWriteButtons();
    RefreshEyeButton();
    RefreshUndoRedoButtons();
    Invoke([this] { PopulateGridForCurrentMatch(); }, GRID_BUILD_DELAY_SECS);
}

void PexiloMatchScreenScript::Update() {
    if (session_ == nullptr) {
        return;
    }
    gameManager->UpdateFrame();
    session_->AdvanceClock(Engine::Time::deltaTime(), IsAnyPanelVisible());
    session_->Update(Engine::Time::realtimeSinceStartup());
    // Before the back key: a key that comes with the Escape closing a panel is not played.
    UpdateKeyboard();
    UpdateCheckBackKey();
}

void PexiloMatchScreenScript::OnApplicationPause(bool paused) {
    if (session_ != nullptr) {
        session_->SetInBackground(paused);
    }
    // The system may end a background app without warning.
    if (paused) {
        SaveOngoingMatchNow();
    }
}

void PexiloMatchScreenScript::OnApplicationQuit() {
    // Closing the window or a signal ends the game as leaving the screen would.
    SaveOngoingMatchNow();
}

PexiloCurrentMatch* PexiloMatchScreenScript::Match() const {
    // Inert screens (no game, a faulty design) have no session and touch no match.
    return session_ != nullptr ? gameManager->currentMatch.get() : nullptr;
}

bool PexiloMatchScreenScript::IsMatchFinished() const {
    const PexiloCurrentMatch* match = Match();
    return match == nullptr || match->hasFinished;
}

void PexiloMatchScreenScript::PlayButtonSound() const {
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlayButtonSound();
    }
}

// ---- saving and leaving ----

void PexiloMatchScreenScript::SaveOngoingMatchNow() {
    if (session_ != nullptr) {
        session_->SaveNow();
    }
}

void PexiloMatchScreenScript::UpdateCheckBackKey() {
    if (!Engine::World::Current().input().BackKeyDown() ||
        linkBigStarForMatchEnd->gameObject().ActiveSelf()) {
        return;
    }
    if (IsAnyPanelVisible()) {
        HideAllPanels();
    } else if (!IsMatchFinished()) {
        ExitMatchScreen();
    }
}

void PexiloMatchScreenScript::ExitMatchScreen() {
    SaveOngoingMatchNow();
    Engine::World::Current().LoadScene(SCENE_SELECT_BOARDS);
}

// ---- building the board ----

float PexiloMatchScreenScript::CalculateLayoutFactor(float canvasWidth, float canvasHeight,
                                                     float boardWidth, float titleHeight,
                                                     float gridHeight, float hintsHeight,
                                                     float bottomHeight) {
    const float stacked = titleHeight + gridHeight + hintsHeight + bottomHeight;
    if (!(boardWidth > 0.0f) || !(stacked > 0.0f)) {
        return 1.0f;
    }
    const float factor =
        std::min(canvasWidth / boardWidth, MAX_AREAS_HEIGHT_SHARE * canvasHeight / stacked);
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void PexiloMatchScreenScript::ScaleBackgroundToCanvas() {
    Engine::UiObject* areas[] = {linkRectTitleRT, linkRectGridRT, linkRectHintsRT,
                                 linkRectBottomControlsRT};
    const float factor = CalculateLayoutFactor(
        PexiloUtil::CANVAS_WIDTH, PexiloUtil::CANVAS_HEIGHT, linkRectGridRT->CanvasRect().width,
        linkRectTitleRT->CanvasRect().height, linkRectGridRT->CanvasRect().height,
        linkRectHintsRT->CanvasRect().height, linkRectBottomControlsRT->CanvasRect().height);
    // The background spans the canvas height and holds the areas at fixed heights, so the
    // areas' heights and offsets scale with its width.
    linkImageBkgRT->SetSizeDelta(linkImageBkgRT->SizeDelta() * factor);
    for (Engine::UiObject* area : areas) {
        area->SetSizeDelta(area->SizeDelta() * factor);
        area->SetAnchoredPosition(area->AnchoredPosition() * factor);
    }
}

void PexiloMatchScreenScript::PopulateGridForCurrentMatch() {
    PexiloCurrentMatch* match = Match();
    if (match == nullptr) {
        return;
    }
    // The board area takes its final size first: the board view measures its cells on it.
    ScaleBackgroundToCanvas();
    boardView.Build(*match, this);
    const float s = boardView.CellSize() * PexiloMatchSquareSelectionScript::SIZE_PER_CELL;
    linkSquareSelection->gameObject().SetSizeDelta({s, s});
    // A loaded state may already solve the board: it ends once the board is shown, the cells
    // left as built.
    if (session_->EndIfSolved()) {
        StartMatchEnd();
    } else {
        ShowRunStatuses(session_->Status().runs);
    }
    FindFirstPlaySquareAndSelectIt();
    RefreshSelectionCues();
}

void PexiloMatchScreenScript::HideAllPanels() {
    linkContainerPanels->SetActive(false);
    linkPanelRestartMatch->SetActive(false);
    linkPanelPause->SetActive(false);
    if (session_ != nullptr) {
        session_->SetPaused(false);
    }
}

bool PexiloMatchScreenScript::IsAnyPanelVisible() const {
    return linkContainerPanels != nullptr && linkContainerPanels->ActiveSelf();
}

// ---- selection ----

void PexiloMatchScreenScript::SelectSquareData(int refLine, int refCol) {
    if (refLine == selectedSquareLine && refCol == selectedSquareCol) {
        return;
    }
    selectedSquareLine = refLine;
    selectedSquareCol = refCol;
    currentHintPageIndex = 0;
    RebuildVisibleHints();
    RefreshSelectionCues();
}

void PexiloMatchScreenScript::SetSelectedSquareOnlyData(int refLine, int refCol) {
    SelectSquareData(refLine, refCol);
}

void PexiloMatchScreenScript::SetSelectedSquareClicked(int refLine, int refCol) {
    SelectSquareData(refLine, refCol);
    MoveSelectionToLastSelectedSquare();
}

void PexiloMatchScreenScript::SetSelectedSquareInstantly(int refLine, int refCol) {
    SelectSquareData(refLine, refCol);
    const Engine::Vec2 p = GetGridPositionFromLineCol(refLine, refCol);
    linkSquareSelection->SetTargetPosition(p.x, p.y, true);
}

void PexiloMatchScreenScript::MoveSelectionToLastSelectedSquare() {
    if (!HasSelection()) {
        return;
    }
    const Engine::Vec2 p = GetGridPositionFromLineCol(selectedSquareLine, selectedSquareCol);
    linkSquareSelection->SetTargetPosition(p.x, p.y, false);
}

void PexiloMatchScreenScript::SetSelectedSquareDragPosition(float canvasPosX, float canvasPosY) {
    const Engine::Vec2 corner = boardView.MeasureCorner();
    // Below the board the marker may go no lower than 5 % of the corner's height under it.
    linkSquareSelection->SetTargetPosition(canvasPosX - corner.x,
                                           std::max(canvasPosY, 0.95f * corner.y) - corner.y, true);
}

PexiloMatchPlaySquareScript* PexiloMatchScreenScript::SelectedSquare() const {
    return GetGridPlaySquare(selectedSquareLine, selectedSquareCol);
}

void PexiloMatchScreenScript::FindFirstPlaySquareAndSelectIt() {
    const PexiloCurrentMatch* match = Match();
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            if (match->boardRaw->GetAnswerNumbersArray()(line, col) >= 1) {
                SetSelectedSquareInstantly(line, col);
                return;
            }
        }
    }
}

// ---- editing ----

void PexiloMatchScreenScript::HandleClickKeypadNumber(int numberClicked) {
    WriteDigit(numberClicked, !isWriteModeHard);
}

void PexiloMatchScreenScript::WriteDigit(int digit, bool asPencilMark) {
    if (IsMatchFinished() || !HasSelection() || digit < 1 || digit > 9) {
        return;
    }
    PlayButtonSound();
    ApplyMove(asPencilMark ? PexiloMove::Pencil(selectedSquareLine, selectedSquareCol, digit)
                           : PexiloMove::Pen(selectedSquareLine, selectedSquareCol, digit));
}

void PexiloMatchScreenScript::HandleClickRubber() {
    if (IsMatchFinished() || !HasSelection()) {
        return;
    }
    PlayButtonSound();
    ApplyMove(PexiloMove::Erase(selectedSquareLine, selectedSquareCol));
}

void PexiloMatchScreenScript::HandleClickUndo() {
    if (IsMatchFinished() || !session_->CanUndo()) {
        return;
    }
    PlayButtonSound();
    ShowMoveResult(session_->Undo());
}

void PexiloMatchScreenScript::HandleClickRedo() {
    if (IsMatchFinished() || !session_->CanRedo()) {
        return;
    }
    PlayButtonSound();
    ShowMoveResult(session_->Redo());
}

void PexiloMatchScreenScript::HandleClickAutoCandidates() {
    if (IsMatchFinished() || !HasSelection()) {
        return;
    }
    PlayButtonSound();
    ApplyMove(PexiloMove::Candidates(selectedSquareLine, selectedSquareCol));
    // Once per run the toast tells what a hold does, unless it shows something else.
    if (!gameManager->currentShowingToastText.has_value()) {
        gameManager->ShowNotice(AUTO_TIP_NOTICE);
    }
}

void PexiloMatchScreenScript::HandleHoldAutoCandidates() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    ApplyMove(PexiloMove::CandidatesAll());
}

void PexiloMatchScreenScript::ApplyMove(const PexiloMove& move) {
    // The settings may change while the match is shown.
    session_->SetClearsMarksOnPlacement(
        gameManager->prefsManager->IsClearMarksOnPlacementEnabled());
    const PexiloMoveResult result = session_->Apply(move);
    if (result.error != PexiloMoveError::NONE) {
        Engine::LogError(std::string("Match move refused: ") + PexiloMoveErrorName(result.error));
    }
    ShowMoveResult(result);
}

void PexiloMatchScreenScript::ShowMoveResult(const PexiloMoveResult& result) {
    if (result.changed) {
        ShowHint(nullptr);  // the hint shown was of the position before
    }
    for (const PexiloCellRef& cell : result.changedCells) {
        if (PexiloMatchPlaySquareScript* square = GetGridPlaySquare(cell.line, cell.col)) {
            square->RefreshSquareText();
        }
    }
    if (result.solved) {
        // The cells keep the look of the last pass while the match ends.
        StartMatchEnd();
    } else if (result.penChanged) {
        ShowRunStatuses(result.runStatuses);
    }
    if (result.penChanged) {
        RefreshSelectionCues();
    }
    RebuildVisibleHints();
    RefreshUndoRedoButtons();
}

void PexiloMatchScreenScript::RefreshUndoRedoButtons() {
    // A button with nothing to do is shown faded and takes no press.
    const auto refresh = [](Engine::UiObject* button, bool enabled) {
        if (button == nullptr) {
            return;
        }
        if (auto* press = button->GetComponent<Engine::Button>()) {
            press->interactable = enabled;
        }
        if (auto* image = button->GetComponent<Engine::Image>()) {
            image->color.a = enabled ? 1.0f : DISABLED_BUTTON_ALPHA;
        }
        for (const auto& child : button->Children()) {
            if (auto* icon = child->GetComponent<Engine::Image>()) {
                icon->color.a = enabled ? 1.0f : DISABLED_BUTTON_ALPHA;
            }
        }
    };
    refresh(linkButtonUndo, session_ != nullptr && session_->CanUndo());
    refresh(linkButtonRedo, session_ != nullptr && session_->CanRedo());
}

void PexiloMatchScreenScript::HandleClickSelectPenMode() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    isWriteModeHard = true;
    RefreshHardSoftWriteButtons();
}

void PexiloMatchScreenScript::HandleClickSelectPencilMode() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    isWriteModeHard = false;
    RefreshHardSoftWriteButtons();
}

void PexiloMatchScreenScript::RefreshHardSoftWriteButtons() {
    linkButtonPenModeOn->SetActive(isWriteModeHard);
    linkButtonPencilModeOff->SetActive(isWriteModeHard);
    linkButtonPenModeOff->SetActive(!isWriteModeHard);
    linkButtonPencilModeOn->SetActive(!isWriteModeHard);
}

void PexiloMatchScreenScript::HandleClickToggleHintMode() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    gameManager->prefsManager->ToggleHintModeEnabled();
    RebuildVisibleHints();
    RefreshEyeButton();
}

void PexiloMatchScreenScript::RefreshEyeButton() {
    const bool enabled = gameManager->prefsManager->IsHintModeEnabled();
    linkButtonEyeModeOn->SetActive(enabled);
    linkButtonEyeModeOff->SetActive(!enabled);
}

void PexiloMatchScreenScript::HandleClickRestartMatch() {
    if (IsMatchFinished() || Match()->IsTutorialMatch()) {
        return;
    }
    PlayButtonSound();
    linkContainerPanels->SetActive(true);
    linkPanelRestartMatch->SetActive(true);
}

void PexiloMatchScreenScript::HandleClickRestartPanelCancel() {
    PlayButtonSound();
    HideAllPanels();
}

void PexiloMatchScreenScript::HandleClickRestartPanelConfirmRestart() {
    HideAllPanels();
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    ApplyMove(PexiloMove::Restart());
    // The emptied board starts again from its first cell.
    FindFirstPlaySquareAndSelectIt();
    RefreshHardSoftWriteButtons();
}

void PexiloMatchScreenScript::HandleClickPause() {
    if (IsMatchFinished() || IsAnyPanelVisible()) {
        return;
    }
    PlayButtonSound();
    linkContainerPanels->SetActive(true);
    linkPanelPause->SetActive(true);
    session_->SetPaused(true);
    // A player who pauses may put the phone away.
    SaveOngoingMatchNow();
}

void PexiloMatchScreenScript::HandleClickPausePanelResume() {
    PlayButtonSound();
    HideAllPanels();
}

bool PexiloMatchScreenScript::IsPaused() const {
    return session_ != nullptr && session_->IsPaused();
}

void PexiloMatchScreenScript::HandleClickExitToSelectBoardScreen() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    ExitMatchScreen();
}

// ---- validation ----

void PexiloMatchScreenScript::ShowRunStatuses(std::span<const PexiloRunStatus> statuses) {
    for (PexiloMatchPlaySquareScript* square : boardView.PlaySquares()) {
        if (square != nullptr) {
            square->SetSquareValidationStatus(Status::NOT_INITIALIZED);
        }
    }
    const std::vector<PexiloRun>& runs = Match()->boardRaw->GetRuns();
    const std::size_t count = std::min(runs.size(), statuses.size());
    for (std::size_t r = 0; r < count; ++r) {
        const PexiloRun& run = runs[r];
        const PexiloRunStatus& status = statuses[r];
        for (int i = 0; i < run.length; ++i) {
            if (PexiloMatchPlaySquareScript* square =
                    GetGridPlaySquare(run.LineOf(i), run.ColOf(i))) {
                square->SetSquareValidationStatus(status.status);
            }
        }
        for (int i = 0; i < run.length && status.repeatedCells != 0; ++i) {
            if ((status.repeatedCells >> i) & 1U) {
                if (PexiloMatchPlaySquareScript* square =
                        GetGridPlaySquare(run.LineOf(i), run.ColOf(i))) {
                    square->SetSquareValidationStatus(Status::WRONG_BLINK);
                }
            }
        }
    }
}

void PexiloMatchScreenScript::RefreshSelectionCues() {
    const PexiloCurrentMatch* match = Match();
    if (match == nullptr || !boardView.IsBuilt()) {
        return;
    }
    const PexiloStaticBoardRaw& board = *match->boardRaw;
    const PexiloGrid& pen = match->GetHardNumbers();
    const PexiloRun* across = nullptr;
    const PexiloRun* down = nullptr;
    int digit = 0;
    if (SelectedSquare() != nullptr) {
        across = board.GetRunOfCell(selectedSquareLine, selectedSquareCol, PexiloDirection::ACROSS);
        down = board.GetRunOfCell(selectedSquareLine, selectedSquareCol, PexiloDirection::DOWN);
        digit = pen(selectedSquareLine, selectedSquareCol);
    }
    const auto inRun = [](const PexiloRun* run, int line, int col) {
        if (run == nullptr) {
            return false;
        }
        const int along = run->IsAcross() ? col - run->headerCol : line - run->headerLine;
        const bool onLine = run->IsAcross() ? line == run->headerLine : col == run->headerCol;
        return onLine && along >= 1 && along <= run->length;
    };
    const int size = boardView.BoardSize();
    for (int line = 0; line < size; ++line) {
        for (int col = 0; col < size; ++col) {
            PexiloMatchPlaySquareScript* square = boardView.GetPlaySquare(line, col);
            if (square == nullptr) {
                continue;
            }
            const bool selected = line == selectedSquareLine && col == selectedSquareCol;
            square->SetSelectionCues(inRun(across, line, col) || inRun(down, line, col),
                                     digit != 0 && !selected && pen(line, col) == digit);
        }
    }
}

// ---- match end ----

void PexiloMatchScreenScript::StartMatchEnd() {
    // The session has ended the match and saved it before any animation: closing the game
    // during the star loses nothing.
    RefreshUndoRedoButtons();
    StartRoutine(AnimateBigStarMatchEnd());
}

Engine::Routine PexiloMatchScreenScript::AnimateBigStarMatchEnd() {
    const int boardNum = Match()->boardRaw->boardNum;
    Engine::Image* star = linkBigStarForMatchEnd;
    star->gameObject().SetActive(true);
    // The star keeps the design's tint and fades in over its alpha.
    star->color = {bigStarColor_.r, bigStarColor_.g, bigStarColor_.b, 0.0f};
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlaySoundVictory();
    }
    co_await Engine::WaitForSeconds{STAR_FIRST_WAIT_SECS};
    gameManager->lastFinishedMatchBoardDiff = gameManager->selectedDiff;
    gameManager->lastFinishedMatchBoardNum = boardNum;
    gameManager->isPendingAnimateStarToBoardNum = boardNum;
    co_await Engine::Tween(STAR_FADE_IN_SECS, [star](float t) { star->color.a = t; });
    co_await Engine::WaitForSeconds{STAR_LAST_WAIT_SECS};
    Engine::World::Current().LoadScene(SCENE_SELECT_BOARDS);
}

// ---- hints ----

void PexiloMatchScreenScript::RebuildVisibleHints() {
    if (!gameManager->prefsManager->IsHintModeEnabled()) {
        linkButtonHintMore->SetActive(false);
        try {
            linkHintsHorizText->text = gameManager->translationManager->GetHintModeDisabled(true);
            linkHintsVertText->text = gameManager->translationManager->GetHintModeDisabled(false);
        } catch (const std::exception& e) {
            Engine::LogError(std::string("Hints notice: ") + e.what());
        }
        return;
    }
    const PexiloCurrentMatch* match = Match();
    if (match == nullptr || SelectedSquare() == nullptr) {
        // Nothing selected yet: the board is being built.
        linkButtonHintMore->SetActive(false);
        linkHintsHorizText->text.clear();
        linkHintsVertText->text.clear();
        return;
    }
    const int l = selectedSquareLine;
    const int c = selectedSquareCol;
    const std::string typedH = match->GetNumbersStringForPlaySquare(l, c, true);
    const std::string typedV = match->GetNumbersStringForPlaySquare(l, c, false);
    const PexiloHintQuery queryH{match->GetSizeForBlockContainingSquare(l, c, true),
                                 match->GetSumForSquare(l, c, true), typedH};
    const PexiloHintQuery queryV{match->GetSizeForBlockContainingSquare(l, c, false),
                                 match->GetSumForSquare(l, c, false), typedV};
    CollectApplicableHints(PexiloCurrentMatch::GetPossibleHints(), queryH, queryV, horizontalHints_,
                           verticalHints_);
    currentFullHintsStringLine = BuildHintsText(horizontalHints_);
    currentFullHintsStringCol = BuildHintsText(verticalHints_);
    std::string pageH = GetPagedHintString(true);
    std::string pageV = GetPagedHintString(false);
    linkButtonHintMore->SetActive(!hintShown_ &&
                                  (pageH.size() < currentFullHintsStringLine.size() ||
                                   pageV.size() < currentFullHintsStringCol.size()));
    linkHintsHorizText->text = std::move(pageH);
    linkHintsVertText->text = std::move(pageV);
}

// ---- the hint button ----

void PexiloMatchScreenScript::HandleClickHint() {
    if (IsMatchFinished() || Match()->IsTutorialMatch()) {
        return;
    }
    PlayButtonSound();
    const PexiloMatchSession::HintPress press = session_->PressHint();
    if (press.applied) {
        ShowMoveResult(press.result);
        // The cell the step was about stays selected, so that its runs show.
        if (press.hint != nullptr && !press.hint->cells.empty() &&
            press.hint->kind != PexiloHint::Kind::DEDUCTION) {
            SetSelectedSquareClicked(press.hint->cells.front().line, press.hint->cells.front().col);
        }
        return;
    }
    ShowHint(press.hint);
    if (press.hint != nullptr && press.hint->cells.size() == 1) {
        SetSelectedSquareClicked(press.hint->cells.front().line, press.hint->cells.front().col);
    }
}

void PexiloMatchScreenScript::ShowHint(const PexiloHint* hint) {
    if (hint == nullptr && !hintShown_) {
        return;
    }
    hintShown_ = hint != nullptr;
    for (PexiloMatchPlaySquareScript* square : boardView.PlaySquares()) {
        if (square != nullptr) {
            square->SetHintCue(false);
        }
    }
    if (hint != nullptr) {
        for (const PexiloCellRef& cell : hint->cells) {
            if (PexiloMatchPlaySquareScript* square = GetGridPlaySquare(cell.line, cell.col)) {
                square->SetHintCue(true);
            }
        }
        linkHintSentence->text = HintSentence(*hint);
    }
    // The sentence takes the panel's place: its two lines, their icons and the more button.
    Engine::UiObject& sentence = linkHintSentence->gameObject();
    if (Engine::UiObject* card = sentence.Parent()) {
        for (const auto& child : card->Children()) {
            if (child.get() != &sentence) {
                child->SetActive(!hintShown_);
            }
        }
    }
    sentence.SetActive(hintShown_);
    RebuildVisibleHints();
}

std::string PexiloMatchScreenScript::HintSentence(const PexiloHint& hint) const {
    const PexiloTranslationManager& texts = *gameManager->translationManager;
    PexiloHintText::Words words;
    for (std::size_t i = 0; i < std::size(PexiloHintText::WORD_NAMES); ++i) {
        try {
            *PexiloHintText::WordSlot(words, i) =
                texts.GetTranslatedElement(PexiloHintText::WORD_NAMES[i]);
        } catch (const std::exception&) {
            // A language without the word keeps the English one.
        }
    }
    try {
        return PexiloHintText::Fill(texts.GetTranslatedElement(PexiloHintText::TextName(hint)),
                                    hint, session_->HintPuzzle(), words);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Hint sentence: ") + e.what());
    }
    // A language without the sentence shows the technique's own short description.
    return hint.kind == PexiloHint::Kind::DEDUCTION
               ? std::string(Solver::InfoOf(hint.deduction.technique).description)
               : std::string();
}

void PexiloMatchScreenScript::HandleClickHintsMore() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    ++currentHintPageIndex;
    RebuildVisibleHints();
}

const std::string& PexiloMatchScreenScript::BuildHintsText(
    const std::vector<const PexiloHintElement*>& hintsList) {
    hintsSB.clear();
    for (const PexiloHintElement* hint : hintsList) {
        if (!hintsSB.empty()) {
            hintsSB += ' ';
        }
        hintsSB += hint->possibleNumbers;
    }
    return hintsSB;
}

std::string PexiloMatchScreenScript::GetPagedHintString(bool isLine) const {
    return PageOfHintsText(isLine ? currentFullHintsStringLine : currentFullHintsStringCol,
                           currentHintPageIndex);
}

std::string PexiloMatchScreenScript::PageOfHintsText(const std::string& fullText, int pageIndex) {
    if (fullText.size() <= HINTS_UNPAGED_MAX_LENGTH) {
        return fullText;
    }
    std::vector<std::string> pages(1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = fullText.find(' ', start);
        const std::size_t end = space == std::string::npos ? fullText.size() : space;
        const std::string_view word(fullText.data() + start, end - start);
        if (word.size() + pages.back().size() >= HINTS_PAGE_CLOSE_LENGTH) {
            pages.emplace_back();
        }
        if (!pages.back().empty()) {
            pages.back() += ' ';
        }
        pages.back() += word;
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    const int count = static_cast<int>(pages.size());
    const int index = ((pageIndex % count) + count) % count;
    std::string& page = pages[static_cast<std::size_t>(index)];
    if (count >= 2) {
        page += HINTS_MORE_MARK;
    }
    return std::move(page);
}

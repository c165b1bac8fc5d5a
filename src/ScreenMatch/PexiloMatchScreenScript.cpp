/*
 * Runs the screen on which a match is played: builds the board, takes clicks, keys and the
 * system's pause and quit calls, and shows the outcome. Start makes the record keeper and the
 * session; the grid follows after a delay. An edit becomes a PexiloMove that ApplyMove hands to
 * the session, and ShowMoveResult turns the answer into refreshed cells, hints and buttons,
 * starting the ending when the board is solved. The selected cell, the hint page index and the
 * next-step flag are shared by these paths, and RebuildVisibleHints reads them to fill the hints
 * panel.
 */
#include "ScreenMatch/PexiloMatchScreenScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <type_traits>
#include <variant>

#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "Engine/FontFaces.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/TextMeasure.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloBackupFlow.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloMatchRecordKeeper.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloHintElement.h"
#include "Model/PexiloPluralRules.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "Model/PexiloUtil.h"
#include "ScreenMatch/PexiloHintsPanelText.h"
#include "ScreenMatch/PexiloMatchKeyPressLook.h"
#include "ScreenMatch/PexiloMatchKeyboard.h"
#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"
#include "Session/PexiloMatchSession.h"
#include "Session/PexiloNextStepText.h"
#include "UiKit/PexiloUtilUi.h"
#include "Widgets/PexiloButtonSound.h"

namespace {

using Status = PexiloLineColSolutionStatus;

constexpr const char* SCENE_MAIN_MENU = "SceneMainMenu";
constexpr const char* SCENE_SELECT_BOARDS = "SceneSelectBoards";
// A starting size for the reused hints buffer, not a limit: a longer text makes the string grow.
constexpr std::size_t HINTS_TEXT_CAPACITY = 200;
// The toast that shows, once per run, what a hold of the auto button does.
constexpr const char* AUTO_TIP_NOTICE = "TextMatchAutoTip";
// What a hold of the auto button did, once per run.
constexpr const char* AUTO_ALL_NOTICE = "TextMatchAutoAllDone";

}  // namespace

// Ties names to members and methods. The handler names are also used as plain strings in
// KEY_BINDINGS and HandleKeySwitchWriteMode, which look for a button by its handlerName, so a
// renamed handler has to change in those places too or its key press no longer shows on the
// button. The HandleKey methods are not registered, as the keyboard code calls them directly.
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
    table.Link("linkButtonNextStep", &T::linkButtonNextStep);
    table.Link("linkNextStepSentence", &T::linkNextStepSentence);
    table.Handler("HandleClickNextStep", &T::HandleClickNextStep);
}

// Defaulted here, where the headers of the session and the record keeper are included: destroying
// the unique_ptr members needs the complete types.
PexiloMatchScreenScript::PexiloMatchScreenScript() = default;
PexiloMatchScreenScript::~PexiloMatchScreenScript() = default;

void PexiloMatchScreenScript::OnDestroy() {
    // A tip about this screen's controls ends with the screen. The game manager may have gone
    // before the screen (the run ending): only the live one is asked.
    if (PexiloGameManager* game = PexiloGameManager::INSTANCE; game != nullptr) {
        game->ClearNotice(AUTO_TIP_NOTICE);
        game->ClearNotice(AUTO_ALL_NOTICE);
    }
}

// ---- start and frame ----

void PexiloMatchScreenScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        return;  // inert, as without a match: the start error screen takes over
    }
    // Without a match there is nothing to show. The return comes before the session is made, so
    // Update, Match() and the saving calls find it null and do nothing until the new scene takes
    // over.
    if (gameManager->currentMatch == nullptr) {
        Engine::World::Current().LoadScene(SCENE_MAIN_MENU);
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
    // Runs before the session exists, which is why HideAllPanels checks for a null session.
    HideAllPanels();
    // Hidden until RebuildVisibleHints finds a text longer than its page.
    linkButtonHintMore->SetActive(false);
    // Where the app may end without a moment to save, every edit is saved at once.
    Engine::Platform* platform = Engine::World::Current().services.platform;
    // Without a platform service the answer is false, and the session gets the policy that does
    // not save at each edit.
    const bool savesEveryEdit = platform != nullptr && platform->MayEndWithoutNotice();
    keeper_ = std::make_unique<PexiloMatchRecordKeeper>(
        *gameManager->saveManager, *gameManager->prefsManager, *gameManager->analyticsManager,
        *gameManager->currentMatch, platform);
    // The session receives a bare pointer to the keeper, which this screen owns, so the keeper is
    // made first and must stay alive as long as the session uses it.
    session_ = std::make_unique<PexiloMatchSession>(*gameManager->currentMatch, keeper_.get(),
                                                    PexiloSessionPolicy::ForMatch(savesEveryEdit),
                                                    Engine::Time::realtimeSinceStartup());
    // Sets the value for the start; ApplyMove reads the setting again before each move it passes
    // on.
    session_->SetClearsMarksOnPlacement(
        gameManager->prefsManager->IsClearMarksOnPlacementEnabled());
    hintsSB.reserve(HINTS_TEXT_CAPACITY);
    // Match() answers null until session_ is set, so this line and ShowTitle below, which
    // dereference it unchecked, must come after the session is made.
    const PexiloStaticBoardRaw& board = *Match()->boardRaw;
    // The areas take their places first: the title measures its room, the board view its cells.
    areas_.Setup({.background = linkImageBkgRT,
                  .title = linkRectTitleRT,
                  .board = linkRectGridRT,
                  .hints = linkRectHintsRT,
                  .controls = linkRectBottomControlsRT});
    ShowTitle();
    // The tutorial's board teaches on its own pages.
    linkButtonNextStep->SetActive(!board.IsTutorialMatch());
    // The sentence shares the hints panel's place and stays hidden until ShowNextStep has a step
    // to tell.
    linkNextStepSentence->gameObject().SetActive(false);
    // Kept now because the ending overwrites the image's colour: AnimateBigStarMatchEnd starts
    // again from this copy with alpha 0.
    bigStarColor_ = linkBigStarForMatchEnd->color;
    linkBigStarForMatchEnd->gameObject().SetActive(false);
    RefreshHardSoftWriteButtons();
    RefreshEyeButton();
    RefreshUndoRedoButtons();
    // Until this call runs no square is selected, and the handlers that write to the selected cell
    // stop at their HasSelection() check.
    Invoke([this] { PopulateGridForCurrentMatch(); }, GRID_BUILD_DELAY_SECS);
}

void PexiloMatchScreenScript::Update() {
    // Start returned early, for want of a game manager or a match, so gameManager may be null as
    // well and nothing below may run.
    if (session_ == nullptr) {
        return;
    }
    gameManager->UpdateFrame();
    // A backup the player gave waits on the main menu, which asks; this match is saved first,
    // so that the restore weighs it as it is now.
    if (gameManager->backupFlow != nullptr && gameManager->backupFlow->PendingOffer() &&
        !IsMatchFinished()) {
        // A finished match does not come here: its ending is already on the way to another scene,
        // and a second scene change would cut it short.
        SaveOngoingMatchNow();
        Engine::World::Current().LoadScene(SCENE_MAIN_MENU);
        return;
    }
    // A resized window or a turned phone: the areas move, the board view measures again.
    if (areas_.FollowCanvas()) {
        // The shared canvas size is read first, so that the board view measures against the new
        // one.
        PexiloUtil::ReadCanvasWidthHeight();
        boardView.RefreshCanvasMeasures();
    }
    if (Engine::FontFaces::Shared().Version() != titleFacesVersion_) {
        // ShowTitle notes the version it used, so this runs once per change of faces and not each
        // frame. The width measured with the old faces may have picked the wrong length of title.
        ShowTitle();
    }
    // The clock, the marker's covered state and the session's own update come before the keys, so
    // a panel that a key opens in this frame reaches the first two in the next one.
    session_->AdvanceClock(Engine::Time::deltaTime(), IsAnyPanelVisible());
    if (linkSquareSelection != nullptr) {
        linkSquareSelection->SetCovered(IsAnyPanelVisible() || IsPaused());
    }
    session_->Update(Engine::Time::realtimeSinceStartup());
    // Before the back key: a key that comes with the Escape closing a panel is not played.
    UpdateKeyboard();
    UpdateCheckBackKey();
}

void PexiloMatchScreenScript::OnApplicationPause(bool paused) {
    if (session_ != nullptr) {
        // Told in both directions, so that the session also learns of the return; the save below
        // is made just on the way out.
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

// Null means that Start did not get as far as making the session. Handlers check for it through
// IsMatchFinished(), while methods that run only once the session exists, such as ShowTitle, use
// the result directly.
PexiloCurrentMatch* PexiloMatchScreenScript::Match() const {
    // Inert screens (no game, a faulty design) have no session and touch no match.
    return session_ != nullptr ? gameManager->currentMatch.get() : nullptr;
}

// A missing match counts as finished. One check at the top of a handler therefore covers both
// cases, and after it the handler may use session_ and Match() without testing them for null.
bool PexiloMatchScreenScript::IsMatchFinished() const {
    const PexiloCurrentMatch* match = Match();
    return match == nullptr || match->hasFinished;
}

// ---- saving and leaving ----

void PexiloMatchScreenScript::SaveOngoingMatchNow() {
    if (session_ != nullptr) {
        session_->SaveNow();
    }
}

// One press does one thing: with a panel open it closes the panel, which also ends a pause, and
// the next press leaves the screen. While the star shows, the key is ignored, since the ending
// changes the scene itself.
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

// The save comes first, because the scene change ends this screen.
void PexiloMatchScreenScript::ExitMatchScreen() {
    SaveOngoingMatchNow();
    Engine::World::Current().LoadScene(SCENE_SELECT_BOARDS);
}

// ---- keyboard ----

namespace {

using KeyType = PexiloMatchKeyAction::Type;
using Screen = PexiloMatchScreenScript;

// What a key action carries out: a handler of the screen (given the action's digit, or its
// move, where it takes one), then a brief press on the shown button whose handler is `button`
// (none when null). Actions without a row ask nothing.
struct KeyBinding {
    // Each action type has one row; the lookup stops at the first match, so a second row of the
    // same type would have no effect. The alternative held by `handler` decides which arguments
    // the call gets.
    KeyType type;
    std::variant<void (Screen::*)(), void (Screen::*)(int), void (Screen::*)(int, int)> handler;
    const char* button;
};

// The button named is the one to light up, which need not call the row's own handler: a pencil
// digit lights the keypad button of that digit. SWITCH_WRITE_MODE names none because its handler
// shows the press itself, on a button that depends on the new mode.
constexpr KeyBinding KEY_BINDINGS[] = {
    {KeyType::DIGIT, &Screen::HandleClickKeypadNumber, "HandleClickKeypadNumber"},
    {KeyType::PENCIL_DIGIT, &Screen::HandleKeyPencilDigit, "HandleClickKeypadNumber"},
    {KeyType::ERASE, &Screen::HandleClickRubber, "HandleClickRubber"},
    {KeyType::MOVE, &Screen::HandleKeyMoveSelection, nullptr},
    {KeyType::SWITCH_WRITE_MODE, &Screen::HandleKeySwitchWriteMode, nullptr},
    {KeyType::SWITCH_HINTS, &Screen::HandleClickToggleHintMode, "HandleClickToggleHintMode"},
    {KeyType::UNDO, &Screen::HandleClickUndo, "HandleClickUndo"},
    {KeyType::REDO, &Screen::HandleClickRedo, "HandleClickRedo"},
    {KeyType::CANDIDATES, &Screen::HandleClickAutoCandidates, "HandleClickAutoCandidates"},
    // The hold of the same button.
    {KeyType::CANDIDATES_ALL, &Screen::HandleHoldAutoCandidates, "HandleClickAutoCandidates"},
    {KeyType::PAUSE, &Screen::HandleClickPause, nullptr},
    {KeyType::NEXT_STEP, &Screen::HandleClickNextStep, "HandleClickNextStep"},
};

// The first shown object under root whose button calls handler with argument (0: a button
// without one).
Engine::UiObject* FindShownButton(Engine::UiObject& root, const std::string& handler,
                                  int argument) {
    // A hidden object hides its children too, so the whole branch is skipped. This also passes
    // over the half of an on/off pair that is not in view.
    if (!root.ActiveSelf()) {
        return nullptr;
    }
    if (const auto* button = root.GetComponent<Engine::Button>();
        button != nullptr && button->handlerName == handler) {
        // An argument that is not an int is read as 0. A search for the keypad handler with 7
        // stops at the button whose argument is 7, while a search for the undo handler with 0
        // accepts a button that carries no argument.
        const int* arg = std::get_if<int>(&button->argument);
        if ((arg != nullptr ? *arg : 0) == argument) {
            return &root;
        }
    }
    // Depth first, in the order of the children: with several matches the earliest branch wins.
    for (const auto& child : root.Children()) {
        if (Engine::UiObject* found = FindShownButton(*child, handler, argument)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void PexiloMatchScreenScript::UpdateKeyboard() {
    // Several keys may arrive in one frame, and the checks run again for each, as the key before
    // may have solved the board or opened a panel. Each return drops the rest of the frame's keys:
    // if a digit ends the match, a digit after it is not played.
    for (const Engine::KeyPress& press : Engine::World::Current().input().KeyPresses()) {
        // A finished match takes no key. The restart panel takes only the back key
        // (UpdateCheckBackKey); the pause panel also P, which resumes.
        if (IsMatchFinished()) {
            return;
        }
        const PexiloMatchKeyAction action = PexiloMatchKeyboard::ActionOf(press);
        if (IsAnyPanelVisible()) {
            // The restart panel leaves IsPaused() false, so P does not close it.
            if (action.type == PexiloMatchKeyAction::Type::PAUSE && IsPaused()) {
                HandleClickPausePanelResume();
            }
            return;
        }
        ApplyKeyAction(action);
    }
}

void PexiloMatchScreenScript::ApplyKeyAction(const PexiloMatchKeyAction& action) {
    const auto* binding =
        std::find_if(std::begin(KEY_BINDINGS), std::end(KEY_BINDINGS),
                     [&action](const KeyBinding& b) { return b.type == action.type; });
    // An action without a row, such as that of a key with no meaning here, ends quietly.
    if (binding == std::end(KEY_BINDINGS)) {
        return;
    }
    // The signature stored in the row picks the branch at compile time. A fourth signature added
    // to the variant would land in the last branch and fail to compile there, so it needs a branch
    // of its own.
    std::visit(
        [this, &action](auto handler) {
            if constexpr (std::is_same_v<decltype(handler), void (Screen::*)()>) {
                (this->*handler)();
            } else if constexpr (std::is_same_v<decltype(handler), void (Screen::*)(int)>) {
                (this->*handler)(action.digit);
            } else {
                (this->*handler)(action.dLine, action.dCol);
            }
        },
        binding->handler);
    // Comes after the handler, so that the search sees the buttons as they now stand: for
    // SWITCH_HINTS, RefreshEyeButton has already swapped the two eye buttons. The press shows even
    // if the handler found nothing to do.
    if (binding->button != nullptr) {
        // The argument must equal the one on the button. DIGIT and PENCIL_DIGIT with digit 7 look
        // for argument 7; UNDO, whose handler takes none, looks for 0.
        const bool takesDigit = std::holds_alternative<void (Screen::*)(int)>(binding->handler);
        ShowKeyPressOnButton(binding->button, takesDigit ? action.digit : 0);
    }
}

// Writes a pencil mark whatever the chosen mode, and leaves that mode as it was.
void PexiloMatchScreenScript::HandleKeyPencilDigit(int digit) {
    WriteDigit(digit, true);
}

void PexiloMatchScreenScript::HandleKeyMoveSelection(int dLine, int dCol) {
    const PexiloCurrentMatch* match = Match();
    if (match == nullptr || !HasSelection()) {
        return;  // the board is not built yet
    }
    // The casts are spelled out because the braces do not accept an implicit narrowing from int to
    // 16 bits.
    const PexiloCellRef from{static_cast<std::int16_t>(selectedSquareLine),
                             static_cast<std::int16_t>(selectedSquareCol)};
    const PexiloCellRef next = match->boardRaw->GetNextPlayableCell(from, dLine, dCol);
    // The same cell coming back means there is no move to make, so the marker and the hint page
    // are left alone.
    if (next.line != selectedSquareLine || next.col != selectedSquareCol) {
        SetSelectedSquareClicked(next.line, next.col);
    }
}

void PexiloMatchScreenScript::HandleKeySwitchWriteMode() {
    // The press shows on the button of the mode now chosen, the one left in view.
    if (isWriteModeHard) {
        // The handler flips isWriteModeHard and swaps the buttons first; looking for the button
        // before that would find the one about to be hidden.
        HandleClickSelectPencilMode();
        ShowKeyPressOnButton("HandleClickSelectPencilMode");
    } else {
        HandleClickSelectPenMode();
        ShowKeyPressOnButton("HandleClickSelectPenMode");
    }
}

void PexiloMatchScreenScript::ShowKeyPressOnButton(const std::string& handler, int argument) const {
    // The screen's background holds every button of the board and the controls.
    Engine::UiObject* button = FindShownButton(*linkImageBkgRT, handler, argument);
    // The press is decoration: with no such button in view the action has still been carried out,
    // so nothing is reported.
    if (button == nullptr) {
        return;
    }
    if (auto* look = button->GetComponent<PexiloMatchKeyPressLook>()) {
        look->ShowBriefPress();
    }
}

// ---- building the board ----

void PexiloMatchScreenScript::ShowTitle() {
    const PexiloStaticBoardRaw& board = *Match()->boardRaw;
    const PexiloTranslationManager& texts = *gameManager->translationManager;
    // Noted before the texts are asked for, so that a title that fails is logged once per version
    // of the faces and not again in each frame from Update.
    titleFacesVersion_ = Engine::FontFaces::Shared().Version();
    try {
        std::string title = texts.GetMatchBoardDiffAndNum(board.diffType, board.boardNum);
        // A title that would shrink far below the others is shortened first.
        Engine::TextMeasure* measure = Engine::World::Current().services.textMeasure;
        // A width of 0 gives nothing to compare with, and the full title is kept; the same holds
        // without a measuring service or when LineWidth has no answer.
        const float room = linkTitleBoardName->gameObject().LocalRect().width;
        if (measure != nullptr && room > 0.0f) {
            const std::optional<float> width =
                measure->LineWidth(title, linkTitleBoardName->font, linkTitleBoardName->fontSize,
                                   linkTitleBoardName->keepFont);
            // Compares the title at its smallest accepted scale with the room. If that scale were
            // 0.8, a title 400 wide would need 320: with a room of 300 the short form is used,
            // with 330 the full one stays.
            if (width && *width * TITLE_LEAST_SCALE > room) {
                title = texts.GetMatchBoardDiffAndNumShort(board.diffType, board.boardNum);
            }
        }
        linkTitleBoardName->text = std::move(title);
    } catch (const std::exception& e) {
        // The text shown before stays in place, since it is replaced only after the lookups have
        // succeeded.
        Engine::LogError(std::string("Match title: ") + e.what());
    }
}

// Runs once, from the delayed call in Start. The order matters: the marker's size and the cell
// positions come from the built board, so Build goes before the sizing and before the first
// selection.
void PexiloMatchScreenScript::PopulateGridForCurrentMatch() {
    PexiloCurrentMatch* match = Match();
    if (match == nullptr) {
        return;
    }
    boardView.Build(*match, this);
    // The marker is sized as a ratio of the cell's side, so it fits whatever cell size the board
    // view settled on.
    const float s = boardView.CellSize() * PexiloMatchSquareSelectionScript::SIZE_PER_CELL;
    linkSquareSelection->gameObject().SetSizeDelta({s, s});
    // A loaded state may already solve the board: it ends once the board is shown, the cells
    // left as built.
    if (session_->EndIfSolved()) {
        StartMatchEnd();
    } else {
        boardView.ShowRunStatuses(session_->Status().runs);
    }
    // Also done for a board that is already solved, so that the marker and the hints panel have a
    // cell while the star plays.
    FindFirstPlaySquareAndSelectIt();
    boardView.ShowSelection(selectedSquareLine, selectedSquareCol);
}

// The one place that closes panels, whichever is open. It lifts the session's pause too, so
// cancelling, resuming and the back key all leave the match running.
void PexiloMatchScreenScript::HideAllPanels() {
    linkContainerPanels->SetActive(false);
    linkPanelRestartMatch->SetActive(false);
    linkPanelPause->SetActive(false);
    if (session_ != nullptr) {
        session_->SetPaused(false);
    }
}

// Looks at the shared container alone, so code that opens a panel has to show the container along
// with it, as the restart and pause handlers do. A missing container counts as no panel.
bool PexiloMatchScreenScript::IsAnyPanelVisible() const {
    return linkContainerPanels != nullptr && linkContainerPanels->ActiveSelf();
}

// ---- selection ----

void PexiloMatchScreenScript::SelectSquareData(int refLine, int refCol) {
    // Choosing the same cell again changes nothing, so the hint page the player has turned to
    // survives a second click on the cell.
    if (refLine == selectedSquareLine && refCol == selectedSquareCol) {
        return;
    }
    selectedSquareLine = refLine;
    selectedSquareCol = refCol;
    // Another cell has other combinations, so its texts start at the first page. The coordinates
    // and the index are set before the rebuild, which reads them.
    currentHintPageIndex = 0;
    RebuildVisibleHints();
    boardView.ShowSelection(selectedSquareLine, selectedSquareCol);
}

// Changes the selection and its hints but leaves the marker where it is;
// MoveSelectionToLastSelectedSquare can bring it to the cell later.
void PexiloMatchScreenScript::SetSelectedSquareOnlyData(int refLine, int refCol) {
    SelectSquareData(refLine, refCol);
}

void PexiloMatchScreenScript::SetSelectedSquareClicked(int refLine, int refCol) {
    SelectSquareData(refLine, refCol);
    MoveSelectionToLastSelectedSquare();
}

// Places the marker even when the cell was already selected, since the early return in
// SelectSquareData does not reach this method. After a restart this brings the marker back to the
// first cell in any case.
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
    // The marker's position counts from this corner, so the corner is taken off the canvas
    // position. With corner.y at 400, a drag to y 500 gives 100, while a drag to y 300 is first
    // raised to 380 and gives -20. Sideways there is no limit here.
    const Engine::Vec2 corner = boardView.MeasureCorner();
    // Below the board the marker may go no lower than 5 % of the corner's height under it.
    linkSquareSelection->SetTargetPosition(canvasPosX - corner.x,
                                           std::max(canvasPosY, 0.95f * corner.y) - corner.y, true);
}

// May be null, which RebuildVisibleHints takes as having no square to show combinations for.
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

// The shared path of keypad clicks and both kinds of digit key. A digit outside 1 to 9 is dropped
// before the sound and before a move is made, so it is neither heard nor logged.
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
    // The finished check must stand first: it is also true without a session, and so keeps the
    // call after it from reaching a null pointer.
    if (IsMatchFinished() || !session_->CanUndo()) {
        return;
    }
    PlayButtonSound();
    // Undo and redo skip ApplyMove, as they replay the session's own history, but their result is
    // shown in the same way as that of a new move.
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
        // When another toast is on show this call is not made at all, which leaves the tip for a
        // later tap.
        gameManager->ShowNotice(AUTO_TIP_NOTICE);
    }
}

// Needs no selected cell, unlike the tap, because the move covers the whole board.
void PexiloMatchScreenScript::HandleHoldAutoCandidates() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    ApplyMove(PexiloMove::CandidatesAll());
    // The tap's tip speaks of one cell: the hold has its own words.
    gameManager->ClearNotice(AUTO_TIP_NOTICE);
    // Tested after the tap's tip is cleared: a tip still counted as showing would keep this notice
    // from appearing.
    if (!gameManager->currentShowingToastText.has_value()) {
        gameManager->ShowNotice(AUTO_ALL_NOTICE);
    }
}

// The path of new edits made here: digits, erasing, candidates and restart. Undo, redo and the
// next-step button call the session themselves and join again at ShowMoveResult.
void PexiloMatchScreenScript::ApplyMove(const PexiloMove& move) {
    // The settings may change while the match is shown.
    session_->SetClearsMarksOnPlacement(
        gameManager->prefsManager->IsClearMarksOnPlacementEnabled());
    const PexiloMoveResult result = session_->Apply(move);
    // A refused move is logged but not treated apart: its result goes on as well, and the flags in
    // it decide what is redrawn.
    if (result.error != PexiloMoveError::NONE) {
        Engine::LogError(std::string("Match move refused: ") + PexiloMoveErrorName(result.error));
    }
    ShowMoveResult(result);
}

// Brings the screen in line with the session after a move, an undo, a redo or an applied step. The
// cells are redrawn before the ending starts, so the last digit is in view under the star.
void PexiloMatchScreenScript::ShowMoveResult(const PexiloMoveResult& result) {
    if (result.changed) {
        ShowNextStep(nullptr);  // the hint shown was of the position before
    }
    // A solved board's cells keep the look of the last pass while the match ends.
    const bool showStatuses = result.penChanged && !result.solved;
    boardView.ShowChange(
        {.cells = result.changedCells,
         .runStatuses = showStatuses ? result.runStatuses : std::span<const PexiloRunStatus>(),
         .penChanged = result.penChanged});
    if (result.solved) {
        StartMatchEnd();
    }
    // The combinations depend on the digits typed in the two runs of the selected cell, so they
    // may differ after any edit, even with the selection unchanged.
    RebuildVisibleHints();
    RefreshUndoRedoButtons();
}

// A button is enabled just when the session has a step in that direction. Without a session both
// are off.
void PexiloMatchScreenScript::RefreshUndoRedoButtons() {
    PexiloUtil::SetButtonEnabled(linkButtonUndo, session_ != nullptr && session_->CanUndo());
    PexiloUtil::SetButtonEnabled(linkButtonRedo, session_ != nullptr && session_->CanRedo());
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

// Each mode has an on and an off button, and one of each pair is in view. With the pen chosen
// these are pen on and pencil off; with the pencil, pen off and pencil on.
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
    // The choice lives in the preferences and not in a field here, so the two calls below read it
    // back from there and must follow the toggle.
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
    // Match() may be dereferenced because the finished check before it has already ruled out null.
    if (IsMatchFinished() || Match()->IsTutorialMatch()) {
        return;
    }
    PlayButtonSound();
    // This just asks: the board is emptied when the player confirms. Both the container and the
    // panel must be shown, as IsAnyPanelVisible() looks at the container.
    linkContainerPanels->SetActive(true);
    linkPanelRestartMatch->SetActive(true);
}

void PexiloMatchScreenScript::HandleClickRestartPanelCancel() {
    PlayButtonSound();
    HideAllPanels();
}

void PexiloMatchScreenScript::HandleClickRestartPanelConfirmRestart() {
    // Closed before the finished check, so that the panel does not stay open even when there is
    // nothing left to restart.
    HideAllPanels();
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    // A restart is a move like the others, so the cells, hints and undo buttons are refreshed by
    // ShowMoveResult.
    ApplyMove(PexiloMove::Restart());
    // The emptied board starts again from its first cell.
    FindFirstPlaySquareAndSelectIt();
    RefreshHardSoftWriteButtons();
}

void PexiloMatchScreenScript::HandleClickPause() {
    // An open restart panel blocks the pause, so the two panels cannot lie on top of each other.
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
    // Closing the panels is what ends the pause; there is no separate call for it here.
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

// ---- match end ----

void PexiloMatchScreenScript::StartMatchEnd() {
    // The session has ended the match and saved it before any animation: closing the game
    // during the star loses nothing.
    RefreshUndoRedoButtons();
    // The ending runs as a routine, so this returns at once and the caller goes on to refresh the
    // hints and select a cell while the star plays.
    StartRoutine(AnimateBigStarMatchEnd());
}

// Shows the star, plays the sound, leaves word for the next screen and then changes the scene. It
// saves nothing, and the order of its waits sets how the ending looks.
Engine::Routine PexiloMatchScreenScript::AnimateBigStarMatchEnd() {
    // Read before the first wait, so the rest of the routine works with a plain number and does
    // not need the match again.
    const int boardNum = Match()->boardRaw->boardNum;
    Engine::Image* star = linkBigStarForMatchEnd;
    star->gameObject().SetActive(true);
    // The star keeps the design's tint and fades in over its alpha.
    star->color = {bigStarColor_.r, bigStarColor_.g, bigStarColor_.b, 0.0f};
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlaySoundVictory();
    }
    co_await Engine::WaitForSeconds{STAR_FIRST_WAIT_SECS};
    // Left on the game manager because this screen is gone after the scene change; they have to be
    // set before LoadScene below.
    gameManager->lastFinishedMatchBoardDiff = gameManager->selectedDiff;
    gameManager->lastFinishedMatchBoardNum = boardNum;
    gameManager->isPendingAnimateStarToBoardNum = boardNum;
    // The alpha is the tween's own value, so the star's final opacity comes from the tween and not
    // from the design's alpha.
    co_await Engine::Tween(STAR_FADE_IN_SECS, [star](float t) { star->color.a = t; });
    co_await Engine::WaitForSeconds{STAR_LAST_WAIT_SECS};
    Engine::World::Current().LoadScene(SCENE_SELECT_BOARDS);
}

// ---- hints ----

void PexiloMatchScreenScript::RebuildVisibleHints() {
    // Fills the two hint lines from the preferences, the selected cell and the page index. It is
    // safe to call at any point after Start has the game manager, and is called after each change
    // to one of those.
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
        // Emptied and not left alone, so that no text of an earlier state stays under a board
        // without a selection.
        linkHintsHorizText->text.clear();
        linkHintsVertText->text.clear();
        return;
    }
    const int l = selectedSquareLine;
    const int c = selectedSquareCol;
    // The flag picks the run: true for the horizontal one through the cell, false for the
    // vertical. Run length, clue and typed digits together form the query that the possible
    // combinations are filtered by.
    const std::string typedH = match->GetNumbersStringForPlaySquare(l, c, true);
    const std::string typedV = match->GetNumbersStringForPlaySquare(l, c, false);
    const PexiloHintQuery queryH{match->GetSizeForBlockContainingSquare(l, c, true),
                                 match->GetSumForSquare(l, c, true), typedH};
    const PexiloHintQuery queryV{match->GetSizeForBlockContainingSquare(l, c, false),
                                 match->GetSumForSquare(l, c, false), typedV};
    CollectApplicableHints(PexiloCurrentMatch::GetPossibleHints(), queryH, queryV, horizontalHints_,
                           verticalHints_);
    // BuildHintsText returns a reference to one shared buffer, so the first text has to be copied
    // into its own string before the second call fills the buffer again.
    currentFullHintsStringLine = BuildHintsText(horizontalHints_);
    currentFullHintsStringCol = BuildHintsText(verticalHints_);
    std::string pageH = GetPagedHintString(true);
    std::string pageV = GetPagedHintString(false);
    // A page shorter than its full text means there is more to turn to. With texts of 90 and 40
    // characters and pages of 60 and 40 the button shows; if both pages hold their full text it is
    // hidden. While a next-step sentence covers the panel it stays hidden too.
    linkButtonHintMore->SetActive(!nextStepShown_ &&
                                  (pageH.size() < currentFullHintsStringLine.size() ||
                                   pageV.size() < currentFullHintsStringCol.size()));
    // A run that no combination fits any more (two equal digits, a clue out of reach) says so.
    if (pageH.empty() || pageV.empty()) {
        // Filled in after the button's comparison, so the length of this notice has no part in it.
        // A run of two cells with clue 4 can only be 1 and 3, so digits that rule out that pair
        // leave its page empty.
        std::string none;
        try {
            none = gameManager->translationManager->GetTranslatedElement(COMBINATIONS_NONE_FIT);
        } catch (const std::exception& e) {
            Engine::LogError(std::string("Combinations panel: ") + e.what());
        }
        for (std::string* page : {&pageH, &pageV}) {
            if (page->empty()) {
                *page = none;
            }
        }
    }
    linkHintsHorizText->text = std::move(pageH);
    linkHintsVertText->text = std::move(pageV);
}

// ---- the hint button ----

void PexiloMatchScreenScript::HandleClickNextStep() {
    if (IsMatchFinished() || Match()->IsTutorialMatch()) {
        return;
    }
    PlayButtonSound();
    // The hint sentence shows where the auto tips do: the player has moved on from them.
    gameManager->ClearNotice(AUTO_TIP_NOTICE);
    gameManager->ClearNotice(AUTO_ALL_NOTICE);
    // The session decides what the press means: either it carries out a step, with a result to
    // show, or it just returns a step to point at, which may be null.
    const PexiloMatchSession::NextStepPress press = session_->PressNextStep();
    if (press.applied) {
        // Goes first because it takes the old hint off the screen, and the selection below then
        // rebuilds the panel for the cell of the step.
        ShowMoveResult(press.result);
        // The cell the step was about stays selected, so that its runs show.
        if (press.step != nullptr && !press.step->cells.empty() &&
            press.step->kind != PexiloNextStep::Kind::DEDUCTION) {
            SetSelectedSquareClicked(press.step->cells.front().line, press.step->cells.front().col);
        }
        return;
    }
    // A null step clears a hint that is still on show.
    ShowNextStep(press.step);
    // With several cells there is no single one to select, so they are tinted and the player's
    // selection stays.
    if (press.step != nullptr && press.step->cells.size() == 1) {
        SetSelectedSquareClicked(press.step->cells.front().line, press.step->cells.front().col);
    }
}

void PexiloMatchScreenScript::ShowNextStep(const PexiloNextStep* step) {
    // ShowMoveResult calls this with null after each change; with no hint on show there is nothing
    // to take down, and the panel keeps its present state.
    if (step == nullptr && !nextStepShown_) {
        return;
    }
    nextStepShown_ = step != nullptr;
    // The step's cells, and the run a chain or trial breaks, far as it may lie from them.
    std::vector<PexiloCellRef> tinted;
    if (step != nullptr) {
        tinted = step->cells;
        tinted.insert(tinted.end(), step->runCells.begin(), step->runCells.end());
    }
    // An empty list, as for a null step, takes away the tint of the step before.
    boardView.ShowNextStepCells(tinted);
    if (step != nullptr) {
        linkNextStepSentence->text = NextStepSentence(*step);
    }
    // The sentence takes the panel's place: its two lines, their icons and the more button.
    Engine::UiObject& sentence = linkNextStepSentence->gameObject();
    if (Engine::UiObject* card = sentence.Parent()) {
        // Everything beside the sentence in its parent is switched the other way round, so an
        // object placed there by the design is hidden while the sentence shows.
        for (const auto& child : card->Children()) {
            if (child.get() != &sentence) {
                child->SetActive(!nextStepShown_);
            }
        }
    }
    sentence.SetActive(nextStepShown_);
    // Must come last: the loop above has shown the more button along with the other children, even
    // where there is a single page, and the rebuild sets it right by the new value of
    // nextStepShown_.
    RebuildVisibleHints();
}

// Builds the sentence from translated parts and falls back in stages: a missing word or plural
// form keeps its default, and a failing sentence gives way to the technique's description for a
// deduction or to an empty text for another kind. It uses the session, so a step has to come from
// there.
std::string PexiloMatchScreenScript::NextStepSentence(const PexiloNextStep& step) const {
    const PexiloTranslationManager& texts = *gameManager->translationManager;
    PexiloNextStepText::Words words;
    words.language = texts.GetLoadedLanguage();
    // Name and slot are paired by index alone, so WORD_NAMES and WordSlot must keep the same
    // order.
    for (std::size_t i = 0; i < std::size(PexiloNextStepText::WORD_NAMES); ++i) {
        try {
            *PexiloNextStepText::WordSlot(words, i) =
                texts.GetTranslatedElement(PexiloNextStepText::WORD_NAMES[i]);
        } catch (const std::exception&) {
            // A language without the word keeps the English one.
        }
    }
    // The forms the language's counts take; the others are never asked for.
    for (std::size_t i = 0; i < std::size(PexiloNextStepText::COUNTED_WORD_NAMES); ++i) {
        PexiloNextStepText::Counted& word = *PexiloNextStepText::CountedSlot(words, i);
        const std::string base(PexiloNextStepText::COUNTED_WORD_NAMES[i]);
        for (const PexiloPluralCategory category :
             PexiloPluralRules::CategoriesOf(words.language)) {
            // The name is the base, a dot and the category's name: for a base W and a category
            // called few, W.few is looked up.
            const std::string name = base + "." + std::string(PexiloPluralRules::Name(category));
            // Asked first, so that a form the language file lacks is passed over without an
            // exception and keeps its default.
            if (texts.HasElement(name)) {
                word.Form(category) = texts.GetTranslatedElement(name);
            }
        }
    }
    try {
        return PexiloNextStepText::Fill(
            texts.GetTranslatedElement(PexiloNextStepText::TextName(step)), step,
            session_->NextStepPuzzle(), words);
    } catch (const std::exception& e) {
        // Reached when the sentence is missing or cannot be filled in; the error is logged and the
        // fallback below is used.
        Engine::LogError(std::string("Next step sentence: ") + e.what());
    }
    // A language without the sentence shows the technique's own short description.
    return step.kind == PexiloNextStep::Kind::DEDUCTION
               ? std::string(Solver::InfoOf(step.deduction.technique).description)
               : std::string();
}

void PexiloMatchScreenScript::HandleClickHintsMore() {
    if (IsMatchFinished()) {
        return;
    }
    PlayButtonSound();
    // Both texts share this index, and it is not held to their number of pages here. It goes back
    // to 0 when another cell is selected.
    ++currentHintPageIndex;
    RebuildVisibleHints();
}

// The returned reference points at hintsSB, whose contents the next call replaces, so a caller
// that needs the text for longer must copy it.
const std::string& PexiloMatchScreenScript::BuildHintsText(
    const std::vector<const PexiloHintElement*>& hintsList) {
    PexiloHintsPanelText::Join(hintsList, hintsSB);
    return hintsSB;
}

// Cuts the current page out of a text that RebuildVisibleHints has stored just before, so it must
// not be called ahead of that.
std::string PexiloMatchScreenScript::GetPagedHintString(bool isLine) const {
    return PexiloHintsPanelText::Page(
        isLine ? currentFullHintsStringLine : currentFullHintsStringCol, currentHintPageIndex);
}

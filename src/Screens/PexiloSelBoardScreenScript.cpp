#include "Screens/PexiloSelBoardScreenScript.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloDebugOptions.h"
#include "Model/PexiloUtil.h"
#include "Screens/PexiloRateStarsAnimScript.h"
#include "Screens/PexiloSelBoardPanels.h"
#include "Screens/PexiloSelBoardSquareScript.h"
#include "UiKit/PexiloUtilUi.h"
#include "Widgets/PexiloButtonSound.h"

namespace {

constexpr int MAX_CELL_SIZE = 200;
constexpr int MIN_CELL_SIZE = 160;
// Half a pixel: a tile that ends this close above the container's bottom edge counts as
// reaching it, whatever the rounding of the layout.
constexpr float BOTTOM_EDGE_SLACK_PIXELS = 0.5f;

// Moves an object so that its pivot lands on a screen position (pixels, bottom left).
void SetWorldPosition(Engine::UiObject& object, Engine::Vec2 worldPosition) {
    const Engine::Vec2 current = object.WorldPosition();
    Engine::Vec2 parentScale{1.0f, 1.0f};
    if (Engine::UiObject* parent = object.Parent()) {
        const Engine::Rect local = parent->LocalRect();
        const Engine::Rect canvas = parent->CanvasRect();
        if (local.width != 0.0f && local.height != 0.0f) {
            parentScale = {canvas.width / local.width, canvas.height / local.height};
        }
    }
    const float canvasScale = Engine::World::Current().CanvasScale();
    const Engine::Vec2 delta = (worldPosition - current) * (1.0f / canvasScale);
    object.SetAnchoredPosition(object.AnchoredPosition() +
                               Engine::Vec2{delta.x / parentScale.x, delta.y / parentScale.y});
}

PexiloSelBoardSquareScript* SquareOf(Engine::UiObject* tile) {
    return tile != nullptr ? tile->GetComponentInChildren<PexiloSelBoardSquareScript>() : nullptr;
}

}  // namespace

void PexiloSelBoardScreenScript::Describe(Engine::ClassTable<PexiloSelBoardScreenScript>& table) {
    using S = PexiloSelBoardScreenScript;
    table.Link("linkTitleDifficultyImage", &S::linkTitleDifficultyImage);
    table.Link("linkTitleDifficultyText", &S::linkTitleDifficultyText);
    table.Link("linkSoundButtonOn", &S::linkSoundButtonOn);
    table.Link("linkSoundButtonOff", &S::linkSoundButtonOff);
    table.Link("linkButtonPageNext", &S::linkButtonPageNext);
    table.Link("linkButtonPagePrev", &S::linkButtonPagePrev);
    table.Link("linkContainerForSquares", &S::linkContainerForSquares);
    table.Link("linkButtonReturnRT", &S::linkButtonReturnRT);
    table.Link("linkContainerForPageElemsRT", &S::linkContainerForPageElemsRT);
    table.Link("linkBkgImageRT", &S::linkBkgImageRT);
    table.Link("linkContainerPanels", &S::linkContainerPanels);
    table.Link("linkPanelRateTheGame", &S::linkPanelRateTheGame);
    table.Link("linkBigStarMatchEndAnim", &S::linkBigStarMatchEndAnim);
    table.Link("linkTemplateBoardToast", &S::linkTemplateBoardToast);
    table.Link("linkPageNumberText", &S::linkPageNumberText);
    table.Link("linkButtonFirstUnsolved", &S::linkButtonFirstUnsolved);
    table.Link("linkPanelStats", &S::linkPanelStats);
    table.Link("linkPanelGoTo", &S::linkPanelGoTo);
    table.Field("linkSpriteDiffEasy", &S::linkSpriteDiffEasy);
    table.Field("linkSpriteDiffMedium", &S::linkSpriteDiffMedium);
    table.Field("linkSpriteDiffHard", &S::linkSpriteDiffHard);
    table.Field("linkSpriteDiffChallenging", &S::linkSpriteDiffChallenging);
    table.Field("linkSpriteDiffExtreme", &S::linkSpriteDiffExtreme);
    table.Handler("HandleClickPrevPage", &S::HandleClickPrevPage);
    table.Handler("HandleClickNextPage", &S::HandleClickNextPage);
    table.Handler("HandleClickReturnToMainMenu", &S::HandleClickReturnToMainMenu);
    table.Handler("HandleClickSetSoundOn", &S::HandleClickSetSoundOn);
    table.Handler("HandleClickSetSoundOff", &S::HandleClickSetSoundOff);
    table.Handler("HandleClickRateYes", &S::HandleClickRateYes);
    table.Handler("HandleClickRateLater", &S::HandleClickRateLater);
    table.Handler("HandleClickFirstUnsolved", &S::HandleClickFirstUnsolved);
    table.Handler("HandleClickPageNumber", &S::HandleClickPageNumber);
    table.Handler("HandleClickShowStats", &S::HandleClickShowStats);
    table.Handler("HandleClickClosePanel", &S::HandleClickClosePanel);
}

void PexiloSelBoardScreenScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        SetEnabled(false);  // the start error screen takes over
        return;
    }
    gameManager->InitializeOnScreenStart();
    gameManager->selectedBoardNum = -1;
    gameManager->currentMatch.reset();
    linkPanelGoTo->requests = {[this](int boardNum) { GoToBoard(boardNum); },
                               [this](int page) { GoToPage(page); }, [this] { return PageCount(); },
                               [this] { HandleClickClosePanel(); }};
    HideAllPanels();
    linkBigStarMatchEndAnim->SetActive(false);
    if (PexiloSoundManager::INSTANCE == nullptr) {
        // The run did not pass through the main menu, which sets up the sound player.
        Engine::World::Current().LoadScene("SceneMainMenu");
        return;
    }
    const PexiloDifficultyType difficulty = gameManager->selectedDiff;
    if (gameManager->saveManager->GetCountOfBoardsByDiff(difficulty) == 0) {
        // Its board file did not load: there is nothing to choose from.
        Engine::LogWarning("No boards of " +
                           std::string(PexiloDifficultyTypeMethods::GetStringOfType(difficulty)) +
                           ": back to the main menu");
        gameManager = nullptr;
        SetEnabled(false);
        Engine::World::Current().LoadScene("SceneMainMenu");
        return;
    }
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_SELECT_BOARD);
    gameManager->analyticsManager->SendSelectBoardScreenEvent(difficulty);
    if (const std::string* sprite = SpriteOfDifficulty(difficulty)) {
        linkTitleDifficultyImage->SetSprite(*sprite);
    }
    try {
        linkTitleDifficultyText->text =
            gameManager->translationManager->GetDifficultyName(difficulty);
    } catch (const std::exception& e) {
        Engine::LogError(std::string("Board selection title: ") + e.what());
    }
    if (gameManager->isPendingAnimateStarToBoardNum > 0) {
        linkBigStarMatchEndAnim->SetActive(true);
        StartRoutine(AnimateMatchEndStarToBoardNum());
    }
    Invoke([this] { PopulateWithEmptyBoards(); }, POPULATE_DELAY_SECS);
    if (PexiloDebugOptions::IsDebugForceShowRating()) {
        Invoke([this] { ShowRateGamePanelWithAnim(); }, DEBUG_SHOW_RATING_DELAY_SECS);
    }
    RefreshSoundButton();
    designBkgSize_ = linkBkgImageRT->SizeDelta();
    laidOutFor_ = Engine::World::Current().CanvasSize();
    AdjustElementsToScreenSize();
}

void PexiloSelBoardScreenScript::Update() {
    gameManager->UpdateFrame();
    FollowCanvas();
    UpdateKeyboard();
    UpdateCheckBackKey();
}

void PexiloSelBoardScreenScript::UpdateKeyboard() {
    // The star flight takes no keys.
    if (IsBusyWithStar()) {
        return;
    }
    for (const Engine::KeyPress& press : Engine::World::Current().input().KeyPresses()) {
        const std::string& key = press.name;
        if (linkContainerPanels->ActiveSelf()) {
            // The go-to panel takes its keys, the other panels only the back key.
            if (linkPanelGoTo->gameObject().ActiveSelf()) {
                linkPanelGoTo->HandleKey(press);
            }
            continue;
        }
        if (press.ctrl) {
            continue;
        }
        if (key == "left" || key == "right") {
            keyFocus.Move(0, key == "left" ? -1 : 1);
        } else if (key == "up" || key == "down") {
            keyFocus.Move(key == "up" ? -1 : 1, 0);
        } else if (key == "pagedown") {
            HandleClickNextPage();
        } else if (key == "pageup") {
            HandleClickPrevPage();
        } else if (key == "home") {
            GoToPage(1);
        } else if (key == "end") {
            GoToPage(PageCount());
        } else if (key == "u") {
            HandleClickFirstUnsolved();
        } else if (key == "g") {
            HandleClickPageNumber();
        } else if (key == "s") {
            HandleClickShowStats();
        } else if (key == "return" || key == "space") {
            keyFocus.Press();
            return;  // the match is on its way
        } else if (key == "tab") {
            SwitchDifficulty(press.shift ? -1 : 1);
            return;
        }
    }
}

void PexiloSelBoardScreenScript::SwitchDifficulty(int step) {
    const auto& difficulties = PexiloDifficultyTypeMethods::enumTypesArray;
    const int count = static_cast<int>(difficulties.size());
    const auto current =
        std::find(difficulties.begin(), difficulties.end(), gameManager->selectedDiff);
    const int from = static_cast<int>(current - difficulties.begin());
    for (int k = 1; k < count; ++k) {
        const PexiloDifficultyType next =
            difficulties[static_cast<std::size_t>(((from + step * k) % count + count) % count)];
        if (gameManager->saveManager->GetCountOfBoardsByDiff(next) > 0) {
            PlayButtonSound();
            gameManager->selectedDiff = next;
            Engine::World::Current().LoadScene("SceneSelectBoards");
            return;
        }
    }
}

const std::string* PexiloSelBoardScreenScript::SpriteOfDifficulty(
    PexiloDifficultyType difficulty) const {
    const std::string* sprite = nullptr;
    switch (difficulty) {
        case PexiloDifficultyType::EASY:
            sprite = &linkSpriteDiffEasy;
            break;
        case PexiloDifficultyType::MEDIUM:
            sprite = &linkSpriteDiffMedium;
            break;
        case PexiloDifficultyType::HARD:
            sprite = &linkSpriteDiffHard;
            break;
        case PexiloDifficultyType::CHALLENGING:
            sprite = &linkSpriteDiffChallenging;
            break;
        case PexiloDifficultyType::EXTREME:
            sprite = &linkSpriteDiffExtreme;
            break;
    }
    return sprite != nullptr && !sprite->empty() ? sprite : nullptr;
}

void PexiloSelBoardScreenScript::AdjustElementsToScreenSize() {
    const Engine::Rect page = linkContainerForPageElemsRT->LocalRect();
    if (page.width > 0.0f && page.height > 0.0f) {
        const float factor = std::min(0.9f / (page.width / PexiloUtil::CANVAS_WIDTH),
                                      0.75f / (page.height / PexiloUtil::CANVAS_HEIGHT));
        const Engine::Vec2 size = linkBkgImageRT->SizeDelta();
        linkBkgImageRT->SetSizeDelta({size.x * factor, size.y * factor});
    }
    auto* grid = linkContainerForSquares->GetComponent<Engine::GridLayout>();
    if (grid == nullptr) {
        return;
    }
    const float height = linkContainerForSquares->LocalRect().height;
    const float raw =
        (height - grid->paddingTop - grid->paddingBottom) / 5.0f - 2.0f * grid->spacing.y;
    int cell = raw > 0.0f ? static_cast<int>(raw) : 0;
    cell = std::min(cell, MAX_CELL_SIZE);
    cell = std::max(cell, MIN_CELL_SIZE);
    grid->cellSize = {static_cast<float>(cell), static_cast<float>(cell)};
    if (Engine::World* world = gameObject().GetWorld()) {
        world->MarkLayoutDirty();
    }
}

void PexiloSelBoardScreenScript::FollowCanvas() {
    Engine::World& world = Engine::World::Current();
    // The star flies to a tile: the page changes once it has landed.
    if (world.CanvasSize() == laidOutFor_ || numVisibleBoards == 0 || IsBusyWithStar()) {
        return;
    }
    laidOutFor_ = world.CanvasSize();
    PexiloUtil::ReadCanvasWidthHeight();
    linkBkgImageRT->SetSizeDelta(designBkgSize_);
    world.LayoutNow();
    AdjustElementsToScreenSize();
    PexiloUtil::DestroyChildrenOfObject(*linkContainerForSquares);
    world.LayoutNow();
    PopulateWithEmptyBoards();
}

void PexiloSelBoardScreenScript::PopulateWithEmptyBoards() {
    Engine::World& world = Engine::World::Current();
    auto* grid = linkContainerForSquares->GetComponent<Engine::GridLayout>();
    Engine::Vec2 corners[4];
    linkContainerForSquares->GetWorldCorners(corners);
    const float containerBottom = corners[0].y;
    for (int i = 0; i < MAX_TILES; ++i) {
        // Objects keep the name they are made with: each tile is a holder named for its
        // place, with the template's object filling it.
        auto holder = std::make_unique<Engine::UiObject>("BoardElem_" + std::to_string(i + 1));
        Engine::UiObject* tile = linkContainerForSquares->AddChild(std::move(holder));
        linkTemplateBoardToast->Instantiate(*tile);
        if (grid != nullptr) {
            grid->RebuildNow();
        }
        tile->GetWorldCorners(corners);
        if (i >= MIN_KEPT_TILES && corners[0].y <= containerBottom + BOTTOM_EDGE_SLACK_PIXELS) {
            std::unique_ptr<Engine::UiObject> detached = linkContainerForSquares->DetachChild(tile);
            detached->SetActive(false);
            world.DestroyDetached(std::move(detached), 0.0f);
            break;
        }
    }
    numVisibleBoards = static_cast<std::int32_t>(linkContainerForSquares->ChildCount());
    std::vector<Engine::UiObject*> rings;
    for (int k = 0; k < numVisibleBoards; ++k) {
        PexiloSelBoardSquareScript* square = SquareOf(GetSquareByIndex(k));
        rings.push_back(square != nullptr ? square->linkKeyFocus : nullptr);
    }
    keyFocus.SetRings(std::move(rings), grid != nullptr ? grid->columns : 1);
    RefreshBoardsInfo();
}

int PexiloSelBoardScreenScript::GetMiddleElement() const {
    const PexiloDifficultyType difficulty = gameManager->selectedDiff;
    const int middle = gameManager->prefsManager->GetMiddleElementBoardNumber(difficulty);
    const int count = gameManager->saveManager->GetCountOfBoardsByDiff(difficulty);
    // Paging writes 1 to count, and numbers below 1 page as 1 does. Anything else comes from
    // a damaged preferences file: beyond the count it would leave every tile empty.
    return std::max(1, count > 0 ? std::min(middle, count) : middle);
}

PexiloBoardPages PexiloSelBoardScreenScript::Pages() const {
    return {gameManager->saveManager->GetCountOfBoardsByDiff(gameManager->selectedDiff),
            numVisibleBoards};
}

int PexiloSelBoardScreenScript::PageCount() const {
    return gameManager != nullptr ? Pages().PageCount() : 0;
}

int PexiloSelBoardScreenScript::CurrentPage() const {
    return gameManager != nullptr ? Pages().PageOf(GetMiddleElement()) : 0;
}

void PexiloSelBoardScreenScript::RefreshPageNumber() {
    // Before the tiles are made there is no page yet.
    linkPageNumberText->text =
        numVisibleBoards > 0 ? std::to_string(CurrentPage()) + " / " + std::to_string(PageCount())
                             : std::string();
}

int PexiloSelBoardScreenScript::FirstUnsolvedBoard() const {
    const PexiloDifficultyType difficulty = gameManager->selectedDiff;
    const PexiloSaveManager& saves = *gameManager->saveManager;
    const int count = gameManager->saveManager->GetCountOfBoardsByDiff(difficulty);
    for (int number = 1; number <= count; ++number) {
        const FinishedSaveRef finished = saves.GetSaveFinishedData(difficulty, number);
        if ((finished == nullptr ||
             finished->bestTimeSecs < PexiloUtil::MIN_VALID_BEST_TIME_SECS) &&
            saves.GetStaticBoardData(difficulty, number) != nullptr) {
            return number;
        }
    }
    return -1;
}

void PexiloSelBoardScreenScript::RefreshBoardsInfo() {
    RefreshNextPrevPageButtons();
    RefreshPageNumber();
    linkButtonFirstUnsolved->SetActive(FirstUnsolvedBoard() > 0);
    const PexiloDifficultyType difficulty = gameManager->selectedDiff;
    const int first = Pages().FirstShown(GetMiddleElement());
    const PexiloSaveManager& saves = *gameManager->saveManager;
    for (int k = 0; k < numVisibleBoards; ++k) {
        Engine::UiObject* tile = GetSquareByIndex(k);
        const int number = first + k;
        StaticBoardRef board;
        if (number < PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
            board = saves.GetStaticBoardData(difficulty, number);
        }
        PexiloSelBoardSquareScript* square = SquareOf(tile);
        if (board == nullptr || square == nullptr) {
            tile->SetActive(false);
            continue;
        }
        tile->SetActive(true);
        square->RefreshBoardToast(this, board,
                                  saves.GetSaveOngoingData(difficulty, board->boardNum),
                                  saves.GetSaveFinishedData(difficulty, board->boardNum));
    }
    keyFocus.Refresh();  // a shorter last page may have hidden the focused tile
}

void PexiloSelBoardScreenScript::RefreshNextPrevPageButtons() {
    const PexiloBoardPages pages = Pages();
    const int middle = GetMiddleElement();
    // The previous-page button keeps its place on the first page, faded, so that the row
    // below the tiles does not shift as the pages turn.
    PexiloUtil::SetButtonEnabled(linkButtonPagePrev, pages.HasPrevious(middle));
    linkButtonPageNext->SetActive(pages.HasNext(middle));
}

Engine::UiObject* PexiloSelBoardScreenScript::GetSquareByIndex(int childIndex) const {
    if (childIndex < 0 ||
        static_cast<std::size_t>(childIndex) >= linkContainerForSquares->ChildCount()) {
        return nullptr;
    }
    return linkContainerForSquares->Child(static_cast<std::size_t>(childIndex));
}

PexiloSelBoardSquareScript* PexiloSelBoardScreenScript::GetVisibleBoardElemByBoardNum(
    int refBoardNum) const {
    for (int k = 0; k < numVisibleBoards; ++k) {
        Engine::UiObject* tile = GetSquareByIndex(k);
        PexiloSelBoardSquareScript* square = SquareOf(tile);
        // A hidden tile keeps the board of its last refresh; it is no place to land on.
        if (square != nullptr && tile->ActiveSelf() && square->boardDataStaticRaw != nullptr &&
            square->boardDataStaticRaw->boardNum == refBoardNum) {
            return square;
        }
    }
    return nullptr;
}

void PexiloSelBoardScreenScript::HideAllPanels() {
    linkContainerPanels->SetActive(false);
    linkPanelRateTheGame->SetActive(false);
    linkPanelStats->gameObject().SetActive(false);
    linkPanelGoTo->gameObject().SetActive(false);
}

void PexiloSelBoardScreenScript::RefreshSoundButton() {
    const bool enabled = gameManager->prefsManager->IsSoundEnabled();
    linkSoundButtonOn->SetActive(enabled);
    linkSoundButtonOff->SetActive(!enabled);
}

bool PexiloSelBoardScreenScript::IsBusyWithStar() const {
    return linkBigStarMatchEndAnim->ActiveSelf();
}

void PexiloSelBoardScreenScript::UpdateCheckBackKey() {
    if (!Engine::World::Current().input().BackKeyDown() || IsBusyWithStar()) {
        return;
    }
    if (linkPanelRateTheGame->ActiveInHierarchy()) {
        CloseRateGamePanelReject();
    } else if (linkContainerPanels->ActiveSelf()) {
        HideAllPanels();
    } else {
        ExitSelectBoardsScreen();
    }
}

void PexiloSelBoardScreenScript::ExitSelectBoardsScreen() {
    Engine::World::Current().LoadScene("SceneMainMenu");
}

void PexiloSelBoardScreenScript::HandleClickPrevPage() {
    if (gameManager == nullptr) {
        return;
    }
    const PexiloBoardPages pages = Pages();
    const int middle = GetMiddleElement();
    if (!pages.HasPrevious(middle) || IsBusyWithStar()) {
        return;
    }
    PlayButtonSound();
    gameManager->prefsManager->SetMiddleElementBoardNumber(pages.PreviousMiddle(middle),
                                                           gameManager->selectedDiff);
    RefreshBoardsInfo();
}

void PexiloSelBoardScreenScript::HandleClickNextPage() {
    if (gameManager == nullptr) {
        return;
    }
    const PexiloBoardPages pages = Pages();
    const int middle = GetMiddleElement();
    if (!pages.HasNext(middle) || IsBusyWithStar()) {
        return;
    }
    PlayButtonSound();
    gameManager->prefsManager->SetMiddleElementBoardNumber(pages.NextMiddle(middle),
                                                           gameManager->selectedDiff);
    RefreshBoardsInfo();
}

void PexiloSelBoardScreenScript::ShowPageAround(int middle) {
    PlayButtonSound();
    gameManager->prefsManager->SetMiddleElementBoardNumber(middle, gameManager->selectedDiff);
    RefreshBoardsInfo();
}

void PexiloSelBoardScreenScript::GoToPage(int page) {
    if (gameManager == nullptr || IsBusyWithStar() || numVisibleBoards == 0) {
        return;
    }
    HideAllPanels();
    ShowPageAround(Pages().MiddleOfPage(page));
}

void PexiloSelBoardScreenScript::GoToBoard(int boardNum) {
    if (gameManager == nullptr || IsBusyWithStar() || numVisibleBoards == 0) {
        return;
    }
    HideAllPanels();
    const PexiloBoardPages pages = Pages();
    const int middle = pages.MiddleOfBoard(boardNum);
    ShowPageAround(middle);
    keyFocus.FocusOn(boardNum - pages.FirstShown(middle));
}

void PexiloSelBoardScreenScript::HandleClickFirstUnsolved() {
    if (gameManager == nullptr) {
        return;
    }
    if (const int board = FirstUnsolvedBoard(); board > 0) {
        GoToBoard(board);
    }
}

void PexiloSelBoardScreenScript::HandleClickPageNumber() {
    if (gameManager == nullptr || IsBusyWithStar() || numVisibleBoards == 0) {
        return;
    }
    PlayButtonSound();
    linkContainerPanels->SetActive(true);
    linkPanelGoTo->gameObject().SetActive(true);
    linkPanelGoTo->Open(
        gameManager->saveManager->GetCountOfBoardsByDiff(gameManager->selectedDiff));
}

void PexiloSelBoardScreenScript::HandleClickShowStats() {
    if (gameManager == nullptr || IsBusyWithStar()) {
        return;
    }
    PlayButtonSound();
    linkContainerPanels->SetActive(true);
    linkPanelStats->gameObject().SetActive(true);
    // The title holds the difficulty's name as the translation gives it.
    linkPanelStats->Fill(linkTitleDifficultyText->text,
                         gameManager->GetDifficultyStats(gameManager->selectedDiff),
                         gameManager->translationManager.get());
}

void PexiloSelBoardScreenScript::HandleClickClosePanel() {
    PlayButtonSound();
    HideAllPanels();
}

void PexiloSelBoardScreenScript::HandleClickReturnToMainMenu() {
    if (IsBusyWithStar()) {
        return;
    }
    PlayButtonSound();
    ExitSelectBoardsScreen();
}

void PexiloSelBoardScreenScript::HandleClickSetSoundOn() {
    if (gameManager == nullptr) {
        return;
    }
    gameManager->prefsManager->SetSoundEnabled(true);
    RefreshSoundButton();
}

void PexiloSelBoardScreenScript::HandleClickSetSoundOff() {
    if (gameManager == nullptr) {
        return;
    }
    gameManager->prefsManager->SetSoundEnabled(false);
    RefreshSoundButton();
}

// ---- match-end star ----

void PexiloSelBoardScreenScript::AbandonStarFlight() {
    linkBigStarMatchEndAnim->SetActive(false);
    linkBigStarMatchEndAnim->SetLocalScale({1.0f, 1.0f});
}

Engine::Routine PexiloSelBoardScreenScript::AnimateMatchEndStarToBoardNum() {
    // 1. The tiles are made 0.01 s after the start: wait for them, looking every step.
    if (!co_await Engine::WaitUntil{[this] { return linkContainerForSquares->ChildCount() != 0; },
                                    WAIT_TILES_TIMEOUT_SECS, WAIT_TILES_STEP_SECS}) {
        Engine::LogError("Failed waiting to generate boards");
        // The board stays pending for the next start; this screen is usable meanwhile.
        AbandonStarFlight();
        co_return;
    }

    // 2. The tile of the solved board, laying the page out around it when it is elsewhere.
    const PexiloDifficultyType difficulty = gameManager->selectedDiff;
    const int boardNum = gameManager->isPendingAnimateStarToBoardNum;
    PexiloSelBoardSquareScript* refBoardElem = GetVisibleBoardElemByBoardNum(boardNum);
    if (refBoardElem == nullptr) {
        const int previousMiddle =
            gameManager->prefsManager->GetMiddleElementBoardNumber(difficulty);
        gameManager->prefsManager->SetMiddleElementBoardNumber(boardNum, difficulty);
        RefreshBoardsInfo();
        refBoardElem = GetVisibleBoardElemByBoardNum(boardNum);
        if (refBoardElem == nullptr) {
            // Not a board of this difficulty: keep the player's page and drop the flight.
            Engine::LogError("No board tile for the solved board " + std::to_string(boardNum));
            gameManager->prefsManager->SetMiddleElementBoardNumber(previousMiddle, difficulty);
            RefreshBoardsInfo();
            gameManager->isPendingAnimateStarToBoardNum = -1;
            AbandonStarFlight();
            co_return;
        }
    }

    // 3, 4. The flight begins; the tile's own star stays invisible until the big one lands.
    gameManager->isPendingAnimateStarToBoardNum = -1;
    Engine::UiObject& bigStar = *linkBigStarMatchEndAnim;
    Engine::UiObject& tileStar = *refBoardElem->linkSolvedStar;
    bigStar.SetActive(true);
    bigStar.SetLocalScale({1.0f, 1.0f});
    Engine::Image* tileStarImage = tileStar.GetComponent<Engine::Image>();
    Engine::Color tileStarColor = Engine::Color::White();
    if (tileStarImage != nullptr) {
        tileStarColor = tileStarImage->color;
        tileStarImage->color.a = 0.0f;
    }

    // 5.
    co_await Engine::WaitForSeconds{0.05f};
    co_await Engine::WaitForSeconds{0.05f};

    // 6.
    const Engine::Vec2 designPosition = bigStar.AnchoredPosition();
    const Engine::Vec2 startPos = bigStar.WorldPosition();
    const Engine::Vec2 targetPos = tileStar.WorldPosition();
    const float bigHeight = bigStar.CanvasRect().height;
    const float ratio = bigHeight != 0.0f ? tileStar.CanvasRect().height / bigHeight : 1.0f;
    const Engine::Vec2 startScale{1.0f, 1.0f};
    const Engine::Vec2 targetScale{ratio, ratio};

    // 7. Linear in position and scale, then a short rest on the tile before the swap.
    co_await Engine::Tween(ANIM_TIME_SECS, [&](float p) {
        SetWorldPosition(bigStar, startPos + (targetPos - startPos) * p);
        bigStar.SetLocalScale(startScale + (targetScale - startScale) * p);
    });
    co_await Engine::WaitForSeconds{ANIM_REST_SECS};
    if (tileStarImage != nullptr) {
        tileStarImage->color = tileStarColor;
        tileStarImage->color.a = 1.0f;
    }
    AbandonStarFlight();
    bigStar.SetAnchoredPosition(designPosition);
    Invoke([this] { ShowRateTheGameIfApplicable(); }, RATE_QUESTION_DELAY_SECS);
}

// ---- rate the game ----

void PexiloSelBoardScreenScript::ShowRateTheGameIfApplicable() {
    if (linkPanelRateTheGame->ActiveInHierarchy()) {
        return;
    }
    if (PexiloUtil::IsTutorialMatch(gameManager->lastFinishedMatchBoardDiff,
                                    gameManager->lastFinishedMatchBoardNum)) {
        return;
    }
    if (!gameManager->IsPendingRateTheGame()) {
        return;
    }
    gameManager->prefsManager->SetAskedRateTheGameNow();
    ShowRateGamePanelWithAnim();
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SELBOARD_SHOW_RATE);
}

void PexiloSelBoardScreenScript::ShowRateGamePanelWithAnim() {
    HideAllPanels();  // one panel at a time
    linkContainerPanels->SetActive(true);
    linkPanelRateTheGame->SetActive(true);
    if (linkPanelRateTheGame->ChildCount() == 0) {
        return;
    }
    if (auto* stars = linkPanelRateTheGame->Child(0)->GetComponent<PexiloRateStarsAnimScript>()) {
        stars->InitializeAnim();
    }
}

void PexiloSelBoardScreenScript::CloseRateGamePanelReject() {
    HideAllPanels();
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SELBOARD_REJECT_RATE);
}

void PexiloSelBoardScreenScript::HandleClickRateYes() {
    if (gameManager == nullptr) {
        return;
    }
    PlayButtonSound();
    HideAllPanels();
    gameManager->ExecuteRateTheGame();
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SELBOARD_ACCEPT_RATE);
}

void PexiloSelBoardScreenScript::HandleClickRateLater() {
    if (gameManager == nullptr) {
        return;
    }
    PlayButtonSound();
    CloseRateGamePanelReject();
}

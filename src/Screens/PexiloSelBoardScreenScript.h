#pragma once

#include <cstdint>
#include <string>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Routine.h"
#include "Model/PexiloDifficultyType.h"
#include "Screens/PexiloBoardPages.h"
#include "Screens/PexiloKeyFocus.h"

class PexiloGameManager;
class PexiloSelBoardGoToPanel;
class PexiloSelBoardSquareScript;
class PexiloSelBoardStatsPanel;

// The board selection screen: a page of board tiles of the selected difficulty, paged by
// two buttons around a remembered middle board number; a sound switch and a way back to the
// main menu. After a solved board it flies a big star to that board's tile (the screen is
// busy while the star is shown) and may then ask the player to rate the game. By keyboard,
// the arrows move a focus over the tiles (from the first one) and Return or Space opens its
// board; Page Down and Page Up turn the pages, Tab and Shift+Tab go to the next and the
// previous difficulty.
//
// Finding a board: the page number ("3 / 63") between the page buttons opens the go-to
// panel (a board number, or the first or last page), a button opens the page of the first
// board not solved yet with the focus on its tile, and another the difficulty's statistics.
// By keyboard: Home and End for the first and last page, U for the first unsolved board, G
// for the go-to panel, S for the statistics; the back key closes a panel.
class PexiloSelBoardScreenScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloSelBoardScreenScript";
    static constexpr int MAX_TILES = 50;
    static constexpr int MIN_KEPT_TILES = 5;
    static constexpr float POPULATE_DELAY_SECS = 0.01f;
    static constexpr float DEBUG_SHOW_RATING_DELAY_SECS = 0.8f;
    static constexpr float ANIM_TIME_SECS = 1.0f;
    static constexpr float ANIM_REST_SECS = 0.1f;
    static constexpr float RATE_QUESTION_DELAY_SECS = 0.1f;
    static constexpr float WAIT_TILES_STEP_SECS = 0.1f;
    static constexpr float WAIT_TILES_TIMEOUT_SECS = 1.5f;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloSelBoardScreenScript>& table);

    void Start() override;
    void Update() override;

    void AdjustElementsToScreenSize();
    void PopulateWithEmptyBoards();
    void RefreshBoardsInfo();
    void RefreshNextPrevPageButtons();
    Engine::UiObject* GetSquareByIndex(int childIndex) const;
    PexiloSelBoardSquareScript* GetVisibleBoardElemByBoardNum(int refBoardNum) const;
    void HideAllPanels();
    void RefreshSoundButton();
    void UpdateCheckBackKey();
    void UpdateKeyboard();
    // The board selection of the next difficulty with boards that way (1 or -1), round the
    // list.
    void SwitchDifficulty(int step);
    void ExitSelectBoardsScreen();

    void HandleClickPrevPage();
    void HandleClickNextPage();
    void HandleClickReturnToMainMenu();
    void HandleClickSetSoundOn();
    void HandleClickSetSoundOff();
    void HandleClickFirstUnsolved();
    void HandleClickPageNumber();
    void HandleClickShowStats();
    void HandleClickClosePanel();

    // The page that shows the board, with the focus on its tile; closes the go-to panel.
    void GoToBoard(int boardNum);
    // The page (clamped to those there are); closes the go-to panel.
    void GoToPage(int page);
    int PageCount() const;
    int CurrentPage() const;
    // The lowest board number of the difficulty without a valid best time; -1 for none.
    int FirstUnsolvedBoard() const;

    // The match-end star and the rate-the-game panel.
    Engine::Routine AnimateMatchEndStarToBoardNum();
    void ShowRateTheGameIfApplicable();
    void ShowRateGamePanelWithAnim();
    void CloseRateGamePanelReject();
    void HandleClickRateYes();
    void HandleClickRateLater();

    // While the big star is shown, pages, tiles, return and the back key do nothing.
    bool IsBusyWithStar() const;

    Engine::Image* linkTitleDifficultyImage = nullptr;
    // The difficulty's name beside its picture.
    Engine::Text* linkTitleDifficultyText = nullptr;
    Engine::UiObject* linkSoundButtonOn = nullptr;
    Engine::UiObject* linkSoundButtonOff = nullptr;
    Engine::UiObject* linkButtonPageNext = nullptr;
    Engine::UiObject* linkButtonPagePrev = nullptr;
    Engine::UiObject* linkContainerForSquares = nullptr;
    Engine::UiObject* linkButtonReturnRT = nullptr;
    Engine::UiObject* linkContainerForPageElemsRT = nullptr;
    Engine::UiObject* linkBkgImageRT = nullptr;
    Engine::UiObject* linkContainerPanels = nullptr;
    Engine::UiObject* linkPanelRateTheGame = nullptr;
    Engine::UiObject* linkBigStarMatchEndAnim = nullptr;
    Engine::Text* linkPageNumberText = nullptr;
    Engine::UiObject* linkButtonFirstUnsolved = nullptr;
    PexiloSelBoardStatsPanel* linkPanelStats = nullptr;
    PexiloSelBoardGoToPanel* linkPanelGoTo = nullptr;
    const Engine::Template* linkTemplateBoardToast = nullptr;
    std::string linkSpriteDiffEasy;
    std::string linkSpriteDiffMedium;
    std::string linkSpriteDiffHard;
    std::string linkSpriteDiffChallenging;
    std::string linkSpriteDiffExtreme;
    PexiloGameManager* gameManager = nullptr;
    std::int32_t numVisibleBoards = 0;
    PexiloKeyFocus keyFocus;

private:
    // The remembered middle board number of the selected difficulty, at most its count.
    int GetMiddleElement() const;
    PexiloBoardPages Pages() const;
    // Remembers the middle board number and shows its page, with the button's sound.
    void ShowPageAround(int middle);
    void RefreshPageNumber();
    const std::string* SpriteOfDifficulty(PexiloDifficultyType difficulty) const;
    // Ends the star flight without a tile to land on.
    void AbandonStarFlight();
    // A window resized or a phone turned: the page laid out again, with the tiles the new
    // height holds.
    void FollowCanvas();

    Engine::Vec2 designBkgSize_{};
    Engine::Vec2 laidOutFor_{};
};

#pragma once

#include <cstdint>
#include <string>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Routine.h"
#include "Model/PexiloDifficultyType.h"
#include "Screens/PexiloKeyFocus.h"

class PexiloGameManager;
class PexiloSelBoardSquareScript;

// The board selection screen: a page of board tiles of the selected difficulty, paged by
// two buttons around a remembered middle board number; a sound switch and a way back to the
// main menu. After a solved board it flies a big star to that board's tile (the screen is
// busy while the star is shown) and may then ask the player to rate the game. By keyboard,
// the arrows move a focus over the tiles (from the first one) and Return or Space opens its
// board; Page Down and Page Up turn the pages, Tab and Shift+Tab go to the next and the
// previous difficulty.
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
    static constexpr int WAIT_TILES_MAX_TRIES = 15;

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
    void PlayButtonSound() const;
    const std::string* SpriteOfDifficulty(PexiloDifficultyType difficulty) const;
    // Ends the star flight without a tile to land on.
    void AbandonStarFlight();
};

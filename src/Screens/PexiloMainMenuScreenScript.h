#pragma once

#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Managers/AnalyticsService.h"
#include "Model/PexiloDifficultyType.h"
#include "Screens/PexiloKeyFocus.h"

class PexiloGameManager;
class PexiloSettingsPanel;
class PexiloRestorePanel;

// The main menu: one button per difficulty (to the board selection), how-to-play (to the
// tutorial), the settings panel, and the back key, which closes the panel when it is open and
// otherwise saves the preferences and sends the game to the background. A difficulty without
// boards is faded and does nothing. By keyboard, the arrows (or Tab) move a focus over the
// buttons and Return or Space presses it; the focus starts on EASY, so that Return alone opens
// its boards. Above the difficulties, Continue opens the match of the board opened last while
// that board is unfinished (the focus reaches it with Up from EASY). Its start creates the
// persistent root with the sound player and, 0.2 s later, starts the analytics services'
// dependency check.
class PexiloMainMenuScreenScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMainMenuScreenScript";
    static constexpr float FIREBASE_CHECK_DELAY_SECS = 0.2f;

    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloMainMenuScreenScript>& table);

    void Start() override;
    void Update() override;

    void AdjustElementsToScreenSize();
    void UpdateCheckBackKey();
    void UpdateKeyboard();
    void InitializeFirebaseCheckDependencies();

    void HandleClickButtonEasy();
    void HandleClickButtonMedium();
    void HandleClickButtonHard();
    void HandleClickButtonChallenging();
    void HandleClickButtonExtreme();
    void HandleClickButtonHowToPlay();
    void HandleClickButtonContinue();

    PexiloGameManager* gameManager = nullptr;
    bool hasTriedInitializeFirebase = false;
    Engine::UiObject* linkRectUsefulArea = nullptr;
    Engine::UiObject* linkImageBkgRT = nullptr;
    // The difficulty buttons, EASY to EXTREME.
    std::vector<Engine::UiObject*> linkButtonsDifficulty;
    // The focus ring inside each button, in the order the arrows go through them.
    std::vector<Engine::UiObject*> linkKeyFocusRings;
    // Keys and the back key are the panel's while it is open.
    PexiloSettingsPanel* linkSettingsPanel = nullptr;
    // Opens over everything when a backup the player gave adds something here.
    PexiloRestorePanel* linkRestorePanel = nullptr;
    // Shown while there is a board to continue, with its name ("Hard 2") and its
    // difficulty's picture.
    Engine::UiObject* linkButtonContinue = nullptr;
    Engine::Text* linkContinueText = nullptr;
    Engine::Image* linkContinueBadge = nullptr;
    std::string linkSpriteDiffEasy;
    std::string linkSpriteDiffMedium;
    std::string linkSpriteDiffHard;
    std::string linkSpriteDiffChallenging;
    std::string linkSpriteDiffExtreme;
    PexiloKeyFocus keyFocus;

private:
    // Runs where the check completes, possibly on the analytics worker: it touches only the
    // game manager, which outlives every screen.
    static void OnFirebaseCheckDone(PexiloGameManager& refGameManager, AnalyticsStatus status);
    void SelectDifficultyAndContinue(PexiloDifficultyType difficulty);
    bool HasBoards(PexiloDifficultyType difficulty) const;
    // A difficulty whose boards did not load shows faded and takes no taps.
    void DimDifficultiesWithoutBoards();
    void RefreshContinueButton();
    // The ring of EASY's button, where the focus starts.
    int StartFocusIndex() const;
};

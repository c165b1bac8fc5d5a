#include "Screens/PexiloMainMenuScreenScript.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "Engine/Components.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloUtil.h"
#include "UiKit/PexiloUtilUi.h"
#include "Widgets/PexiloButtonSound.h"
#include "Widgets/PexiloSettingsPanel.h"

namespace {

constexpr float FADED_ALPHA = 0.35f;

// Fades every image and text of a button and stops it taking taps.
void FadeAndDisable(Engine::UiObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* image = dynamic_cast<Engine::Image*>(component.get())) {
            image->color.a *= FADED_ALPHA;
        } else if (auto* text = dynamic_cast<Engine::Text*>(component.get())) {
            text->color.a *= FADED_ALPHA;
        } else if (auto* button = dynamic_cast<Engine::Button*>(component.get())) {
            button->interactable = false;
        }
    }
    for (const auto& child : object.Children()) {
        FadeAndDisable(*child);
    }
}

}  // namespace

void PexiloMainMenuScreenScript::Describe(Engine::ClassTable<PexiloMainMenuScreenScript>& table) {
    table.Link("linkRectUsefulArea", &PexiloMainMenuScreenScript::linkRectUsefulArea);
    table.Link("linkImageBkgRT", &PexiloMainMenuScreenScript::linkImageBkgRT);
    table.OptionalLink("linkButtonsDifficulty", &PexiloMainMenuScreenScript::linkButtonsDifficulty);
    table.OptionalLink("linkKeyFocusRings", &PexiloMainMenuScreenScript::linkKeyFocusRings);
    table.OptionalLink("linkSettingsPanel", &PexiloMainMenuScreenScript::linkSettingsPanel);
    table.OptionalLink("linkRestorePanel", &PexiloMainMenuScreenScript::linkRestorePanel);
    table.Handler("HandleClickButtonEasy", &PexiloMainMenuScreenScript::HandleClickButtonEasy);
    table.Handler("HandleClickButtonMedium", &PexiloMainMenuScreenScript::HandleClickButtonMedium);
    table.Handler("HandleClickButtonHard", &PexiloMainMenuScreenScript::HandleClickButtonHard);
    table.Handler("HandleClickButtonChallenging",
                  &PexiloMainMenuScreenScript::HandleClickButtonChallenging);
    table.Handler("HandleClickButtonExtreme",
                  &PexiloMainMenuScreenScript::HandleClickButtonExtreme);
    table.Handler("HandleClickButtonHowToPlay",
                  &PexiloMainMenuScreenScript::HandleClickButtonHowToPlay);
    table.Link("linkButtonContinue", &PexiloMainMenuScreenScript::linkButtonContinue);
    table.Link("linkContinueText", &PexiloMainMenuScreenScript::linkContinueText);
    table.Link("linkContinueBadge", &PexiloMainMenuScreenScript::linkContinueBadge);
    table.Field("linkSpriteDiffEasy", &PexiloMainMenuScreenScript::linkSpriteDiffEasy);
    table.Field("linkSpriteDiffMedium", &PexiloMainMenuScreenScript::linkSpriteDiffMedium);
    table.Field("linkSpriteDiffHard", &PexiloMainMenuScreenScript::linkSpriteDiffHard);
    table.Field("linkSpriteDiffChallenging",
                &PexiloMainMenuScreenScript::linkSpriteDiffChallenging);
    table.Field("linkSpriteDiffExtreme", &PexiloMainMenuScreenScript::linkSpriteDiffExtreme);
    table.Handler("HandleClickButtonContinue",
                  &PexiloMainMenuScreenScript::HandleClickButtonContinue);
}

void PexiloMainMenuScreenScript::Start() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        SetEnabled(false);  // the start error screen takes over
        return;
    }
    gameManager->InitializePersistentRootIfNeeded();
    gameManager->InitializeOnScreenStart();
    gameManager->selectedBoardNum = -1;
    gameManager->currentMatch.reset();
    Invoke([this] { InitializeFirebaseCheckDependencies(); }, FIREBASE_CHECK_DELAY_SECS);
    gameManager->analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_MAIN_MENU);
    DimDifficultiesWithoutBoards();
    RefreshContinueButton();
    keyFocus.SetRings(linkKeyFocusRings, 1, StartFocusIndex());
    AdjustElementsToScreenSize();
}

int PexiloMainMenuScreenScript::StartFocusIndex() const {
    for (std::size_t i = 0; i < linkKeyFocusRings.size(); ++i) {
        if (!linkButtonsDifficulty.empty() && linkKeyFocusRings[i] != nullptr &&
            linkKeyFocusRings[i]->Parent() == linkButtonsDifficulty[0]) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void PexiloMainMenuScreenScript::RefreshContinueButton() {
    const std::optional<PexiloPrefsManager::BoardId> board = gameManager->GetContinueBoard();
    linkButtonContinue->SetActive(board.has_value());
    if (!board) {
        return;
    }
    const std::string* sprites[] = {&linkSpriteDiffEasy, &linkSpriteDiffMedium, &linkSpriteDiffHard,
                                    &linkSpriteDiffChallenging, &linkSpriteDiffExtreme};
    const auto& difficulties = PexiloDifficultyTypeMethods::enumTypesArray;
    for (std::size_t i = 0; i < difficulties.size(); ++i) {
        if (difficulties[i] == board->diffType && !sprites[i]->empty()) {
            linkContinueBadge->SetSprite(*sprites[i]);
        }
    }
    try {
        linkContinueText->text = gameManager->translationManager->GetMatchBoardDiffAndNumShort(
            board->diffType, board->boardNum);
    } catch (const std::exception& e) {
        // Faulty translation data: the board's number alone still names it.
        Engine::LogError(std::string("Continue button: ") + e.what());
        linkContinueText->text = std::to_string(board->boardNum);
    }
}

bool PexiloMainMenuScreenScript::HasBoards(PexiloDifficultyType difficulty) const {
    return gameManager->saveManager->GetCountOfBoardsByDiff(difficulty) > 0;
}

void PexiloMainMenuScreenScript::DimDifficultiesWithoutBoards() {
    const auto& difficulties = PexiloDifficultyTypeMethods::enumTypesArray;
    for (std::size_t i = 0; i < linkButtonsDifficulty.size() && i < difficulties.size(); ++i) {
        if (linkButtonsDifficulty[i] != nullptr && !HasBoards(difficulties[i])) {
            FadeAndDisable(*linkButtonsDifficulty[i]);
        }
    }
}

void PexiloMainMenuScreenScript::Update() {
    gameManager->UpdateFrame();
    OpenRestorePanelIfOffered(linkRestorePanel);
    UpdateKeyboard();
    UpdateCheckBackKey();
}

void PexiloMainMenuScreenScript::UpdateKeyboard() {
    if ((linkSettingsPanel != nullptr && linkSettingsPanel->IsOpen()) ||
        (linkRestorePanel != nullptr && linkRestorePanel->IsOpen())) {
        return;  // the buttons behind the panel take no keys
    }
    for (const Engine::KeyPress& press : Engine::World::Current().input().KeyPresses()) {
        if (press.ctrl) {
            continue;
        }
        if (press.name == "down" || (press.name == "tab" && !press.shift)) {
            keyFocus.Move(1, 0);
        } else if (press.name == "up" || (press.name == "tab" && press.shift)) {
            keyFocus.Move(-1, 0);
        } else if (press.name == "return" || press.name == "space") {
            keyFocus.Press();
            return;  // the next screen is on its way
        }
    }
}

void PexiloMainMenuScreenScript::AdjustElementsToScreenSize() {
    const Engine::Rect useful = linkRectUsefulArea->LocalRect();
    if (useful.width <= 0.0f || useful.height <= 0.0f) {
        return;  // a collapsed area gives no factor; keep the design's size
    }
    const float factor = std::min(1.0f / (useful.width / PexiloUtil::CANVAS_WIDTH),
                                  1.0f / (useful.height / PexiloUtil::CANVAS_HEIGHT)) *
                         0.98f;
    const Engine::Vec2 size = linkImageBkgRT->SizeDelta();
    linkImageBkgRT->SetSizeDelta({size.x * factor, size.y * factor});
}

void PexiloMainMenuScreenScript::UpdateCheckBackKey() {
    Engine::World& world = Engine::World::Current();
    if (!world.input().BackKeyDown()) {
        return;
    }
    if (linkRestorePanel != nullptr && linkRestorePanel->IsOpen()) {
        linkRestorePanel->HandleClickCancel();
        return;
    }
    if (linkSettingsPanel != nullptr && linkSettingsPanel->IsOpen()) {
        linkSettingsPanel->Close();
        return;
    }
    // A phone may end a background app without notice: the preferences go to disk first.
    gameManager->prefsManager->SaveNow();
    if (world.services.platform != nullptr) {
        world.services.platform->MoveToBackground();
    }
}

void PexiloMainMenuScreenScript::InitializeFirebaseCheckDependencies() {
    if (hasTriedInitializeFirebase || gameManager->FIREBASE_INITIALIZED) {
        return;
    }
    hasTriedInitializeFirebase = true;
    PexiloGameManager* refGameManager = gameManager;
    try {
        gameManager->analyticsManager->CheckDependenciesAsync(
            [refGameManager](AnalyticsStatus status) {
                OnFirebaseCheckDone(*refGameManager, status);
            });
    } catch (const std::exception& e) {
        gameManager->ReportError("ERR_FIREBASE_INIT_EXCEPT", e);
    }
}

void PexiloMainMenuScreenScript::OnFirebaseCheckDone(PexiloGameManager& refGameManager,
                                                     AnalyticsStatus status) {
    if (status == AnalyticsStatus::Available) {
        refGameManager.FIREBASE_INITIALIZED = true;
        return;
    }
    if (status == AnalyticsStatus::NotConfigured) {
        // No collector is set up for this build: nothing failed, events stay on the device.
        Engine::LogInfo("Analytics collector not configured; events are recorded locally only");
        return;
    }
    refGameManager.ReportError("ERR_FIREBASE_FAILED_INIT");
    Engine::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                     AnalyticsStatusName(status));
}

void PexiloMainMenuScreenScript::SelectDifficultyAndContinue(PexiloDifficultyType difficulty) {
    if (gameManager == nullptr || !HasBoards(difficulty)) {
        return;
    }
    PlayButtonSound();
    gameManager->selectedDiff = difficulty;
    Engine::World::Current().LoadScene("SceneSelectBoards");
}

void PexiloMainMenuScreenScript::HandleClickButtonEasy() {
    SelectDifficultyAndContinue(PexiloDifficultyType::EASY);
}

void PexiloMainMenuScreenScript::HandleClickButtonMedium() {
    SelectDifficultyAndContinue(PexiloDifficultyType::MEDIUM);
}

void PexiloMainMenuScreenScript::HandleClickButtonHard() {
    SelectDifficultyAndContinue(PexiloDifficultyType::HARD);
}

void PexiloMainMenuScreenScript::HandleClickButtonChallenging() {
    SelectDifficultyAndContinue(PexiloDifficultyType::CHALLENGING);
}

void PexiloMainMenuScreenScript::HandleClickButtonExtreme() {
    SelectDifficultyAndContinue(PexiloDifficultyType::EXTREME);
}

void PexiloMainMenuScreenScript::HandleClickButtonContinue() {
    if (gameManager == nullptr) {
        return;
    }
    const std::optional<PexiloPrefsManager::BoardId> board = gameManager->GetContinueBoard();
    if (!board) {
        return;
    }
    gameManager->selectedDiff = board->diffType;
    gameManager->selectedBoardNum = board->boardNum;
    gameManager->StartOrContinueSelectedMatch();
    if (gameManager->currentMatch == nullptr) {
        return;
    }
    PlayButtonSound();
    Engine::World::Current().LoadScene("SceneMatch");
}

void PexiloMainMenuScreenScript::HandleClickButtonHowToPlay() {
    PlayButtonSound();
    Engine::World::Current().LoadScene("SceneTutorial");
}

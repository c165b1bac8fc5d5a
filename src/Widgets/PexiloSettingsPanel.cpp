#include "Widgets/PexiloSettingsPanel.h"

#include <array>

#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/Theme.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"
#include "Managers/PexiloBackupFlow.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloLanguageFaces.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Widgets/PexiloButtonSound.h"

namespace {

// The theme buttons' order.
constexpr std::array<Engine::ThemeChoice, 3> THEME_CHOICES = {
    Engine::ThemeChoice::System, Engine::ThemeChoice::Light, Engine::ThemeChoice::Dark};

void ShowOneOf(Engine::UiObject* on, Engine::UiObject* off, bool isOn) {
    if (on != nullptr) {
        on->SetActive(isOn);
    }
    if (off != nullptr) {
        off->SetActive(!isOn);
    }
}

}  // namespace

void PexiloSettingsPanel::Describe(Engine::ClassTable<PexiloSettingsPanel>& table) {
    using S = PexiloSettingsPanel;
    table.OptionalLink("linkContainer", &S::linkContainer);
    table.OptionalLink("linkSoundOn", &S::linkSoundOn);
    table.OptionalLink("linkSoundOff", &S::linkSoundOff);
    table.OptionalLink("linkClearMarksOn", &S::linkClearMarksOn);
    table.OptionalLink("linkClearMarksOff", &S::linkClearMarksOff);
    table.OptionalLink("linkThemeSelected", &S::linkThemeSelected);
    table.OptionalLink("linkStorageLine", &S::linkStorageLine);
    table.OptionalLink("linkLanguageName", &S::linkLanguageName);
    table.Handler("HandleClickOpenSettings", &S::HandleClickOpenSettings);
    table.Handler("HandleClickCloseSettings", &S::HandleClickCloseSettings);
    table.Handler("HandleClickToggleSound", &S::HandleClickToggleSound);
    table.Handler("HandleClickToggleClearMarks", &S::HandleClickToggleClearMarks);
    table.Handler("HandleClickBackUp", &S::HandleClickBackUp);
    table.Handler("HandleClickRestore", &S::HandleClickRestore);
    table.Handler("HandleClickSetTheme", &S::HandleClickSetTheme);
    table.Handler("HandleClickStepLanguage", &S::HandleClickStepLanguage);
}

PexiloGameManager* PexiloSettingsPanel::Game() const {
    return PexiloGameStart::TryGetGameManager();
}

void PexiloSettingsPanel::OnDisable() {
    // Hidden with its container (the screen closed its panels): it stays closed, so that the
    // next panel the container shows comes alone.
    if (gameObject().ActiveSelf()) {
        gameObject().SetActive(false);
    }
}

void PexiloSettingsPanel::Update() {
    RefreshStorageLine();
    RefreshLanguageName();  // a language whose faces were on their way, there or given up
}

bool PexiloSettingsPanel::IsOpen() const {
    return gameObject().ActiveInHierarchy();
}

void PexiloSettingsPanel::Open() {
    if (Game() == nullptr) {
        return;
    }
    if (linkContainer != nullptr) {
        for (const auto& panel : linkContainer->Children()) {
            if (panel.get() != &gameObject()) {
                panel->SetActive(false);
            }
        }
        linkContainer->SetActive(true);
    }
    gameObject().SetActive(true);
    Refresh();
}

void PexiloSettingsPanel::Close() {
    gameObject().SetActive(false);
    if (linkContainer != nullptr) {
        linkContainer->SetActive(false);
    }
}

void PexiloSettingsPanel::Refresh() {
    const PexiloGameManager* game = Game();
    if (game == nullptr) {
        return;
    }
    const PexiloPrefsManager& prefs = *game->prefsManager;
    ShowOneOf(linkSoundOn, linkSoundOff, prefs.IsSoundEnabled());
    ShowOneOf(linkClearMarksOn, linkClearMarksOff, prefs.IsClearMarksOnPlacementEnabled());
    const Engine::ThemeChoice theme = prefs.GetThemeChoice();
    for (std::size_t i = 0; i < linkThemeSelected.size() && i < THEME_CHOICES.size(); ++i) {
        linkThemeSelected[i]->SetActive(THEME_CHOICES[i] == theme);
    }
    RefreshStorageLine();
    RefreshLanguageName();
}

PexiloLanguageType PexiloSettingsPanel::ShownLanguage() const {
    const PexiloGameManager* game = Game();
    if (game == nullptr) {
        return PexiloLanguageType::EN;
    }
    return game->PendingLanguage().value_or(game->translationManager->GetLoadedLanguage());
}

void PexiloSettingsPanel::HandleClickStepLanguage(int step) {
    PexiloGameManager* game = Game();
    if (game == nullptr) {
        return;
    }
    PlayButtonSound();
    const auto& all = PexiloLanguageTypeMethods::AllLanguages();
    const auto count = static_cast<int>(all.size());
    const int at = static_cast<int>(ShownLanguage());
    const int next = ((at + step) % count + count) % count;
    try {
        game->SwitchLanguage(all[static_cast<std::size_t>(next)], true);
    } catch (const std::exception& e) {
        // A faulty language file: what it loaded stays, the rest in English.
        game->ReportError("LANGUAGE_LOAD", e);
    }
    RefreshLanguageName();
}

void PexiloSettingsPanel::RefreshLanguageName() {
    if (linkLanguageName == nullptr || Game() == nullptr) {
        return;
    }
    // Each language is named in itself, in its own script's face.
    const PexiloLanguageType shown = ShownLanguage();
    const std::string_view name = PexiloLanguageTypeMethods::NativeName(shown);
    if (linkLanguageName->text != name) {
        linkLanguageName->text = std::string(name);
        linkLanguageName->font = PexiloLanguageFaces::NameFaceOf(shown);
    }
}

void PexiloSettingsPanel::RefreshStorageLine() {
    const PexiloGameManager* game = Game();
    if (linkStorageLine == nullptr || game == nullptr) {
        return;
    }
    const Engine::Platform* platform = Engine::World::Current().services.platform;
    const std::optional<Engine::BrowserStorageReport> storage =
        platform != nullptr ? platform->BrowserStorage() : std::nullopt;
    const char* element = nullptr;
    if (storage) {
        element = storage->state == Engine::BrowserStorageState::UNAVAILABLE ? STORAGE_NOT_KEPT
                  : storage->persisted == true                               ? STORAGE_KEPT
                                                                             : STORAGE_MAY_CLEAR;
    }
    if (storageLineElement_ == (element != nullptr ? element : "")) {
        return;
    }
    storageLineElement_ = element != nullptr ? element : "";
    Engine::UiObject& line = linkStorageLine->gameObject();
    Engine::UiObject& panel = gameObject();
    if (designHeight_ < 0.0f) {
        designHeight_ = panel.SizeDelta().y;
    }
    line.SetActive(element != nullptr);
    panel.SetSizeDelta(
        {panel.SizeDelta().x, designHeight_ + (element != nullptr ? line.SizeDelta().y : 0.0f)});
    if (element != nullptr) {
        try {
            linkStorageLine->text = game->translationManager->GetTranslatedElement(element);
        } catch (const std::exception& e) {
            Engine::LogError(std::string("Settings storage line: ") + e.what());
        }
    }
}

void PexiloSettingsPanel::HandleClickOpenSettings() {
    PlayButtonSound();
    Open();
}

void PexiloSettingsPanel::HandleClickCloseSettings() {
    PlayButtonSound();
    Close();
}

void PexiloSettingsPanel::HandleClickToggleSound() {
    PexiloGameManager* game = Game();
    if (game == nullptr) {
        return;
    }
    PexiloPrefsManager& prefs = *game->prefsManager;
    prefs.SetSoundEnabled(!prefs.IsSoundEnabled());
    PlayButtonSound();  // heard when sound has just been turned on
    Refresh();
}

void PexiloSettingsPanel::HandleClickToggleClearMarks() {
    PexiloGameManager* game = Game();
    if (game == nullptr) {
        return;
    }
    PexiloPrefsManager& prefs = *game->prefsManager;
    prefs.SetClearMarksOnPlacementEnabled(!prefs.IsClearMarksOnPlacementEnabled());
    PlayButtonSound();
    Refresh();
}

void PexiloSettingsPanel::HandleClickBackUp() {
    PexiloGameManager* game = Game();
    if (game == nullptr || game->backupFlow == nullptr) {
        return;
    }
    PlayButtonSound();
    game->backupFlow->BackUp();
}

void PexiloSettingsPanel::HandleClickRestore() {
    PexiloGameManager* game = Game();
    if (game == nullptr || game->backupFlow == nullptr) {
        return;
    }
    PlayButtonSound();
    game->backupFlow->RestoreNewest();
}

void PexiloSettingsPanel::HandleClickSetTheme(int choice) {
    PexiloGameManager* game = Game();
    if (game == nullptr || choice < 0 || choice >= static_cast<int>(THEME_CHOICES.size())) {
        return;
    }
    PlayButtonSound();
    game->SetThemeChoice(THEME_CHOICES[static_cast<std::size_t>(choice)]);
    Refresh();
}

void PexiloRestorePanel::Describe(Engine::ClassTable<PexiloRestorePanel>& table) {
    table.Link("linkContainer", &PexiloRestorePanel::linkContainer);
    table.Link("linkOfferText", &PexiloRestorePanel::linkOfferText);
    table.Handler("HandleClickConfirm", &PexiloRestorePanel::HandleClickConfirm);
    table.Handler("HandleClickCancel", &PexiloRestorePanel::HandleClickCancel);
}

bool PexiloRestorePanel::IsOpen() const {
    return gameObject().ActiveInHierarchy();
}

void PexiloRestorePanel::Update() {
    // Runs while the panel is shown (OpenRestorePanelIfOffered opens it with its text): an offer
    // gone by other means closes it.
    PexiloGameManager* game = PexiloGameStart::TryGetGameManager();
    if (game == nullptr || game->backupFlow == nullptr || !game->backupFlow->PendingOffer()) {
        Close();
    }
}

void PexiloRestorePanel::HandleClickConfirm() {
    PexiloGameManager* game = PexiloGameStart::TryGetGameManager();
    if (game == nullptr || game->backupFlow == nullptr) {
        return;
    }
    PlayButtonSound();
    const bool restored = game->backupFlow->Confirm();
    Close();
    if (restored) {
        // Settings the backup brought are spoken and drawn at once; every screen reads the
        // saves again from the main menu.
        game->SetThemeChoice(game->prefsManager->GetThemeChoice());
        game->SwitchLanguage(game->prefsManager->GetSelectedLanguage(), false);
        Engine::World::Current().LoadScene("SceneMainMenu");
    }
}

void PexiloRestorePanel::HandleClickCancel() {
    PexiloGameManager* game = PexiloGameStart::TryGetGameManager();
    if (game != nullptr && game->backupFlow != nullptr) {
        game->backupFlow->Cancel();
    }
    PlayButtonSound();
    Close();
}

void PexiloRestorePanel::Close() {
    if (!gameObject().ActiveSelf()) {
        return;
    }
    gameObject().SetActive(false);
    if (linkContainer != nullptr) {
        linkContainer->SetActive(false);
    }
}

void OpenRestorePanelIfOffered(PexiloRestorePanel* panel) {
    PexiloGameManager* game = PexiloGameStart::TryGetGameManager();
    if (panel == nullptr || panel->IsOpen() || game == nullptr || game->backupFlow == nullptr ||
        !game->backupFlow->PendingOffer()) {
        return;
    }
    if (panel->linkContainer != nullptr) {
        for (const auto& other : panel->linkContainer->Children()) {
            other->SetActive(other.get() == &panel->gameObject());
        }
        panel->linkContainer->SetActive(true);
    }
    panel->gameObject().SetActive(true);
    if (panel->linkOfferText != nullptr) {
        panel->linkOfferText->text = game->backupFlow->OfferText();
    }
}

void RegisterSettingsComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloSettingsPanel>(
        PexiloSettingsPanel::TYPE_NAME);
    Engine::ComponentRegistry::Instance().Register<PexiloRestorePanel>(
        PexiloRestorePanel::TYPE_NAME);
}

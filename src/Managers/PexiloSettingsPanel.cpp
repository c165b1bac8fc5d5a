#include "Managers/PexiloSettingsPanel.h"

#include <array>

#include "Engine/Theme.h"
#include "Engine/UiObject.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSoundManager.h"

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
    table.Link("linkContainer", &S::linkContainer);
    table.Link("linkSoundOn", &S::linkSoundOn);
    table.Link("linkSoundOff", &S::linkSoundOff);
    table.Link("linkClearMarksOn", &S::linkClearMarksOn);
    table.Link("linkClearMarksOff", &S::linkClearMarksOff);
    table.Link("linkThemeSelected", &S::linkThemeSelected);
    table.Handler("HandleClickOpenSettings", &S::HandleClickOpenSettings);
    table.Handler("HandleClickCloseSettings", &S::HandleClickCloseSettings);
    table.Handler("HandleClickToggleSound", &S::HandleClickToggleSound);
    table.Handler("HandleClickToggleClearMarks", &S::HandleClickToggleClearMarks);
    table.Handler("HandleClickSetTheme", &S::HandleClickSetTheme);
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
}

void PexiloSettingsPanel::PlayButtonSound() const {
    if (PexiloSoundManager::INSTANCE != nullptr) {
        PexiloSoundManager::INSTANCE->PlayButtonSound();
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

void PexiloSettingsPanel::HandleClickSetTheme(int choice) {
    PexiloGameManager* game = Game();
    if (game == nullptr || choice < 0 || choice >= static_cast<int>(THEME_CHOICES.size())) {
        return;
    }
    PlayButtonSound();
    game->SetThemeChoice(THEME_CHOICES[static_cast<std::size_t>(choice)]);
    Refresh();
}

void RegisterSettingsComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloSettingsPanel>(
        PexiloSettingsPanel::TYPE_NAME);
}

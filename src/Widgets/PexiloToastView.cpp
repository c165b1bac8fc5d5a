#include "Widgets/PexiloToastView.h"

#include "Engine/UiObject.h"
#include "Managers/PexiloGameManager.h"

void PexiloToastView::Describe(Engine::ClassTable<PexiloToastView>& table) {
    table.Link("linkPanel", &PexiloToastView::linkPanel);
    table.Link("linkText", &PexiloToastView::linkText);
}

void PexiloToastView::OnEnable() {
    if (toastChangedHandle == 0) {
        toastChangedHandle = PexiloGameManager::OnToastChanged.Add([this] { Refresh(); });
    }
    Refresh();
}

void PexiloToastView::OnDisable() {
    if (toastChangedHandle != 0) {
        PexiloGameManager::OnToastChanged.Remove(toastChangedHandle);
        toastChangedHandle = 0;
    }
}

void PexiloToastView::Start() {
    Refresh();
}

void PexiloToastView::Refresh() {
    if (linkPanel == nullptr || linkText == nullptr) {
        return;
    }
    // The view never creates the game manager: a toast needs one to exist first.
    const PexiloGameManager* game = PexiloGameManager::INSTANCE;
    const bool showing = game != nullptr && game->currentShowingToastText.has_value();
    if (showing) {
        linkText->text = *game->currentShowingToastText;
    }
    linkPanel->SetActive(showing);
}

void RegisterToastComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloToastView>(PexiloToastView::TYPE_NAME);
}

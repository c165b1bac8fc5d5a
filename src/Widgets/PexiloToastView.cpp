#include "Widgets/PexiloToastView.h"

#include "Engine/UiObject.h"
#include "Managers/PexiloGameManager.h"

void PexiloToastView::Describe(Engine::ClassTable<PexiloToastView>& table) {
    table.Link("linkPanel", &PexiloToastView::linkPanel);
    table.Link("linkText", &PexiloToastView::linkText);
    table.OptionalLink("linkPlace", &PexiloToastView::linkPlace);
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

void PexiloToastView::Update() {
    FollowPlace();
}

void PexiloToastView::FollowPlace() {
    if (linkPlace == nullptr || linkPanel == nullptr || !linkPanel->ActiveSelf()) {
        return;
    }
    Engine::UiObject* holder = linkPanel->Parent();
    if (holder == nullptr) {
        return;
    }
    // The panel hangs from the bottom centre of its holder: the place's rectangle, measured
    // from there, and its scale, so that a place drawn larger shows a larger toast.
    const Engine::Rect place = linkPlace->CanvasRect();
    const Engine::Rect space = holder->CanvasRect();
    const float placeScale = linkPlace->CanvasScale().x;
    const float holderScale = holder->CanvasScale().x;
    const Engine::Vec2 size{place.width / placeScale, place.height / placeScale};
    const Engine::Vec2 position{
        (place.x + place.width / 2.0f - (space.x + space.width / 2.0f)) / holderScale,
        (place.y - space.y) / holderScale};
    const Engine::Vec2 scale{placeScale / holderScale, placeScale / holderScale};
    // Moved only when the place has: each move lays the screen out again.
    if (linkPanel->SizeDelta() != size || linkPanel->AnchoredPosition() != position ||
        linkPanel->LocalScale() != scale) {
        linkPanel->SetSizeDelta(size);
        linkPanel->SetAnchoredPosition(position);
        linkPanel->SetLocalScale(scale);
    }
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
    FollowPlace();
}

void RegisterToastComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloToastView>(PexiloToastView::TYPE_NAME);
}

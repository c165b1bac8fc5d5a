/*
 * Builds the strip as a small tree of UI objects, an overlay root with a coloured panel and a
 * label in it, and hands it to the world. Only the ids of root and label are kept, and later calls
 * look the objects up by them. The world's top inset is set when the strip is shown and taken back
 * when it is hidden.
 */
#include "Managers/PexiloFolderBanner.h"

#include <memory>

#include "Engine/Components.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace {

// The toast's colours: the palette turns them into the dark theme's.
constexpr unsigned PANEL_RGB = 0x2B3A55;
constexpr float TEXT_SIZE = 38.0f;

}  // namespace

void PexiloFolderBanner::Show(Engine::World& world) {
    if (IsShown(world)) {
        return;
    }
    auto root = std::make_unique<Engine::UiObject>(ROOT_NAME);
    root->dontDestroyOnLoad = true;
    root->overlay = true;
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    auto panel = std::make_unique<Engine::UiObject>("FolderBannerPanel");
    panel->SetAnchors({0, 1}, {1, 1});
    panel->SetPivot({0.5f, 1});
    panel->SetSizeDelta({0, HEIGHT});
    panel->AddComponent<Engine::Image>()->color = Engine::Color::Hex(PANEL_RGB);
    auto label = std::make_unique<Engine::UiObject>(TEXT_NAME);
    label->SetAnchors({0, 0}, {1, 1});
    // 60 units narrower and 16 lower than the panel, which leaves 114 of its 130 units for the
    // text.
    label->SetSizeDelta({-60, -16});
    auto* text = label->AddComponent<Engine::Text>();
    text->fontSize = TEXT_SIZE;
    text->color = Engine::Color::White();
    text->wrap = true;
    text->shrinkToFit = true;
    // The id is read before the label is moved into the panel; the local pointer must not be used
    // after that. The same goes for the root below.
    textId_ = label->Id();
    panel->AddChild(std::move(label));
    root->AddChild(std::move(panel));
    rootId_ = root->Id();
    world.AddRoot(std::move(root));
    world.SetTopInset(HEIGHT);
}

void PexiloFolderBanner::SetText(Engine::World& world, const std::string& text) {
    if (!IsShown(world)) {
        return;
    }
    if (Engine::UiObject* label = world.ObjectById(textId_)) {
        label->GetComponent<Engine::Text>()->text = text;
        world.MarkLayoutDirty();
    }
}

void PexiloFolderBanner::Hide(Engine::World& world) {
    if (Engine::UiObject* root = IsShown(world) ? world.ObjectById(rootId_) : nullptr) {
        root->SetActive(false);  // gone from this frame on; destroyed at its end
        world.Destroy(root);
    }
    // The ids and the inset are reset even if the root was already gone, so no empty strip stays
    // behind.
    rootId_ = 0;
    textId_ = 0;
    world.SetTopInset(0);
}

bool PexiloFolderBanner::IsShown(const Engine::World& world) const {
    // Id 0 stands for no banner; the second test covers a root that was destroyed without Hide.
    return rootId_ != 0 && world.IsAlive(rootId_);
}

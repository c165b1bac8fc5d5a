#include "UiKit/PexiloFolderBanner.h"

#include <memory>

#include "Engine/Components.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace {

// The toast's and the panels' colours: the palette turns them into the dark theme's.
constexpr unsigned PANEL_RGB = 0x2B3A55;
constexpr unsigned CARD_RGB = 0xFFFFFF;
constexpr float STRIP_TEXT_SIZE = 38.0f;
constexpr float COVER_TEXT_SIZE = 46.0f;

std::unique_ptr<Engine::UiObject> Box(const char* name, Engine::Vec2 anchorMin,
                                      Engine::Vec2 anchorMax, Engine::Vec2 pivot, Engine::Vec2 pos,
                                      Engine::Vec2 size) {
    auto box = std::make_unique<Engine::UiObject>(name);
    box->SetAnchors(anchorMin, anchorMax);
    box->SetPivot(pivot);
    box->SetAnchoredPosition(pos);
    box->SetSizeDelta(size);
    return box;
}

Engine::Text* AddText(Engine::UiObject& object, float size, Engine::Color color) {
    auto* text = object.AddComponent<Engine::Text>();
    text->fontSize = size;
    text->color = color;
    text->wrap = true;
    return text;
}

}  // namespace

void PexiloFolderBanner::Show(Engine::World& world, Style style, std::function<void()> onButton) {
    if (IsShown(world)) {
        return;
    }
    style_ = style;
    auto root = Box(ROOT_NAME, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->dontDestroyOnLoad = true;
    root->overlay = true;
    std::unique_ptr<Engine::UiObject> label;
    if (style == Style::Strip) {
        auto panel = Box("FolderBannerPanel", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, HEIGHT});
        panel->AddComponent<Engine::Image>()->color = Engine::Color::Hex(PANEL_RGB);
        label = Box(TEXT_NAME, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -16});
        AddText(*label, STRIP_TEXT_SIZE, Engine::Color::White());
        textId_ = label->Id();
        panel->AddChild(std::move(label));
        root->AddChild(std::move(panel));
        world.SetTopInset(HEIGHT);
    } else {
        // The dimmed screen takes every tap: nothing is played under the cover.
        root->AddComponent<Engine::Image>()->color = Engine::Color::Hex(PANEL_RGB, 0.85f);
        auto card =
            Box("FolderBannerPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 560});
        auto* cardImage = card->AddComponent<Engine::Image>();
        cardImage->SetSprite("panel");
        cardImage->color = Engine::Color::Hex(CARD_RGB);
        label = Box(TEXT_NAME, {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-100, 280});
        AddText(*label, COVER_TEXT_SIZE, Engine::Color::Hex(PANEL_RGB));
        textId_ = label->Id();
        card->AddChild(std::move(label));
        auto button = Box(BUTTON_NAME, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {560, 150});
        auto* buttonImage = button->AddComponent<Engine::Image>();
        buttonImage->SetSprite("button_wide");
        buttonImage->color = Engine::Color::Hex(PANEL_RGB);
        button->AddComponent<Engine::Button>()->onClick = std::move(onButton);
        auto buttonLabel = Box("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
        AddText(*buttonLabel, COVER_TEXT_SIZE, Engine::Color::White());
        button->AddChild(std::move(buttonLabel));
        button->SetActive(false);
        buttonId_ = button->Id();
        card->AddChild(std::move(button));
        root->AddChild(std::move(card));
    }
    rootId_ = root->Id();
    world.AddRoot(std::move(root));
}

void PexiloFolderBanner::SetText(Engine::World& world, const std::string& text,
                                 const std::string& button) {
    if (!IsShown(world)) {
        return;
    }
    if (Engine::UiObject* label = world.ObjectById(textId_)) {
        label->GetComponent<Engine::Text>()->text = text;
    }
    if (Engine::UiObject* object = buttonId_ != 0 ? world.ObjectById(buttonId_) : nullptr) {
        object->SetActive(!button.empty());
        object->Children().front()->GetComponent<Engine::Text>()->text = button;
    }
    world.MarkLayoutDirty();
}

void PexiloFolderBanner::Hide(Engine::World& world) {
    if (Engine::UiObject* root = IsShown(world) ? world.ObjectById(rootId_) : nullptr) {
        root->SetActive(false);  // gone from this frame on; destroyed at its end
        world.Destroy(root);
    }
    rootId_ = textId_ = buttonId_ = 0;
    world.SetTopInset(0);
}

bool PexiloFolderBanner::IsShown(const Engine::World& world) const {
    return rootId_ != 0 && world.IsAlive(rootId_);
}

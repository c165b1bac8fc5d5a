#include "UiKit/PexiloUtilUi.h"

#include "Engine/Components.h"
#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace PexiloUtil {

namespace {
constexpr float CHILD_DESTROY_DELAY_SECS = 0.01f;
}

void ReadCanvasWidthHeight() {
    Engine::World& world = Engine::World::Current();
    world.LayoutIfNeeded();  // the canvas may have changed since the last frame's layout
    for (const auto& root : world.Roots()) {
        if (root->Name() == "Canvas") {
            const Engine::Rect rect = root->LocalRect();
            CANVAS_WIDTH = rect.width;
            CANVAS_HEIGHT = rect.height;
            return;
        }
    }
    Engine::LogWarning("ReadCanvasWidthHeight: no object named Canvas");
}

void SetButtonEnabled(Engine::UiObject* button, bool enabled) {
    if (button == nullptr) {
        return;
    }
    if (auto* press = button->GetComponent<Engine::Button>()) {
        press->interactable = enabled;
    }
    const float alpha = enabled ? 1.0f : DISABLED_BUTTON_ALPHA;
    if (auto* image = button->GetComponent<Engine::Image>()) {
        image->color.a = alpha;
    }
    for (const auto& child : button->Children()) {
        if (auto* icon = child->GetComponent<Engine::Image>()) {
            icon->color.a = alpha;
        }
    }
}

void DestroyChildrenOfObject(Engine::UiObject& refParent) {
    Engine::World& world = Engine::World::Current();
    std::vector<std::unique_ptr<Engine::UiObject>> children = refParent.DetachAllChildren();
    for (auto& child : children) {
        child->SetActive(false);
    }
    for (auto& child : children) {
        world.DestroyDetached(std::move(child), CHILD_DESTROY_DELAY_SECS);
    }
}

}  // namespace PexiloUtil

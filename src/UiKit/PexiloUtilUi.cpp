#include "UiKit/PexiloUtilUi.h"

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

#include "demo/DemoController.h"

#include "Engine/World.h"

void DemoController::Describe(Engine::ClassTable<DemoController>& table) {
    table.Link("linkLabel", &DemoController::linkLabel);
    table.Link("linkList", &DemoController::linkList);
    table.Link("linkItemTemplate", &DemoController::linkItemTemplate);
    table.OptionalLink("linkKeys", &DemoController::linkKeys);
    table.Field("items", &DemoController::items);
    table.Handler("HandleClickAdd", &DemoController::HandleClickAdd);
    table.Handler("HandleClickClear", &DemoController::HandleClickClear);
    table.Handler("HandleClickKey", &DemoController::HandleClickKey);
    table.Handler("HandleClickScene", &DemoController::HandleClickScene);
}

void DemoController::Start() {
    linkLabel->text = "ready";
    StartRoutine(Pulse());
}

void DemoController::Update() {
    Engine::Input& input = Engine::World::Current().input();
    for (const Engine::KeyPress& press : input.KeyPresses()) {
        linkLabel->text = "key " + press.ToString();
    }
    if (input.BackKeyDown()) {
        linkLabel->text = "back";
    }
}

void DemoController::OnApplicationPause(bool paused) {
    linkLabel->text = paused ? "background" : "foreground";
}

void DemoController::HandleClickAdd() {
    Engine::UiObject* item = linkItemTemplate->Instantiate(*linkList);
    ++items;
    if (auto* text = item->GetComponentInChildren<Engine::Text>()) {
        text->text = "item " + std::to_string(items);
    }
    linkLabel->text = "items " + std::to_string(items);
}

void DemoController::HandleClickClear() {
    Engine::World& world = Engine::World::Current();
    for (auto& child : linkList->DetachAllChildren()) {
        child->SetActive(false);
        world.DestroyDetached(std::move(child), 0.01f);
    }
    items = 0;
    linkLabel->text = "cleared";
}

void DemoController::HandleClickKey(int key) {
    linkLabel->text = "pressed " + std::to_string(key);
}

void DemoController::HandleClickScene(const std::string& scene) {
    Engine::World::Current().LoadScene(scene);
}

Engine::Routine DemoController::Pulse() {
    for (;;) {
        co_await Engine::WaitForSeconds{0.5f};
        if (!linkKeys.empty()) {
            Engine::UiObject* first = linkKeys.front();
            const float s = first->LocalScale().x > 1.0f ? 1.0f : 1.05f;
            first->SetLocalScale({s, s});
        }
    }
}

void RegisterDemoComponents() {
    Engine::ComponentRegistry::Instance().Register<DemoController>("DemoController");
}

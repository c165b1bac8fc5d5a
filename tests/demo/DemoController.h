#pragma once

#include <string>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"

// The controller of the engine's test scene: buttons add and clear list items made from a
// template, a key press, the back key and going to the background show in a label, and a
// routine counts frames.
class DemoController : public Engine::Component {
public:
    const char* TypeName() const override { return "DemoController"; }
    static void Describe(Engine::ClassTable<DemoController>& table);

    void Start() override;
    void Update() override;
    // Shows "background" or "foreground" in the label.
    void OnApplicationPause(bool paused) override;

    void HandleClickAdd();
    void HandleClickClear();
    void HandleClickKey(int key);
    void HandleClickScene(const std::string& scene);

    Engine::Text* linkLabel = nullptr;
    Engine::UiObject* linkList = nullptr;
    const Engine::Template* linkItemTemplate = nullptr;
    std::vector<Engine::UiObject*> linkKeys;
    int items = 0;

private:
    Engine::Routine Pulse();
};

void RegisterDemoComponents();

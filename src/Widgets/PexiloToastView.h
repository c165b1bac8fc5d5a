#pragma once

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"

// Shows the game manager's current toast: linkPanel is shown with linkText holding the
// toast's text while there is one, and hidden otherwise. It sits on an object that stays
// active, so that it hears every change. With linkPlace the panel lies over that object,
// wherever the screen's layout puts it: a screen names a place that hides none of its
// controls.
class PexiloToastView : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloToastView";
    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloToastView>& table);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    Engine::UiObject* linkPanel = nullptr;
    Engine::Text* linkText = nullptr;
    Engine::UiObject* linkPlace = nullptr;

private:
    void Refresh();
    void FollowPlace();

    int toastChangedHandle = 0;  // 0 while not listening
};

// Makes the toast view known to scene designs.
void RegisterToastComponents();

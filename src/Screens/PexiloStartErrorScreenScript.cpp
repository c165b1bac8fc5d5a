/*
 * Assembles the start error screen object by object and puts it in front of the normal scene
 * builder. WithStartErrorScene wraps that builder: a request for the start error scene goes to
 * BuildStartErrorScene with the recorded failure reason, other names go on to the wrapped builder.
 * The quit button and the back key both end in HandleClickQuit, which asks the world to quit.
 */
#include "Screens/PexiloStartErrorScreenScript.h"

#include <memory>
#include <utility>

#include "Engine/Components.h"
#include "Engine/UiObject.h"
#include "Managers/PexiloGameStart.h"

namespace {

constexpr Engine::Color PAPER = Engine::Color::Hex(0xF4F1EA);
constexpr Engine::Color INK = Engine::Color::Hex(0x2B3A55);
constexpr Engine::Color SECONDARY = Engine::Color::Hex(0x6B7A90);

// A child anchored at the top centre of its parent, `top` units below the parent's top.
Engine::UiObject& AddTopChild(Engine::UiObject& parent, std::string name, float top,
                              Engine::Vec2 size) {
    auto child = std::make_unique<Engine::UiObject>(std::move(name));
    child->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    child->SetPivot({0.5f, 1.0f});
    // The offset is negated because y grows upwards from the anchor: a top of 90 gives a y of -90.
    child->SetAnchoredPosition({0.0f, -top});
    child->SetSizeDelta(size);
    return *parent.AddChild(std::move(child));
}

// Wrapping is on for all texts here, since a failure reason can be longer than one line of its
// box.
Engine::Text& AddText(Engine::UiObject& object, std::string text, const char* font, float size,
                      Engine::Color color) {
    auto* t = object.AddComponent<Engine::Text>();
    t->text = std::move(text);
    t->font = font;
    t->fontSize = size;
    t->color = color;
    t->wrap = true;
    return *t;
}

}  // namespace

void PexiloStartErrorScreenScript::Update() {
    if (Engine::World::Current().input().BackKeyDown()) {
        HandleClickQuit();
    }
}

void PexiloStartErrorScreenScript::HandleClickQuit() {
    Engine::World::Current().RequestQuit(EXIT_STATUS);
}

void BuildStartErrorScene(Engine::World& world, const std::string& reason) {
    auto canvas = std::make_unique<Engine::UiObject>("Canvas");
    canvas->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    canvas->SetSizeDelta({0.0f, 0.0f});
    auto* screen = canvas->AddComponent<PexiloStartErrorScreenScript>();
    auto* background = canvas->AddComponent<Engine::Image>();
    background->color = PAPER;

    // The reference area's middle: the canvas only grows beyond it along the longer axis.
    auto panelObject = std::make_unique<Engine::UiObject>("Panel");
    panelObject->SetSizeDelta({960.0f, 1200.0f});
    Engine::UiObject& panel = *canvas->AddChild(std::move(panelObject));
    auto* card = panel.AddComponent<Engine::Image>();
    card->SetSprite("panel");
    card->color = Engine::Color::White();

    // The boxes are stacked by hand within the panel's 1200 units: title 90 to 210, explanation
    // 260 to 590, reason 630 to 870, quit button 940 to 1100. A taller box means moving those
    // below it.
    AddText(AddTopChild(panel, "TextTitle", 90.0f, {840.0f, 120.0f}),
            PexiloStartErrorScreenScript::TITLE, "Roboto-Bold", 84.0f, INK);
    AddText(AddTopChild(panel, "TextExplanation", 260.0f, {840.0f, 330.0f}),
            PexiloStartErrorScreenScript::EXPLANATION, "Roboto-Regular", 44.0f, INK);
    AddText(AddTopChild(panel, "TextReason", 630.0f, {840.0f, 240.0f}), reason, "Roboto-Regular",
            36.0f, SECONDARY);

    Engine::UiObject& quit = AddTopChild(panel, "ButtonQuit", 940.0f, {560.0f, 160.0f});
    auto* quitImage = quit.AddComponent<Engine::Image>();
    quitImage->SetSprite("button_wide");
    quitImage->color = INK;
    auto* button = quit.AddComponent<Engine::Button>();
    button->handlerName = "HandleClickQuit";
    // The captured pointer stays good after the canvas is moved into the world, because only the
    // owning pointer moves, not the component; button and script belong to the same canvas.
    button->onClick = [screen] { screen->HandleClickQuit(); };
    auto label = std::make_unique<Engine::UiObject>("TextQuit");
    label->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    label->SetSizeDelta({0.0f, 0.0f});
    AddText(*quit.AddChild(std::move(label)), "Quit", "Roboto-Bold", 56.0f, Engine::Color::White());

    world.AddRoot(std::move(canvas));
}

Engine::World::SceneBuilder WithStartErrorScene(Engine::World::SceneBuilder designs) {
    // The wrapped builder is moved into the lambda, so the result doesn't depend on the argument's
    // lifetime. An empty builder is allowed: other scenes then get nothing built.
    return [designs = std::move(designs)](Engine::World& world, const std::string& sceneName) {
        if (sceneName == PexiloGameStart::START_ERROR_SCENE) {
            BuildStartErrorScene(world, PexiloGameStart::FailureReason().value_or("unknown error"));
        } else if (designs) {
            designs(world, sceneName);
        }
    };
}

// Feeds a scene design (JSON text) to the engine's design loader: the scene is built twice
// into a world without SDL (the second time over the objects that survive the first), with
// a registered controller that has every kind of link, field and handler; a frame runs
// (Start instantiates its template, layout, the draw list) and every bound button is
// clicked. Then once more in a world with a palette, drawn dark. Only DesignError may escape
// a build or an instantiation. A bug: a crash, another exception, a failed build that leaves
// objects behind, a link bound to an object that is not in the world, a controller left
// enabled without its required links, or a design that loads with the palette but not without
// it (the palette only adds the colour check).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/DrawList.h"
#include "Engine/Palette.h"
#include "Engine/Testing/MemoryResources.h"
#include "Engine/Time.h"
#include "Engine/World.h"
#include "FuzzCommon.h"

namespace {

using Fuzz::Check;

constexpr const char* SCENE = "SceneFuzz";
// White is a card as a fill and a label as a text; one colour only at one alpha; a sprite with
// a dark variant.
constexpr const char* PALETTE = R"({
  "fill": {"paper": {"light": "#F4F1EA", "dark": "#141821"},
           "card": {"light": "#FFFFFF", "dark": "#222938"},
           "ink": {"design": "#2B3A55", "light": "#2B3A56", "dark": "#D9DFEA"},
           "scrim": {"light": "#2B3A558C", "dark": "#000000A0"}},
  "text": {"ink": {"light": "#2B3A55", "dark": "#E6EAF2", "on": ["paper", "card"]},
           "onColor": {"light": "#FFFFFF", "dark": "#141821", "on": ["ink"]}},
  "sprites": {"badge": "badge_dark"}
})";

// Every kind of link, field and handler a design can bind; two of the links are required.
class FuzzController : public Engine::Component {
public:
    const char* TypeName() const override { return "FuzzController"; }
    static void Describe(Engine::ClassTable<FuzzController>& table) {
        table.Link("linkObject", &FuzzController::linkObject);
        table.Link("linkText", &FuzzController::linkText);
        table.OptionalLink("linkImage", &FuzzController::linkImage);
        table.OptionalLink("linkList", &FuzzController::linkList);
        table.OptionalLink("linkTemplate", &FuzzController::linkTemplate);
        table.Field("count", &FuzzController::count);
        table.Field("ratio", &FuzzController::ratio);
        table.Field("flag", &FuzzController::flag);
        table.Field("label", &FuzzController::label);
        table.Handler("HandleClick", &FuzzController::HandleClick);
        table.Handler("HandleNumber", &FuzzController::HandleNumber);
        table.Handler("HandleText", &FuzzController::HandleText);
    }

    void Start() override {
        if (linkTemplate == nullptr) {
            return;
        }
        try {
            linkTemplate->Instantiate(gameObject());
        } catch (const Engine::DesignError&) {
        } catch (...) {
            __builtin_trap();  // the engine would only log it
        }
    }

    // Every bound object is one the world holds; a design without a required link leaves
    // the controller disabled.
    void CheckLinks(const Engine::World& world) const {
        Check(!IsEnabled() || (linkObject != nullptr && linkText != nullptr));
        for (const Engine::UiObject* o : {linkObject, linkText ? &linkText->gameObject() : nullptr,
                                          linkImage ? &linkImage->gameObject() : nullptr}) {
            Check(o == nullptr || world.IsAlive(o->Id()));
        }
        for (const Engine::UiObject* o : linkList) {
            Check(o != nullptr && world.IsAlive(o->Id()));
        }
    }

    void HandleClick() { ++clicks; }
    void HandleNumber(int value) { clicks += value != 0; }
    void HandleText(const std::string& text) { clicks += !text.empty(); }

    Engine::UiObject* linkObject = nullptr;
    Engine::Text* linkText = nullptr;
    Engine::Image* linkImage = nullptr;
    std::vector<Engine::UiObject*> linkList;
    const Engine::Template* linkTemplate = nullptr;
    int count = 0;
    float ratio = 0.0f;
    bool flag = false;
    std::string label;
    int clicks = 0;
};

template <class F>
void ForEachObject(Engine::UiObject& object, F&& visit) {
    visit(object);
    for (const auto& child : object.Children()) {
        ForEachObject(*child, visit);
    }
}

// One build of the scene: true when it loaded.
bool Build(Engine::World& world, double& now) {
    const std::size_t survivors = world.Roots().size();
    world.LoadScene(SCENE);
    try {
        world.LoadPendingSceneNow();
    } catch (const Engine::DesignError&) {
        Check(world.Roots().size() <= survivors);  // nothing of the failed design stays
        return false;
    }
    now += 1.0 / 60.0;
    Engine::Time::BeginFrame(now);
    world.BeginFrame(Engine::Time::deltaTime());
    world.input().BeginFrame();
    world.StartAndUpdate();
    world.TickRoutines();
    world.LayoutIfNeeded();
    Engine::DrawList draw;
    world.BuildDrawList(draw);
    std::vector<Engine::UiObject*> objects;
    for (const auto& root : world.Roots()) {
        ForEachObject(*root, [&](Engine::UiObject& o) { objects.push_back(&o); });
    }
    for (Engine::UiObject* o : objects) {
        for (const auto& component : o->Components()) {
            if (auto* controller = dynamic_cast<FuzzController*>(component.get())) {
                controller->CheckLinks(world);
            } else if (auto* button = dynamic_cast<Engine::Button*>(component.get())) {
                if (button->onClick) {
                    button->onClick();
                }
            }
        }
    }
    world.DestroyDue();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Silence();
    static const bool registered = [] {
        Engine::ComponentRegistry::Instance().Register<FuzzController>("FuzzController");
        return true;
    }();
    (void)registered;
    static const auto palette =
        std::make_shared<const Engine::Palette>(Engine::Palette::Parse(PALETTE));
    Engine::Time::Reset();
    Engine::MemoryResources resources;
    resources.scenes[SCENE] = std::string(Fuzz::AsText(data, size));
    double now = 0.0;
    bool loaded = false;
    {
        Engine::World world;
        world.services.resources = &resources;
        world.SetSceneBuilder(Engine::BuildSceneFromResources);
        world.SetScreenSize(1080, 1920);
        loaded = Build(world, now);
        if (loaded) {
            Build(world, now);
        }
    }
    Engine::World themed;
    themed.services.resources = &resources;
    themed.SetSceneBuilder(Engine::BuildSceneFromResources);
    themed.SetScreenSize(1080, 1920);
    themed.SetPalette(palette);
    themed.SetThemeChoice(Engine::ThemeChoice::Dark);
    Check(!Build(themed, now) || loaded);
    return 0;
}

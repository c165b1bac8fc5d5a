#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Components.h"
#include "demo/DemoController.h"
#include "engine/WorldFixture.h"
#include "support/LogCapture.h"

using Engine::UiObject;

namespace {

// Records its lifecycle calls into a shared list.
class Probe : public Engine::Component {
public:
    const char* TypeName() const override { return "Probe"; }
    static inline std::vector<std::string>* calls = nullptr;
    std::string tag = "probe";
    static void Describe(Engine::ClassTable<Probe>& t) { t.Field("tag", &Probe::tag); }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (calls != nullptr) {
            calls->push_back(tag + "." + what);
        }
    }
};

// A required link to an object, a required list and an optional link to a text; counts the
// calls the world makes.
class Linked : public Engine::Component {
public:
    const char* TypeName() const override { return "Linked"; }
    static void Describe(Engine::ClassTable<Linked>& t) {
        t.Link("linkTarget", &Linked::linkTarget);
        t.Link("linkItems", &Linked::linkItems);
        t.OptionalLink("linkCaption", &Linked::linkCaption);
    }
    void OnEnable() override { ++calls; }
    void Start() override { ++calls; }
    void Update() override { ++calls; }
    void OnApplicationPause(bool) override { ++calls; }

    UiObject* linkTarget = nullptr;
    std::vector<UiObject*> linkItems;
    Engine::Text* linkCaption = nullptr;
    int calls = 0;
};

const char* DEMO_SCENE = R"({
  "objects": [{
    "name": "Canvas",
    "children": [
      {"name": "Label", "components": [{"type": "Text", "keepFont": true}]},
      {"name": "List", "anchors": "stretch", "size": [0, 0]},
      {"name": "Add", "pos": [0, 300], "size": [200, 100], "components": [
        {"type": "Image"}, {"type": "Button", "target": "Canvas/Controller", "handler": "HandleClickAdd"}]},
      {"name": "Key", "pos": [0, -300], "size": [200, 100], "components": [
        {"type": "Image"}, {"type": "Button", "target": "Canvas/Controller", "handler": "HandleClickKey", "arg": 4}]},
      {"name": "Controller", "components": [{"type": "DemoController", "links": {
        "linkLabel": "Canvas/Label", "linkList": "Canvas/List", "linkItemTemplate": "@Item",
        "linkKeys": ["Canvas/Key"]}}]}
    ]}],
  "templates": {"Item": {"name": "Item", "size": [50, 50], "components": [{"type": "Image"}],
                         "children": [{"name": "Caption", "components": [{"type": "Text"}]}]}}
})";

struct SceneFixture : WorldFixture {
    SceneFixture() {
        RegisterDemoComponents();
        Engine::ComponentRegistry::Instance().Register<Probe>("Probe");
        Engine::ComponentRegistry::Instance().Register<Linked>("Linked");
        resources.scenes["SceneDemo"] = DEMO_SCENE;
    }
    Engine::Text& Label() { return *world->Find("Canvas/Label")->GetComponent<Engine::Text>(); }
};

// The error a design fails with ("loaded" when it loads); a failed design leaves no objects.
std::string DesignErrorOf(const std::string& design) {
    SceneFixture f;
    f.resources.scenes["SceneBad"] = design;
    f.world->LoadScene("SceneBad");
    try {
        f.world->LoadPendingSceneNow();
    } catch (const Engine::DesignError& e) {
        EXPECT_TRUE(f.world->Roots().empty()) << design;
        return e.what();
    }
    return "loaded";
}

}  // namespace

TEST(Scenes, DesignBindsLinksTemplatesAndHandlers) {
    SceneFixture f;
    f.world->LoadScene("SceneDemo");
    f.Step();
    EXPECT_EQ(f.world->SceneName(), "SceneDemo");
    EXPECT_EQ(f.Label().text, "ready");  // set by the controller's Start through its link
    EXPECT_TRUE(f.Label().keepFont);

    f.Tap("Canvas/Add");
    f.Tap("Canvas/Add");
    EXPECT_EQ(f.Label().text, "items 2");
    UiObject* list = f.world->Find("Canvas/List");
    ASSERT_EQ(list->ChildCount(), 2u);
    EXPECT_EQ(list->Child(1)->GetComponentInChildren<Engine::Text>()->text, "item 2");
    EXPECT_FALSE(list->Child(1)->GetComponentInChildren<Engine::Text>()->keepFont);
    // Instances keep the template's own layout values.
    EXPECT_EQ(list->Child(0)->SizeDelta(), (Engine::Vec2{50, 50}));

    f.Tap("Canvas/Key");
    EXPECT_EQ(f.Label().text, "pressed 4");
}

TEST(Scenes, AClickNeedsPressAndReleaseOnTheSameButton) {
    SceneFixture f;
    f.world->LoadScene("SceneDemo");
    f.Step();
    const Engine::Vec2 add =
        f.world->CanvasToScreen(f.world->Find("Canvas/Add")->CanvasRect().Center());
    const Engine::Vec2 key =
        f.world->CanvasToScreen(f.world->Find("Canvas/Key")->CanvasRect().Center());
    f.Step([&](Engine::Input& in) { in.InjectTouchDown(0, add); });
    f.Step([&](Engine::Input& in) { in.InjectTouchMove(0, key); });
    f.Step([&](Engine::Input& in) { in.InjectTouchUp(0, key); });
    EXPECT_EQ(f.Label().text, "ready");
    // The mouse works the same way where there is no touch.
    f.Step([&](Engine::Input& in) { in.InjectMouseDown(key); });
    f.Step([&](Engine::Input& in) { in.InjectMouseUp(key); });
    EXPECT_EQ(f.Label().text, "pressed 4");
    // A hidden button takes no press.
    f.world->Find("Canvas/Add")->SetActive(false);
    f.Tap(f.world->ScreenToCanvas(add));
    EXPECT_EQ(f.Label().text, "pressed 4");
}

// A button with a hold handler: a short press clicks, a press of HOLD_SECS holds and its
// release clicks nothing; a button without one clicks however long the press.
TEST(Scenes, AHeldButtonCallsItsHoldHandlerInsteadOfItsClick) {
    SceneFixture f;
    f.resources.scenes["SceneHold"] = R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "List", "anchors": "stretch", "size": [0, 0]},
      {"name": "Key", "pos": [0, -300], "size": [200, 100], "components": [{"type": "Image"},
        {"type": "Button", "target": "Canvas/Controller", "handler": "HandleClickKey",
         "holdHandler": "HandleClickAdd", "arg": 4}]},
      {"name": "Plain", "pos": [0, 300], "size": [200, 100], "components": [{"type": "Image"},
        {"type": "Button", "target": "Canvas/Controller", "handler": "HandleClickKey", "arg": 2}]},
      {"name": "Controller", "components": [{"type": "DemoController", "links": {
        "linkLabel": "Canvas/Label", "linkList": "Canvas/List", "linkItemTemplate": "@Item"}}]}
    ]}], "templates": {"Item": {"name": "Item", "components": [{"type": "Image"}]}}})";
    f.world->LoadScene("SceneHold");
    f.Step();
    const auto at = [&](const char* path) {
        return f.world->CanvasToScreen(f.world->Find(path)->CanvasRect().Center());
    };
    const auto press = [&](const char* downOn, double seconds, const char* upOn) {
        f.Step([&](Engine::Input& in) { in.InjectTouchDown(0, at(downOn)); });
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
            f.Step();
        }
        f.Step([&](Engine::Input& in) { in.InjectTouchUp(0, at(upOn)); });
    };
    press("Canvas/Key", 0.3, "Canvas/Key");
    EXPECT_EQ(f.Label().text, "pressed 4");
    f.Step([&](Engine::Input& in) { in.InjectTouchDown(0, at("Canvas/Key")); });
    for (double t = 0.0; t < 0.55; t += 1.0 / 60.0) {
        f.Step();
    }
    EXPECT_EQ(f.Label().text, "items 1");  // before the finger lifts
    f.Step([&](Engine::Input& in) { in.InjectTouchUp(0, at("Canvas/Key")); });
    EXPECT_EQ(f.Label().text, "items 1");
    press("Canvas/Key", 2.0, "Canvas/Key");  // one hold per press
    EXPECT_EQ(f.Label().text, "items 2");
    press("Canvas/Key", 0.55, "Canvas/Label");  // held, released elsewhere: held all the same
    press("Canvas/Key", 0.1, "Canvas/Key");     // the next short press clicks again
    EXPECT_EQ(f.Label().text, "pressed 4");
    press("Canvas/Plain", 1.0, "Canvas/Plain");
    EXPECT_EQ(f.Label().text, "pressed 2");
    EXPECT_EQ(f.world->Find("Canvas/List")->ChildCount(), 3u);
}

TEST(Scenes, DesignErrorsNameTheSceneAndThePath) {
    struct Case {
        const char* design;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController", "links": {"linkLabel": "Canvas/Nope"}}]}]}]})",
         "SceneBad: Canvas/C (DemoController): no object at path 'Canvas/Nope'"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController", "links": {"linkLabel2": "Canvas"}}]}]}]})",
         "SceneBad: Canvas/C (DemoController): no such link 'linkLabel2' on DemoController"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController", "links": {"linkLabel": "Canvas"}}]}]}]})",
         "SceneBad: Canvas/C (DemoController): object Canvas has no component of the linked type"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "B", "components": [
            {"type": "Button", "target": "Canvas/B", "handler": "HandleClickNothing"}]}]}]})",
         "SceneBad: Canvas/B (Button): no handler 'HandleClickNothing' on Canvas/B"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController"}]}, {"name": "B", "components": [
            {"type": "Button", "target": "Canvas/C", "handler": "HandleClickKey"}]}]}]})",
         "SceneBad: Canvas/B (Button): handler HandleClickKey needs an integer argument"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController"}]}, {"name": "B", "components": [
            {"type": "Button", "target": "Canvas/C", "handler": "HandleClickAdd",
             "holdHandler": "HandleClickHold"}]}]}]})",
         "SceneBad: Canvas/B (Button): no handler 'HandleClickHold' on Canvas/C"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "X", "components": [
            {"type": "Sparkles"}]}]}]})",
         "SceneBad: Canvas/X (Sparkles): unknown component type"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "X", "colour": "#fff"}]}]})",
         "SceneBad: Canvas/X: unknown property 'colour'"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Image", "color": "red"}]}]})",
         "SceneBad: Canvas (Image): a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "C", "components": [
            {"type": "DemoController", "links": {"linkItemTemplate": "@Missing"}}]}]}]})",
         "SceneBad: Canvas/C (DemoController): no template named 'Missing'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesignErrorOf(c.design), c.message);
    }
    SceneFixture f;
    f.world->LoadScene("SceneMissing");
    EXPECT_THROW(f.world->LoadPendingSceneNow(), Engine::DesignError);
    f.resources.scenes["SceneJunk"] = "{ not json";
    f.world->LoadScene("SceneJunk");
    try {
        f.world->LoadPendingSceneNow();
        ADD_FAILURE();
    } catch (const Engine::DesignError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("SceneJunk: not valid JSON", 0), 0u);
    }
}

// A component whose design leaves out a link its class requires is named with the scene and
// its path and stays disabled: the world calls nothing of it. An optional link may be left out.
TEST(Scenes, AComponentWithoutARequiredLinkIsReportedAndNeverRuns) {
    const struct {
        const char* what;
        const char* links;  // the component's "links", none when null
        const char* error;  // the one line logged, none when null
    } cases[] = {
        {"every link",
         R"({"linkTarget": "Canvas", "linkItems": ["Canvas/Caption"], "linkCaption": "Canvas/Caption"})",
         nullptr},
        {"the optional one left out, an empty list", R"({"linkTarget": "Canvas", "linkItems": []})",
         nullptr},
        {"a required one left out", R"({"linkItems": [], "linkCaption": "Canvas/Caption"})",
         "SceneLinks: Canvas/Holder (Linked): unbound links linkTarget; the component stays "
         "disabled"},
        {"no links at all", nullptr,
         "SceneLinks: Canvas/Holder (Linked): unbound links linkTarget, linkItems; the component "
         "stays disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        f.resources.scenes["SceneLinks"] =
            std::string(R"({"objects": [{"name": "Canvas", "children": [
              {"name": "Caption", "components": [{"type": "Text"}]},
              {"name": "Holder", "components": [{"type": "Linked")") +
            (c.links != nullptr ? std::string(R"(, "links": )") + c.links : "") + "}]}]}]}";
        LogCapture log;
        f.world->LoadScene("SceneLinks");
        f.Step();
        f.Step();
        f.world->NotifyApplicationPause(true);
        const Linked& linked = *f.world->Find("Canvas/Holder")->GetComponent<Linked>();
        EXPECT_EQ(log.lines, c.error != nullptr ? std::vector<std::string>{c.error}
                                                : std::vector<std::string>{});
        EXPECT_EQ(linked.IsEnabled(), c.error == nullptr);
        // OnEnable, Start, two updates and the pause.
        EXPECT_EQ(linked.calls, c.error == nullptr ? 5 : 0);
    }
    // A design refused for another fault reports nothing of its links.
    LogCapture log;
    EXPECT_NE(DesignErrorOf(R"({"objects": [{"name": "Canvas", "children": [{"name": "C",
        "components": [{"type": "Linked", "links": {"linkCaption": "Canvas/Nope"}}]}]}]})"),
              "loaded");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Each instance of a template is checked as it is made, and reported once for the template's
// path.
TEST(Scenes, TemplateInstancesWithoutARequiredLinkAreReportedOnceAndNeverRun) {
    SceneFixture f;
    f.resources.scenes["SceneLinks"] = R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Label", "components": [{"type": "Text"}]},
      {"name": "List"},
      {"name": "Controller", "components": [{"type": "DemoController", "links": {
        "linkLabel": "Canvas/Label", "linkList": "Canvas/List", "linkItemTemplate": "@Item"}}]}]}],
      "templates": {"Item": {"name": "Item", "components": [
        {"type": "Linked", "links": {"linkItems": []}}]}}})";
    LogCapture log;
    f.world->LoadScene("SceneLinks");
    f.Step();
    auto& controller = *f.world->Find("Canvas/Controller")->GetComponent<DemoController>();
    controller.HandleClickAdd();
    controller.HandleClickAdd();
    f.Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "SceneLinks: @Item/Item (Linked): unbound links linkTarget; the "
                             "component stays disabled"}));
    const UiObject& list = *f.world->Find("Canvas/List");
    ASSERT_EQ(list.ChildCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Linked& linked = *list.Child(i)->GetComponent<Linked>();
        EXPECT_FALSE(linked.IsEnabled());
        EXPECT_EQ(linked.calls, 0);
    }
}

// Values of the wrong JSON kind, or numbers no integer field holds, fail as design errors
// rather than as the JSON library's exceptions or an undefined conversion.
TEST(Scenes, ValuesOfTheWrongKindFailAsDesignErrors) {
    struct Case {
        const char* design;
        const char* messageStart;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "X", "anchors": 5}]}]})",
         "SceneBad: Canvas/X: bad value: "},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Image", "sprite": 3}]}]})",
         "SceneBad: Canvas: bad value: "},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "GridLayout", "columns": 1e300}]}]})",
         "SceneBad: Canvas (GridLayout): 'columns' needs an integer"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "GridLayout", "columns": 2.5}]}]})",
         "SceneBad: Canvas (GridLayout): 'columns' needs an integer"},
        {R"({"objects": [{"name": "C", "components": [
            {"type": "DemoController", "fields": {"items": 1e300}}]}]})",
         "SceneBad: C (DemoController): bad value: 1e+300 is no integer in the field's range"},
        {R"({"objects": [{"name": "C", "components": [{"type": "DemoController", "links": 5}]}]})",
         "SceneBad: C (DemoController): 'links' maps names to values"},
        {R"({"objects": [{"name": "B", "components": [{"type": "Button", "target": "B", "handler": 3}]}]})",
         "SceneBad: B (Button): a button's handler is a name"},
        {R"({"objects": [{"name": "C", "components": [{"type": "DemoController"}]}, {"name": "B",
            "components": [{"type": "Button", "target": "C", "handler": "HandleClickKey",
                            "arg": 3000000000}]}]})",
         "SceneBad: B (Button): a button argument is an integer or a text"},
        {R"({"objects": [], "templates": 5})",
         "SceneBad: \"templates\" maps names to object descriptions"},
    };
    for (const Case& c : cases) {
        const std::string message = DesignErrorOf(c.design);
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
    }
}

TEST(Scenes, LifecycleOrderHidingAndSurvivingObjects) {
    std::vector<std::string> calls;
    Probe::calls = &calls;
    {
        SceneFixture f;
        f.resources.scenes["A"] = R"({"objects": [
            {"name": "Keep", "survives": true, "components": [{"type": "Probe", "fields": {"tag": "keep"}}]},
            {"name": "Canvas", "children": [
              {"name": "P", "components": [{"type": "Probe", "fields": {"tag": "p"}}]},
              {"name": "Hidden", "active": false, "components": [{"type": "Probe", "fields": {"tag": "h"}}]}]}]})";
        f.resources.scenes["B"] = R"({"objects": [{"name": "Canvas"}]})";
        f.world->LoadScene("A");
        f.Step();
        f.Step();
        EXPECT_EQ(calls, (std::vector<std::string>{
                             "keep.Awake", "keep.OnEnable", "p.Awake", "p.OnEnable", "keep.Start",
                             "p.Start", "keep.Update", "p.Update", "keep.Update", "p.Update"}));
        calls.clear();
        f.world->Find("Canvas/P")->SetActive(false);
        f.Step();
        f.world->Find("Canvas/Hidden")->SetActive(true);
        f.Step();
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"p.OnDisable", "keep.Update", "h.Awake", "h.OnEnable",
                                            "h.Start", "keep.Update", "h.Update"}));
        calls.clear();
        f.world->LoadScene("B");
        f.Step();
        EXPECT_NE(f.world->Find("Keep"), nullptr);
        EXPECT_EQ(f.world->Find("Canvas/P"), nullptr);
        EXPECT_EQ(calls, (std::vector<std::string>{"h.OnDisable", "h.OnDestroy", "p.OnDestroy",
                                                   "keep.Update"}));
    }
    Probe::calls = nullptr;
}

namespace {

// Starts a 0.1 s wait and a 0.1 s delayed call in Start and counts frames until each ends.
class Waiter : public Engine::Component {
public:
    const char* TypeName() const override { return "Waiter"; }
    int frames = 0;
    int routineDoneAt = -1;
    int callDoneAt = -1;
    void Start() override {
        StartRoutine(Wait());
        Invoke([this] { callDoneAt = frames; }, 0.1f);
    }
    void Update() override { ++frames; }

private:
    Engine::Routine Wait() {
        co_await Engine::WaitForSeconds{0.1f};
        routineDoneAt = frames;
    }
};

}  // namespace

TEST(Scenes, WaitsCountFromTheFrameTheyStartIn) {
    WorldFixture f;
    auto o = std::make_unique<UiObject>("W");
    auto* waiter = o->AddComponent<Waiter>();
    f.world->AddRoot(std::move(o));
    f.Step();  // the first frame has no duration
    for (int i = 0; i < 10; ++i) {
        f.Step();
    }
    // Started at time 0; due in the frame at 0.1 s, after that frame's update, the 7th.
    EXPECT_EQ(waiter->routineDoneAt, 7);
    EXPECT_EQ(waiter->callDoneAt, 7);
}

TEST(Scenes, HiddenObjectsStopTheirRoutinesAndDestroyedOnesTheirCalls) {
    WorldFixture f;
    auto o = std::make_unique<UiObject>("W");
    auto* waiter = o->AddComponent<Waiter>();
    UiObject* object = f.world->AddRoot(std::move(o));
    f.Step();
    object->SetActive(false);
    for (int i = 0; i < 10; ++i) {
        f.Step();
    }
    EXPECT_EQ(waiter->routineDoneAt, -1);  // stopped when hidden
    EXPECT_EQ(waiter->callDoneAt, 1);      // delayed calls still run, with no update since
    auto o2 = std::make_unique<UiObject>("W2");
    o2->AddComponent<Waiter>();
    UiObject* second = f.world->AddRoot(std::move(o2));
    f.Step();
    f.world->Destroy(second);
    f.Step();
    EXPECT_EQ(f.world->scheduler().PendingCallCount(), 0u);
    EXPECT_EQ(f.world->scheduler().RunningCount(), 0u);
}

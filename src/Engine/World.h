#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/DrawList.h"
#include "Engine/Input.h"
#include "Engine/Palette.h"
#include "Engine/Routine.h"
#include "Engine/Theme.h"
#include "Engine/UiObject.h"

namespace Engine {

class Component;
class Design;
class Files;
class Prefs;
class Resources;
class Audio;
class Platform;
class DataOwnership;
class TextMeasure;

// The services the game reaches the platform through; set by the app (or a test).
struct Services {
    Resources* resources = nullptr;
    Files* files = nullptr;
    Prefs* prefs = nullptr;
    Audio* audio = nullptr;
    Platform* platform = nullptr;
    // Whether this run may write the data folder; none: it always may.
    DataOwnership* ownership = nullptr;
    // How wide texts are drawn; none without a renderer.
    TextMeasure* textMeasure = nullptr;
};

// Everything that lives in a running game: the root objects of the current scene and the
// surviving ones, components in creation order, routines and delayed calls, input, the
// canvas size, scene loading, destruction and layout. One world is current at a time.
class World {
public:
    // Reference resolution the canvas is scaled from.
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    Services services;
    Input& input() { return input_; }
    RoutineScheduler& scheduler() { return scheduler_; }

    // ---- canvas ----
    // Sets the screen size in pixels. The canvas keeps the reference area visible and
    // grows along the longer axis: its size in canvas units follows the screen's aspect.
    void SetScreenSize(float widthPixels, float heightPixels);
    Vec2 ScreenSize() const { return screenSize_; }
    Vec2 CanvasSize() const { return canvasSize_; }
    // Screen pixels per canvas unit.
    float CanvasScale() const { return canvasScale_; }
    Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * canvasScale_; }
    Vec2 ScreenToCanvas(Vec2 screen) const { return screen * (1.0f / canvasScale_); }
    // Keeps a strip this many canvas units high at the top of the screen out of the canvas,
    // for an overlay root: the scene's roots lay out below it, as on a shorter screen, with
    // the whole reference area still in view.
    void SetTopInset(float canvasUnits);
    float TopInset() const { return topInset_; }

    // ---- objects ----
    UiObject* AddRoot(std::unique_ptr<UiObject> root);
    const std::vector<std::unique_ptr<UiObject>>& Roots() const { return roots_; }
    // An object by path from the roots ("Canvas/Keypad/Key7"), or by a bare name when
    // exactly one object in the world has it. None if absent or ambiguous.
    UiObject* Find(std::string_view path) const;
    bool IsAlive(std::uint64_t objectId) const { return alive_.count(objectId) != 0; }
    UiObject* ObjectById(std::uint64_t objectId) const;
    // Destroys an object (attached or detached) at the end of the frame in which the
    // delay has passed. Destroying an object destroys its children.
    void Destroy(UiObject* object, float delaySeconds = 0.0f);
    // Takes ownership of a detached object and destroys it after the delay.
    void DestroyDetached(std::unique_ptr<UiObject> object, float delaySeconds);

    // ---- scenes ----
    // Builds scenes by name; set by the app (design files) or a test.
    using SceneBuilder = std::function<void(World&, const std::string& sceneName)>;
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // Asks for a scene; it is loaded at the start of the next frame.
    void LoadScene(std::string name) { pendingScene_ = std::move(name); }
    const std::string& SceneName() const { return sceneName_; }
    // Data that lives exactly as long as the current scene (its design and templates).
    void SetSceneData(std::shared_ptr<const void> data) { sceneData_ = std::move(data); }
    bool HasPendingScene() const { return !pendingScene_.empty(); }
    // Ends the current scene (objects not marked to survive, their routines and calls) and
    // builds the asked one. Throws what the builder throws.
    void LoadPendingSceneNow();

    // ---- theme ----
    // The named colours of the game; without one every colour is drawn as it is written.
    void SetPalette(std::shared_ptr<const Palette> palette) { palette_ = std::move(palette); }
    const Palette* GetPalette() const { return palette_.get(); }
    // What the player asked for; applies from the next drawn frame, with no rebuild: colours
    // are looked up as they are drawn.
    void SetThemeChoice(ThemeChoice choice);
    ThemeChoice GetThemeChoice() const { return themeChoice_; }
    Theme CurrentTheme() const { return theme_; }
    // The colour drawn for a component's colour and the sprite drawn for its sprite (a sprite
    // that carries its own colours has a dark variant and an untouched tint).
    Color DrawnColor(Color color, ColorUse use, const std::string* sprite = nullptr) const;
    const std::string& DrawnSprite(const std::string& sprite) const;

    // ---- ending the run ----
    // Asks the app to end the run after this frame with an exit status (a component's way
    // to quit; the first request wins).
    void RequestQuit(int exitStatus) {
        if (!quitStatus_) {
            quitStatus_ = exitStatus;
        }
    }
    std::optional<int> QuitRequest() const { return quitStatus_; }

    // ---- frame steps, called by the app in this order ----
    // Moves the frame clock of waits, calls and destruction; asks the platform for its theme
    // when the choice follows it.
    void BeginFrame(float delta);
    void StartAndUpdate();  // Start, then pointer events, then Update
    void TickRoutines();    // routines whose wait is over, then due calls
    void LayoutIfNeeded();
    void BuildDrawList(DrawList& out);
    void DestroyDue();
    void NotifyApplicationPause(bool paused);
    // Tells every awake component that the app ends; called once, before the world goes.
    void NotifyApplicationQuit();
    // Objects outside the tree (game services) hear about going to the background too.
    int AddPauseListener(std::function<void(bool paused)> listener);
    void RemovePauseListener(int handle);

    // ---- layout ----
    void MarkLayoutDirty() { layoutDirty_ = true; }
    void LayoutNow();

    // The topmost object hit at a screen position that a pointer would press, and the
    // object whose component handles it; none where nothing is hit.
    UiObject* RaycastTarget(Vec2 screenPosition);

    // Component registration, called by UiObject.
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    void RegisterObject(UiObject* object);
    void UnregisterObject(UiObject* object);
    // Wakes (Awake, OnEnable) the components of a subtree that has become active.
    void WakeSubtree(UiObject& object);

    std::size_t ComponentCount() const;

private:
    void DeliverPointerEvents();
    // Calls every awake component in the world, each guarded (an exception is logged).
    void ForEachAwakeComponent(const char* what, const std::function<void(Component&)>& call);
    void DestroyNow(UiObject* object);
    void LayoutObject(UiObject& object, const Rect& parentRect, Vec2 parentScale,
                      Vec2 parentOffset);
    void AppendDraw(UiObject& object, DrawList& out);
    // Turns the design colours of the items from `first` on into the current theme's.
    void ThemeItems(DrawList& out, std::size_t first) const;
    void FollowPlatformTheme();
    UiObject* Raycast(UiObject& object, Vec2 canvasPoint, UiObject* best);
    Component* PointerHandlerOf(UiObject* object) const;

    Input input_;
    RoutineScheduler scheduler_;
    std::vector<std::unique_ptr<UiObject>> roots_;
    std::vector<std::unique_ptr<UiObject>> limbo_;  // detached, waiting to be destroyed
    std::unordered_map<std::uint64_t, UiObject*> alive_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    struct PendingDestroy {
        std::uint64_t objectId;
        double dueTime;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    double clock_ = 0.0;  // frame time counted by TickRoutines

    Vec2 screenSize_{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    Vec2 canvasSize_{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    float canvasScale_ = 1.0f;
    float topInset_ = 0.0f;
    bool layoutDirty_ = true;

    SceneBuilder sceneBuilder_;
    std::string sceneName_;
    std::string pendingScene_;
    std::optional<int> quitStatus_;
    std::shared_ptr<const void> sceneData_;
    std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners_;
    std::shared_ptr<const Palette> palette_;
    ThemeChoice themeChoice_ = ThemeChoice::System;
    Theme theme_ = Theme::Light;
    // Colours drawn that the palette does not name, reported once each.
    mutable std::set<std::pair<std::uint32_t, ColorUse>> unknownColors_;
    int nextPauseListener_ = 1;

    // Pointer state: the handler pressed and the finger or mouse that pressed it.
    std::uint64_t pressedObject_ = 0;
    bool pointerDown_ = false;
    World* previousCurrent_ = nullptr;
    RoutineScheduler* previousScheduler_ = nullptr;
};

}  // namespace Engine

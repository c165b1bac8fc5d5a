#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Engine/DrawList.h"
#include "Engine/Math.h"
#include "Engine/Routine.h"

namespace Engine {

class UiObject;
class World;

// A pointer (touch or mouse) event delivered to UI components, in screen pixels
// (origin bottom left, y up).
struct PointerEvent {
    Vec2 position;
    int fingerId = 0;
};

// Behaviour attached to a UI object. The world calls, in this order: Awake once when the
// object first is active in the world, OnEnable whenever it becomes active, Start once
// before its first Update, Update every frame while active, OnDisable when hidden,
// OnDestroy when destroyed. Routines and delayed calls belong to the component.
class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    UiObject& gameObject() const { return *owner_; }
    // The class name used by designs and dumps.
    virtual const char* TypeName() const = 0;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // ---- lifecycle ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The app is about to end (window closed, a signal, the system's terminate): the last
    // moment to keep what must survive.
    virtual void OnApplicationQuit() {}

    // ---- pointer events (delivered to the nearest handler above the topmost target) ----
    virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    // Whether the object is hit by pointers where it draws.
    virtual bool IsRaycastTarget() const { return false; }

    // ---- drawing and inspection ----
    // Appends what this component draws inside its object's pixel rectangle
    // (top-left origin); uniformScale is the object's vertical scale on screen.
    virtual void AppendDrawItems(DrawList&, float /*x*/, float /*y*/, float /*width*/,
                                 float /*height*/, float /*uniformScale*/) const {}
    // Writes the component's inspectable data (for UI dumps).
    virtual void Dump(nlohmann::json& /*out*/) const {}

    // ---- routines and delayed calls ----
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    CallHandle Invoke(std::function<void()> call, float seconds);

private:
    friend class UiObject;
    friend class World;

    UiObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroyed_ = false;
    std::size_t registryIndex_ = 0;
};

}  // namespace Engine

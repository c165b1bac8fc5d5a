/*
 * Turns changes of a component's enabled flag into wake-ups or OnDisable, and hands its routines
 * and delayed calls to the current world's scheduler with the component as their owner.
 */
#include "Engine/Component.h"

#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace Engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (owner_ == nullptr) {
        return;
    }
    if (enabled) {
        if (World* world = owner_->GetWorld(); world != nullptr && owner_->ActiveInHierarchy()) {
            world->WakeSubtree(*owner_);
        }
    } else if (enableNotified_) {
        // Cleared before the callback, so OnDisable already sees the component as not notified.
        // Routines are stopped afterwards, which also ends one that OnDisable itself starts.
        enableNotified_ = false;
        OnDisable();
        if (World* world = World::CurrentOrNull()) {
            world->scheduler().StopRoutines(this);
        }
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Current().scheduler().Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
    World::Current().scheduler().StopRoutines(this);
}

CallHandle Component::Invoke(std::function<void()> call, float seconds) {
    return World::Current().scheduler().Invoke(std::move(call), seconds, this);
}

}  // namespace Engine

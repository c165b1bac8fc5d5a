#include "Engine/UiObject.h"

#include <algorithm>
#include <atomic>

#include "Engine/Component.h"
#include "Engine/World.h"

namespace Engine {
namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

UiObject::UiObject(std::string name) : name_(std::move(name)), id_(nextObjectId++) {
    if (World* world = World::CurrentOrNull()) {
        world->RegisterObject(this);
    }
}

UiObject::~UiObject() {
    // Children go first, last child first, then this object's components, newest first.
    while (!children_.empty()) {
        children_.pop_back();
    }
    World* world = World::CurrentOrNull();
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Component& c = **it;
        if (!c.destroyed_) {
            c.destroyed_ = true;
            if (c.enableNotified_) {
                c.enableNotified_ = false;
                c.OnDisable();
            }
            if (c.awoken_) {
                c.OnDestroy();
            }
        }
        if (world != nullptr) {
            world->scheduler().StopAll(&c);
            world->UnregisterComponent(&c);
        }
    }
    components_.clear();
    if (world != nullptr) {
        world->UnregisterObject(this);
    }
}

World* UiObject::GetWorld() const {
    const UiObject* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return top->rootWorld_;
}

UiObject* UiObject::AddChild(std::unique_ptr<UiObject> child) {
    return InsertChild(children_.size(), std::move(child));
}

UiObject* UiObject::InsertChild(std::size_t index, std::unique_ptr<UiObject> child) {
    UiObject* raw = child.get();
    raw->parent_ = this;
    children_.insert(
        children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
        std::move(child));
    if (World* world = GetWorld()) {
        world->MarkLayoutDirty();
        if (raw->ActiveInHierarchy()) {
            world->WakeSubtree(*raw);
        }
    }
    return raw;
}

std::unique_ptr<UiObject> UiObject::DetachChild(UiObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<UiObject> detached = std::move(*it);
    children_.erase(it);
    detached->parent_ = nullptr;
    if (World* world = GetWorld()) {
        world->MarkLayoutDirty();
    }
    return detached;
}

std::vector<std::unique_ptr<UiObject>> UiObject::DetachAllChildren() {
    std::vector<std::unique_ptr<UiObject>> detached = std::move(children_);
    children_.clear();
    for (auto& child : detached) {
        child->parent_ = nullptr;
    }
    if (World* world = GetWorld()) {
        world->MarkLayoutDirty();
    }
    return detached;
}

UiObject* UiObject::Find(std::string_view path) const {
    const UiObject* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const UiObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<UiObject*>(node);
}

UiObject* UiObject::FindDeep(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
        if (UiObject* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

std::string UiObject::Path() const {
    return parent_ == nullptr ? name_ : parent_->Path() + "/" + name_;
}

std::size_t UiObject::SiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
        if (parent_->children_[i].get() == this) {
            return i;
        }
    }
    return 0;
}

bool UiObject::ActiveInHierarchy() const {
    for (const UiObject* node = this; node != nullptr; node = node->parent_) {
        if (!node->activeSelf_) {
            return false;
        }
    }
    return true;
}

void UiObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    const bool parentActive = parent_ == nullptr || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    World* world = GetWorld();
    if (world != nullptr) {
        world->MarkLayoutDirty();
    }
    if (!parentActive || world == nullptr) {
        return;
    }
    if (active) {
        world->WakeSubtree(*this);
    } else {
        PropagateActivation(false);
    }
}

void UiObject::PropagateActivation(bool nowActive) {
    // Only deactivation walks here; activation goes through World::WakeSubtree.
    if (nowActive) {
        return;
    }
    World* world = World::CurrentOrNull();
    for (auto& c : components_) {
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
        if (world != nullptr) {
            // A hidden object's routines stop; its delayed calls still run.
            world->scheduler().StopRoutines(c.get());
        }
    }
    for (auto& child : children_) {
        if (child->activeSelf_) {
            child->PropagateActivation(false);
        }
    }
}

void UiObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    if (World* world = World::CurrentOrNull()) {
        world->RegisterComponent(raw);
        if (GetWorld() == world && ActiveInHierarchy()) {
            world->WakeSubtree(*this);
        }
    }
}

void UiObject::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    if (World* w = World::CurrentOrNull()) {
        w->MarkLayoutDirty();
    }
}

void UiObject::SetPivot(Vec2 pivot) {
    pivot_ = pivot;
    if (World* w = World::CurrentOrNull()) {
        w->MarkLayoutDirty();
    }
}

void UiObject::SetAnchoredPosition(Vec2 position) {
    anchoredPosition_ = position;
    if (World* w = World::CurrentOrNull()) {
        w->MarkLayoutDirty();
    }
}

void UiObject::SetSizeDelta(Vec2 size) {
    sizeDelta_ = size;
    if (World* w = World::CurrentOrNull()) {
        w->MarkLayoutDirty();
    }
}

void UiObject::SetLocalScale(Vec2 scale) {
    localScale_ = scale;
    if (World* w = World::CurrentOrNull()) {
        w->MarkLayoutDirty();
    }
}

Rect UiObject::LocalRect() {
    if (World* w = World::CurrentOrNull()) {
        w->LayoutIfNeeded();
    }
    return localRect_;
}

Rect UiObject::CanvasRect() {
    const Rect local = LocalRect();
    return {toCanvasOffset_.x + toCanvasScale_.x * local.x,
            toCanvasOffset_.y + toCanvasScale_.y * local.y, toCanvasScale_.x * local.width,
            toCanvasScale_.y * local.height};
}

Vec2 UiObject::CanvasScale() {
    LocalRect();  // lays out what is due
    return toCanvasScale_;
}

void UiObject::GetWorldCorners(Vec2 corners[4]) {
    const Rect r = CanvasRect();
    const float s = World::CurrentOrNull() != nullptr ? World::Current().CanvasScale() : 1.0f;
    corners[0] = Vec2{r.x, r.y} * s;
    corners[1] = Vec2{r.x, r.y + r.height} * s;
    corners[2] = Vec2{r.x + r.width, r.y + r.height} * s;
    corners[3] = Vec2{r.x + r.width, r.y} * s;
}

Vec2 UiObject::WorldPosition() {
    const Rect local = LocalRect();
    const Vec2 pivotLocal{local.x + pivot_.x * local.width, local.y + pivot_.y * local.height};
    const Vec2 canvas = toCanvasOffset_ + toCanvasScale_ * pivotLocal;
    const float s = World::CurrentOrNull() != nullptr ? World::Current().CanvasScale() : 1.0f;
    return canvas * s;
}

}  // namespace Engine

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Math.h"

namespace Engine {

class Component;
class World;

// A node of the UI tree: a name, an active flag, an anchored rectangle, components and
// children in order. Rectangles follow the anchored-rectangle model: anchors in the
// parent's normalised space, a pivot, an anchored position and a size delta in canvas
// units (origin bottom left, y up), and a local scale about the pivot.
class UiObject {
public:
    explicit UiObject(std::string name);
    ~UiObject();
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;

    const std::string& Name() const { return name_; }
    std::uint64_t Id() const { return id_; }

    // ---- hierarchy ----
    UiObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<UiObject>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    UiObject* Child(std::size_t index) const { return children_[index].get(); }
    // Appends a child (or inserts it at index); the child's components wake up if this
    // object is part of the world and the child is active.
    UiObject* AddChild(std::unique_ptr<UiObject> child);
    UiObject* InsertChild(std::size_t index, std::unique_ptr<UiObject> child);
    std::unique_ptr<UiObject> DetachChild(UiObject* child);
    // Detaches every child at once; the container has no children from this moment on.
    std::vector<std::unique_ptr<UiObject>> DetachAllChildren();
    // A descendant by a path of names separated by '/', relative to this object.
    UiObject* Find(std::string_view path) const;
    // The first descendant with this name, depth first; none if absent.
    UiObject* FindDeep(std::string_view name) const;
    // Names from the root down, separated by '/'.
    std::string Path() const;
    std::size_t SiblingIndex() const;

    // ---- activity ----
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Kept across scene loads (roots only).
    bool dontDestroyOnLoad = false;
    // Laid out on the whole screen, the world's top inset included, and drawn and hit above
    // every other root (roots only): a status line, a notice over the game.
    bool overlay = false;

    // ---- rectangle ----
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 LocalScale() const { return localScale_; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetAnchoredPosition(Vec2 position);
    void SetSizeDelta(Vec2 size);
    void SetLocalScale(Vec2 scale);

    // The rectangle in its own (unscaled) space, as laid out: x, y relative to the
    // parent's space, width and height in canvas units.
    Rect LocalRect();
    // The rectangle in canvas units after all scales.
    Rect CanvasRect();
    // Canvas units per unit of its own space: the product of its and its ancestors' scales.
    Vec2 CanvasScale();
    // Corners in screen pixels (origin bottom left, y up): lower left, upper left,
    // upper right, lower right.
    void GetWorldCorners(Vec2 corners[4]);
    // The pivot in screen pixels.
    Vec2 WorldPosition();

    // ---- components ----
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    void AttachComponent(std::unique_ptr<Component> component);

    // The world this object belongs to, or none while it is detached from every root.
    World* GetWorld() const;

private:
    friend class World;
    friend class Layout;

    void PropagateActivation(bool nowActive);

    std::string name_;
    std::uint64_t id_;
    UiObject* parent_ = nullptr;
    World* rootWorld_ = nullptr;  // set on roots that belong to a world
    std::vector<std::unique_ptr<UiObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 localScale_{1.0f, 1.0f};

    // Laid out by the world: the local rectangle and the mapping of this object's space
    // to canvas units (canvas = offset + scale * local).
    Rect localRect_{};
    Vec2 toCanvasScale_{1.0f, 1.0f};
    Vec2 toCanvasOffset_{};
};

}  // namespace Engine

#include "Engine/World.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Log.h"
#include "Engine/Platform.h"

namespace Engine {
namespace {

World* currentWorld = nullptr;
constexpr double TIME_EPSILON = 1e-5;

template <class F>
void Guarded(Component& c, const char* phase, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogError(std::string("Exception in ") + c.TypeName() + "." + phase + " on " +
                 c.gameObject().Path() + ": " + e.what());
    }
}

bool InWorld(const Component& c, const World& world) {
    return c.gameObject().GetWorld() == &world && c.IsActiveAndEnabled();
}

Rect AnchoredRect(const UiObject& child, const Rect& parent) {
    const Vec2 aMin{parent.x + child.AnchorMin().x * parent.width,
                    parent.y + child.AnchorMin().y * parent.height};
    const Vec2 aMax{parent.x + child.AnchorMax().x * parent.width,
                    parent.y + child.AnchorMax().y * parent.height};
    const Vec2 size = (aMax - aMin) + child.SizeDelta();
    const Vec2 pivotPos = aMin + (aMax - aMin) * child.Pivot() + child.AnchoredPosition();
    return {pivotPos.x - child.Pivot().x * size.x, pivotPos.y - child.Pivot().y * size.y, size.x,
            size.y};
}

}  // namespace

World::World() : previousCurrent_(currentWorld) {
    currentWorld = this;
}

World::~World() {
    roots_.clear();
    sceneData_.reset();
    limbo_.clear();
    scheduler_.Clear();
    SetScheduler(previousScheduler_);
    currentWorld = previousCurrent_;
}

World& World::Current() {
    if (currentWorld == nullptr) {
        throw std::logic_error("No world is running");
    }
    return *currentWorld;
}

World* World::CurrentOrNull() {
    return currentWorld;
}

void World::SetScreenSize(float widthPixels, float heightPixels) {
    screenSize_ = {std::max(widthPixels, 1.0f), std::max(heightPixels, 1.0f)};
    // Keep the whole reference area visible below the top inset; the longer axis gets the
    // extra units.
    canvasScale_ =
        std::min(screenSize_.x / REFERENCE_WIDTH, screenSize_.y / (REFERENCE_HEIGHT + topInset_));
    canvasSize_ = screenSize_ * (1.0f / canvasScale_);
    canvasSize_.y = std::max(canvasSize_.y - topInset_, 1.0f);
    layoutDirty_ = true;
}

void World::SetTopInset(float canvasUnits) {
    topInset_ = std::max(canvasUnits, 0.0f);
    SetScreenSize(screenSize_.x, screenSize_.y);
}

UiObject* World::AddRoot(std::unique_ptr<UiObject> root) {
    UiObject* raw = root.get();
    raw->rootWorld_ = this;
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    layoutDirty_ = true;
    if (raw->ActiveSelf()) {
        WakeSubtree(*raw);
    }
    return raw;
}

UiObject* World::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (slash != std::string_view::npos) {
        for (const auto& root : roots_) {
            if (root->Name() == first) {
                if (UiObject* found = root->Find(path.substr(slash + 1))) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    UiObject* match = nullptr;
    int count = 0;
    std::vector<UiObject*> stack;
    for (const auto& root : roots_) {
        stack.push_back(root.get());
    }
    while (!stack.empty()) {
        UiObject* node = stack.back();
        stack.pop_back();
        if (node->Name() == path) {
            match = node;
            ++count;
        }
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
    }
    return count == 1 ? match : nullptr;
}

UiObject* World::ObjectById(std::uint64_t objectId) const {
    const auto it = alive_.find(objectId);
    return it == alive_.end() ? nullptr : it->second;
}

void World::Destroy(UiObject* object, float delaySeconds) {
    if (object != nullptr) {
        pendingDestroy_.push_back({object->Id(), clock_ + std::max(0.0f, delaySeconds)});
    }
}

void World::DestroyDetached(std::unique_ptr<UiObject> object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    UiObject* raw = object.get();
    limbo_.push_back(std::move(object));
    Destroy(raw, delaySeconds);
}

void World::DestroyNow(UiObject* object) {
    if (UiObject* parent = object->Parent()) {
        parent->DetachChild(object);  // the returned owner destroys it here
        return;
    }
    for (auto* list : {&roots_, &limbo_}) {
        const auto it = std::find_if(list->begin(), list->end(),
                                     [object](const auto& o) { return o.get() == object; });
        if (it != list->end()) {
            std::unique_ptr<UiObject> doomed = std::move(*it);
            list->erase(it);
            layoutDirty_ = true;
            return;
        }
    }
    LogWarning("Destroy ignored for an object the world does not own: " + object->Name());
}

void World::DestroyDue() {
    std::vector<std::uint64_t> due;
    auto keep = pendingDestroy_.begin();
    for (auto& entry : pendingDestroy_) {
        if (entry.dueTime <= clock_ + TIME_EPSILON) {
            due.push_back(entry.objectId);
        } else {
            *keep++ = entry;
        }
    }
    pendingDestroy_.erase(keep, pendingDestroy_.end());
    for (const std::uint64_t id : due) {
        if (UiObject* object = ObjectById(id)) {
            DestroyNow(object);
        }
    }
}

void World::LoadPendingSceneNow() {
    if (pendingScene_.empty()) {
        return;
    }
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    // End the old scene: everything but the surviving roots.
    std::vector<std::unique_ptr<UiObject>> doomed;
    auto keep = roots_.begin();
    for (auto& root : roots_) {
        if (root->dontDestroyOnLoad) {
            *keep++ = std::move(root);
        } else {
            doomed.push_back(std::move(root));
        }
    }
    roots_.erase(keep, roots_.end());
    doomed.clear();
    limbo_.clear();
    pressedObject_ = 0;
    pointerDown_ = false;
    layoutDirty_ = true;
    sceneData_.reset();
    sceneName_ = name;
    if (sceneBuilder_) {
        sceneBuilder_(*this, name);
    }
}

void World::RegisterComponent(Component* component) {
    component->registryIndex_ = components_.size();
    components_.push_back(component);
}

void World::UnregisterComponent(Component* component) {
    const std::size_t i = component->registryIndex_;
    if (i < components_.size() && components_[i] == component) {
        components_[i] = nullptr;
    }
}

void World::RegisterObject(UiObject* object) {
    alive_[object->Id()] = object;
}

void World::UnregisterObject(UiObject* object) {
    alive_.erase(object->Id());
}

std::size_t World::ComponentCount() const {
    return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                  [](auto* c) { return c != nullptr; }));
}

void World::WakeSubtree(UiObject& object) {
    if (!object.ActiveSelf() || object.GetWorld() != this) {
        return;
    }
    // Components may add children or components while waking; iterate by index.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) {
            continue;
        }
        if (!c.awoken_) {
            c.awoken_ = true;
            Guarded(c, "Awake", [&] { c.Awake(); });
        }
        if (c.enabled_ && !c.enableNotified_ && object.ActiveInHierarchy()) {
            c.enableNotified_ = true;
            Guarded(c, "OnEnable", [&] { c.OnEnable(); });
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        WakeSubtree(*object.children_[i]);
    }
}

void World::StartAndUpdate() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->started_ && c->awoken_ && InWorld(*c, *this)) {
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
    DeliverPointerEvents();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->started_ && InWorld(*c, *this)) {
            Guarded(*c, "Update", [&] { c->Update(); });
        }
    }
    // Compact the registry, keeping creation order.
    std::size_t out = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->registryIndex_ = out;
            components_[out++] = c;
        }
    }
    components_.resize(out);
}

void World::BeginFrame(float delta) {
    clock_ += delta;
    scheduler_.AdvanceClock(delta);
    FollowPlatformTheme();
}

// ---- theme ----

void World::SetThemeChoice(ThemeChoice choice) {
    themeChoice_ = choice;
    FollowPlatformTheme();
}

void World::FollowPlatformTheme() {
    const SystemTheme system = themeChoice_ == ThemeChoice::System && services.platform != nullptr
                                   ? services.platform->GetSystemTheme()
                                   : SystemTheme::Unknown;
    theme_ = ResolveTheme(themeChoice_, system);
}

Color World::DrawnColor(Color color, ColorUse use, const std::string* sprite) const {
    if (palette_ == nullptr || ToRgba8(color).a == 0) {
        return color;
    }
    if (sprite != nullptr && palette_->DarkSprite(*sprite) != nullptr) {
        return color;  // the sprite has its own colours; the colour only tints or fades it
    }
    if (const std::optional<Color> drawn = palette_->Resolve(color, use, theme_)) {
        return *drawn;
    }
    const Rgba8 bytes = ToRgba8(color);
    const std::uint32_t key = (std::uint32_t{bytes.r} << 24) | (std::uint32_t{bytes.g} << 16) |
                              (std::uint32_t{bytes.b} << 8) | bytes.a;
    if (unknownColors_.insert({key, use}).second) {
        LogError("Colour " + HexName(bytes) + (use == ColorUse::Text ? " of a text" : "") +
                 " is not in the palette: drawn as it is in both themes");
    }
    return color;
}

const std::string& World::DrawnSprite(const std::string& sprite) const {
    if (palette_ != nullptr && theme_ == Theme::Dark) {
        if (const std::string* dark = palette_->DarkSprite(sprite)) {
            return *dark;
        }
    }
    return sprite;
}

void World::ThemeItems(DrawList& out, std::size_t first) const {
    for (std::size_t i = first; i < out.size(); ++i) {
        DrawItem& item = out[i];
        const bool sprite = item.kind == DrawItem::Kind::Sprite && item.sprite != nullptr;
        item.color = DrawnColor(item.color,
                                item.kind == DrawItem::Kind::Text ? ColorUse::Text : ColorUse::Fill,
                                sprite ? item.sprite : nullptr);
        if (sprite) {
            item.sprite = &DrawnSprite(*item.sprite);
        }
        if (item.shade != 1.0f) {
            item.color.r *= item.shade;
            item.color.g *= item.shade;
            item.color.b *= item.shade;
        }
    }
}

void World::TickRoutines() {
    scheduler_.Tick(0.0f);
}

int World::AddPauseListener(std::function<void(bool)> listener) {
    pauseListeners_.emplace_back(nextPauseListener_, std::move(listener));
    return nextPauseListener_++;
}

void World::RemovePauseListener(int handle) {
    std::erase_if(pauseListeners_, [handle](const auto& entry) { return entry.first == handle; });
}

void World::NotifyApplicationPause(bool paused) {
    const auto listeners = pauseListeners_;
    for (const auto& [handle, listener] : listeners) {
        try {
            listener(paused);
        } catch (const std::exception& e) {
            LogError(std::string("Exception in a pause listener: ") + e.what());
        }
    }
    ForEachAwakeComponent("OnApplicationPause",
                          [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::NotifyApplicationQuit() {
    ForEachAwakeComponent("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void World::ForEachAwakeComponent(const char* what, const std::function<void(Component&)>& call) {
    // Components created by a call wait for the next notice.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->awoken_ && InWorld(*c, *this)) {
            Guarded(*c, what, [&] { call(*c); });
        }
    }
}

// ---- pointer ----

Component* World::PointerHandlerOf(UiObject* object) const {
    for (UiObject* node = object; node != nullptr; node = node->Parent()) {
        for (const auto& c : node->Components()) {
            if (c->HandlesPointer() && c->IsActiveAndEnabled()) {
                return c.get();
            }
        }
    }
    return nullptr;
}

void World::DeliverPointerEvents() {
    bool down = false;
    bool up = false;
    bool cancelled = false;
    Vec2 position;
    int finger = 0;
    if (input_.touchCount() > 0) {
        const Touch& touch = input_.GetTouch(0);
        position = touch.position;
        finger = touch.fingerId;
        down = touch.phase == TouchPhase::Began;
        up = touch.phase == TouchPhase::Ended;
        cancelled = touch.phase == TouchPhase::Canceled;
    } else {
        position = input_.mousePosition();
        down = input_.GetMouseButtonDown(0);
        up = input_.GetMouseButtonUp(0);
    }
    const PointerEvent event{position, finger};
    if (down) {
        pointerDown_ = true;
        pressedObject_ = 0;
        UiObject* target = RaycastTarget(position);
        if (Component* handler = PointerHandlerOf(target)) {
            pressedObject_ = handler->gameObject().Id();
            for (const auto& c : handler->gameObject().Components()) {
                if (c->HandlesPointer() && c->IsActiveAndEnabled()) {
                    Guarded(*c, "OnPointerDown", [&] { c->OnPointerDown(event); });
                }
            }
        }
    }
    if ((up || cancelled) && pointerDown_) {
        pointerDown_ = false;
        UiObject* pressed = ObjectById(pressedObject_);
        pressedObject_ = 0;
        if (pressed == nullptr || !pressed->ActiveInHierarchy()) {
            return;
        }
        for (const auto& c : pressed->Components()) {
            if (c->HandlesPointer() && c->IsActiveAndEnabled()) {
                Guarded(*c, "OnPointerUp", [&] { c->OnPointerUp(event); });
            }
        }
        if (cancelled) {
            return;
        }
        Component* releasedOn = PointerHandlerOf(RaycastTarget(position));
        if (releasedOn != nullptr && &releasedOn->gameObject() == pressed) {
            // Copy: a click handler may change the object's components.
            std::vector<Component*> handlers;
            for (const auto& c : pressed->Components()) {
                if (c->HandlesPointer() && c->IsActiveAndEnabled()) {
                    handlers.push_back(c.get());
                }
            }
            const std::uint64_t id = pressed->Id();
            for (Component* c : handlers) {
                if (!IsAlive(id)) {
                    break;
                }
                Guarded(*c, "OnPointerClick", [&] { c->OnPointerClick(event); });
            }
        }
    }
}

UiObject* World::RaycastTarget(Vec2 screenPosition) {
    LayoutIfNeeded();
    const Vec2 canvasPoint = ScreenToCanvas(screenPosition);
    UiObject* best = nullptr;
    for (const bool overlays : {false, true}) {
        for (const auto& root : roots_) {
            if (root->overlay == overlays) {
                best = Raycast(*root, canvasPoint, best);
            }
        }
    }
    return best;
}

UiObject* World::Raycast(UiObject& object, Vec2 canvasPoint, UiObject* best) {
    if (!object.ActiveSelf()) {
        return best;
    }
    for (const auto& c : object.Components()) {
        if (c->IsRaycastTarget() && c->IsEnabled()) {
            Rect r = object.CanvasRect();
            if (r.width < 0) {
                r.x += r.width;
                r.width = -r.width;
            }
            if (r.height < 0) {
                r.y += r.height;
                r.height = -r.height;
            }
            if (r.Contains(canvasPoint)) {
                best = &object;
            }
            break;
        }
    }
    for (const auto& child : object.Children()) {
        best = Raycast(*child, canvasPoint, best);
    }
    return best;
}

// ---- layout ----

void World::LayoutIfNeeded() {
    if (layoutDirty_) {
        LayoutNow();
    }
}

void World::LayoutNow() {
    layoutDirty_ = false;
    const Rect canvas{0.0f, 0.0f, canvasSize_.x, canvasSize_.y};
    const Rect screen{0.0f, 0.0f, canvasSize_.x, canvasSize_.y + topInset_};
    for (const auto& root : roots_) {
        root->localRect_ = AnchoredRect(*root, root->overlay ? screen : canvas);
        LayoutObject(*root, root->localRect_, {1.0f, 1.0f}, {});
    }
}

void World::LayoutObject(UiObject& object, const Rect& localRect, Vec2 parentScale,
                         Vec2 parentOffset) {
    object.localRect_ = localRect;
    const Vec2 pivotPoint{localRect.x + object.pivot_.x * localRect.width,
                          localRect.y + object.pivot_.y * localRect.height};
    object.toCanvasScale_ = parentScale * object.localScale_;
    object.toCanvasOffset_ =
        parentOffset + parentScale * pivotPoint - object.toCanvasScale_ * pivotPoint;
    const GridLayout* grid = object.GetComponent<GridLayout>();
    int activeCount = 0;
    if (grid != nullptr) {
        for (const auto& child : object.children_) {
            activeCount += child->activeSelf_ ? 1 : 0;
        }
    }
    int index = 0;
    for (const auto& child : object.children_) {
        Rect childRect;
        if (grid != nullptr && child->activeSelf_) {
            childRect = grid->CellRect(localRect, index++, activeCount);
        } else {
            childRect = AnchoredRect(*child, localRect);
        }
        LayoutObject(*child, childRect, object.toCanvasScale_, object.toCanvasOffset_);
    }
}

// ---- drawing ----

void World::BuildDrawList(DrawList& out) {
    out.clear();
    LayoutIfNeeded();
    for (const bool overlays : {false, true}) {
        for (const auto& root : roots_) {
            if (root->overlay == overlays) {
                AppendDraw(*root, out);
            }
        }
    }
}

void World::AppendDraw(UiObject& object, DrawList& out) {
    if (!object.activeSelf_) {
        return;
    }
    if (!object.components_.empty()) {
        const Rect r = object.CanvasRect();
        const float s = canvasScale_;
        const float x = std::min(r.x, r.x + r.width) * s;
        const float top = std::max(r.y, r.y + r.height) * s;
        const float w = std::abs(r.width) * s;
        const float h = std::abs(r.height) * s;
        const std::size_t first = out.size();
        for (const auto& c : object.components_) {
            if (c->IsEnabled()) {
                c->AppendDrawItems(out, x, screenSize_.y - top, w, h,
                                   std::abs(object.toCanvasScale_.y) * s);
            }
        }
        ThemeItems(out, first);
    }
    for (const auto& child : object.children_) {
        AppendDraw(*child, out);
    }
}

}  // namespace Engine

#include "ScreenMatch/PexiloMatchAreas.h"

#include "Engine/Components.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

void PexiloMatchAreas::Setup(const Parts& parts) {
    parts_ = parts;
    if (parts_.background == nullptr || parts_.title == nullptr || parts_.board == nullptr ||
        parts_.hints == nullptr || parts_.controls == nullptr) {
        return;
    }
    Engine::World::Current().LayoutNow();
    design_ = {.width = parts_.board->LocalRect().width,
               .title = parts_.title->LocalRect().height,
               .board = parts_.board->LocalRect().height,
               .hints = parts_.hints->LocalRect().height,
               .controls = parts_.controls->LocalRect().height};
    rows_.clear();
    for (const auto& child : parts_.controls->Children()) {
        Row row{child.get(), child->SizeDelta().y, child->AnchoredPosition().y};
        if (const auto* grid = child->GetComponent<Engine::GridLayout>()) {
            row.cellHeight = grid->cellSize.y;
            row.spacing = grid->spacing.y;
        }
        rows_.push_back(row);
    }
    // The background spans the canvas; each area is placed from its lower left corner.
    parts_.background->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    parts_.background->SetPivot({0.5f, 0.5f});
    parts_.background->SetAnchoredPosition({});
    parts_.background->SetSizeDelta({});
    for (Engine::UiObject* area : {parts_.title, parts_.board, parts_.hints, parts_.controls}) {
        area->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        area->SetPivot({0.0f, 0.0f});
    }
    Place(Engine::World::Current().CanvasSize());
}

bool PexiloMatchAreas::FollowCanvas() {
    const Engine::Vec2 canvas = Engine::World::Current().CanvasSize();
    if (parts_.controls == nullptr || canvas == placedFor_) {
        return false;
    }
    Place(canvas);
    Engine::World::Current().LayoutNow();  // the new rectangles, for what measures them next
    return true;
}

void PexiloMatchAreas::Place(Engine::Vec2 canvas) {
    placedFor_ = canvas;
    arrangement_ = PexiloMatchLayout::Arrange(canvas.x, canvas.y, design_);
    const auto place = [this](Engine::UiObject* area, const PexiloMatchLayout::Place& p) {
        area->SetAnchoredPosition({p.x, p.y});
        area->SetSizeDelta({design_.width, p.height});
        area->SetLocalScale({p.scale, p.scale});
    };
    place(parts_.title, arrangement_.title);
    place(parts_.board, arrangement_.board);
    place(parts_.hints, arrangement_.hints);
    place(parts_.controls, arrangement_.controls);
    Engine::World::Current().MarkLayoutDirty();  // the grids' cells changed too
    // Taller controls: every row, its offset and its keys' height stretch alike.
    const float k =
        design_.controls > 0.0f ? arrangement_.controls.height / design_.controls : 1.0f;
    for (const Row& row : rows_) {
        row.object->SetSizeDelta({row.object->SizeDelta().x, row.height * k});
        row.object->SetAnchoredPosition({row.object->AnchoredPosition().x, row.offset * k});
        if (auto* grid = row.object->GetComponent<Engine::GridLayout>()) {
            grid->cellSize.y = row.cellHeight * k;
            grid->spacing.y = row.spacing * k;
        }
    }
}

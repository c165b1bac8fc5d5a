#include <gtest/gtest.h>

#include "Engine/Components.h"
#include "engine/WorldFixture.h"

using Engine::Rect;
using Engine::UiObject;
using Engine::Vec2;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// A root of 1000 x 500 canvas units at the origin, on a 1000 x 500 pixel screen.
struct Tree : WorldFixture {
    UiObject* root;
    Tree() {
        world->SetScreenSize(1000, 500);
        auto r = std::make_unique<UiObject>("Root");
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta({1000, 500});
        root = world->AddRoot(std::move(r));
    }
    UiObject* Child(UiObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                    Vec2 size) {
        auto c = std::make_unique<UiObject>("Child");
        c->SetAnchors(anchorMin, anchorMax);
        c->SetPivot(pivot);
        c->SetAnchoredPosition(pos);
        c->SetSizeDelta(size);
        return parent->AddChild(std::move(c));
    }
};

}  // namespace

TEST(Layout, AnchoredRectangles) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect expected;
    };
    const Case cases[] = {
        // centred, offset by the anchored position
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {460, 245, 100, 50}},
        // stretched with margins
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 960, 480}},
        // top-left anchor and pivot
        {{0, 1}, {0, 1}, {0, 1}, {30, -40}, {100, 100}, {30, 360, 100, 100}},
        // a band along the top, pivot at its top edge
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {-80, 160}, {40, 260, 920, 160}},
        // bottom-right corner, pivot bottom right
        {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {790, 10, 200, 100}},
    };
    for (const Case& c : cases) {
        Tree t;
        UiObject* child = t.Child(t.root, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        ExpectRect(child->CanvasRect(), c.expected);
    }
}

TEST(Layout, ScaleActsAboutThePivotAndOnChildren) {
    Tree t;
    UiObject* parent = t.Child(t.root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiObject* child =
        t.Child(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50});
    parent->SetLocalScale({2, 2});
    ExpectRect(parent->CanvasRect(), {-500, -250, 2000, 1000});
    ExpectRect(child->CanvasRect(), {420, 240, 200, 100});
    // The child's own local rectangle is unchanged by its parent's scale.
    ExpectRect(child->LocalRect(), {460, 245, 100, 50});

    child->SetLocalScale({0.5f, 0.5f});  // about its own centre (510, 270)
    ExpectRect(child->CanvasRect(), {470, 265, 100, 50});
}

TEST(Layout, WorldCornersAndPositionAreScreenPixels) {
    WorldFixture f;
    f.world->SetScreenSize(540, 960);  // half the reference size: 0.5 pixel per unit
    auto o = std::make_unique<UiObject>("Box");
    o->SetAnchors({0, 0}, {0, 0});
    o->SetPivot({0, 0});
    o->SetAnchoredPosition({100, 200});
    o->SetSizeDelta({300, 400});
    UiObject* box = f.world->AddRoot(std::move(o));
    Vec2 corners[4];
    box->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], (Vec2{50, 100}));
    EXPECT_EQ(corners[1], (Vec2{50, 300}));
    EXPECT_EQ(corners[2], (Vec2{200, 300}));
    EXPECT_EQ(corners[3], (Vec2{200, 100}));
    EXPECT_EQ(box->WorldPosition(), (Vec2{50, 100}));
}

TEST(Layout, CanvasFollowsTheScreenAspect) {
    struct Case {
        float w, h;
        Vec2 canvas;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, {1080, 1920}, 1.0f},               // 9:16
        {1080, 2400, {1080, 2400}, 1.0f},               // 9:20, taller
        {1080, 2520, {1080, 2520}, 1.0f},               // 9:21
        {1536, 2048, {1440, 1920}, 2048.0f / 1920.0f},  // 3:4 tablet, wider
        {540, 960, {1080, 1920}, 0.5f},
    };
    for (const Case& c : cases) {
        WorldFixture f;
        f.world->SetScreenSize(c.w, c.h);
        EXPECT_NEAR(f.world->CanvasSize().x, c.canvas.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(f.world->CanvasSize().y, c.canvas.y, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(f.world->CanvasScale(), c.scale, 1e-4f);
    }
}

// A strip kept at the top for an overlay root: the scene lays out below it as on a shorter
// screen; the overlay covers the whole screen, is drawn last and takes the taps in the strip.
TEST(Layout, TopInsetKeepsAStripForAnOverlay) {
    WorldFixture f;
    f.world->SetScreenSize(540, 960);  // half the reference
    auto makeRoot = [&](const char* name, bool overlay) {
        auto r = std::make_unique<UiObject>(name);
        r->SetAnchors({0, 0}, {1, 1});
        r->SetSizeDelta({0, 0});
        r->overlay = overlay;
        r->AddComponent<Engine::Image>()->color = Engine::Color::White();
        return f.world->AddRoot(std::move(r));
    };
    UiObject* banner = makeRoot("Banner", true);
    UiObject* scene = makeRoot("Scene", false);  // added after the overlay, still below it
    UiObject* strip = banner->AddChild(std::make_unique<UiObject>("Strip"));
    strip->SetAnchors({0, 1}, {1, 1});
    strip->SetPivot({0.5f, 1});
    strip->SetSizeDelta({0, 120});
    strip->AddComponent<Engine::Image>()->color = Engine::Color::Black();
    banner->GetComponent<Engine::Image>()->raycastTarget = false;

    f.world->SetTopInset(120);
    f.world->LayoutNow();
    // The reference height stays in view below the strip: the canvas grows wider instead.
    const float scale = 960.0f / (1920 + 120);
    EXPECT_FLOAT_EQ(f.world->CanvasScale(), scale);
    EXPECT_FLOAT_EQ(f.world->CanvasSize().y, 1920);
    ExpectRect(scene->CanvasRect(), {0, 0, 540 / scale, 1920});
    ExpectRect(strip->CanvasRect(), {0, 1920, 540 / scale, 120});
    Engine::DrawList list;
    f.world->BuildDrawList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().color, Engine::Color::Black());  // the strip, over the scene
    EXPECT_EQ(f.world->RaycastTarget({270, 940}), strip);  // in the strip (pixels)
    EXPECT_EQ(f.world->RaycastTarget({270, 400}), scene);

    f.world->SetTopInset(0);
    f.world->LayoutNow();
    EXPECT_FLOAT_EQ(f.world->CanvasScale(), 0.5f);
    ExpectRect(scene->CanvasRect(), {0, 0, 1080, 1920});
}

TEST(Layout, GridPlacesActiveChildrenLeftToRightTopToBottom) {
    Tree t;
    UiObject* container = t.Child(t.root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {700, 400});
    auto* grid = container->AddComponent<Engine::GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->paddingLeft = 20;
    grid->paddingRight = 20;
    grid->paddingTop = 30;
    grid->columns = 3;
    std::vector<UiObject*> cells;
    for (int i = 0; i < 6; ++i) {
        // Their own anchors and positions are ignored: the grid owns their rectangles.
        cells.push_back(t.Child(container, {1, 1}, {1, 1}, {0.5f, 0.5f}, {999, 999}, {1, 1}));
    }
    cells[1]->SetActive(false);  // hidden cells take no place
    grid->RebuildNow();
    ExpectRect(cells[0]->CanvasRect(), {20, 320, 100, 50});
    ExpectRect(cells[2]->CanvasRect(), {130, 320, 100, 50});
    ExpectRect(cells[3]->CanvasRect(), {240, 320, 100, 50});
    ExpectRect(cells[4]->CanvasRect(), {20, 265, 100, 50});
    ExpectRect(cells[5]->CanvasRect(), {130, 265, 100, 50});

    grid->childAlignment = Engine::TextAlignment::UpperCenter;
    t.world->MarkLayoutDirty();
    // Block of three columns: 320 wide inside 660, so 170 in from the padding.
    ExpectRect(cells[0]->CanvasRect(), {190, 320, 100, 50});
}

TEST(Layout, DetachingAllChildrenEmptiesTheContainerAtOnce) {
    Tree t;
    UiObject* container = t.Child(t.root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(t.Child(container, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10})->Id());
    }
    for (auto& child : container->DetachAllChildren()) {
        child->SetActive(false);
        t.world->DestroyDetached(std::move(child), 0.01f);
    }
    EXPECT_EQ(container->ChildCount(), 0u);
    t.Child(container, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});  // refilled in the same frame
    EXPECT_EQ(container->ChildCount(), 1u);
    EXPECT_TRUE(t.world->IsAlive(ids[0]));
    t.Step();  // the first frame has no duration
    EXPECT_TRUE(t.world->IsAlive(ids[0]));
    t.Step();  // 1/60 s > 0.01 s
    for (const auto id : ids) {
        EXPECT_FALSE(t.world->IsAlive(id));
    }
}

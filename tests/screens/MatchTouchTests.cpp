// Selecting cells by tapping and dragging, and the selection marker.
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <string>

#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

using Engine::Vec2;

// One finger, frame by frame, at canvas points.
struct Finger {
    MatchFixture& f;
    void Down(Vec2 p) {
        const Vec2 s = f.world->CanvasToScreen(p);
        f.Step([s](Engine::Input& in) { in.InjectTouchDown(0, s); });
    }
    void Move(Vec2 p) {
        const Vec2 s = f.world->CanvasToScreen(p);
        f.Step([s](Engine::Input& in) { in.InjectTouchMove(0, s); });
    }
    void Up(Vec2 p) {
        const Vec2 s = f.world->CanvasToScreen(p);
        f.Step([s](Engine::Input& in) { in.InjectTouchUp(0, s); });
    }
    // Down at `from`, then in `steps` moves to `to`.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
};

struct Selected {
    int line, col;
};
Selected SelectionOf(const MatchFixture& f) {
    return {f.Screen().selectedSquareLine, f.Screen().selectedSquareCol};
}
bool operator==(Selected a, Selected b) {
    return a.line == b.line && a.col == b.col;
}
std::ostream& operator<<(std::ostream& out, Selected s) {
    return out << "(" << s.line << ", " << s.col << ")";
}

// Where the marker is headed, and how fast.
void ExpectMarkerHeadingTo(const MatchFixture& f, Selected cell, float speed) {
    const Vec2 centre = f.Screen().GetGridPositionFromLineCol(cell.line, cell.col);
    EXPECT_NEAR(f.Marker().currentAnimTargetPos.x, centre.x, 0.01f);
    EXPECT_NEAR(f.Marker().currentAnimTargetPos.y, centre.y, 0.01f);
    EXPECT_EQ(f.Marker().currentAnimSpeed, speed);
}

}  // namespace

TEST(MatchTouch, ATapSelectsTheCellAndTheMarkerGlidesThere) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.5);
    f.TapOn("PSq_5_2");
    EXPECT_EQ(SelectionOf(f), (Selected{5, 2}));
    ExpectMarkerHeadingTo(f, {5, 2}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
    f.RunSeconds(0.5);
    const Vec2 at = f.Marker().gameObject().AnchoredPosition();
    EXPECT_EQ(at, f.Screen().GetGridPositionFromLineCol(5, 2));
    // On screen the marker sits over the cell.
    const Vec2 ring = f.Marker().gameObject().CanvasRect().Center();
    EXPECT_NEAR(ring.x, f.CellCentre(5, 2).x, 0.01f);
    EXPECT_NEAR(ring.y, f.CellCentre(5, 2).y, 0.01f);

    // Taps on clue and blocked cells select nothing.
    f.TapOn("SSq_2_3");
    f.TapOn("BSq_0_0");
    EXPECT_EQ(SelectionOf(f), (Selected{5, 2}));
}

// Across line 1 from (1,1): (1,2) playable, (1,3) a clue, (1,4) playable.
TEST(MatchTouch, ADragMovesTheSelectionOverPlayableCellsAndSettlesOnRelease) {
    MatchFixture f;
    f.Open();
    Finger finger{f};
    const Vec2 start = f.CellCentre(1, 1);
    const float s = f.Screen().boardView.CellSize();
    finger.Down(start);
    EXPECT_EQ(SelectionOf(f), (Selected{1, 1}));
    // 7 % of a 1080-pixel screen is 75.6 pixels: 70 is not yet a drag.
    finger.Move(start + Vec2{70, 0});
    finger.Move(start + Vec2{s, 0});  // crosses the threshold: a drag from the next move on
    EXPECT_EQ(SelectionOf(f), (Selected{1, 1}));
    finger.Move(start + Vec2{s + 1, 0});
    EXPECT_EQ(SelectionOf(f), (Selected{1, 2}));
    finger.Move(start + Vec2{2 * s, 0});  // over the clue cell: the marker follows the finger
    EXPECT_EQ(SelectionOf(f), (Selected{1, 2}));
    const Vec2 corner = f.Screen().boardView.Corner();
    const Vec2 finger2 = start + Vec2{2 * s, 0} - corner;
    EXPECT_NEAR(f.Marker().currentAnimTargetPos.x, finger2.x, 0.01f);
    EXPECT_NEAR(f.Marker().currentAnimTargetPos.y, finger2.y, 0.01f);
    EXPECT_EQ(f.Marker().currentAnimSpeed, PexiloMatchSquareSelectionScript::ANIM_INSTANT_SPEED);
    finger.Move(start + Vec2{3 * s, 0});
    EXPECT_EQ(SelectionOf(f), (Selected{1, 4}));
    finger.Up(start + Vec2{3 * s + 10, 0});
    ExpectMarkerHeadingTo(f, {1, 4}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
}

TEST(MatchTouch, TouchesThatAreNoDragLeaveTheSelection) {
    struct Case {
        const char* what;
        bool mouse;
        Vec2 offset;  // of the release from the press, in canvas units
    };
    const Case cases[] = {
        {"a touch that moves less than 7 % of the screen width", false, {70, -70}},
        {"a mouse press and release in place", true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchFixture f;
        f.Open();
        const Vec2 p = f.world->CanvasToScreen(f.CellCentre(5, 2));
        const Vec2 q = f.world->CanvasToScreen(f.CellCentre(5, 2) + c.offset);
        if (c.mouse) {
            f.Step([p](Engine::Input& in) { in.InjectMouseDown(p); });
            f.Step([q](Engine::Input& in) { in.InjectMouseUp(q); });
        } else {
            Finger finger{f};
            finger.Down(f.CellCentre(5, 2));
            finger.Move(f.CellCentre(5, 2) + c.offset);
            finger.Up(f.CellCentre(5, 2) + c.offset);
        }
        EXPECT_EQ(SelectionOf(f), (Selected{5, 2}));
        ExpectMarkerHeadingTo(f, {5, 2}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
    }
}

TEST(MatchTouch, AMouseDragMovesTheSelectionAsAFingerDoes) {
    MatchFixture f;
    f.Open();
    const Vec2 from = f.world->CanvasToScreen(f.CellCentre(6, 1));
    const Vec2 to = f.world->CanvasToScreen(f.CellCentre(6, 3));
    f.Step([from](Engine::Input& in) { in.InjectMouseDown(from); });
    for (int i = 1; i <= 4; ++i) {
        const Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
        f.Step([p](Engine::Input& in) { in.InjectMouseMove(p); });
    }
    f.Step([to](Engine::Input& in) { in.InjectMouseUp(to); });
    EXPECT_EQ(SelectionOf(f), (Selected{6, 3}));
    ExpectMarkerHeadingTo(f, {6, 3}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
}

TEST(MatchTouch, ADragThatEndsOffTheBoardSendsTheMarkerBack) {
    MatchFixture f;
    f.Open();
    Finger finger{f};
    const Vec2 from = f.CellCentre(8, 8);
    const Vec2 below = f.At("Key3").CanvasRect().Center();
    finger.Drag(from, below, 6);
    // Below the board the marker is held close to its lower edge.
    const float bottom = f.Screen().boardView.Corner().y;
    EXPECT_GE(f.Marker().currentAnimTargetPos.y, -0.05f * bottom - 0.01f);
    finger.Up(below);
    EXPECT_EQ(SelectionOf(f), (Selected{8, 8}));
    ExpectMarkerHeadingTo(f, {8, 8}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
}

// A finger that lands on the keypad, or on the restart panel, is no drag of the selection.
TEST(MatchTouch, DragsThatStartOffTheBoardOrOnAPanelMoveNothing) {
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel open" : "from the keypad");
        MatchFixture f;
        f.Open();
        f.TapOn("PSq_1_1");
        f.RunSeconds(0.5);
        if (panel) {
            f.Screen().HandleClickRestartMatch();
        }
        const Vec2 marker = f.Marker().gameObject().AnchoredPosition();
        Finger finger{f};
        const Vec2 from = panel ? f.CellCentre(6, 2) : f.At("Key5").CanvasRect().Center();
        finger.Drag(from, f.CellCentre(8, 2), 8);
        finger.Up(f.CellCentre(8, 2));
        f.RunSeconds(0.2);
        EXPECT_EQ(SelectionOf(f), (Selected{1, 1}));
        EXPECT_EQ(f.Marker().gameObject().AnchoredPosition(), marker);
        EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 0);
    }
}

TEST(MatchTouch, AfterTheBoardIsSolvedADragMovesOnlyTheMarker) {
    MatchFixture f;
    f.Open();
    f.FillSolutionExcept(9, 9);
    f.Write(9, 9, 6);
    ASSERT_TRUE(f.Match().hasFinished);
    Finger finger{f};
    finger.Drag(f.CellCentre(9, 9), f.CellCentre(6, 2), 8);
    EXPECT_EQ(SelectionOf(f), (Selected{9, 9}));
    const Vec2 finger2 = f.CellCentre(6, 2) - f.Screen().boardView.Corner();
    EXPECT_NEAR(f.Marker().currentAnimTargetPos.x, finger2.x, 0.01f);
    finger.Up(f.CellCentre(6, 2));
    ExpectMarkerHeadingTo(f, {9, 9}, PexiloMatchSquareSelectionScript::ANIM_DEFAULT_SPEED);
}

// A point up to a cell beyond the left or lower edge still maps to an edge cell, but lies off
// the board: a touch there is no drag of the selection.
TEST(MatchTouch, CanvasPointsNearTheBoardMapToItsEdgeCells) {
    MatchFixture f;
    f.Open();
    const PexiloBoardView& board = f.Screen().boardView;
    const float s = board.CellSize();
    const float x0 = board.Corner().x;
    const float y0 = board.Corner().y;
    struct Case {
        Vec2 point;
        int line, col;
        bool onBoard;
    };
    const Case cases[] = {
        {{x0 + 0.5f * s, y0 + 0.5f * s}, 9, 0, true},
        {{x0 + 9.5f * s, y0 + 9.5f * s}, 0, 9, true},
        {{x0, y0}, 9, 0, true},                          // the corner itself
        {{x0 + 10 * s, y0 + 4.5f * s}, 5, 10, false},    // the right edge belongs to no cell
        {{x0 - 0.5f * s, y0 + 4.5f * s}, 5, 0, false},   // half a cell to the left: still col 0
        {{x0 - 1.5f * s, y0 + 4.5f * s}, 5, -1, false},  // further: outside
        {{x0 + 2.5f * s, y0 - 0.5f * s}, 9, 2, false},   // half a cell below: still the last line
        {{x0 + 2.5f * s, y0 + 10.5f * s}, -1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        const int line = board.ConvertCanvasPosToLineCol(c.point, true);
        const int col = board.ConvertCanvasPosToLineCol(c.point, false);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(board.IsCanvasPosOnBoard(c.point), c.onBoard);
        if (line < 0 || col < 0 || line > 9 || col > 9) {
            EXPECT_EQ(board.GetPlaySquare(line, col), nullptr);
        }
    }
}

TEST(MatchMarker, GlidesAtConstantSpeedAndPulsesInStrengthNotInSize) {
    Engine::UiObject marker("Marker");
    auto* image = marker.AddComponent<Engine::Image>();
    auto* script = marker.AddComponent<PexiloMatchSquareSelectionScript>();
    marker.SetAnchoredPosition({0, 0});
    script->SetTargetPosition(100, 0, false);
    script->UpdatePositionAnim(1.0f / 60.0f);
    EXPECT_NEAR(marker.AnchoredPosition().x, 66.667f, 0.01f);
    script->UpdatePositionAnim(1.0f / 60.0f);
    EXPECT_EQ(marker.AnchoredPosition(), (Vec2{100, 0}));
    script->UpdatePositionAnim(1.0f / 60.0f);  // arrived: stays
    EXPECT_EQ(marker.AnchoredPosition(), (Vec2{100, 0}));

    // From 1 the ring fades to 0.45 in 0.73 s, then swings 0.45 -> 1 -> 0.45 in 1.47 s; its
    // size never changes, so that it stays in the gap around the cell's marks.
    for (int frame = 0; frame < 45; ++frame) {
        script->UpdateGlowAnim(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(script->currentAlpha, PexiloMatchSquareSelectionScript::MIN_ALPHA);
    EXPECT_FALSE(script->isFading);
    float low = 2.0f;
    float high = 0.0f;
    for (int frame = 0; frame < 88; ++frame) {
        script->UpdateGlowAnim(1.0f / 60.0f);
        low = std::min(low, script->currentAlpha);
        high = std::max(high, script->currentAlpha);
        EXPECT_EQ(image->color.a, script->currentAlpha);
        EXPECT_EQ(marker.LocalScale(), (Vec2{1, 1}));
    }
    EXPECT_FLOAT_EQ(high, PexiloMatchSquareSelectionScript::MAX_ALPHA);
    EXPECT_GE(low, PexiloMatchSquareSelectionScript::MIN_ALPHA);
    EXPECT_NEAR(script->currentAlpha, PexiloMatchSquareSelectionScript::MIN_ALPHA, 0.02f);
}

// A player who has not acted for a while sees a steady ring: the pulse ends its swing at full
// strength and rests; a tap, a key or a new selection starts it again.
TEST(MatchMarker, ThePulseSettlesToASteadyRingUntilThePlayerActs) {
    MatchFixture f;
    f.Open();
    PexiloMatchSquareSelectionScript& ring = f.Marker();
    f.RunSeconds(1.0);
    EXPECT_FALSE(ring.IsSettled());
    f.RunSeconds(PexiloMatchSquareSelectionScript::SETTLE_AFTER_SECS + 1.5);
    ASSERT_TRUE(ring.IsSettled());
    EXPECT_FLOAT_EQ(ring.currentAlpha, PexiloMatchSquareSelectionScript::MAX_ALPHA);
    f.RunSeconds(3.0);
    EXPECT_FLOAT_EQ(ring.currentAlpha, PexiloMatchSquareSelectionScript::MAX_ALPHA);

    struct Wake {
        const char* what;
        std::function<void()> act;
    };
    const Wake wakes[] = {
        {"a key", [&] { f.Step([](Engine::Input& in) { in.InjectKey("x"); }); }},
        {"a tap", [&] { f.TapOn("PSq_2_1"); }},
        {"a new selection", [&] { f.Screen().SetSelectedSquareInstantly(3, 1); }},
    };
    for (const Wake& wake : wakes) {
        SCOPED_TRACE(wake.what);
        f.RunSeconds(PexiloMatchSquareSelectionScript::SETTLE_AFTER_SECS + 1.5);
        ASSERT_TRUE(ring.IsSettled());
        wake.act();
        f.RunSeconds(0.3);
        EXPECT_FALSE(ring.IsSettled());
        EXPECT_LT(ring.currentAlpha, PexiloMatchSquareSelectionScript::MAX_ALPHA);
    }
}

// Split screen, a folding phone, a phone turned on its side and back: the window changes size
// while the board is shown, the areas follow at once, and a drag still finds its cells.
TEST(MatchTouch, ADragStillFindsItsCellsAfterTheWindowChangesSize) {
    MatchFixture f;
    f.Open();
    struct Size {
        float width, height;
        bool sideBySide;
    };
    for (const Size size :
         {Size{1536, 2048, false}, Size{2745, 1236, true}, Size{1080, 1920, false}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        f.world->SetScreenSize(size.width, size.height);
        f.Step();
        EXPECT_EQ(f.Screen().IsSideBySide(), size.sideBySide);
        Finger finger{f};
        finger.Drag(f.CellCentre(4, 2), f.CellCentre(6, 2), 6);
        EXPECT_EQ(SelectionOf(f), (Selected{6, 2}));
        finger.Up(f.CellCentre(6, 2));
        f.RunSeconds(0.5);
        const Vec2 ring = f.Marker().gameObject().CanvasRect().Center();
        EXPECT_NEAR(ring.x, f.CellCentre(6, 2).x, 0.01f);
        EXPECT_NEAR(ring.y, f.CellCentre(6, 2).y, 0.01f);
        f.Screen().SetSelectedSquareInstantly(1, 1);
    }
}

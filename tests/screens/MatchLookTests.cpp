// How the board reads: the selection ring beside the pencil marks, never over them, and pencil
// marks and clues large enough on a small screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/DrawList.h"
#include "Engine/Renderer.h"
#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

struct PixelRect {
    int x0, y0, x1, y1;  // from the top left, x1 and y1 excluded
};

// The pixels an object covers, rows from the top of the screen.
PixelRect PixelsOf(MatchFixture& f, const std::string& path) {
    const Engine::Rect r = f.At(path).CanvasRect();
    const Engine::Vec2 low = f.world->CanvasToScreen({r.x, r.y});
    const Engine::Vec2 high = f.world->CanvasToScreen({r.x + r.width, r.y + r.height});
    const float height = f.world->ScreenSize().y;
    return {static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(height - high.y)),
            static_cast<int>(std::ceil(high.x)), static_cast<int>(std::ceil(height - low.y))};
}

int DifferingPixels(const Engine::PixelBuffer& a, const Engine::PixelBuffer& b,
                    const PixelRect& r) {
    int n = 0;
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, a.height); ++y) {
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, a.width); ++x) {
            n += a.At(x, y) != b.At(x, y);
        }
    }
    return n;
}

}  // namespace

// Every mark of the selected cell and of its neighbours is drawn; at each moment of the
// ring's pulse, the pixels of their pencil areas are those of the board without the ring.
TEST(MatchLook, TheSelectionRingNeverCoversAPencilMark) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1080, 1920}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        MatchFixture f;
        f.world->SetScreenSize(static_cast<float>(size.width), static_cast<float>(size.height));
        f.Open();
        for (int line = 0; line < 10; ++line) {
            for (int col = 0; col < 10; ++col) {
                if (match_test::Answer(line, col) > 0) {
                    f.Match().SetCellState(line, col, 0, 511);
                    f.Cell(line, col).RefreshSquareText();
                }
            }
        }
        // (2,2) has playable cells on three sides and two corners: (1,1) (1,2) (2,1) (3,1)
        // (3,2); (1,3) (2,3) (3,3) take no digit.
        f.Screen().SetSelectedSquareInstantly(2, 2);
        f.RunSeconds(0.5);
        std::vector<PixelRect> pencil;
        for (const auto& [line, col] :
             std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}}) {
            pencil.push_back(PixelsOf(f, f.CellName(line, col) + "/PlaySquare/Pencil"));
        }
        const PixelRect around = PixelsOf(f, "SquareSelection");

        Engine::OffscreenTarget target(size.width, size.height);
        Engine::Renderer renderer(target.GetRenderer(), f.assets);
        Engine::DrawList list;
        const auto shot = [&] {
            f.world->BuildDrawList(list);
            renderer.Draw(list);
            return renderer.ReadPixels();
        };
        Engine::UiObject& ring = f.At("SquareSelection");
        for (int moment = 0; moment < 6; ++moment) {  // 1.5 s: a whole swing of the pulse
            f.RunSeconds(0.25);
            const Engine::PixelBuffer with = shot();
            ring.SetActive(false);
            const Engine::PixelBuffer without = shot();
            ring.SetActive(true);
            ASSERT_FALSE(with.Empty());
            EXPECT_GT(DifferingPixels(with, without, around), 0) << "the ring is drawn";
            for (const PixelRect& r : pencil) {
                EXPECT_EQ(DifferingPixels(with, without, r), 0)
                    << "moment " << moment << ", pencil area at " << r.x0 << "," << r.y0;
            }
        }
    }
}

// About 12 dp on a phone: at a 540-pixel-wide window pencil marks and clues are drawn at 21
// and 22 pixels or more.
TEST(MatchLook, PencilMarksAndCluesAreLargeEnoughOnASmallWindow) {
    MatchFixture f;
    f.world->SetScreenSize(540, 960);
    f.Open();
    const float pixelsPerUnit = 540.0f / f.world->CanvasSize().x;
    for (int d = 1; d <= 9; ++d) {
        const std::string mark = "PSq_1_1/PlaySquare/Pencil/P" + std::to_string(d);
        EXPECT_GE(f.TextAt(mark).fontSize * pixelsPerUnit, 21.0f) << mark;
    }
    for (const char* clue : {"SSq_2_3/SumSquare/Across", "SSq_2_3/SumSquare/Down"}) {
        EXPECT_GE(f.TextAt(clue).fontSize * pixelsPerUnit, 22.0f) << clue;
    }
}

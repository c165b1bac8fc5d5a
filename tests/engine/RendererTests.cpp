/*
 * Draws small lists of items with the renderer and checks what comes out: single pixels, the
 * bounds of the ink, and the counters the renderer keeps. The usual path is the fixture's: sprites
 * and fonts come from memory, a list is built from items that point at the test's own strings,
 * Draw paints it off screen and ReadPixels hands the result back for checking. Other tests call
 * the compositor, the SVG fitting and the PNG comparison directly, or draw the same list along two
 * paths and compare the images. Because items hold pointers, the strings must live until the last
 * Draw that uses the list. The font substitutes are shared by the whole process, so the test that
 * sets them also clears them.
 */
#include "Engine/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Compositor.h"
#include "Engine/FontFaces.h"
#include "Engine/Resources.h"
#include "support/LogCapture.h"

namespace {

using Engine::Color;
using Engine::DrawItem;
using Engine::DrawList;
using Engine::PixelBuffer;
using Engine::Renderer;
using Engine::TextAlignment;

// Set at compile time by the build. The bundled fonts are reached from here by going up two
// folders, so the data folder has to keep its place in the source tree.
const std::filesystem::path DATA_DIR = PEXILO_TEST_DATA_DIR;

// A path that cannot be opened yields an empty vector and no error. A missing font therefore shows
// up later, as text that is not drawn.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sprites and fonts held in memory: the test sprites, the bundled font, and whatever a test adds.
class MemoryResources final : public Engine::Resources {
public:
    // Each sprite is keyed by its file name without the extension, so a file left_half.svg is
    // found as "left_half". The whole folder is read for every instance, and a folder that does
    // not exist makes the iterator throw.
    MemoryResources() {
        for (const auto& entry : std::filesystem::directory_iterator(DATA_DIR / "sprites")) {
            const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
            sprites[entry.path().stem().string()] = std::string(bytes.begin(), bytes.end());
        }
        fonts["Roboto-Regular"] = ReadBytes(DATA_DIR / "../../assets/fonts/Roboto-Regular.ttf");
    }

    std::optional<std::string> LoadText(std::string_view) override { return std::nullopt; }
    std::optional<std::string> LoadScene(std::string_view) override { return std::nullopt; }
    std::optional<std::vector<std::uint8_t>> LoadSound(std::string_view) override {
        return std::nullopt;
    }
    // Hands out a copy, so a test may change the maps afterwards without touching what a caller
    // holds. An unknown name gives no value, which is how the failure test gets its missing sprite
    // and font.
    std::optional<std::string> LoadSprite(std::string_view name) override {
        const auto it = sprites.find(std::string(name));
        return it == sprites.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::vector<std::uint8_t>> LoadFont(std::string_view name) override {
        const auto it = fonts.find(std::string(name));
        return it == fonts.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> LoadPalette(std::string_view) override { return std::nullopt; }

    // Open to the tests, which add entries or replace them under the same name. An entry has to be
    // in place before the first draw that names it.
    std::map<std::string, std::string> sprites;
    std::map<std::string, std::vector<std::uint8_t>> fonts;
};

// Draw items point at their strings: these builders take only lvalues that outlive the list.
DrawItem Fill(float x, float y, float w, float h, Color color) {
    DrawItem item;
    item.kind = DrawItem::Kind::Fill;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.color = color;
    return item;
}

// Starts from Fill, so position, size and colour are set in one place, then changes the kind and
// stores the address of the name. Nothing is copied: the item is valid as long as that string is.
DrawItem Sprite(const std::string& name, float x, float y, float w, float h,
                Color color = Color::White()) {
    DrawItem item = Fill(x, y, w, h, color);
    item.kind = DrawItem::Kind::Sprite;
    item.sprite = &name;
    return item;
}
// A literal or a temporary string prefers this overload and so does not compile. Without it the
// item would keep the address of a string destroyed at the end of the statement.
DrawItem Sprite(std::string&&, float, float, float, float, Color = {}) = delete;

// Keeps the addresses of both the text and the font's name, so both strings have to outlive the
// item. Wrapping, keepFont and the pointers for the drawn size stay at their defaults; tests set
// them on the returned item.
DrawItem Text(const std::string& text, const std::string& font, float size, float x, float y,
              float w, float h, TextAlignment alignment = TextAlignment::MiddleCenter,
              Color color = Color::White()) {
    DrawItem item = Fill(x, y, w, h, color);
    item.kind = DrawItem::Kind::Text;
    item.text = &text;
    item.font = &font;
    item.fontSize = size;
    item.alignment = alignment;
    return item;
}
DrawItem Text(std::string&&, const std::string&, float, float, float, float, float,
              TextAlignment = {}, Color = {}) = delete;

// Plain ints, so that expected colours can be written as decimal or hex numbers without narrowing.
struct Rgba {
    int r, g, b, a;
};

::testing::AssertionResult PixelNear(const PixelBuffer& pixels, int x, int y, Rgba expected,
                                     int tolerance = 1) {
    const auto p = pixels.At(x, y);
    // As ints the channels print as numbers in the message below, where bytes would print as
    // characters.
    const int channels[4] = {p[0], p[1], p[2], p[3]};
    const int wanted[4] = {expected.r, expected.g, expected.b, expected.a};
    for (int c = 0; c < 4; ++c) {
        // The tolerance is inclusive: with a tolerance of 1, an expected 128 accepts 127 to 129.
        // The first channel that is off ends the check, but the message shows all four.
        if (std::abs(channels[c] - wanted[c]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << channels[0] << "," << channels[1]
                   << "," << channels[2] << "," << channels[3] << ", expected " << wanted[0] << ","
                   << wanted[1] << "," << wanted[2] << "," << wanted[3];
        }
    }
    return ::testing::AssertionSuccess();
}

// The bounding box of the pixels that are not black.
struct InkBox {
    // Starts inside out, so the first inked pixel sets all four sides through min and max. Right
    // and bottom are exclusive: a single pixel at (5, 7) gives left 5, top 7, right 6, bottom 8,
    // and right - left is the width.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // Ink sets right to at least 1, so a negative value means that no pixel was found. The centres
    // mean something only when this is false.
    bool Empty() const { return right < 0; }
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
};

// Relies on the black background the renderer starts with. Over another background every cleared
// pixel would count as ink and the box would span the whole image.
InkBox FindInk(const PixelBuffer& pixels) {
    InkBox box;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const auto p = pixels.At(x, y);
            // One step above zero in one channel is enough, so the faint smoothed edges of glyphs
            // and shapes belong to the ink. Alpha is not looked at, since the cleared background
            // is opaque.
            if (p[0] > 0 || p[1] > 0 || p[2] > 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// The ink of each line of text: bands of rows with ink, split by rows without.
std::vector<InkBox> FindInkLines(const PixelBuffer& pixels) {
    std::vector<InkBox> lines;
    bool inLine = false;
    for (int y = 0; y < pixels.height; ++y) {
        // Only left and right are filled in for a row; top and bottom come from y when the row
        // joins a line.
        InkBox row;
        for (int x = 0; x < pixels.width; ++x) {
            const auto p = pixels.At(x, y);
            if (p[0] > 0 || p[1] > 0 || p[2] > 0) {
                row.left = std::min(row.left, x);
                row.right = std::max(row.right, x + 1);
            }
        }
        // A blank row closes the current line, and the next row with ink opens a new one. The gap
        // under the dot of an i would split a line too, unless a taller letter beside it, such as
        // the f in "five", has ink in those rows.
        if (row.Empty()) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            lines.push_back({row.left, y, row.right, y + 1});
            inLine = true;
        }
        // There is a last element here at all times: a row with ink either continues an open line
        // or has just pushed one.
        InkBox& line = lines.back();
        line.left = std::min(line.left, row.left);
        line.right = std::max(line.right, row.right);
        line.bottom = y + 1;
    }
    return lines;
}

// At namespace scope so that the scene cases further down, whose lambdas stand outside the
// fixture, can place items relative to the edges of the target.
constexpr int TARGET_WIDTH = 256;
constexpr int TARGET_HEIGHT = 128;

// GoogleTest makes a new fixture for each test, so caches and counters start from nothing and
// sprites added by one test are not seen by the next.
class RendererTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = TARGET_WIDTH;
    static constexpr int HEIGHT = TARGET_HEIGHT;

    // The check is here because a fatal assertion cannot be used in a constructor. When it fails,
    // the body of the test is not run.
    void SetUp() override { ASSERT_TRUE(target.IsValid()); }

    // The counters read after this call include this draw. ReadPixels returns a buffer of its own,
    // so an earlier result can be kept and compared with a later one.
    PixelBuffer DrawAndRead(const DrawList& list) {
        renderer.Draw(list);
        return renderer.ReadPixels();
    }

    // The process id keeps test programs that run at the same time from overwriting each other's
    // files.
    std::string TempPath(const std::string& name) const {
        return (std::filesystem::temp_directory_path() /
                ("pexilo_renderer_" + std::to_string(::getpid()) + "_" + name))
            .string();
    }

    // Declared in this order so that the renderer goes before the SDL renderer it draws on.
    Engine::OffscreenTarget target{WIDTH, HEIGHT};
    // Stands before the renderer, which is handed these resources when it is constructed and asks
    // them for sprites and fonts when it draws.
    MemoryResources resources;
    Renderer renderer{target.GetRenderer(), resources};
    const std::string font = "Roboto-Regular";
};

// ---- Fills ----

TEST_F(RendererTest, FillCoversItsRoundedEdgesAndDrawClearsTheLastFrame) {
    renderer.SetBackground(Color::Hex(0x102030));
    // Edges 10.4 -> 10, 5.6 -> 6, 30.6 -> 31, 15.6 -> 16.
    PixelBuffer pixels = DrawAndRead({Fill(10.4f, 5.6f, 20.2f, 10.0f, Color::Hex(0xFF8000))});
    ASSERT_EQ(pixels.width, WIDTH);
    ASSERT_EQ(pixels.height, HEIGHT);
    const Rgba orange{255, 128, 0, 255};
    const Rgba background{0x10, 0x20, 0x30, 255};
    // The first four checks take the outermost pixel inside each pair of edges and the one just
    // beyond it, with no tolerance: columns 10 to 30 are covered, 9 and 31 are not. The two after
    // them do the same for rows 5 and 16.
    EXPECT_TRUE(PixelNear(pixels, 10, 6, orange, 0));
    EXPECT_TRUE(PixelNear(pixels, 30, 15, orange, 0));
    EXPECT_TRUE(PixelNear(pixels, 9, 6, background, 0));
    EXPECT_TRUE(PixelNear(pixels, 31, 15, background, 0));
    EXPECT_TRUE(PixelNear(pixels, 10, 5, background, 0));
    EXPECT_TRUE(PixelNear(pixels, 10, 16, background, 0));
    // This counter starts again with each Draw, as the 0 after the empty list shows. The
    // rasterisation counters used further down add up over the renderer's life.
    EXPECT_EQ(renderer.GetStats().itemsDrawn, 1u);

    pixels = DrawAndRead({});
    EXPECT_TRUE(PixelNear(pixels, 20, 10, background, 0));
    EXPECT_EQ(renderer.GetStats().itemsDrawn, 0u);
}

TEST_F(RendererTest, TranslucentFillsThatShareAFractionalEdgeNeitherOverlapNorLeaveAGap) {
    // Half white over black gives 127.5, so 128 give or take one. Both fills round the shared edge
    // 10.5 the same way, so column 10 belongs to one of them; blended twice it would be about 191,
    // and left out it would be 0.
    const Color translucent = Color::Hex(0xFFFFFF, 0.5f);
    const PixelBuffer pixels = DrawAndRead(
        {Fill(0.0f, 0.0f, 10.5f, 4.0f, translucent), Fill(10.5f, 0.0f, 10.5f, 4.0f, translucent)});
    for (int x = 0; x < 21; ++x) {
        EXPECT_TRUE(PixelNear(pixels, x, 1, {128, 128, 128, 255}, 1)) << "column " << x;
    }
    EXPECT_TRUE(PixelNear(pixels, 21, 1, {0, 0, 0, 255}, 0));
}

// The colour expected where a second fill lies over a first one, which itself lies over the
// background.
struct BlendCase {
    const char* name;
    Color background;
    Color under;
    Color over;
    Rgba expected;
};

// GoogleTest finds this function by the type of its argument and prints the name with a failed
// case. Without it the message would show the raw bytes of the struct.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

class FillBlendTest : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(FillBlendTest, BlendsStraightAlphaOverWhatIsBelow) {
    const BlendCase& c = GetParam();
    renderer.SetBackground(c.background);
    const PixelBuffer pixels =
        DrawAndRead({Fill(0, 0, 32, 32, c.under), Fill(8, 8, 16, 16, c.over)});
    // The centre of both fills, well away from their edges. The tolerance of 2 leaves room for the
    // rounding of two blends in a row.
    EXPECT_TRUE(PixelNear(pixels, 16, 16, c.expected, 2));
}

// Each channel is over * alpha + under * (1 - alpha). For half red over blue that is 127.5 red and
// 127.5 blue, and for a quarter of black over white 255 * 0.75 = 191. The last case blends the
// first fill with the background, 50% red on green, and then checks that a clear fill on top
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FillBlendTest,
                         ::testing::Values(BlendCase{"HalfRedOverBlue",
                                                     Color::Black(),
                                                     Color::Hex(0x0000FF),
                                                     Color::Hex(0xFF0000, 0.5f),
                                                     {128, 0, 127, 255}},
                                           BlendCase{"QuarterBlackOverWhite",
                                                     Color::Black(),
                                                     Color::White(),
                                                     Color::Hex(0x000000, 0.25f),
                                                     {191, 191, 191, 255}},
                                           BlendCase{"OpaqueReplaces",
                                                     Color::Black(),
                                                     Color::White(),
                                                     Color::Hex(0x336699),
                                                     {0x33, 0x66, 0x99, 255}},
                                           BlendCase{"TransparentLeavesIt",
                                                     Color::Black(),
                                                     Color::Hex(0x336699),
                                                     Color::Clear(),
                                                     {0x33, 0x66, 0x99, 255}},
                                           BlendCase{"TranslucentUnderOnBackground",
                                                     Color::Hex(0x00FF00),
                                                     Color::Hex(0xFF0000, 0.5f),
                                                     Color::Clear(),
                                                     {128, 127, 0, 255}}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Sprites ----

TEST_F(RendererTest, SpriteFillsItsRectangleAndIsTinted) {
    const std::string sprite = "left_half";  // white on the left half, clear on the right
    // Drawn 40 x 20 from a square document: stretched, so the ink is 20 wide and 20 high.
    PixelBuffer pixels =
        DrawAndRead({Sprite(sprite, 10, 10, 40, 20, Color{1.0f, 0.5f, 0.0f, 1.0f})});
    const Rgba tint{255, 128, 0, 255};
    const Rgba black{0, 0, 0, 255};
    // The rectangle covers columns 10 to 49, and its white half ends before column 30. Columns 30
    // to 49 stay black because the sprite is clear there, while column 9 and row 30 are outside
    // the rectangle altogether.
    EXPECT_TRUE(PixelNear(pixels, 10, 10, tint));
    EXPECT_TRUE(PixelNear(pixels, 29, 29, tint));
    EXPECT_TRUE(PixelNear(pixels, 30, 20, black));
    EXPECT_TRUE(PixelNear(pixels, 49, 29, black));
    EXPECT_TRUE(PixelNear(pixels, 9, 20, black, 0));
    EXPECT_TRUE(PixelNear(pixels, 20, 30, black, 0));
    const InkBox ink = FindInk(pixels);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 30);

    // The alpha of the tint blends it over the background.
    pixels = DrawAndRead({Sprite(sprite, 10, 10, 40, 20, Color{1.0f, 0.5f, 0.0f, 0.5f})});
    // The colour is scaled by the alpha over black: 255 * 0.5 is about 128 and 128 * 0.5 is 64.
    EXPECT_TRUE(PixelNear(pixels, 15, 15, {128, 64, 0, 255}, 2));
}

// The size a striped sprite is drawn at and the columns that must then be white, counted from the
// left edge of the rectangle.
struct SharpCase {
    const char* name;
    const char* sprite;
    int width;
    int height;
    int litFrom;  // columns of the rectangle fully lit; every other one stays dark
    // Exclusive, so 50 to 51 is one column.
    int litTo;
};

void PrintTo(const SharpCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteSharpnessTest : public RendererTest, public ::testing::WithParamInterface<SharpCase> {};

// A one-unit stripe in a 100-unit view box is one crisp pixel column at 100 pixels: the sprite
// was rasterised at the drawn size, not scaled from a smaller image.
TEST_P(SpriteSharpnessTest, RasterisesAtTheDrawnPixelSize) {
    const SharpCase& c = GetParam();
    const std::string sprite = c.sprite;
    // The widest case is 200 pixels and ends at column 220, so neither the sprite nor the two
    // columns checked beyond it are clipped by the target, which is 256 wide.
    const int left = 20;
    const PixelBuffer pixels =
        DrawAndRead({Sprite(sprite, static_cast<float>(left), 4, static_cast<float>(c.width),
                            static_cast<float>(c.height))});
    // Two columns on either side of the rectangle are checked as well, so a sprite that spills out
    // of it fails. One row at half the height is enough, as the stripe is vertical.
    for (int x = left - 2; x < left + c.width + 2; ++x) {
        const bool lit = x >= left + c.litFrom && x < left + c.litTo;
        const int value = lit ? 255 : 0;
        EXPECT_TRUE(PixelNear(pixels, x, 4 + c.height / 2, {value, value, value, 255}, 3))
            << "column " << x - left;
    }
}

// The lit columns follow from the scale. At 100 pixels one unit is one column, so the stripe at
// unit 50 covers column 50. At 200 pixels a unit is two columns, and it covers 100 and 101. The
// height has no part in this, which the flat case shows.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteSharpnessTest,
                         ::testing::Values(SharpCase{"Square", "stripe", 100, 100, 50, 51},
                                           SharpCase{"Wide", "stripe", 200, 100, 100, 102},
                                           SharpCase{"Flat", "stripe", 100, 40, 50, 51},
                                           SharpCase{"NoViewBox", "stripe_no_view_box", 200, 100,
                                                     100, 102}),
                         [](const auto& test) { return std::string(test.param.name); });

// Only the presence of a result is checked here; the sharpness cases above show the effect of the
// fitting in pixels.
TEST(FitSvgToPixelsTest, NeedsARootWithAViewBoxOrAPixelSize) {
    EXPECT_FALSE(Engine::FitSvgToPixels("not an svg", 10, 10));
    EXPECT_FALSE(Engine::FitSvgToPixels("<svg xmlns='x'><rect/></svg>", 10, 10));
    // A size in inches does not count as a pixel size, and without a view box there is nothing
    // else to scale from.
    EXPECT_FALSE(Engine::FitSvgToPixels("<svg width='1in' height='1in'></svg>", 10, 10));
    // The root tag is never closed, so this is refused although its view box is complete. The
    // self-closing tag in the next check is accepted.
    EXPECT_FALSE(Engine::FitSvgToPixels("<svg viewBox='0 0 1 1'", 10, 10));
    EXPECT_TRUE(Engine::FitSvgToPixels("<svg viewBox='0 0 1 1'/>", 10, 10));
}

// ---- Caches ----

TEST_F(RendererTest, NothingIsRasterisedAgainUntilWhatItDependsOnChanges) {
    const std::string sprite = "left_half";
    const std::string label = "Level 12";
    const std::string other = "Level 13";
    // Draws one sprite and one text in the same colour and returns the running counters. A step
    // changes one thing about the frame and looks at the difference.
    auto frame = [&](float spriteSize, const std::string& text, float fontSize, Color color) {
        renderer.Draw(
            {Sprite(sprite, 0, 0, spriteSize, spriteSize, color),
             Text(text, font, fontSize, 0, 64, 200, 40, TextAlignment::MiddleCenter, color)});
        return renderer.GetStats();
    };

    // The first frame finds empty caches and pays for both items. The steps below are measured
    // from here.
    Renderer::Stats stats = frame(32, label, 20, Color::White());
    EXPECT_EQ(stats.spriteRasterisations, 1u);
    EXPECT_EQ(stats.textRasterisations, 1u);
    EXPECT_EQ(stats.itemsDrawn, 2u);

    // The two counts are what this step alone adds. The text is held by reference, so it must name
    // one of the strings declared above.
    struct Step {
        const char* what;
        float spriteSize;
        const std::string& text;
        float fontSize;
        Color color;
        std::uint64_t newSprites;
        std::uint64_t newTexts;
    };
    // The order matters, since a step can reuse whatever an earlier one left in the caches. Going
    // back to 32 costs nothing because that size is still held beside 48, and 32.2 and 20.2 cost
    // nothing because they round to 32 and 20.
    const Step steps[] = {
        {"same list", 32, label, 20, Color::White(), 0, 0},
        {"new tint", 32, label, 20, Color::Hex(0xFF0000, 0.5f), 0, 0},
        {"size within rounding", 32.2f, label, 20.2f, Color::White(), 0, 0},
        {"new sprite size", 48, label, 20, Color::White(), 1, 0},
        {"back to the old size", 32, label, 20, Color::White(), 0, 0},
        {"new string", 32, other, 20, Color::White(), 0, 1},
        {"new font size", 32, other, 24, Color::White(), 0, 1},
    };
    for (const Step& step : steps) {
        const Renderer::Stats before = stats;
        stats = frame(step.spriteSize, step.text, step.fontSize, step.color);
        EXPECT_EQ(stats.spriteRasterisations - before.spriteRasterisations, step.newSprites)
            << step.what;
        EXPECT_EQ(stats.textRasterisations - before.textRasterisations, step.newTexts) << step.what;
    }
    // Two sprite sizes, 32 and 48. Three texts: "Level 12" at 20, "Level 13" at 20 and "Level 13"
    // at 24. Two font sizes, 20 and 24. Tints add no entry, as the colour is applied when drawing.
    EXPECT_EQ(stats.spriteCacheSize, 2u);
    EXPECT_EQ(stats.textCacheSize, 3u);
    EXPECT_EQ(stats.fontCacheSize, 2u);
    EXPECT_GT(stats.textureBytes, 0u);
}

TEST_F(RendererTest, EntriesUnusedForTheEvictionSpanAreReleased) {
    // Set low so that the span passes within a few frames. It is counted in calls to Draw, not in
    // time.
    renderer.SetEvictAfterFrames(5);
    const std::string sprite = "left_half";
    const std::string title = "Time";
    // One string object is rewritten for each frame, so its address stays the same while its
    // characters change. The cache has to go by the characters, or the clock would keep showing
    // its first text.
    std::string clock;
    // A clock that changes every frame beside a title and a sprite that stay.
    for (int second = 0; second < 60; ++second) {
        clock = std::to_string(second);
        renderer.Draw({Sprite(sprite, 0, 0, 16, 16), Text(title, font, 16, 0, 20, 100, 20),
                       Text(clock, font, 16, 0, 40, 100, 20)});
        // The title plus the clocks of at most five frames. Without eviction the count would climb
        // to 61 by the end of the loop.
        ASSERT_LE(renderer.GetStats().textCacheSize, 1u + 5u);
    }
    Renderer::Stats stats = renderer.GetStats();
    EXPECT_EQ(stats.spriteRasterisations, 1u);
    // One title and the sixty different clock texts "0" to "59". The title is used in every frame,
    // so it is never old enough to be released and made again.
    EXPECT_EQ(stats.textRasterisations, 1u + 60u);
    EXPECT_EQ(stats.fontCacheSize, 1u);

    // Once nothing uses them for the span, everything is released, fonts too.
    for (int i = 0; i < 5; ++i) {
        renderer.Draw({});
    }
    stats = renderer.GetStats();
    EXPECT_EQ(stats.spriteCacheSize, 0u);
    EXPECT_EQ(stats.textCacheSize, 0u);
    EXPECT_EQ(stats.fontCacheSize, 0u);
    EXPECT_EQ(stats.textureBytes, 0u);

    // And made again when they return.
    renderer.Draw({Sprite(sprite, 0, 0, 16, 16), Text(title, font, 16, 0, 20, 100, 20)});
    stats = renderer.GetStats();
    EXPECT_EQ(stats.spriteRasterisations, 2u);
    // The 61 from before and the title once more. The counters go on from their old values when
    // the caches are emptied.
    EXPECT_EQ(stats.textRasterisations, 62u);
    EXPECT_EQ(stats.itemsDrawn, 2u);
}

// ---- Text ----

class TextAlignmentTest : public RendererTest, public ::testing::WithParamInterface<int> {};

// The rectangle is cut in a 3 x 3 grid; the ink must lie inside the cell of the alignment.
TEST_P(TextAlignmentTest, InkLiesInTheAlignedPartOfTheRectangle) {
    // The parameter is the numeric value of the alignment, 0 to 8, which is also what the grid
    // arithmetic below works with.
    const auto alignment = static_cast<TextAlignment>(GetParam());
    const std::string text = "Ag";
    const int x = 8;
    const int y = 4;
    const int w = 240;
    const int h = 120;
    const PixelBuffer pixels = DrawAndRead(
        {Text(text, font, 24, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
              static_cast<float>(h), alignment, Color::Hex(0xFF0000))});
    const InkBox ink = FindInk(pixels);
    ASSERT_FALSE(ink.Empty());
    // Value 5, for example, is column 2 of row 1, the middle right. Its cell runs from 8 + 160 =
    // 168 to 248 across and from 4 + 40 = 44 to 84 down.
    const int column = GetParam() % 3;
    const int row = GetParam() / 3;
    EXPECT_GE(ink.left, x + column * w / 3);
    EXPECT_LE(ink.right, x + (column + 1) * w / 3);
    EXPECT_GE(ink.top, y + row * h / 3);
    EXPECT_LE(ink.bottom, y + (row + 1) * h / 3);
    if (column == 1) {
        // Lying inside the middle cell is not enough for a centred text, since the cell is 80
        // pixels wide. Its centre has to be near that of the rectangle too.
        EXPECT_NEAR(ink.CenterX(), x + w / 2, 3);
    }
    if (row == 1) {
        EXPECT_NEAR(ink.CenterY(), y + h / 2, 6);
    }
    // Rendered white and tinted: red ink only.
    bool red = false;
    for (int py = ink.top; py < ink.bottom; ++py) {
        for (int px = ink.left; px < ink.right; ++px) {
            const auto p = pixels.At(px, py);
            // Exactly zero: a white glyph times a red tint has no green or blue, even at its
            // smoothed edges. The fatal assertion stops at the first bad pixel instead of
            // reporting hundreds.
            ASSERT_EQ(p[1], 0);
            ASSERT_EQ(p[2], 0);
            red = red || p[0] > 200;
        }
    }
    // Wants at least one strong pixel, so that a text drawn far too faintly does not pass on its
    // position alone.
    EXPECT_TRUE(red);
}

// Supplies the last part of the test's name. GoogleTest wants these names unique and made of
// letters, digits or underscores. The parameter indexes the table directly, so it has to stay
// within 0 to 8.
std::string AlignmentName(const ::testing::TestParamInfo<int>& test) {
    static const char* const NAMES[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
    return NAMES[test.param];
}

// The nine alignments in their declared order: rows top to bottom, columns left to right.
INSTANTIATE_TEST_SUITE_P(All, TextAlignmentTest, ::testing::Range(0, 9), AlignmentName);

TEST_F(RendererTest, WrappedTextBreaksIntoAlignedLinesWithinTheRectangleWidth) {
    const std::string text = "one two three four five";
    // A rectangle of no width bounds nothing: the line as it is.
    const DrawItem single = Text(text, font, 16, 20, 0, 0, 128, TextAlignment::UpperLeft);
    const std::vector<InkBox> unwrapped = FindInkLines(DrawAndRead({single}));
    ASSERT_EQ(unwrapped.size(), 1u);
    // Checks the premise of the loop below: were the line not wider than 80 pixels, it would fit
    // without any wrapping.
    EXPECT_GT(unwrapped[0].right - unwrapped[0].left, 80) << "wider than the rectangle below";

    for (const TextAlignment alignment :
         {TextAlignment::UpperLeft, TextAlignment::UpperCenter, TextAlignment::UpperRight}) {
        DrawItem wrapped = Text(text, font, 16, 20, 0, 80, 128, alignment);
        wrapped.wrap = true;
        const std::vector<InkBox> lines = FindInkLines(DrawAndRead({wrapped}));
        // The upper alignments have the values 0 to 2, so the value is the column itself.
        const int column = static_cast<int>(alignment);
        ASSERT_GE(lines.size(), 3u) << column;
        for (const InkBox& line : lines) {
            // The rectangle runs from 20 to 100, so its middle is 60. The few pixels of slack in
            // the checks below allow for the space between a letter's ink and the edge of the
            // line.
            EXPECT_GE(line.left, 20) << column;
            EXPECT_LE(line.right, 100) << column;
            switch (column) {
                case 0:
                    EXPECT_LE(line.left, 22) << "lines start at the left edge";
                    break;
                case 1:
                    EXPECT_NEAR(line.CenterX(), 60, 3) << "lines are centred";
                    break;
                default:
                    EXPECT_GE(line.right, 94) << "lines end at the right edge";
                    break;
            }
        }
    }
}

// Every text fits its rectangle: a line too wide is drawn at the size that fits its width, one
// that fits as it is; what was drawn is recorded in canvas units.
TEST_F(RendererTest, ALineTooWideForItsRectangleShrinksToItsWidthAndAShortOneKeepsItsSize) {
    const std::string text = "one two three four five";
    // Draw writes into these two through the item's pointers, so they are read after the drawing
    // and have to be alive during it.
    Engine::Vec2 drawnSize;
    float drawnFontSize = 0.0f;
    DrawItem fitted = Text(text, font, 16, 20, 0, 80, 128);
    fitted.drawnSize = &drawnSize;
    fitted.drawnFontSize = &drawnFontSize;
    // Makes a pixel half a canvas unit, so that a result reported in pixels by mistake would stand
    // out. The 80 pixels of width become 40 units and the font size of 16 becomes 8, which are the
    // upper limits checked below; the 70 pixels of ink give the lower limit of 35.
    fitted.unitsPerPixel = 0.5f;
    const InkBox shrunk = FindInk(DrawAndRead({fitted}));
    EXPECT_GE(shrunk.left, 20);
    EXPECT_LE(shrunk.right, 100);
    EXPECT_GE(shrunk.right - shrunk.left, 70) << "about as wide as the rectangle";
    EXPECT_LE(drawnSize.x, 40.0f);
    EXPECT_GE(drawnSize.x, 35.0f);
    EXPECT_GT(drawnFontSize, 0.0f);
    EXPECT_LT(drawnFontSize, 8.0f);

    const std::string word = "one";
    // The same word with plenty of room, as the measure of its natural size.
    const InkBox roomy = FindInk(DrawAndRead({Text(word, font, 16, 0, 0, 250, 128)}));
    DrawItem plain = Text(word, font, 16, 20, 0, 80, 128);
    plain.drawnFontSize = &drawnFontSize;
    const InkBox asIs = FindInk(DrawAndRead({plain}));
    // Only width and height are compared. Each word is centred in its own rectangle, so the
    // positions differ.
    EXPECT_EQ(asIs.right - asIs.left, roomy.right - roomy.left);
    EXPECT_EQ(asIs.bottom - asIs.top, roomy.bottom - roomy.top);
    EXPECT_EQ(drawnFontSize, 16.0f);
}

// Wrapped lines that would overflow their rectangle's height are drawn smaller, inside it.
TEST_F(RendererTest, WrappedLinesTooTallForTheirRectangleShrinkToFitIt) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    DrawItem tall = Text(text, font, 16, 20, 0, 80, 128);
    tall.wrap = true;
    // The same text in the full height of 128 shows its natural height. It has to be more than 40,
    // or the second drawing would fit without shrinking and prove nothing.
    const InkBox asIs = FindInk(DrawAndRead({tall}));
    ASSERT_GT(asIs.bottom - asIs.top, 40) << "at its size the text is taller than 40 pixels";

    Engine::Vec2 drawnSize;
    // A rectangle from 40 to 80 down and 20 to 100 across. The ink has to lie inside it on all
    // four sides, and the recorded size has to agree.
    DrawItem wrapped = Text(text, font, 16, 20, 40, 80, 40);
    wrapped.wrap = true;
    wrapped.drawnSize = &drawnSize;
    const InkBox shrunk = FindInk(DrawAndRead({wrapped}));
    EXPECT_GE(shrunk.top, 40);
    EXPECT_LE(shrunk.bottom, 80);
    EXPECT_GE(shrunk.left, 20);
    EXPECT_LE(shrunk.right, 100);
    EXPECT_LE(drawnSize.y, 40.0f);
    EXPECT_LE(drawnSize.x, 80.0f);
}

// The face FontFaces puts in a font's place draws and measures the texts that name the font; a
// text that keeps its font is drawn in it. A new table is drawn from the next frame on.
TEST_F(RendererTest, TextsAreDrawnInTheFaceInTheirFontsPlaceUnlessTheyKeepTheirFont) {
    const std::string bold = "Roboto-Bold";
    resources.fonts[bold] = ReadBytes(DATA_DIR / "../../assets/fonts/Roboto-Bold.ttf");
    const std::string word = "Substitute";
    const auto draw = [&](const std::string& named, bool keepFont) {
        DrawItem item = Text(word, named, 24, 0, 0, 256, 128);
        item.keepFont = keepFont;
        return DrawAndRead({item});
    };
    const PixelBuffer regular = draw(font, false);
    const PixelBuffer boldPixels = draw(bold, false);
    // The two faces must give different pixels, or the comparisons below would hold whatever was
    // drawn. This fatal check comes before the substitutes are set, so leaving the test here does
    // not carry them into later tests.
    ASSERT_FALSE(Engine::CompareImages(regular, boldPixels, 0).Matches());

    // From here on, text that names the regular font is drawn in the bold face. The table belongs
    // to the process and not to this renderer, and the checks that follow are not fatal, so the
    // reset below is reached even when one fails.
    Engine::FontFaces::Shared().SetSubstitutes({{font, bold}});
    EXPECT_TRUE(Engine::CompareImages(draw(font, false), boldPixels, 0).Matches())
        << "drawn in the face in its font's place";
    EXPECT_TRUE(Engine::CompareImages(draw(font, true), regular, 0).Matches()) << "kept its font";
    // The last argument keeps the named font, as keepFont does for an item. The regular name with
    // its substitute must measure like the bold font kept, and differently from the regular font
    // kept.
    EXPECT_EQ(renderer.LineWidth(word, font, 24, false), renderer.LineWidth(word, bold, 24, true));
    EXPECT_NE(renderer.LineWidth(word, font, 24, false), renderer.LineWidth(word, font, 24, true));

    // An empty table puts every font back in its own place, for the last check here and for the
    // tests that run after this one in the same process.
    Engine::FontFaces::Shared().SetSubstitutes({});
    EXPECT_TRUE(Engine::CompareImages(draw(font, false), regular, 0).Matches())
        << "drawn in its own font again";
}

// ---- Drawing directly on the off-screen target ----

// Sprites with what the test sprites lack: rounded corners around long runs of one opaque
// colour, and gradients of colour and alpha.
void AddShapes(MemoryResources& resources) {
    // The square leaves a margin of 2 units and has corners of radius 18. Most rows are thus
    // clear, then smoothed, then a long opaque run, and back again.
    resources.sprites["rounded"] =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
        "<rect x='2' y='2' width='96' height='96' rx='18' fill='#ffffff'/></svg>";
    // The colour runs from opaque red to blue at a fifth of the opacity, so neighbouring pixels
    // differ and few have the same alpha.
    resources.sprites["gradient"] =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><defs>"
        "<linearGradient id='g'><stop offset='0' stop-color='#ff0000'/>"
        "<stop offset='1' stop-color='#0040ff' stop-opacity='0.2'/></linearGradient></defs>"
        "<circle cx='5' cy='5' r='5' fill='url(#g)'/></svg>";
}

// A renderer on a software renderer of our own, which draws through SDL's blitters.
class SdlDrawn {
public:
    // The software renderer draws into the surface and does not own it, so both handles are kept
    // and released here. The resources are only borrowed and have to outlive this object.
    SdlDrawn(int width, int height, Engine::Resources& resources)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          sdl_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
          renderer_(sdl_, resources) {}
    // The renderer member is destroyed after this body has run, when its SDL renderer is already
    // gone. Emptying its caches first leaves it no texture to release by then. The surface goes
    // last, as the SDL renderer draws into it.
    ~SdlDrawn() {
        renderer_.ClearCaches();  // the textures go before their SDL renderer
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    // A copy would hold the same two handles and release them a second time.
    SdlDrawn(const SdlDrawn&) = delete;
    SdlDrawn& operator=(const SdlDrawn&) = delete;

    Renderer& renderer() { return renderer_; }

private:
    // Members are initialised in this order, and each is made from the one before it. Reordering
    // them would pass on a value not yet set.
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    Renderer renderer_;
};

// The comparison with SDL below rests on this: the two renderers must take different drawing
// paths, or it would compare one path with itself.
TEST_F(RendererTest, DrawsDirectlyOnlyOnAnOffscreenTarget) {
    EXPECT_TRUE(renderer.DrawsDirectly());
    SdlDrawn sdl(WIDTH, HEIGHT, resources);
    EXPECT_FALSE(sdl.renderer().DrawsDirectly());
}

// A background and a list to draw over it, run through both drawing paths.
struct SceneCase {
    const char* name;
    Color background;
    // A function and not a finished list, because the name of the font lives in the fixture and
    // items point at it. Lambdas without captures convert to this type.
    DrawList (*items)(const std::string& font);
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

// Names the draw items point at; they live as long as the test program.
const std::string ROUNDED = "rounded";
const std::string GRADIENT = "gradient";
const std::string LEFT_HALF = "left_half";
const std::string DIGITS = "0123456789";
const std::string WORDS = "Wrapped words of text";

// Takes the off-screen renderer from the fixture; each test adds one on SDL's software renderer
// beside it.
class SameAsSdlTest : public RendererTest, public ::testing::WithParamInterface<SceneCase> {};

// Our compositor and SDL's blitters give the same pixels, up to rounding, for the same list:
// straight alpha, tints, clipping at every edge of the target, and widths of every remainder.
// SDL truncates each division by 255 where we round, so after a few blends it is up to 4
// darker; a pixel blended twice or missed is off by far more.
TEST_P(SameAsSdlTest, DrawsWhatSdlDraws) {
    const SceneCase& c = GetParam();
    AddShapes(resources);
    SdlDrawn sdl(WIDTH, HEIGHT, resources);
    // A busy frame first, so that whatever the case leaves undrawn would show.
    const DrawList busy = {Sprite(GRADIENT, -20, -20, WIDTH + 40, HEIGHT + 40)};
    const DrawList list = c.items(font);
    // Both get the same two frames in the same order. The first reaches 20 pixels past every edge
    // of the target, so a pixel left over from it would differ between the two, or from the
    // background.
    for (Renderer* r : {&renderer, &sdl.renderer()}) {
        r->SetBackground(c.background);
        r->Draw(busy);
        r->Draw(list);
    }
    const PixelBuffer ours = renderer.ReadPixels();
    const PixelBuffer theirs = sdl.renderer().ReadPixels();
    const Engine::ImageDifference difference = Engine::CompareImages(ours, theirs, 4);
    // Images of different sizes have no pixels to compare, so the count checked next would say
    // nothing.
    ASSERT_TRUE(difference.comparable);
    EXPECT_EQ(difference.differingPixels, 0u) << "max difference " << difference.maxDifference;
    // Both paths also have to agree on which items count as drawn, including those cut off by the
    // edges.
    EXPECT_EQ(renderer.GetStats().itemsDrawn, sdl.renderer().GetStats().itemsDrawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameAsSdlTest,
    ::testing::Values(
        SceneCase{"FillsAcrossEveryEdge", Color::Hex(0x204060),
                  [](const std::string&) -> DrawList {
                      // The first fill crosses the top left corner, the next two keep 7 columns
                      // and 3 rows inside the target. The fourth runs from -1e9 to 1e9: clipping
                      // has to happen before any loop over its width, and the edges still fit a
                      // 32-bit integer. The small ones are 1 and 3 pixels wide.
                      return {Fill(-10, -10, 30, 30, Color::Hex(0xFF8000, 0.6f)),
                              Fill(TARGET_WIDTH - 7, 50, 40, 9, Color::Hex(0x00FF80, 0.3f)),
                              Fill(100, TARGET_HEIGHT - 3, 7, 40, Color::Hex(0xFFFFFF)),
                              Fill(-1e9f, 60, 2e9f, 3, Color::Hex(0x000000, 0.5f)),
                              Fill(40, 20, 1, 1, Color::Hex(0xFF0000)),
                              Fill(50, 20, 3, 5, Color::Hex(0x0000FF, 0.9f))};
                  }},
        SceneCase{"TranslucentBackground", Color::Hex(0x336699, 0.5f),
                  [](const std::string&) -> DrawList {
                      // The background itself is translucent here, so the blends start from
                      // something other than an opaque colour.
                      return {Fill(10, 10, 60, 60, Color::Hex(0xFF0000, 0.25f)),
                              Sprite(ROUNDED, 40, 40, 61, 33, Color::Hex(0xFFFFFF, 0.5f))};
                  }},
        SceneCase{"SpritesOfEveryWidthAndTint", Color::Hex(0xF4F1EA),
                  [](const std::string&) -> DrawList {
                      DrawList list;
                      const Color tints[] = {Color::White(), Color::Hex(0x2B3A55),
                                             Color::Hex(0xF2CC8F, 0.7f),
                                             Color::Hex(0x81B29A, 0.1f)};
                      // The widths go 1, 4, 7, up to 46, so divided by 4 they leave every
                      // remainder. The left edges go from -8 to 232, which cuts the first sprite
                      // at the left and the last at the right. Tint and row both follow i % 4, so
                      // each of the four rows has its own tint.
                      for (int i = 0; i < 16; ++i) {
                          const float w = static_cast<float>(1 + i * 3);
                          const std::string& sprite = i % 3 == 0 ? GRADIENT : ROUNDED;
                          list.push_back(Sprite(sprite, static_cast<float>(i * 16) - 8,
                                                static_cast<float>((i % 4) * 30) - 10, w,
                                                static_cast<float>(9 + i * 2), tints[i % 4]));
                      }
                      // Starts 30 columns and 25 rows before the corner and is larger than that
                      // both ways, so it is cut at the right and at the bottom.
                      list.push_back(Sprite(LEFT_HALF, TARGET_WIDTH - 30, TARGET_HEIGHT - 25, 57,
                                            51, Color::Hex(0xE07A5F)));
                      return list;
                  }},
        SceneCase{"TextsTintedAndClipped", Color::Hex(0xFFFFFF),
                  [](const std::string& font) -> DrawList {
                      // Made apart from the list because wrapping has to be switched on after the
                      // item is built.
                      DrawItem wrapped = Text(WORDS, font, 17, 150, 40, 70, 80,
                                              TextAlignment::UpperRight, Color::Hex(0x3D405B));
                      wrapped.wrap = true;
                      // The rectangle of the first digits begins left of and above the target;
                      // that of the second runs past its right and bottom edges. Together they
                      // clip text on all four sides.
                      return {Sprite(ROUNDED, 0, 0, 120, 60, Color::Hex(0x5B8DEF)),
                              Text(DIGITS, font, 40, -30, -12, 120, 60, TextAlignment::MiddleCenter,
                                   Color::Hex(0xFFFFFF)),
                              Text(DIGITS, font, 33, 180, 100, 100, 40, TextAlignment::MiddleLeft,
                                   Color::Hex(0xE07A5F, 0.6f)),
                              wrapped};
                  }},
        SceneCase{"OpaqueFillThatCoversTheTarget", Color::Hex(0x000000),
                  [](const std::string&) -> DrawList {
                      // An opaque fill that reaches beyond every edge hides everything below it,
                      // the background included. The translucent one on top then shows whether it
                      // blends with the new colour.
                      return {
                          Fill(-5, -5, TARGET_WIDTH + 10, TARGET_HEIGHT + 10, Color::Hex(0xF4F1EA)),
                          Fill(20, 20, 100, 50, Color::Hex(0xFFFFFF, 0.5f))};
                  }},
        SceneCase{"OpaqueFillOnePixelShortOfTheTarget", Color::Hex(0x000000),
                  [](const std::string&) -> DrawList {
                      // The bottom row stays uncovered and has to show the background. If this
                      // fill were taken for one that hides everything, the busy frame before it
                      // would remain in that row.
                      return {Fill(0, 0, TARGET_WIDTH, TARGET_HEIGHT - 1, Color::Hex(0xF4F1EA))};
                  }},
        SceneCase{"TranslucentFillOverTheTarget", Color::Hex(0x102030),
                  [](const std::string&) -> DrawList {
                      // Covers every pixel but hides none, so the background has to be there
                      // underneath.
                      return {Fill(0, 0, TARGET_WIDTH, TARGET_HEIGHT, Color::Hex(0xF4F1EA, 0.5f))};
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

// Every pixel of a bitmap blends on its own, so drawing it in narrow strips gives exactly
// the pixels of drawing it whole, whatever lengths the rows are cut into.
TEST(CompositorTest, DrawingInStripsGivesExactlyTheWholeDrawing) {
    // An odd width that is no multiple of a small power of two, so a row cannot be handled in
    // equal blocks alone and leaves a rest at its end.
    constexpr int W = 45;
    constexpr int H = 7;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < H; ++y) {
        // The pitch is in bytes and may be larger than 4 * W, so the row is found through a byte
        // pointer before it is read as pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < W; ++x) {
            // Clear, translucent and opaque pixels, with runs of one opaque colour between.
            const std::uint32_t alpha = x % 11 < 3 ? (x * 97u + y * 31u) % 256u : 255u;
            // Of every eleven columns the first three vary and the other eight share one opaque
            // colour, which changes only from row to row. At x = 0, y = 0 the alpha is 0, and at x
            // = 1 it is 97.
            const std::uint32_t rgb = x % 11 < 3 ? (x * 2654435761u) >> 8 : 0x80C040u + y;
            row[x] = alpha << 24 | (rgb & 0xFFFFFFu);
        }
    }
    // The surface is freed right after this, before anything is drawn, so the bitmap must hold the
    // pixels itself.
    const Engine::Bitmap bitmap = Engine::Bitmap::FromSurface(surface);
    SDL_FreeSurface(surface);
    ASSERT_EQ(bitmap.Width(), W);

    constexpr int TW = 64;
    constexpr int TH = 12;
    std::vector<std::uint32_t> whole(TW * TH);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Every pixel starts with a different value, so blending with a neighbour's background
        // instead of its own would show.
        whole[i] = static_cast<std::uint32_t>(i * 0x9E3779B9u);
    }
    // Both targets have to start out the same, and neither is reset later: each round draws over
    // the result of the one before.
    std::vector<std::uint32_t> strips = whole;
    const auto target = [](std::vector<std::uint32_t>& pixels) {
        return Engine::PixelTarget{pixels.data(), TW, TH, TW};
    };
    // White leaves the colours as they are, the second tint changes them but stays opaque, and the
    // third also lowers the alpha, so even the opaque runs have to be blended.
    for (const Engine::Rgba8 tint :
         {Engine::Rgba8{255, 255, 255, 255}, Engine::Rgba8{40, 200, 90, 255},
          Engine::Rgba8{250, 10, 128, 77}}) {
        // At -3 the bitmap is cut at the left, and its top of -2 cuts it above. At 5 it lies
        // wholly inside, ending at 50. At 64 - 45 + 2 = 21 it ends at 66 and loses two columns at
        // the right.
        for (const int left : {-3, 5, TW - W + 2}) {
            const int top = left < 0 ? -2 : 3;
            Engine::DrawBitmap(target(whole), bitmap, left, top, {left, top, W, H}, tint);
            // The widths run 1, 2, up to 7 and start again; x moves on by the old width before the
            // next one is worked out, so the strips touch without overlapping. After 1 to 7 and 1
            // to 5 they have covered 43 of the 45 columns, and the last, 6 wide, reaches past the
            // bitmap and has to be clipped to it.
            for (int width = 1, x = left; x < left + W; x += width, width = width % 7 + 1) {
                Engine::DrawBitmap(target(strips), bitmap, left, top, {x, top, width, H}, tint);
            }
            // Fatal, because a difference would be carried into each later round and reported
            // again.
            ASSERT_EQ(whole, strips) << "at " << left << ", tint alpha " << int{tint.a};
        }
    }
}

// ---- Drawing again only what changed ----

// A frame drawn over the last one, only where its changed items lie before or now, has the
// pixels of the same frame drawn whole: on the off-screen target's own pixels, on a window's
// renderer through its kept canvas, and on a window that keeps its pixels itself.
TEST(RendererChanges, AFrameDrawnOverTheLastWhereItChangedEqualsItDrawnWhole) {
    MemoryResources resources;
    const std::string font = "Roboto-Regular";
    const std::string stripe = "stripe";
    const std::string longText = "12:34:56 and more";
    const std::string shortText = "9";
    const Color veil = Color::Hex(0x3060A0, 0.5f);
    // Back to front: a board, a text that changes under a veil that does not, a sprite and a
    // fill that move or vanish; the last item never changes and lies apart.
    const DrawList before = {Fill(0, 0, 256, 128, Color::Hex(0x203040)),
                             Text(longText, font, 20, 10, 10, 200, 30),
                             Fill(0, 15, 120, 20, veil),
                             Sprite(stripe, 40, 60, 32, 32),
                             Fill(150, 70, 20, 20, Color::Hex(0xE0C000)),
                             Fill(230, 100, 20, 20, Color::Hex(0x00FF00))};
    // The new list and the places in it that differ from the old one. Both lists have the same
    // length, since an item is matched with its former self by its index.
    struct Case {
        const char* name;
        DrawList after;
        std::vector<std::size_t> changed;
    };
    // The fill that vanishes keeps its place with an alpha of 0, so the items after it keep their
    // index. The empty list in the last case says that nothing changed, which is not the same as
    // passing no list at all.
    const std::vector<Case> cases = {
        {"a text grows shorter",
         {before[0], Text(shortText, font, 20, 10, 10, 200, 30), before[2], before[3], before[4],
          before[5]},
         {1}},
        {"a sprite moves and a fill vanishes",
         {before[0], before[1], before[2], Sprite(stripe, 90, 50, 32, 32),
          Fill(150, 70, 20, 20, Color::Hex(0xE0C000, 0.0f)), before[5]},
         {3, 4}},
        {"nothing changed", before, {}},
    };
    // The target starts SDL's video (its dummy driver), where the window is made too.
    Engine::OffscreenTarget target{256, 128};
    ASSERT_TRUE(target.IsValid());
    SDL_Window* window = SDL_CreateWindow("changes", 0, 0, 256, 128, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // SDL's software renderer needs no graphics hardware, so the test can run where there is none.
    SDL_Renderer* windowRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(windowRenderer, nullptr) << SDL_GetError();
    {
        // The three renderers live in a block of their own so that they are gone before the SDL
        // renderer they draw on is destroyed below.
        Renderer direct{target.GetRenderer(), resources};
        Renderer onWindow{windowRenderer, resources};
        onWindow.KeepCanvas(true);
        // SDL's software renderer keeps a window's pixels, as a browser's preserved canvas does.
        Renderer onKeepingWindow{windowRenderer, resources};
        // The second flag tells the renderer to count on the window keeping its pixels, where the
        // one above holds them in a canvas of its own.
        onKeepingWindow.KeepCanvas(true, true);
        // Two of these share one window, so each goes through all its cases before the next
        // begins. Taking turns would overwrite the pixels that the last one expects to find from
        // its previous frame.
        for (Renderer* renderer : {&direct, &onWindow, &onKeepingWindow}) {
            SCOPED_TRACE(renderer == &direct     ? "off-screen target"
                         : renderer == &onWindow ? "window, kept canvas"
                                                 : "window that keeps its pixels");
            renderer->SetBackground(Color::Hex(0x000000));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                // Without a list of changes the whole frame is drawn, which gives the image to
                // compare with.
                renderer->Draw(c.after);
                const PixelBuffer whole = renderer->ReadPixels();
                // Puts the old frame back in full, so that the partial draw starts from it and not
                // from the result it is meant to produce.
                renderer->Draw(before);
                renderer->Draw(c.after, &c.changed);
                const PixelBuffer partly = renderer->ReadPixels();
                EXPECT_TRUE(Engine::CompareImages(whole, partly, 0).Matches());
                // Equal pixels alone would also come from drawing everything again. Staying under
                // half of the 32768 pixels shows that the partial path was taken.
                EXPECT_LT(renderer->PixelsDrawnLastFrame(), 256 * 128 / 2);
            }
        }
    }
    SDL_DestroyRenderer(windowRenderer);
    SDL_DestroyWindow(window);
}

// ---- Failures ----

TEST_F(RendererTest, WhatCannotBeDrawnDrawsNothingAndLogsOnce) {
    // These exist but cannot be used: one is no SVG at all, the other has neither a view box nor a
    // size to scale from.
    resources.sprites["broken"] = "this is no svg";
    resources.sprites["unsized"] = "<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg>";
    resources.fonts["Garbage"] = {1, 2, 3, 4, 5};
    const std::string missingSprite = "no_such_sprite";
    const std::string brokenSprite = "broken";
    const std::string unsizedSprite = "unsized";
    const std::string emptyName;
    const std::string leftHalf = "left_half";
    const std::string missingFont = "NoSuchFont";
    const std::string garbageFont = "Garbage";
    const std::string text = "Hello";
    const std::string empty;
    // Items without a name are made by clearing the pointer, as the builders take a reference and
    // cannot leave it out.
    DrawItem noFont = Text(text, font, 16, 0, 0, 100, 20);
    noFont.font = nullptr;
    DrawItem noSprite = Sprite(missingSprite, 0, 0, 20, 20);
    noSprite.sprite = nullptr;
    // Without wrapping, a width of zero sets no limit and the line is drawn. With wrapping there
    // is no width to break the lines to, so nothing is drawn.
    DrawItem zeroWidthWrap = Text(text, font, 16, 0, 0, 0, 20);
    zeroWidthWrap.wrap = true;
    const DrawList list = {
        Sprite(missingSprite, 0, 0, 20, 20),
        Sprite(brokenSprite, 20, 0, 20, 20),
        Sprite(unsizedSprite, 20, 0, 30, 30),
        Sprite(emptyName, 40, 0, 20, 20),
        noSprite,
        Sprite(leftHalf, 60, 0, 0, 20),
        Text(text, missingFont, 16, 0, 30, 100, 20),
        Text(text, garbageFont, 16, 0, 50, 100, 20),
        Text(empty, font, 16, 0, 70, 100, 20),
        Text(text, font, 0, 0, 90, 100, 20),
        noFont,
        zeroWidthWrap,
        Fill(0, 110, 0, 10, Color::White()),
    };

    // Has to be in place before the first draw, as each failure is logged only then.
    LogCapture log;
    PixelBuffer pixels;
    // Three frames, so that a message written in every frame would be counted three times.
    for (int i = 0; i < 3; ++i) {
        pixels = DrawAndRead(list);
        EXPECT_EQ(renderer.GetStats().itemsDrawn, 0u);
    }
    EXPECT_TRUE(FindInk(pixels).Empty());
    // The counters rise only for an image that was really made; failed attempts leave them at
    // zero.
    EXPECT_EQ(renderer.GetStats().spriteRasterisations, 0u);
    EXPECT_EQ(renderer.GetStats().textRasterisations, 0u);

    for (const std::string& name :
         {missingSprite, brokenSprite, unsizedSprite, missingFont, garbageFont}) {
        // Counts the lines that contain the name, so none of the five names may be part of
        // another.
        const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) {
            return l.find(name) != std::string::npos;
        });
        EXPECT_EQ(mentions, 1) << name;
    }
    // One line for each of the five names, so the empty name, the missing pointers and the zero
    // sizes are passed over in silence.
    EXPECT_EQ(log.lines.size(), 5u);

    // A text that names no font takes the default one.
    renderer.SetDefaultFont(font);
    renderer.Draw({noFont});
    EXPECT_EQ(renderer.GetStats().itemsDrawn, 1u);
}

// ---- Pixels and PNG files ----

TEST_F(RendererTest, SavedPngsReadBackAndCompareWithinTolerance) {
    const std::string label = "42";
    const std::string pathA = TempPath("a.png");
    const std::string pathB = TempPath("b.png");
    renderer.SetBackground(Color::Hex(0x204060));
    const DrawList scene = {Fill(10, 10, 50, 50, Color::Hex(0x808080)),
                            Text(label, font, 30, 10, 10, 50, 50)};
    renderer.Draw(scene);
    const PixelBuffer drawn = renderer.ReadPixels();
    ASSERT_TRUE(renderer.SavePng(pathA));

    const std::optional<PixelBuffer> loaded = Engine::LoadPng(pathA);
    ASSERT_TRUE(loaded);
    // No tolerance: writing the image to a file and reading it back must not change a single
    // channel.
    const Engine::ImageDifference same = Engine::CompareImages(drawn, *loaded, 0);
    EXPECT_TRUE(same.Matches());
    EXPECT_EQ(same.maxDifference, 0);

    // A 10 x 10 patch three steps brighter.
    DrawList changed = scene;
    // The background 0x204060 plus 3 in each channel, laid where the scene shows only background.
    // Exactly 100 pixels differ, each by 3.
    changed.push_back(Fill(100, 20, 10, 10, Color::Hex(0x234363)));
    renderer.Draw(changed);
    ASSERT_TRUE(renderer.SavePng(pathB));

    struct Case {
        int tolerance;
        std::size_t differing;
    };
    // The tolerance is inclusive, so a difference of 3 passes at 3 and fails at 2. The largest
    // difference is reported as 3 in each case, whatever the tolerance.
    for (const Case c : {Case{0, 100}, Case{2, 100}, Case{3, 0}}) {
        const Engine::ImageDifference d = Engine::ComparePngs(pathA, pathB, c.tolerance);
        EXPECT_TRUE(d.comparable);
        EXPECT_EQ(d.maxDifference, 3);
        EXPECT_EQ(d.differingPixels, c.differing) << "tolerance " << c.tolerance;
    }

    LogCapture log;
    // A tolerance of 255 accepts any colour, so what fails here is the comparison as such and not
    // the pixels.
    EXPECT_FALSE(Engine::ComparePngs(pathA, TempPath("missing.png"), 255).comparable);
    PixelBuffer smaller = drawn;
    smaller.height -= 1;
    // The buffer has to match the new height: one row of 256 pixels is 1024 bytes, taken off the
    // end.
    smaller.rgba.resize(smaller.rgba.size() - static_cast<std::size_t>(smaller.width) * 4);
    // Replaces the brighter image saved earlier under this name.
    ASSERT_TRUE(Engine::SavePng(smaller, pathB));
    EXPECT_FALSE(Engine::ComparePngs(pathA, pathB, 255).comparable);
    EXPECT_FALSE(renderer.SavePng(TempPath("no_such_dir") + "/c.png"));
    // The unreadable file, the differing sizes and the folder that does not exist leave three
    // lines between them.
    EXPECT_EQ(log.lines.size(), 3u);

    std::filesystem::remove(pathA);
    std::filesystem::remove(pathB);
}

}  // namespace

#include "Engine/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Resources.h"
#include "Engine/Testing/MemoryResources.h"
#include "support/LogCapture.h"

namespace {

using Engine::LineAlignment;

const std::filesystem::path FONTS = std::filesystem::path(PEXILO_TEST_DATA_DIR) / "assets/fonts";

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// English wraps at spaces and cuts a word longer than the line where it must, as SDL_ttf
// wraps: the lines the engine breaks itself come out pixel for pixel as SDL_ttf drew them.
TEST(TextCache, WrappedLatinTextIsDrawnPixelForPixelAsSdlTtfWrapsIt) {
    Engine::MemoryResources resources;
    resources.fonts["Roboto-Regular"] = ReadBytes(FONTS / "Roboto-Regular.ttf");
    Engine::TextCache cache(nullptr, resources);  // bitmaps
    const std::vector<std::uint8_t>& bytes = resources.fonts["Roboto-Regular"];
    // Closed before the cache ends SDL_ttf.
    const std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> opened(
        TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 20),
        TTF_CloseFont);
    TTF_Font* font = opened.get();
    ASSERT_NE(font, nullptr) << TTF_GetError();

    const std::string texts[] = {
        "Combinations are hidden. Tap the eye to show them.",
        "Welcome to Pexilo! Fill every empty cell with a digit from 1 to 9.\nEach number on "
        "the board is a clue.",
        "Supercalifragilisticexpialidocious words run long",
        "Two  spaces, a line\n\nafter an empty one",
        "Français: « Déjà vu », Русский текст, Türkçe",
    };
    struct Layout {
        int wrapWidth;
        LineAlignment lines;
        int sdlAlign;
    };
    const Layout layouts[] = {
        {120, LineAlignment::Left, TTF_WRAPPED_ALIGN_LEFT},
        {150, LineAlignment::Center, TTF_WRAPPED_ALIGN_CENTER},
        {97, LineAlignment::Right, TTF_WRAPPED_ALIGN_RIGHT},
        {0, LineAlignment::Center, TTF_WRAPPED_ALIGN_CENTER},  // lines of their own only
    };
    for (const std::string& text : texts) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(text + " at " + std::to_string(layout.wrapWidth));
            if (layout.wrapWidth == 0 && text.find('\n') == std::string::npos) {
                continue;  // one line: not wrapped at all
            }
            TTF_SetFontWrappedAlign(font, layout.sdlAlign);
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                               static_cast<Uint32>(layout.wrapWidth));
            ASSERT_NE(surface, nullptr);
            const Engine::Bitmap expected = Engine::Bitmap::FromSurface(surface);
            SDL_FreeSurface(surface);
            const Engine::Picture* picture =
                cache.Get(text, "Roboto-Regular", 20, layout.wrapWidth, layout.lines, 1);
            ASSERT_NE(picture, nullptr);
            const Engine::Bitmap& drawn = picture->GetBitmap();
            ASSERT_EQ(drawn.Width(), expected.Width());
            ASSERT_EQ(drawn.Height(), expected.Height());
            int differing = 0;
            for (int y = 0; y < drawn.Height(); ++y) {
                for (int x = 0; x < drawn.Width(); ++x) {
                    differing += drawn.RowPixels(y)[x] != expected.RowPixels(y)[x] ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

// The web build fetches some faces after the start: a text in a face that is not there yet is
// not drawn, the face is asked for once and logged once, and it is read again once asset files
// have arrived.
TEST(TextCache, AFaceThatArrivesLateIsDrawnOnceItHasArrived) {
    Engine::MemoryResources resources;
    Engine::TextCache cache(nullptr, resources);
    const std::string text = "日本語";
    LogCapture log;
    std::uint64_t frame = 0;
    for (; frame < 3; ++frame) {
        EXPECT_EQ(cache.Get(text, "NotoSansJP-Regular", 24, 0, LineAlignment::Left, frame),
                  nullptr);
        EXPECT_FALSE(cache.LineWidth(text, "NotoSansJP-Regular", 24, frame));
    }
    EXPECT_EQ(resources.loadCount, 1) << "a missing face is not asked for every frame";

    // Files arrive, but not this one: asked for again, still not drawn, not logged again.
    Engine::Resources::NoteAssetsArrived();
    EXPECT_EQ(cache.Get(text, "NotoSansJP-Regular", 24, 0, LineAlignment::Left, ++frame), nullptr);
    EXPECT_EQ(resources.loadCount, 2);

    resources.fonts["NotoSansJP-Regular"] = ReadBytes(FONTS / "NotoSansJP-Regular.otf");
    EXPECT_EQ(cache.Get(text, "NotoSansJP-Regular", 24, 0, LineAlignment::Left, ++frame), nullptr)
        << "read again only once files have arrived";
    Engine::Resources::NoteAssetsArrived();
    const Engine::Picture* picture =
        cache.Get(text, "NotoSansJP-Regular", 24, 0, LineAlignment::Left, ++frame);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->Width(), 3 * 20);
    EXPECT_TRUE(cache.LineWidth(text, "NotoSansJP-Regular", 24, frame));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines.front().find("NotoSansJP-Regular"), std::string::npos);
}

}  // namespace

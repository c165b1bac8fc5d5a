// The colours the cell views set from code, through the shipped palette in both themes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "BoardView/PexiloBoardColors.h"
#include "Engine/AssetResources.h"
#include "Engine/Palette.h"
#include "support/ColorContrast.h"

namespace {

using Engine::Color;
using Engine::ColorUse;
using Engine::Theme;

// The digits and marks of the cell template, as the match design writes them.
constexpr Color DIGIT_INK = Color::Hex(0x2B3A55);
constexpr Color PENCIL_MARK = Color::Hex(0x56657A);

std::shared_ptr<const Engine::Palette> ShippedPalette() {
    Engine::AssetResources assets(std::string(PEXILO_SOURCE_DIR) + "/assets");
    return Engine::LoadPalette(assets);
}

using ColorContrast::Contrast;
using ColorContrast::Over;

}  // namespace

TEST(BoardTheme, EveryColourTheCellViewsSetIsInThePalette) {
    const auto palette = ShippedPalette();
    ASSERT_NE(palette, nullptr);
    namespace C = PexiloBoardColors;
    const struct {
        Color color;
        ColorUse use;
        const char* what;
    } used[] = {
        {C::WRONG_DIGIT, ColorUse::Text, "a wrong digit"},
        {C::WRONG_DIGIT, ColorUse::Fill, "the bar under it, the tutorial's wrong cell"},
        {C::VALID_RUN_TINT, ColorUse::Fill, "a valid run's tint"},
        {C::VALID_RUN_CHECK, ColorUse::Fill, "its check mark"},
        {C::SELECTED_RUNS_TINT, ColorUse::Fill, "the selected runs' tint"},
        {C::NEXT_STEP_CELLS_TINT, ColorUse::Fill, "the tint of a hint's cells"},
        {C::SAME_DIGIT_MARK, ColorUse::Fill, "the ring of the same digit"},
        {C::TUTORIAL_VALID, ColorUse::Fill, "the tutorial's right cell"},
        {Color::Black(), ColorUse::Text, "the digit on it"},
        {Color::White(), ColorUse::Text, "the digit on the wrong one"},
    };
    for (const auto& u : used) {
        EXPECT_NE(palette->Find(u.color, u.use), nullptr)
            << u.what << ": " << Engine::HexName(Engine::ToRgba8(u.color));
    }
}

TEST(BoardTheme, DigitsMarksAndTheCheckStayReadableOnEveryTintACellCanHave) {
    const auto palette = ShippedPalette();
    ASSERT_NE(palette, nullptr);
    namespace C = PexiloBoardColors;
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        SCOPED_TRACE(Engine::ThemeName(theme));
        const auto drawn = [&](Color c, ColorUse use) {
            const std::optional<Color> d = palette->Resolve(c, use, theme);
            EXPECT_TRUE(d.has_value()) << Engine::HexName(Engine::ToRgba8(c));
            return d.value_or(c);
        };
        const Color cell = drawn(Color::White(), ColorUse::Fill);
        const Color selected = drawn(C::SELECTED_RUNS_TINT, ColorUse::Fill);
        const Color valid = drawn(C::VALID_RUN_TINT, ColorUse::Fill);
        const struct {
            const char* name;
            Color color;
            bool valid;  // a complete run's tint lies over it
        } backgrounds[] = {
            {"a cell", cell, false},
            {"a selected run's cell", selected, false},
            {"a valid run's cell", Over(valid, cell), true},
            {"a selected valid run's cell", Over(valid, selected), true},
        };
        for (const auto& b : backgrounds) {
            EXPECT_GE(Contrast(drawn(DIGIT_INK, ColorUse::Text), b.color), 4.5) << b.name;
            EXPECT_GE(Contrast(drawn(C::WRONG_DIGIT, ColorUse::Text), b.color), 4.5) << b.name;
            if (b.valid) {
                // The check mark is a picture: 3:1.
                EXPECT_GE(Contrast(drawn(C::VALID_RUN_CHECK, ColorUse::Fill), b.color), 3.0)
                    << b.name;
            } else {
                // Only an empty cell shows marks, and a complete run has none.
                EXPECT_GE(Contrast(drawn(PENCIL_MARK, ColorUse::Text), b.color), 4.5) << b.name;
            }
        }
    }
}

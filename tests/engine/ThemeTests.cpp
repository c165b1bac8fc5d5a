/*
 * Tests how colours written in designs turn into the colours drawn in the light and dark theme. A
 * palette parsed from JSON maps a design colour, separately for fills and texts, to a value per
 * theme; a world holding that palette applies it while building the draw list and leaves the
 * components' own colours alone. ThemedWorld joins palette, scene and a recording platform whose
 * system theme a test can change. The remaining tests cover palettes and designs that must be
 * refused, and what the script dump reports.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Palette.h"
#include "Engine/Script.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "engine/WorldFixture.h"
#include "support/LogCapture.h"

using Engine::Color;
using Engine::ColorUse;
using Engine::Palette;
using Engine::Theme;

namespace {

// White is a card as a fill and a label on colour as a text: one design colour, two meanings.
const char* PALETTE = R"({
  "fill": {
    "paper": {"light": "#F4F1EA", "dark": "#141821"},
    "card": {"light": "#FFFFFF", "dark": "#222938"},
    "accent": {"design": "#5B8DEF", "light": "#3B6FD4", "dark": "#8AB0F7"},
    "scrim": {"light": "#2B3A558C", "dark": "#000000A0"},
    "ink": {"light": "#2B3A55", "dark": "#D9DFEA"}
  },
  "text": {
    "ink": {"light": "#2B3A55", "dark": "#E6EAF2", "on": ["paper", "card"]},
    "onColor": {"light": "#FFFFFF", "dark": "#141821", "on": ["accent", "ink"]}
  },
  "sprites": {"badge": "badge_dark"}
})";

// The parsed value is dereferenced unchecked, so the text must be a valid hex colour.
Color Hex(const char* text) {
    return Engine::FromRgba8(*Engine::ParseHexColor(text));
}

TEST(Palette, ADesignColourTakesTheThemesValueByWhatItPaints) {
    const Palette palette = Palette::Parse(PALETTE);
    // Where an entry has no "design", its light value is the design colour. "#2B3A558C" matches
    // scrim exactly and takes scrim's own alpha. "#2B3A55F0" matches no entry with its alpha, so
    // it falls back to the opaque ink fill and becomes D9DFEA with F0 kept.
    const struct {
        const char* design;
        ColorUse use;
        Theme theme;
        const char* drawn;
    } cases[] = {
        {"#FFFFFF", ColorUse::Fill, Theme::Dark, "#222938"},
        {"#FFFFFF", ColorUse::Text, Theme::Dark, "#141821"},
        {"#FFFFFF", ColorUse::Fill, Theme::Light, "#FFFFFF"},
        {"#2B3A55", ColorUse::Text, Theme::Dark, "#E6EAF2"},
        // A colour whose light value differs from what designs write.
        {"#5B8DEF", ColorUse::Fill, Theme::Light, "#3B6FD4"},
        {"#5B8DEF", ColorUse::Fill, Theme::Dark, "#8AB0F7"},
        // Written with its alpha: only that alpha matches, and the value brings its own.
        {"#2B3A558C", ColorUse::Fill, Theme::Dark, "#000000A0"},
        // Any other alpha of a colour keeps that alpha (a toast, a fade).
        {"#2B3A55F0", ColorUse::Fill, Theme::Dark, "#D9DFEAF0"},
    };
    for (const auto& c : cases) {
        const std::optional<Color> drawn = palette.Resolve(Hex(c.design), c.use, c.theme);
        ASSERT_TRUE(drawn.has_value()) << c.design;
        // Compared as 8-bit hex text, so tiny differences between floats do not matter here.
        EXPECT_EQ(Engine::HexName(Engine::ToRgba8(*drawn)), c.drawn)
            << c.design << (c.use == ColorUse::Text ? " text " : " fill ")
            << Engine::ThemeName(c.theme);
    }
    // A value equal to the design colour gives the colour back to the last bit (the light
    // look stays the very pixels it was), faded alpha and all.
    const Color faded{1.0f, 1.0f, 1.0f, 0.35f};
    // Compares the floats exactly. An alpha of 0.35 is 89.25 of 255, so a detour through 8-bit
    // values would come back as about 0.349 and fail.
    EXPECT_EQ(palette.Resolve(faded, ColorUse::Fill, Theme::Light), faded);
    // What the palette does not name, it does not guess.
    EXPECT_FALSE(palette.Resolve(Hex("#123456"), ColorUse::Fill, Theme::Dark));
    // The accent exists only among the fills, and a text does not borrow it.
    EXPECT_FALSE(palette.Resolve(Hex("#5B8DEF"), ColorUse::Text, Theme::Dark));
    ASSERT_NE(palette.DarkSprite("badge"), nullptr);
    EXPECT_EQ(*palette.DarkSprite("badge"), "badge_dark");
    // Null means there is no dark variant, and the sprite is then drawn under its own name in both
    // themes.
    EXPECT_EQ(palette.DarkSprite("rounded"), nullptr);
}

TEST(Palette, AFaultyPaletteIsRefusedWithTheEntryNamed) {
    // The messages are fragments that must occur somewhere in the error, enough to tell which
    // entry or property is at fault. In the case with entries a and b, the first has no "design"
    // and so stands for its light value #FFFFFF, the very colour that b claims.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"fill": {}})", "\"text\""},
        {R"({"fill": {"a": {"light": "#FFFFFF"}}, "text": {}})", "fill a: needs \"dark\""},
        {R"({"fill": {"a": {"light": "white", "dark": "#000000"}}, "text": {}})",
         "fill a: 'light' \"white\""},
        {R"({"fill": {"a": {"light": "#FFFFFF", "dark": "#000000", "shade": 1}}, "text": {}})",
         "unknown property 'shade'"},
        {R"({"fill": {"a": {"light": "#FFFFFF", "dark": "#00000080"}}, "text": {}})",
         "values are opaque"},
        {R"({"fill": {"a": {"light": "#FFFFFFFF", "dark": "#000000"}}, "text": {}})",
         "an opaque design colour is written \"#RRGGBB\""},
        {R"({"fill": {"a": {"light": "#FFFFFF", "dark": "#000000"},
                      "b": {"design": "#FFFFFF", "light": "#EEEEEE", "dark": "#111111"}},
             "text": {}})",
         "stands for #FFFFFF as a does"},
        {R"({"fill": {}, "text": {"t": {"light": "#000000", "dark": "#FFFFFF"}}})",
         "text t: a text colour lists the fills it is drawn on"},
        {R"({"fill": {}, "text": {"t": {"light": "#000000", "dark": "#FFFFFF", "on": ["x"]}}})",
         "no fill named 'x'"},
        {R"({"fill": {}, "text": {}, "sprites": {"logo": ""}})", "sprite logo"},
        {R"({"fill": {}, "text": {}, "colours": {}})", "unknown property 'colours'"},
        {"{", "not valid JSON"},
    };
    for (const auto& c : cases) {
        try {
            Palette::Parse(c.json);
            // Parse has to throw; getting here means that a faulty palette was accepted.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const Engine::PaletteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << "\nexpected: " << c.message;
        }
    }
}

TEST(Theme, ChoiceAndDeviceDecideTheTheme) {
    using Engine::SystemTheme;
    using Engine::ThemeChoice;
    // A fixed choice wins over whatever the device reports. Only the System choice looks at the
    // device, and a device that reports nothing counts as light.
    const struct {
        ThemeChoice choice;
        SystemTheme system;
        Theme theme;
    } cases[] = {
        {ThemeChoice::System, SystemTheme::Dark, Theme::Dark},
        {ThemeChoice::System, SystemTheme::Light, Theme::Light},
        {ThemeChoice::System, SystemTheme::Unknown, Theme::Light},
        {ThemeChoice::Light, SystemTheme::Dark, Theme::Light},
        {ThemeChoice::Dark, SystemTheme::Light, Theme::Dark},
        {ThemeChoice::Dark, SystemTheme::Unknown, Theme::Dark},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::ResolveTheme(c.choice, c.system), c.theme)
            << static_cast<int>(c.choice) << " " << static_cast<int>(c.system);
    }
}

// A small scene drawn with the palette above: a card with a label, a badge that has its own
// colours, a faded card.
struct ThemedWorld : WorldFixture {
    Engine::RecordingPlatform platform;

    ThemedWorld() {
        // The order matters: LoadPalette reads from the resources, so the text goes in first, and
        // the palette is set before the scene is requested so that it is in place when the scene
        // loads.
        resources.palettes["palette"] = PALETTE;
        world->services.platform = &platform;
        world->SetPalette(Engine::LoadPalette(resources));
        resources.scenes["Themed"] = R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Card", "components": [{"type": "Image", "sprite": "rounded", "color": "#FFFFFF"}],
             "children": [{"name": "Label", "components": [
                 {"type": "Text", "text": "Hi", "color": "#FFFFFF"}]}]},
            {"name": "Badge", "components": [{"type": "Image", "sprite": "badge", "color": "#FFFFFF80"}]},
            {"name": "Accent", "components": [{"type": "Image", "color": "#5B8DEF"}]}
        ]}]})";
        world->LoadScene("Themed");
        Step();
    }

    // Starts from an empty list on each call, so two results can be compared. Items come in tree
    // order with a parent before its children: card 0, label 1, badge 2, accent 3.
    Engine::DrawList Draw() {
        Engine::DrawList list;
        world->BuildDrawList(list);
        return list;
    }
};

// Gives the colour as hex, followed by the sprite name if there is one, for example "#FFFFFF
// rounded" for the card and just "#FFFFFF" for its label.
std::string Drawn(const Engine::DrawItem& item) {
    return Engine::HexName(Engine::ToRgba8(item.color)) +
           (item.sprite != nullptr ? " " + *item.sprite : "");
}

TEST(Theme, SwitchingRedrawsTheSceneInTheOtherThemeAtOnce) {
    ThemedWorld f;
    const Engine::DrawList light = f.Draw();
    ASSERT_EQ(light.size(), 4u);
    EXPECT_EQ(Drawn(light[0]), "#FFFFFF rounded");
    EXPECT_EQ(Drawn(light[1]), "#FFFFFF");
    EXPECT_EQ(Drawn(light[2]), "#FFFFFF80 badge");
    // Even the light theme may change a colour: the accent is written as #5B8DEF but has a light
    // value of its own.
    EXPECT_EQ(Drawn(light[3]), "#3B6FD4");

    f.world->SetThemeChoice(Engine::ThemeChoice::Dark);
    // No Step in between: the choice must take effect in the very next draw list.
    const Engine::DrawList dark = f.Draw();
    ASSERT_EQ(dark.size(), 4u);
    EXPECT_EQ(Drawn(dark[0]), "#222938 rounded");
    // Card and label are both written as white, yet the fill turns dark grey and the text almost
    // black, since they are looked up in different groups.
    EXPECT_EQ(Drawn(dark[1]), "#141821");
    // Its own colours come from the dark variant; the tint only fades it.
    EXPECT_EQ(Drawn(dark[2]), "#FFFFFF80 badge_dark");
    EXPECT_EQ(Drawn(dark[3]), "#8AB0F7");
    // The components keep what the design wrote: switching back needs nothing undone.
    EXPECT_EQ(f.world->Find("Canvas/Card")->GetComponent<Engine::Image>()->color, Color::White());

    // A pressed look darkens what the theme draws.
    f.world->Find("Canvas/Accent")->GetComponent<Engine::Image>()->shade = 0.5f;
    // The shade multiplies the colour after the theme has been applied, so 0.5 halves the dark
    // accent and not the colour in the design.
    const Color pressed = f.Draw()[3].color;
    const Color accent = Hex("#8AB0F7");
    EXPECT_FLOAT_EQ(pressed.r, accent.r * 0.5f);
    EXPECT_FLOAT_EQ(pressed.b, accent.b * 0.5f);
}

TEST(Theme, TheSystemChoiceFollowsTheDeviceFromFrameToFrame) {
    ThemedWorld f;
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Light);  // the device says nothing
    f.platform.systemTheme = Engine::SystemTheme::Dark;
    // The device's theme is picked up by a step, so a change there shows from the next frame on.
    f.Step();
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Dark);
    f.platform.systemTheme = Engine::SystemTheme::Light;
    f.Step();
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Light);

    // A fixed choice no longer asks.
    f.world->SetThemeChoice(Engine::ThemeChoice::Dark);
    // Read after the choice is made, so a query made by SetThemeChoice itself would not count
    // against the step below.
    const int asked = f.platform.systemThemeQueries;
    f.Step();
    EXPECT_EQ(f.world->CurrentTheme(), Theme::Dark);
    EXPECT_EQ(f.platform.systemThemeQueries, asked);
}

TEST(Theme, AColourTheCodeSetsOutsideThePaletteIsReportedOnceAndDrawnAsItIs) {
    ThemedWorld f;
    f.world->SetThemeChoice(Engine::ThemeChoice::Dark);
    // Set after the scene has loaded, so the check made on designs never sees this colour and only
    // drawing can notice it.
    f.world->Find("Canvas/Accent")->GetComponent<Engine::Image>()->color = Hex("#123456");
    // Captures from here on, which keeps messages from the loading above out of the comparison.
    LogCapture log;
    EXPECT_EQ(Drawn(f.Draw()[3]), "#123456");
    // Draws the same colour a second time; the log must still hold a single line.
    f.Draw();
    EXPECT_EQ(log.lines,
              std::vector<std::string>{
                  "Colour #123456 is not in the palette: drawn as it is in both themes"});
}

TEST(Theme, ADesignColourThePaletteDoesNotNameFailsTheLoad) {
    const Palette palette = Palette::Parse(PALETTE);
    // The accent is refused in a text although it is a known fill. The path of a template starts
    // with @ and the template's name, followed by the object's own name, which gives "@Tile/Tile".
    // An empty message marks a design that must load.
    const struct {
        const char* design;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "Title", "components": [
             {"type": "Text", "color": "#5B8DEF"}]}]}]})",
         "Scene: Canvas/Title (Text): colour #5B8DEF is not in the palette's texts"},
        // A template no controller has made yet is checked as well.
        {R"({"objects": [{"name": "Canvas"}], "templates": {"Tile": {"name": "Tile",
             "components": [{"type": "Image", "color": "#ABCDEF"}]}}})",
         "Scene: @Tile/Tile (Image): colour #ABCDEF is not in the palette's fills"},
        {R"({"objects": [{"name": "Canvas", "components": [
             {"type": "Image", "color": "#2B3A5580"}]}]})",
         ""},  // another alpha of a known colour is that colour
    };
    for (const auto& c : cases) {
        if (*c.message == '\0') {
            // 2B3A55 is the ink fill, so the alpha of 80 is kept as a fade and the colour counts
            // as known.
            EXPECT_NO_THROW(Engine::Design("Scene", c.design, &palette));
            continue;
        }
        try {
            Engine::Design design("Scene", c.design, &palette);
            // Reached only when the constructor accepted a colour it has to refuse.
            ADD_FAILURE() << "loaded: " << c.design;
        } catch (const Engine::DesignError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Without a palette the engine draws every colour as written.
        EXPECT_NO_THROW(Engine::Design("Scene", c.design));
    }
}

TEST(Theme, TheDumpShowsTheThemeAndTheColoursAsDrawn) {
    ThemedWorld f;
    f.world->SetThemeChoice(Engine::ThemeChoice::Dark);
    // The dump is taken straight after the choice, without a step or a draw before it.
    const nlohmann::json dump = nlohmann::json::parse(Engine::ScriptRunner::DumpWorld(*f.world));
    EXPECT_EQ(dump["theme"], "dark");
    // Set once the card is found. Without it, a dump that lacks the card would skip the checks in
    // the loop and pass.
    bool seen = false;
    for (const auto& object : dump["objects"]) {
        if (object["path"] == "Canvas/Card") {
            const auto& image = object["components"][0];
            ASSERT_EQ(image["type"], "Image");
            // "color" stays the white that the design wrote; the themed value appears only in
            // "drawnColor", so a script can check either.
            EXPECT_EQ(image["color"], nlohmann::json({1.0, 1.0, 1.0, 1.0}));
            const Color card = Hex("#222938");
            // Compared exactly, with the same floats the engine computes from #222938, so the dump
            // has to write enough digits to read back unchanged.
            EXPECT_EQ(image["drawnColor"], nlohmann::json({card.r, card.g, card.b, 1.0f}));
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

}  // namespace

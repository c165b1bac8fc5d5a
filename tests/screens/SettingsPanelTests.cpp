// The settings panel on the main menu and the match screen, and the theme it switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Engine/FontFaces.h"
#include "Engine/Palette.h"
#include "screens/MatchFixture.h"
#include "screens/MenuScreenFixture.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PANEL = "Canvas/Panels/PanelSettings";

std::string Panel(const std::string& part) {
    return std::string(PANEL) + "/" + part;
}

// The colour the first draw item of an object gets this frame, as the renderer would draw it.
std::string DrawnHexOf(Engine::World& world, const std::string& path) {
    const Engine::UiObject* object = world.Find(path);
    const auto* image = object != nullptr ? object->GetComponent<Engine::Image>() : nullptr;
    if (image == nullptr) {
        return "<no image>";
    }
    return Engine::HexName(Engine::ToRgba8(world.DrawnColor(image->color, Engine::ColorUse::Fill)));
}

// Which of the theme buttons shows as selected: "System", "Light", "Dark", or several.
template <class Fixture>
std::string SelectedTheme(Fixture& f) {
    std::string names;
    for (const char* name : {"System", "Light", "Dark"}) {
        if (f.Shown(Panel(std::string("Theme") + name + "/Selected"))) {
            names += (names.empty() ? "" : ",") + std::string(name);
        }
    }
    return names;
}

}  // namespace

TEST(SettingsPanel, TheMenusGearOpensItAndEverySwitchShowsAndWritesItsPreference) {
    MenuScreenFixture f;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    EXPECT_FALSE(f.Shown(PANEL));
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    ASSERT_TRUE(f.Shown(PANEL));
    EXPECT_TRUE(f.Shown("Canvas/Panels"));  // the dimmed backdrop
    EXPECT_EQ(f.TextOf(Panel("TextSettingsClearMarks")), "Clear marks when a digit is placed");
    EXPECT_EQ(f.TextOf(Panel("ThemeDark/Selected/TextSettingsThemeDark")), "Dark");
    // Every control is a touch target of at least 130 x 130.
    int controls = 0;
    const std::function<void(Engine::UiObject&)> visit = [&](Engine::UiObject& o) {
        if (o.GetComponent<Engine::Button>() != nullptr) {
            ++controls;
            EXPECT_GE(o.CanvasRect().width, 130.0f) << o.Path();
            EXPECT_GE(o.CanvasRect().height, 130.0f) << o.Path();
        }
        for (const auto& child : o.Children()) {
            visit(*child);
        }
    };
    visit(f.At(PANEL));
    EXPECT_EQ(controls, 2 + 3 + 2 + 2 + 1);  // switches, themes, language arrows, progress, done

    PexiloPrefsManager& prefs = *f.game->prefsManager;
    const struct {
        const char* tap;
        std::function<bool()> preference;
    } switches[] = {
        {"SwitchSound", [&] { return prefs.IsSoundEnabled(); }},
        {"SwitchClearMarks", [&] { return prefs.IsClearMarksOnPlacementEnabled(); }},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.tap);
        const std::string on = Panel(std::string(s.tap) + "/On");
        const std::string off = Panel(std::string(s.tap) + "/Off");
        EXPECT_TRUE(s.preference());  // both on by default
        EXPECT_TRUE(f.Shown(on));
        EXPECT_FALSE(f.Shown(off));
        f.TapOn(Panel(s.tap));
        EXPECT_FALSE(s.preference());
        EXPECT_FALSE(f.Shown(on));
        EXPECT_TRUE(f.Shown(off));
        f.TapOn(Panel(s.tap));
        EXPECT_TRUE(s.preference());
        f.TapOn(Panel(s.tap));
    }
    EXPECT_FALSE(prefs.IsSoundEnabled());
    EXPECT_FALSE(prefs.IsClearMarksOnPlacementEnabled());

    // The theme applies the moment it is chosen: the menu's own background is drawn dark.
    EXPECT_EQ(SelectedTheme(f), "System");
    EXPECT_EQ(DrawnHexOf(*f.world, "Canvas/Background"), "#F4F1EA");
    f.TapOn(Panel("ThemeDark"));
    EXPECT_EQ(SelectedTheme(f), "Dark");
    EXPECT_EQ(prefs.GetThemeChoice(), Engine::ThemeChoice::Dark);
    EXPECT_EQ(f.world->CurrentTheme(), Engine::Theme::Dark);
    EXPECT_EQ(DrawnHexOf(*f.world, "Canvas/Background"), "#141821");
    f.TapOn(Panel("ThemeLight"));
    EXPECT_EQ(SelectedTheme(f), "Light");
    EXPECT_EQ(DrawnHexOf(*f.world, "Canvas/Background"), "#F4F1EA");

    f.TapOn(Panel("ButtonSettingsDone"));
    EXPECT_FALSE(f.Shown(PANEL));
    EXPECT_FALSE(f.Shown("Canvas/Panels"));

    // The board selection's sound button shows the same preference; its change shows in the
    // panel the next time it opens.
    f.TapOn("ButtonEasy");
    f.RunSeconds(0.05);
    EXPECT_TRUE(f.Shown("ButtonSoundOff"));
    f.TapOn("ButtonSoundOff");
    EXPECT_TRUE(prefs.IsSoundEnabled());
    f.PressBack();
    ASSERT_EQ(f.Scene(), "SceneMainMenu");
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    EXPECT_TRUE(f.Shown(Panel("SwitchSound/On")));
    EXPECT_EQ(SelectedTheme(f), "Light");
}

// The language row names each language in itself and speaks it at once on the screen behind
// it; a language drawn in faces the build was shipped without waits for them, and one whose
// faces cannot be had leaves everything as it was and says so.
TEST(SettingsPanel, TheLanguageRowSpeaksTheLanguageAtOnceOnceItsFacesAreThere) {
    MenuScreenFixture f;
    f.resources.texts["lang_DE"] = "TextMenuHowToPlay;;;So wird gespielt\n";
    f.resources.texts["lang_KO"] = "TextMenuHowToPlay;;;게임 방법\n";
    f.platform.fetchesAnswerAtOnce = false;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    PexiloPrefsManager& prefs = *f.game->prefsManager;
    const std::string name = Panel("LanguageBox/TextLanguageName");
    EXPECT_EQ(f.TextOf(name), "English");
    f.game->ShowNotice("TextMenuHowToPlay");  // a notice on show when the language changes

    f.TapOn(Panel("ButtonLanguageNext"));
    EXPECT_EQ(f.TextOf(name), "Deutsch");
    EXPECT_EQ(f.TextOf("TextMenuHowToPlay"), "So wird gespielt");
    EXPECT_EQ(f.game->currentShowingToastText, "So wird gespielt");
    EXPECT_EQ(f.TextOf(Panel("TextSettingsSound")), "Sound");  // the German file lacks it
    EXPECT_EQ(prefs.GetSelectedLanguage(), PexiloLanguageType::DE);
    EXPECT_TRUE(f.platform.fetchedPaths.empty());  // Roboto draws German

    // Back past English to the last language, Korean, whose faces are fetched first.
    f.TapOn(Panel("ButtonLanguagePrevious"));
    f.TapOn(Panel("ButtonLanguagePrevious"));
    EXPECT_EQ(f.TextOf(name), "한국어");
    EXPECT_EQ(f.TextOf("TextMenuHowToPlay"), "How to play");
    ASSERT_EQ(f.platform.fetchedPaths.size(), 1u);
    EXPECT_EQ(
        f.platform.fetchedPaths[0],
        (std::vector<std::string>{"fonts/NotoSansKR-Bold.otf", "fonts/NotoSansKR-Regular.otf"}));
    f.platform.AnswerFetches(true);
    f.Step();
    EXPECT_EQ(f.TextOf("TextMenuHowToPlay"), "게임 방법");
    EXPECT_EQ(prefs.GetSelectedLanguage(), PexiloLanguageType::KO);
    EXPECT_EQ(Engine::FontFaces::Shared().Resolve("Roboto-Bold"), "NotoSansKR-Bold");
    EXPECT_EQ(f.At(name).GetComponent<Engine::Text>()->font, "NotoSansKR-Regular");

    // Japanese cannot be fetched: Korean stays, and the player is told.
    f.TapOn(Panel("ButtonLanguagePrevious"));
    f.TapOn(Panel("ButtonLanguagePrevious"));
    EXPECT_EQ(f.TextOf(name), "日本語");
    f.platform.AnswerFetches(false);
    f.Step();
    EXPECT_EQ(f.TextOf(name), "한국어");
    EXPECT_EQ(f.TextOf("TextMenuHowToPlay"), "게임 방법");
    EXPECT_EQ(prefs.GetSelectedLanguage(), PexiloLanguageType::KO);
    ASSERT_TRUE(f.game->currentShowingToastText.has_value());
    EXPECT_EQ(f.game->currentShowingToastText->rfind("日本語 must be downloaded once", 0), 0u);
    Engine::FontFaces::Shared().SetSubstitutes({});
}

TEST(SettingsPanel, OnTheMenuTheBackKeyClosesItAndOtherKeysLeaveTheMenuAlone) {
    MenuScreenFixture f;
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    f.Keys({"down"});
    f.Keys({"return"});
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
    EXPECT_EQ(f.FocusedButtons(), "");
    EXPECT_TRUE(f.Shown(PANEL));

    f.PressBack();
    EXPECT_FALSE(f.Shown(PANEL));
    EXPECT_FALSE(f.Shown("Canvas/Panels"));
    EXPECT_EQ(f.platform.backgroundCount, 0);
    f.PressBack();  // with the panel closed, the menu's own back key again
    EXPECT_EQ(f.platform.backgroundCount, 1);

    // By keyboard: the gear is the last button, and Return opens the panel.
    f.Keys({"tab", "tab", "tab", "tab", "tab", "tab", "tab"});
    EXPECT_EQ(f.FocusedButtons(), "ButtonSettings");
    f.Keys({"return"});
    EXPECT_TRUE(f.Shown(PANEL));
}

TEST(SettingsPanel, OnTheMatchTheClockRestsWhileItIsOpenAndTheBackKeyClosesOnlyThePanel) {
    match_test::MatchFixture f;
    f.Open();
    f.RunSeconds(2.0);
    f.TapOn("ButtonSettings");
    ASSERT_TRUE(f.Shown(PANEL));
    EXPECT_TRUE(f.Screen().IsAnyPanelVisible());
    const float before = f.Match().totalMatchSeconds;
    f.RunSeconds(10.0);
    EXPECT_EQ(f.Match().totalMatchSeconds, before);
    // Digits typed behind the panel write nothing.
    const int selectedLine = f.Screen().selectedSquareLine;
    const int selectedCol = f.Screen().selectedSquareCol;
    f.Step([](Engine::Input& in) { in.InjectKey("5"); });
    EXPECT_EQ(f.Match().GetHardNumbers()(selectedLine, selectedCol), 0);

    // The board is redrawn dark at once, its clue cells from their dark sprite.
    f.TapOn(Panel("ThemeDark"));
    Engine::DrawList list;
    f.world->BuildDrawList(list);
    int darkClues = 0;
    for (const Engine::DrawItem& item : list) {
        darkClues += item.sprite != nullptr && *item.sprite == "cell_clue_dark" ? 1 : 0;
        EXPECT_FALSE(item.sprite != nullptr && *item.sprite == "cell_clue");
    }
    EXPECT_GT(darkClues, 0);

    f.PressBack();
    f.Step();
    EXPECT_EQ(f.Scene(), "SceneMatch");
    EXPECT_FALSE(f.Shown(PANEL));
    EXPECT_FALSE(f.Screen().IsAnyPanelVisible());
    f.RunSeconds(1.0);
    EXPECT_GT(f.Match().totalMatchSeconds, before);

    // The restart panel comes alone after the back key closed the settings.
    f.TapOn("ButtonRestart");
    EXPECT_TRUE(f.Shown("PanelRestartMatch"));
    EXPECT_FALSE(f.Shown(PANEL));
    // And the other way round: opening the settings hides the restart question.
    f.Screen().HideAllPanels();
    f.TapOn("ButtonRestart");
    f.At(PANEL).GetComponent<PexiloSettingsPanel>()->Open();
    EXPECT_FALSE(f.Shown("PanelRestartMatch"));
    EXPECT_TRUE(f.Shown(PANEL));
}

// The panel is written into both designs; they must not drift apart.
TEST(SettingsPanel, BothScreensCarryTheSamePanel) {
    const auto find = [](const nlohmann::json& design) {
        nlohmann::json found;
        std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
            if (object.value("name", "") == "PanelSettings") {
                found = object;
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) {
                visit(child);
            }
        };
        for (const auto& root : design["objects"]) {
            visit(root);
        }
        return found;
    };
    const nlohmann::json menu =
        find(nlohmann::json::parse(ReadSourceFile("assets/scenes/SceneMainMenu.json")));
    const nlohmann::json match =
        find(nlohmann::json::parse(ReadSourceFile("assets/scenes/SceneMatch.json")));
    ASSERT_FALSE(menu.is_null());
    EXPECT_EQ(menu, match);
}

// The real game, headless: the theme switched in the panel shows in the UI dump at once, and
// the next run starts in it.
TEST(SettingsPanel, TheHeadlessGameSwitchesToDarkAndKeepsItForTheNextRun) {
    const fs::path dir = fs::temp_directory_path() / ("pexilo_theme_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto run = [&](const std::string& name, const std::string& script) {
        std::ofstream(dir / (name + ".txt")) << script;
        return RunProcess("env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                              " --headless --window 540x960 --assets " PEXILO_SOURCE_DIR
                              "/tests/data/game --data-dir " +
                              (dir / "data").string() + " --script " +
                              (dir / (name + ".txt")).string(),
                          dir / (name + ".log"));
    };
    const auto dump = [&](const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    };
    // The drawn colour of an object's first Image or Text.
    const auto drawn = [](const nlohmann::json& doc, const std::string& path) {
        for (const auto& object : doc["objects"]) {
            if (object["path"] == path) {
                for (const auto& c : object["components"]) {
                    if (c.contains("drawnColor")) {
                        const auto& v = c["drawnColor"];
                        return Engine::HexName(
                            Engine::ToRgba8({v[0].get<float>(), v[1].get<float>(),
                                             v[2].get<float>(), v[3].get<float>()}));
                    }
                }
            }
        }
        return std::string("<none>");
    };

    const std::string script = "frames 3\ndump " + (dir / "light.json").string() +
                               "\ntap ButtonSettings\ntap ThemeDark\ndump " +
                               (dir / "dark.json").string() + "\ntap ButtonSettingsDone\n";
    // Then every screen and what their code colours, dark: wrong digits, a panel, the
    // tutorial's blinks.
    const ProcessResult first =
        run("first", script +
                         "tap ButtonEasy\nframes 5\ntap BoardElem_1\nframes 10\n"
                         "tap PSq_1_1\ntap Key9\ntap PSq_1_2\ntap Key9\nwait 1\n"
                         "tap ButtonRestart\nframes 2\ntap ButtonRestartCancel\n"
                         "key escape\nframes 5\nkey escape\nframes 5\n"
                         "tap ButtonHowToPlay\nwait 3\ntap ButtonPageNext\nwait 3\n"
                         "tap ButtonPageNext\nwait 3\ntap ButtonPageNext\nwait 3\nquit\n");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output.find("is not in the palette"), std::string::npos) << first.output;
    const nlohmann::json light = dump("light.json");
    const nlohmann::json dark = dump("dark.json");
    EXPECT_EQ(light["theme"], "light");
    EXPECT_EQ(dark["theme"], "dark");
    const struct {
        const char* path;
        const char* light;
        const char* dark;
    } colours[] = {
        {"Canvas/Background", "#F4F1EA", "#141821"},
        {"Canvas/UsefulArea/Difficulties/ButtonEasy", "#FFFFFF", "#222938"},
        {"Canvas/UsefulArea/TitleGroup/TextMenuTitle", "#2B3A55", "#E6EAF2"},
        {"Canvas/UsefulArea/ButtonHowToPlay/TextMenuHowToPlay", "#FFFFFF", "#141821"},
    };
    for (const auto& c : colours) {
        EXPECT_EQ(drawn(light, c.path), c.light) << c.path;
        EXPECT_EQ(drawn(dark, c.path), c.dark) << c.path;
    }

    const ProcessResult second =
        run("second", "frames 3\ndump " + (dir / "next.json").string() + "\nquit\n");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(dump("next.json")["theme"], "dark");
    EXPECT_EQ(drawn(dump("next.json"), "Canvas/Background"), "#141821");
    fs::remove_all(dir);
}

// In a browser the panel tells whether the browser keeps the progress; elsewhere the data
// folder is the app's own and the line stays hidden, the panel as designed.
TEST(SettingsPanel, InABrowserOneLineTellsWhetherTheProgressIsKept) {
    using S = Engine::BrowserStorageState;
    const std::string line = Panel("TextSettingsStorage");
    const struct {
        const char* name;
        std::optional<Engine::BrowserStorageReport> storage;
        const char* text;  // none: hidden
    } cases[] = {
        {"desktop", std::nullopt, nullptr},
        {"no answer yet", Engine::BrowserStorageReport{S::OK, std::nullopt},
         "The browser may clear your progress when it needs room."},
        {"not persisted", Engine::BrowserStorageReport{S::OK, false},
         "The browser may clear your progress when it needs room."},
        {"persisted", Engine::BrowserStorageReport{S::OK, true},
         "This device keeps your progress."},
        {"persisted, full for now", Engine::BrowserStorageReport{S::FULL, true},
         "This device keeps your progress."},
        {"no storage", Engine::BrowserStorageReport{S::UNAVAILABLE, std::nullopt},
         "This browser does not keep your progress."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScreenFixture f;
        f.platform.browserStorage = c.storage;
        f.Open("SceneMainMenu");
        f.RunSeconds(0.3);
        const float designHeight = f.At(PANEL).SizeDelta().y;
        f.TapOn("Canvas/UsefulArea/ButtonSettings");
        ASSERT_TRUE(f.Shown(PANEL));
        EXPECT_EQ(f.Shown(line), c.text != nullptr);
        if (c.text == nullptr) {
            EXPECT_EQ(f.At(PANEL).SizeDelta().y, designHeight);
            continue;
        }
        EXPECT_EQ(f.TextOf(line), c.text);
        // The panel grows by the line, which sits between the last switch and Done.
        EXPECT_EQ(f.At(PANEL).SizeDelta().y, designHeight + f.At(line).SizeDelta().y);
        const Engine::Rect shown = f.At(line).CanvasRect();
        EXPECT_GT(f.At(Panel("TextSettingsClearMarks")).CanvasRect().y, shown.y + shown.height);
        EXPECT_GT(shown.y, f.At(Panel("ButtonSettingsDone")).CanvasRect().y +
                               f.At(Panel("ButtonSettingsDone")).CanvasRect().height);
    }

    // The browser's answer comes while the panel is open.
    MenuScreenFixture f;
    f.platform.browserStorage = Engine::BrowserStorageReport{S::OK, std::nullopt};
    f.Open("SceneMainMenu");
    f.RunSeconds(0.3);
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    f.platform.browserStorage->persisted = true;
    f.Step();
    EXPECT_EQ(f.TextOf(line), "This device keeps your progress.");
}

// Every text of every screen and panel, in every language, drawn in its box: no text runs out
// of its box, and none is shrunk below the smallest readable size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Engine/DrawList.h"
#include "Engine/FontFaces.h"
#include "Engine/Renderer.h"
#include "Engine/UiObject.h"
#include "Game/GameComponents.h"
#include "Managers/PexiloBackup.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloLanguageType.h"
#include "ScreenMatch/PexiloMatchScreenScript.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "screens/ScreenFixture.h"
#include "support/LogCapture.h"

namespace {

// The smallest readable size: 9 dp on a phone 360 dp wide, in units of a canvas 1080 wide.
constexpr float MIN_READABLE_SIZE = 9.0f * 1080.0f / 360.0f;
// Drawn sizes are rounded to pixels.
constexpr float SLACK = 1.5f;

struct Size {
    int width, height;
};
// A phone of 540 x 960 pixels, and one 360 dp wide at three pixels a dp (360 x 800 dp).
constexpr Size SIZES[] = {{540, 960}, {1080, 2400}};

struct Param {
    PexiloLanguageType language;
    Size size;
};

std::string NameOf(const Param& p) {
    return std::string(PexiloLanguageTypeMethods::GetStringOfType(p.language)) + "_" +
           std::to_string(p.size.width) + "x" + std::to_string(p.size.height);
}

// The whole game on its real designs, texts and faces, drawn by the real renderer.
struct EveryScreen : ScreenFixture {
    Engine::OffscreenTarget target;
    Engine::Renderer renderer;
    Engine::DrawList list;

    explicit EveryScreen(const Param& p)
        : ScreenFixture("SceneMainMenu"),
          target(p.size.width, p.size.height),
          renderer(target.GetRenderer(), assets) {
        RegisterGameComponents();
        world->SetSceneBuilder(Engine::BuildSceneFromResources);
        world->SetScreenSize(static_cast<float>(p.size.width), static_cast<float>(p.size.height));
        world->services.textMeasure = &renderer;
        prefs->SetString(PexiloPrefsManager::PREF_SELECTED_LANGUAGE,
                         PexiloLanguageTypeMethods::GetStringOfType(p.language));
        // A board played last and left unfinished: the main menu shows Continue.
        files.files["save_ongoing.txt"] = "3;2;60;;;;;\n";
        game = &PexiloGameManager::GetInstanceOrInitialize();
        game->prefsManager->SetLastOpenedBoard(PexiloDifficultyType::HARD, 2);
    }
    ~EveryScreen() { world->services.textMeasure = nullptr; }

    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Step();
        }
    }
    void Open(const std::string& scene) {
        world->LoadScene(scene);
        Run(0.4);
    }
    Engine::UiObject& At(const std::string& path) {
        Engine::UiObject* object = world->Find(path);
        if (object == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *object;
    }
    void TapOn(const std::string& path) {
        Tap(At(path).CanvasRect().Center());
        Run(0.1);
    }

    // Draws the frame and checks every text drawn in it.
    void Check(const std::string& what) {
        SCOPED_TRACE(what);
        world->BuildDrawList(list);
        renderer.Draw(list);
        int texts = 0;
        const std::function<void(Engine::UiObject&)> visit = [&](Engine::UiObject& o) {
            if (!o.ActiveSelf()) {
                return;
            }
            const auto* text = o.GetComponent<Engine::Text>();
            if (text != nullptr && text->IsEnabled() && !text->text.empty()) {
                ++texts;
                const Engine::Rect box = o.CanvasRect();
                const Engine::Vec2 drawn = text->drawnSize;
                EXPECT_GT(drawn.x, 0.0f) << o.Path() << " \"" << text->text << "\" was not drawn";
                EXPECT_TRUE(drawn.x <= box.width + SLACK && drawn.y <= box.height + SLACK)
                    << o.Path() << " \"" << text->text << "\" runs out of its box: drawn "
                    << drawn.x << " x " << drawn.y << " in " << box.width << " x " << box.height;
                EXPECT_GE(text->drawnFontSize, MIN_READABLE_SIZE - 0.01f)
                    << o.Path() << " \"" << text->text
                    << "\" is drawn too small: " << text->drawnFontSize << " of " << text->fontSize;
            }
            for (const auto& child : o.Children()) {
                visit(*child);
            }
        };
        for (const auto& root : world->Roots()) {
            visit(*root);
        }
        EXPECT_GT(texts, 0);
    }
};

// A backup that adds best times, unfinished matches (more than fit), solves and a setting.
std::string OfferOfEveryKind() {
    PexiloBackupContent content;
    for (int board = 1; board <= 25; ++board) {
        const std::string n = std::to_string(board);
        content.finished.push_back(
            PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine("1;" + n + ";" + n + "0;;;"));
        content.ongoing.push_back(
            PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine("2;" + n + ";60;;;;;"));
        content.solves.push_back(
            PexiloSolveRecord::BuildFromTextLine("1;" + n + ";" + n + "0;2026-12-24;;;"));
    }
    content.settings[PexiloPrefsManager::PREF_IS_SOUND_ENABLED] = 0;
    return PexiloBackup::Write(content, "2026-12-24");
}

class TextFit : public testing::TestWithParam<Param> {};

}  // namespace

TEST_P(TextFit, EveryTextOfEveryScreenFitsItsBox) {
    LogCapture log;
    EveryScreen f(GetParam());
    ASSERT_TRUE(f.target.IsValid());

    f.Open("SceneMainMenu");
    f.Check("main menu");
    f.TapOn("Canvas/UsefulArea/ButtonSettings");
    f.Check("settings");
    f.TapOn("ButtonSettingsDone");
    // The restore panel with every line an offer may have, its counts in two digits.
    f.platform.givenToPlayer["offer.json"] = OfferOfEveryKind();
    f.platform.filesFromPlayer.push_back("given/offer.json");
    f.Run(0.2);
    ASSERT_TRUE(f.At("Canvas/Panels/PanelRestore").ActiveInHierarchy());
    f.Check("restore");
    f.TapOn("ButtonRestoreCancel");

    f.TapOn("ButtonEasy");
    f.Check("board selection");
    auto* selection = f.At("Canvas").GetComponent<PexiloSelBoardScreenScript>();
    ASSERT_NE(selection, nullptr);
    selection->HandleClickShowStats();
    f.Run(0.5);
    f.Check("statistics");
    selection->HideAllPanels();
    selection->HandleClickPageNumber();
    f.Run(0.5);
    f.Check("go to board");
    selection->HideAllPanels();
    selection->ShowRateGamePanelWithAnim();
    f.Run(1.0);
    f.Check("rate the game");
    selection->HideAllPanels();

    f.TapOn("BoardElem_1");
    f.Run(0.3);
    f.Check("match");
    auto* match = f.At("ScreenScriptMatch").GetComponent<PexiloMatchScreenScript>();
    ASSERT_NE(match, nullptr);
    for (int press = 0; press < 4; ++press) {
        match->HandleClickNextStep();
        f.Run(0.1);
        f.Check("hint " + std::to_string(press + 1));
    }
    match->HandleClickToggleHintMode();
    f.Run(0.1);
    f.Check("combinations hidden");
    match->HandleClickToggleHintMode();
    match->HandleClickRestartMatch();
    f.Run(0.3);
    f.Check("restart");
    match->HandleClickRestartPanelCancel();
    match->HandleClickPause();
    f.Run(0.3);
    f.Check("paused");
    match->HandleClickPausePanelResume();
    f.TapOn("ButtonSettings");
    f.Check("match settings");
    f.TapOn("ButtonSettingsDone");

    // Every notice the game may show, in the toast of the match screen.
    for (const auto& line : f.game->translationManager->GetLoadedLines()) {
        const std::string& name = line->elemName;
        if (name.rfind("TextNotice", 0) == 0 || name.rfind("TextFolder", 0) == 0 ||
            name.rfind("TextMatchAuto", 0) == 0) {
            f.game->ShowToast(f.game->translationManager->GetTranslatedElement(name));
            f.Step();
            f.Check("toast " + name);
        }
    }
    f.game->ResetCurrentToast();

    f.TapOn("ButtonBack");
    f.TapOn("ButtonReturn");
    f.TapOn("ButtonHowToPlay");
    for (int page = 1; page <= 8; ++page) {
        f.Run(0.5);
        f.Check("tutorial page " + std::to_string(page));
        if (page < 8) {
            f.TapOn("ButtonPageNext");
        }
    }
    // The language's own texts all the way: no English stood in for a line or a form.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(" lacks "), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, testing::ValuesIn([] {
                             std::vector<Param> params;
                             for (const PexiloLanguageType language :
                                  PexiloLanguageTypeMethods::AllLanguages()) {
                                 for (const Size size : SIZES) {
                                     params.push_back({language, size});
                                 }
                             }
                             return params;
                         }()),
                         [](const auto& paramInfo) { return NameOf(paramInfo.param); });

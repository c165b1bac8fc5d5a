// The designs of the main menu and the board selection screen at the canvas sizes of a
// 9:16 phone, a 9:20 phone and a 3:4 tablet: everything on the canvas, buttons apart and
// large enough to touch, tiles inside their container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "screens/MenuScreenFixture.h"

namespace {

constexpr float MIN_TOUCH = 130.0f;
constexpr float EPS = 0.01f;

struct ScreenSize {
    float width;
    float height;
};
// Phones, a 3:4 tablet, a phone on its side (915 x 412 CSS px at three pixels each).
constexpr ScreenSize SIZES[] = {{1080, 1920}, {1080, 2400}, {1440, 1920}, {2745, 1236}};

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    return inner.x >= outer.x - EPS && inner.y >= outer.y - EPS &&
           inner.x + inner.width <= outer.x + outer.width + EPS &&
           inner.y + inner.height <= outer.y + outer.height + EPS;
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width - EPS && b.x < a.x + a.width - EPS && a.y < b.y + b.height - EPS &&
           b.y < a.y + a.height - EPS;
}

// The shown objects under a root that draw something or take taps; the background, made
// larger than any screen on purpose, is left out.
void Collect(Engine::UiObject& object, std::vector<Engine::UiObject*>& drawn,
             std::vector<Engine::UiObject*>& buttons) {
    if (!object.ActiveSelf() || object.Name() == "Background") {
        return;
    }
    if (object.GetComponent<Engine::Image>() != nullptr ||
        object.GetComponent<Engine::Text>() != nullptr) {
        drawn.push_back(&object);
    }
    if (object.GetComponent<Engine::Button>() != nullptr) {
        buttons.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        Collect(*child, drawn, buttons);
    }
}

void ExpectLaidOut(Engine::UiObject& root, const Engine::Rect& area) {
    std::vector<Engine::UiObject*> drawn;
    std::vector<Engine::UiObject*> buttons;
    Collect(root, drawn, buttons);
    ASSERT_FALSE(buttons.empty());
    for (Engine::UiObject* o : drawn) {
        EXPECT_TRUE(Inside(o->CanvasRect(), area)) << o->Path() << " is cut off";
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Engine::Rect r = buttons[i]->CanvasRect();
        EXPECT_GE(r.width, MIN_TOUCH) << buttons[i]->Path();
        EXPECT_GE(r.height, MIN_TOUCH) << buttons[i]->Path();
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(Overlap(r, buttons[j]->CanvasRect()))
                << buttons[i]->Path() << " overlaps " << buttons[j]->Path();
        }
    }
}

}  // namespace

TEST(MenuLayout, MainMenuFitsEveryAspect) {
    for (const ScreenSize& size : SIZES) {
        for (const bool withContinue : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         (withContinue ? " with Continue" : ""));
            MenuScreenFixture f;
            if (withContinue) {
                f.files.files["save_ongoing.txt"] = "5;2;60;0;0;;;\n";
                f.Boot().prefsManager->SetLastOpenedBoard(PexiloDifficultyType::EXTREME, 2);
            }
            f.world->SetScreenSize(size.width, size.height);
            f.Open("SceneMainMenu");
            ASSERT_EQ(f.Shown("ButtonContinue"), withContinue);
            ExpectLaidOut(f.At("Canvas"), {0, 0, f.world->CanvasSize().x, f.world->CanvasSize().y});
            // Centred, however wide the window.
            const Engine::Rect easy = f.At("ButtonEasy").CanvasRect();
            EXPECT_NEAR(easy.x + easy.width / 2.0f, f.world->CanvasSize().x / 2.0f, 1.0f);
            // The difficulty buttons, and Continue above them, lie between the title and how
            // to play.
            const Engine::Rect title = f.At("TitleGroup").CanvasRect();
            EXPECT_FALSE(Overlap(title, f.At("ButtonEasy").CanvasRect()));
            EXPECT_FALSE(Overlap(title, f.At("ButtonContinue").CanvasRect()));
            EXPECT_FALSE(
                Overlap(f.At("ButtonHowToPlay").CanvasRect(), f.At("ButtonExtreme").CanvasRect()));
            // The settings gear in the top right corner, clear of the logo, the title and the
            // buttons.
            const Engine::Rect gear = f.At("Canvas/UsefulArea/ButtonSettings").CanvasRect();
            for (const char* other : {"Logo", "TextMenuTitle", "ButtonContinue", "ButtonEasy"}) {
                EXPECT_FALSE(Overlap(gear, f.At(other).CanvasRect())) << other;
            }
        }
    }
}

TEST(MenuLayout, BoardSelectionFitsEveryAspectWithAsManyTilesAsRowsAllow) {
    struct Case {
        ScreenSize size;
        int tiles;
    };
    // Four columns of 200-unit tiles; the rows are what the height allows.
    const Case cases[] = {{SIZES[0], 24}, {SIZES[1], 32}, {SIZES[2], 24}, {SIZES[3], 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        MenuScreenFixture f;
        // Enough boards for a full page, and one in every state on it.
        f.resources.texts["boards_easy"] = BoardFile("EASY", 60);
        f.files.files["save_finished.txt"] = "1;2;3725;;;\n1;3;727;;;\n";
        f.files.files["save_ongoing.txt"] = "1;3;30;0;0;;;\n1;4;30;0;0;;;\n";
        f.world->SetScreenSize(c.size.width, c.size.height);
        f.OpenSelectBoards();
        f.game->prefsManager->SetMiddleElementBoardNumber(30, PexiloDifficultyType::EASY);
        auto* screen = f.At("Canvas").GetComponent<PexiloSelBoardScreenScript>();
        screen->RefreshBoardsInfo();  // both page buttons shown

        Engine::UiObject& tiles = f.At("Canvas/PageArea/Tiles");
        ASSERT_EQ(screen->numVisibleBoards, c.tiles);
        ASSERT_EQ(static_cast<int>(tiles.ChildCount()), c.tiles);
        EXPECT_EQ(tiles.Child(0)->Name(), "BoardElem_1");
        EXPECT_EQ(tiles.GetComponent<Engine::GridLayout>()->cellSize, (Engine::Vec2{200, 200}));
        for (const auto& tile : tiles.Children()) {
            EXPECT_TRUE(Inside(tile->CanvasRect(), tiles.CanvasRect())) << tile->Name();
        }
        ExpectLaidOut(f.At("Canvas"), {0, 0, f.world->CanvasSize().x, f.world->CanvasSize().y});

        // Each panel, over the screen, holds its own parts.
        screen->ShowRateGamePanelWithAnim();
        Engine::UiObject& panel = f.At("PanelRateTheGame");
        ExpectLaidOut(panel, {0, 0, f.world->CanvasSize().x, f.world->CanvasSize().y});
        ExpectLaidOut(panel, panel.CanvasRect());
        for (const char* name : {"PanelStats", "PanelGoTo"}) {
            SCOPED_TRACE(name);
            screen->HideAllPanels();
            if (std::string(name) == "PanelStats") {
                screen->HandleClickShowStats();
            } else {
                screen->HandleClickPageNumber();
            }
            f.Step();
            Engine::UiObject& shown = f.At(name);
            ASSERT_TRUE(shown.ActiveInHierarchy());
            ExpectLaidOut(shown, {0, 0, f.world->CanvasSize().x, f.world->CanvasSize().y});
            ExpectLaidOut(shown, shown.CanvasRect());
        }
    }
}

// A toast lies over a place of its screen that holds no control (the title, the difficulty's
// card) at every aspect.
TEST(MenuLayout, ToastsHideNoControl) {
    struct Screen {
        const char* name;
        const char* place;
    };
    for (const Screen screen :
         {Screen{"SceneMainMenu", "Canvas/UsefulArea/TitleGroup/TextMenuTitle"},
          Screen{"SceneSelectBoards", "Canvas/Header/TitleCard"}}) {
        for (const ScreenSize& size : SIZES) {
            SCOPED_TRACE(std::string(screen.name) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            MenuScreenFixture f;
            f.world->SetScreenSize(size.width, size.height);
            if (std::string(screen.name) == "SceneSelectBoards") {
                f.OpenSelectBoards();
            } else {
                f.Open(screen.name);
            }
            f.game->ShowToast("Your progress could not be saved: the device's storage is full.");
            f.Step();
            ASSERT_TRUE(f.Shown("Canvas/Toast/ToastPanel"));
            const Engine::Rect toast = f.At("Canvas/Toast/ToastPanel").CanvasRect();
            const Engine::Rect place = f.At(screen.place).CanvasRect();
            EXPECT_NEAR(toast.x, place.x, 1.0f);
            EXPECT_NEAR(toast.y, place.y, 1.0f);
            EXPECT_NEAR(toast.width, place.width, 1.0f);
            EXPECT_NEAR(toast.height, place.height, 1.0f);
            std::vector<Engine::UiObject*> drawn;
            std::vector<Engine::UiObject*> buttons;
            Collect(f.At("Canvas"), drawn, buttons);
            ASSERT_FALSE(buttons.empty());
            for (Engine::UiObject* button : buttons) {
                EXPECT_FALSE(Overlap(toast, button->CanvasRect())) << button->Path();
            }
        }
    }
}

// A phone turned on its side and back, a window resized: the menus follow at once, laid out
// and centred as if they had started at the new size.
TEST(MenuLayout, MenusFollowTheWindowAsItChanges) {
    for (const char* scene : {"SceneMainMenu", "SceneSelectBoards"}) {
        SCOPED_TRACE(scene);
        MenuScreenFixture f;
        f.world->SetScreenSize(SIZES[1].width, SIZES[1].height);
        if (std::string(scene) == "SceneSelectBoards") {
            f.OpenSelectBoards();
        } else {
            f.Open(scene);
        }
        for (const ScreenSize& size : {SIZES[3], SIZES[0], SIZES[1]}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            f.world->SetScreenSize(size.width, size.height);
            f.Step();
            const Engine::Vec2 canvas = f.world->CanvasSize();
            ExpectLaidOut(f.At("Canvas"), {0, 0, canvas.x, canvas.y});
            const char* centred =
                std::string(scene) == "SceneMainMenu" ? "ButtonEasy" : "Canvas/PageArea/Tiles";
            const Engine::Rect r = f.At(centred).CanvasRect();
            EXPECT_NEAR(r.x + r.width / 2.0f, canvas.x / 2.0f, 1.0f);
            if (std::string(scene) == "SceneSelectBoards") {  // as many tiles as rows allow
                EXPECT_EQ(f.At("Canvas/PageArea/Tiles").ChildCount(),
                          size.height == SIZES[1].height ? 32u : 24u);
            }
        }
    }
}

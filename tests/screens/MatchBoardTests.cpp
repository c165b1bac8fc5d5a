// Starting the match screen, building the board and laying the screen out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/FontFaces.h"
#include "Engine/TextMeasure.h"
#include "ScreenMatch/PexiloMatchLayout.h"
#include "screens/MatchFixture.h"
#include "support/LogCapture.h"

using match_test::Answer;
using match_test::MatchFixture;

// A title that would be drawn far below its size is shortened before it shrinks; one that fits,
// or a run that cannot measure texts, keeps the long title.
TEST(MatchTitle, ShortenedWhereTheLongOneWouldShrinkFar) {
    // Widths as a font of `perChar` canvas units a character at the title's size.
    struct CharWidths final : Engine::TextMeasure {
        float perChar = 0.0f;
        std::optional<float> LineWidth(std::string_view text, std::string_view, float size,
                                       bool) override {
            return static_cast<float>(text.size()) * perChar * size / 60.0f;
        }
    };
    struct Case {
        float perChar;  // 0: no measure
        const char* title;
    };
    for (const Case c : {Case{0.0f, "Easy Puzzle 1"}, Case{20.0f, "Easy Puzzle 1"},
                         Case{34.0f, "Easy Puzzle 1"}, Case{60.0f, "Easy 1"}}) {
        SCOPED_TRACE(c.perChar);
        MatchFixture f;
        CharWidths widths;
        widths.perChar = c.perChar;
        if (c.perChar > 0.0f) {
            f.world->services.textMeasure = &widths;
        }
        f.Open();
        EXPECT_EQ(f.TextAt("TextTitle").text, c.title);
        f.world->services.textMeasure = nullptr;
    }
}

// The title is measured again, in the face that now draws it, once the faces change (a language
// with a script of its own).
TEST(MatchTitle, MeasuredAgainWhenTheFacesThatDrawItChange) {
    // The face "Wide" draws three times as wide as the title's own font.
    struct FaceWidths final : Engine::TextMeasure {
        std::optional<float> LineWidth(std::string_view text, std::string_view font, float size,
                                       bool keepFont) override {
            const bool wide = !keepFont && Engine::FontFaces::Shared().Resolve(font) == "Wide";
            return static_cast<float>(text.size()) * (wide ? 60.0f : 20.0f) * size / 60.0f;
        }
    };
    MatchFixture f;
    FaceWidths widths;
    f.world->services.textMeasure = &widths;
    f.Open();
    EXPECT_EQ(f.TextAt("TextTitle").text, "Easy Puzzle 1");
    Engine::FontFaces::Shared().SetSubstitutes({{f.TextAt("TextTitle").font, "Wide"}});
    f.Step();
    EXPECT_EQ(f.TextAt("TextTitle").text, "Easy 1");
    Engine::FontFaces::Shared().SetSubstitutes({});
    f.world->services.textMeasure = nullptr;
}

TEST(MatchLayoutFactor, FillsTheWidthUnlessTheAreasWouldPassTheHeightBound) {
    struct Case {
        float canvasW, canvasH, boardW, title, grid, hints, bottom;
        float factor;
    };
    const Case cases[] = {
        {1000, 2000, 800, 100, 800, 200, 300, 1.25f},  // width-bound: 1.25 < 0.98 * 2000 / 1400
        {1000, 1600, 800, 100, 800, 200, 300, 1.12f},  // height-bound: the areas take 98 %
        {1080, 1920, 1080, 170, 1080, 150, 470, 1.0f},
        {1000, 2000, 0, 100, 800, 200, 300, 1.0f},  // nothing laid out yet: left as it is
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PexiloMatchLayout::CalculateLayoutFactor(c.canvasW, c.canvasH, c.boardW,
                                                             c.title, c.grid, c.hints, c.bottom),
                    c.factor, 1e-5f);
    }
}

TEST(MatchScreen, WithoutAMatchGoesToTheMainMenuAndBuildsNothing) {
    MatchFixture f;
    f.Boot();
    f.world->LoadScene("SceneMatch");
    f.Step();
    EXPECT_EQ(f.At("GridFg").ChildCount(), 0u);
    f.Step();
    EXPECT_EQ(f.Scene(), "SceneMainMenu");
}

// A design without one of the screen's links (an object, a component, a template, the last
// one the screen gained): the load names it, and the screen stays inert to keys and taps.
TEST(MatchScreen, ADesignWithoutOneOfItsLinksLeavesTheScreenInert) {
    for (const char* link : {"linkGridContainerFg", "linkSquareSelection",
                             "linkTemplatePlaySquareFg", "linkNextStepSentence"}) {
        SCOPED_TRACE(link);
        MatchFixture f;
        f.LeaveOutLink(PexiloMatchScreenScript::TYPE_NAME, link);
        LogCapture log;
        f.Open();
        EXPECT_TRUE(log.Contains(std::string("SceneMatch: Canvas/ScreenScriptMatch "
                                             "(PexiloMatchScreenScript): unbound links ") +
                                 link + "; the component stays disabled"));
        EXPECT_FALSE(f.Screen().IsEnabled());
        EXPECT_EQ(f.Screen().Session(), nullptr);
        f.TapOn("Key5");
        f.TapOn("ButtonPause");
        f.Step([](Engine::Input& in) { in.InjectKey("6"); });
        f.PressBack();
        f.Step();
        EXPECT_EQ(f.At("GridFg").ChildCount(), 0u);
        EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 0);
        EXPECT_FALSE(f.Shown("Panels"));
        EXPECT_EQ(f.Scene(), "SceneMatch");
    }
}

TEST(MatchScreen, StartShowsTitleToolsAndThenTheBoardWithItsFirstCellSelected) {
    MatchFixture f;
    f.Boot();
    f.game->selectedDiff = PexiloDifficultyType::EASY;
    f.game->selectedBoardNum = 1;
    f.game->StartOrContinueSelectedMatch();
    f.world->LoadScene("SceneMatch");
    f.Step();
    EXPECT_EQ(f.TextAt("TextTitle").text, "Easy Puzzle 1");
    EXPECT_EQ(f.events->Count("SCREEN_MATCH"), 1);
    EXPECT_TRUE(f.Shown("ButtonPenOn"));
    EXPECT_TRUE(f.Shown("ButtonPencilOff"));
    EXPECT_FALSE(f.Shown("ButtonPenOff"));
    EXPECT_FALSE(f.Shown("ButtonPencilOn"));
    EXPECT_TRUE(f.Shown("ButtonEyeOn"));  // hint mode is on by default
    EXPECT_FALSE(f.Shown("ButtonHintMore"));
    EXPECT_FALSE(f.Shown("Panels"));
    EXPECT_EQ(f.Screen().selectedSquareLine, -1);  // the board comes 0.01 s later

    f.Step();
    EXPECT_EQ(f.Screen().selectedSquareLine, 1);
    EXPECT_EQ(f.Screen().selectedSquareCol, 1);
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "18 27 36 45");
    EXPECT_EQ(f.TextAt("HintsVertText").text, "169 178 259 268 349 358 367 457");
}

TEST(MatchScreen, BuildsTwoAlignedGridsWithOneViewPerCellOfItsKind) {
    MatchFixture f;
    f.Open();
    Engine::UiObject& bkg = f.At("GridBkg");
    Engine::UiObject& fg = f.At("GridFg");
    ASSERT_EQ(bkg.ChildCount(), 100u);
    ASSERT_EQ(fg.ChildCount(), 100u);
    const float s = f.Screen().boardView.CellSize();
    EXPECT_FLOAT_EQ(s, 108.0f);  // a 1080-wide canvas: the board fills the width
    for (int i = 0; i < 100; ++i) {
        const int line = i / 10;
        const int col = i % 10;
        const PexiloStaticBoardRaw& board = *f.Match().boardRaw;
        const bool clue = board.GetHorizontalSumsArray()(line, col) > 0 ||
                          board.GetVerticalSumsArray()(line, col) > 0;
        const std::string kind = Answer(line, col) > 0 ? "PSq" : clue ? "SSq" : "BSq";
        const std::string at = "_" + std::to_string(line) + "_" + std::to_string(col);
        SCOPED_TRACE(at);
        EXPECT_EQ(bkg.Child(static_cast<std::size_t>(i))->Name(), "Bkg" + at);
        EXPECT_EQ(fg.Child(static_cast<std::size_t>(i))->Name(), kind + at);
        const Engine::Rect back = bkg.Child(static_cast<std::size_t>(i))->CanvasRect();
        const Engine::Rect front = fg.Child(static_cast<std::size_t>(i))->CanvasRect();
        EXPECT_EQ(back, front);
        EXPECT_FLOAT_EQ(front.width, s);
        // The cell's centre is where the marker goes for it.
        const Engine::Vec2 centre = f.Screen().GetGridPositionFromLineCol(line, col);
        EXPECT_NEAR(front.Center().x - f.Screen().boardView.Corner().x, centre.x, 0.01f);
        EXPECT_NEAR(front.Center().y - f.Screen().boardView.Corner().y, centre.y, 0.01f);
    }
}

TEST(MatchScreen, ClueCellsShowOnlyTheirCluesAndPlayableCellsStartEmpty) {
    MatchFixture f;
    f.Open();
    struct Case {
        const char* cell;
        const char* across;  // nullptr: hidden
        const char* down;
    };
    const Case cases[] = {
        {"SSq_0_1", nullptr, "16"},  // only a run below
        {"SSq_1_3", "14", nullptr},  // only a run to the right
        {"SSq_2_3", "16", "17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::string base = std::string(c.cell) + "/SumSquare/";
        EXPECT_EQ(f.Shown(base + "Across"), c.across != nullptr);
        EXPECT_EQ(f.Shown(base + "Down"), c.down != nullptr);
        if (c.across != nullptr) {
            EXPECT_EQ(f.TextAt(base + "Across").text, c.across);
        }
        if (c.down != nullptr) {
            EXPECT_EQ(f.TextAt(base + "Down").text, c.down);
        }
    }
    EXPECT_FALSE(f.Shown("PSq_3_7/PlaySquare/Digit"));
    EXPECT_TRUE(f.Shown("PSq_3_7/PlaySquare/Pencil"));
    EXPECT_FALSE(f.Shown("PSq_3_7/PlaySquare/Pencil/P5"));
}

TEST(MatchScreen, ContinuedMatchShowsItsSavedDigitsAndMarks) {
    MatchFixture f;
    // Board 1's first cells are (1,1) and (1,2): a pen 6 there, marks 1 and 9 in the next.
    std::string pen(60, '0');
    pen[0] = '6';
    std::string pencil = "0,257";
    for (int i = 2; i < 60; ++i) {
        pencil += ",0";
    }
    f.files.files["save_ongoing.txt"] = "1;1;90;" + pen + ";" + pencil + ";;;\n";
    f.Open();
    EXPECT_TRUE(f.Shown("PSq_1_1/PlaySquare/Digit"));
    EXPECT_EQ(f.TextAt("PSq_1_1/PlaySquare/Digit").text, "6");
    EXPECT_FALSE(f.Shown("PSq_1_1/PlaySquare/Pencil"));
    for (int d = 1; d <= 9; ++d) {
        EXPECT_EQ(f.Shown("PSq_1_2/PlaySquare/Pencil/P" + std::to_string(d)), d == 1 || d == 9)
            << d;
    }
}

// Everything the player sees or touches lies inside the canvas, the four areas do not
// overlap, and every button is a large enough touch target, on phones (in CSS pixels, and as
// drawn), 3:4 tablets and windows wider than tall. Taller than wide, the areas are stacked
// and a tall phone's height goes into taller keys; wider than tall, the keypad lies beside a
// board that takes at least a third of the width.
TEST(MatchScreen, LayoutFitsPhoneAndTabletShapes) {
    struct Case {
        float screenW, screenH;
    };
    for (const Case c : {Case{1080, 1920}, Case{1080, 2400}, Case{360, 800}, Case{412, 915},
                         Case{1536, 2048}, Case{915, 412}, Case{2048, 1536}, Case{1000, 960}}) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        MatchFixture f;
        f.world->SetScreenSize(c.screenW, c.screenH);
        f.Open();
        f.Screen().HandleClickRestartMatch();  // the panel too
        f.Step();
        const Engine::Vec2 canvas = f.world->CanvasSize();
        const auto inside = [&](const Engine::Rect& r) {
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= canvas.x + 0.5f &&
                   r.y + r.height <= canvas.y + 0.5f;
        };
        const auto apart = [](const Engine::Rect& a, const Engine::Rect& b) {
            return a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                   a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
        };
        const char* areas[] = {"TitleArea", "GridArea", "HintsArea", "ControlsArea"};
        float used = 0.0f;
        for (std::size_t i = 0; i < std::size(areas); ++i) {
            const Engine::Rect r = f.At(areas[i]).CanvasRect();
            EXPECT_TRUE(inside(r)) << areas[i];
            used += r.height;
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_TRUE(apart(r, f.At(areas[j]).CanvasRect())) << areas[i] << " " << areas[j];
            }
        }
        const Engine::Rect board = f.At("GridArea").CanvasRect();
        const Engine::Rect keypad = f.At("Keypad").CanvasRect();
        const float keyHeight = f.At("Key1").CanvasRect().height;
        if (c.screenW > c.screenH) {
            EXPECT_TRUE(f.Screen().IsSideBySide());
            EXPECT_GE(keypad.x, board.x + board.width);
            EXPECT_GE(board.width, canvas.x / 3.0f);
            EXPECT_GE(f.At("TitleArea").CanvasRect().x, board.x + board.width);
        } else {
            EXPECT_FALSE(f.Screen().IsSideBySide());
            float below = canvas.y + 0.5f;
            for (const char* area : areas) {
                const Engine::Rect r = f.At(area).CanvasRect();
                EXPECT_LE(r.y + r.height, below) << area << " lies above the area before it";
                below = r.y;
            }
            if (canvas.y / canvas.x > 2.0f) {  // a tall phone: taller keys, no wide bands
                EXPECT_GE(keyHeight, 1.2f * 140.0f);
                EXPECT_GE(used, 0.85f * canvas.y);
            }
        }
        // Inside the areas: the tools above the keypad, the title between the back and the
        // settings buttons, the settings button before the restart button.
        EXPECT_GE(f.At("ToolsRow").CanvasRect().y,
                  f.At("Keypad").CanvasRect().y + f.At("Keypad").CanvasRect().height);
        const Engine::Rect title = f.At("TextTitle").CanvasRect();
        const Engine::Rect back = f.At("ButtonBack").CanvasRect();
        EXPECT_GE(title.x, back.x + back.width);
        const Engine::Rect hint = f.At("ButtonHint").CanvasRect();
        const Engine::Rect settings = f.At("ButtonSettings").CanvasRect();
        EXPECT_LE(title.x + title.width, hint.x);
        EXPECT_LE(hint.x + hint.width, settings.x);
        EXPECT_LE(settings.x + settings.width, f.At("ButtonRestart").CanvasRect().x);
        EXPECT_NEAR(board.width, board.height, 0.01f);
        EXPECT_NEAR(f.Screen().boardView.CellSize() * 10.0f, f.At("GridBkg").LocalRect().width,
                    0.01f);

        // The tools side by side, none over another.
        const char* tools[] = {"ButtonPenOn", "ButtonPencilOff", "ButtonEyeOn", "ButtonAuto",
                               "ButtonPause"};
        for (std::size_t i = 1; i < std::size(tools); ++i) {
            const Engine::Rect left = f.At(tools[i - 1]).CanvasRect();
            EXPECT_LT(left.x + left.width, f.At(tools[i]).CanvasRect().x) << tools[i];
        }
        const Engine::Rect clock = f.At("Clock").CanvasRect();
        const Engine::Rect pauseIcon = f.At("ButtonPause/Icon").CanvasRect();
        EXPECT_LT(pauseIcon.x + pauseIcon.width, clock.x + clock.width - 220.0f);  // "00:00:00"

        // Every shown button, with each panel open in turn: the restart panel over the screen,
        // then the pause panel.
        const auto shownButtons = [&] {
            std::vector<Engine::UiObject*> stack{&f.At("Canvas")};
            int buttons = 0;
            while (!stack.empty()) {
                Engine::UiObject* o = stack.back();
                stack.pop_back();
                if (!o->ActiveInHierarchy()) {
                    continue;
                }
                if (o->GetComponent<Engine::Button>() != nullptr) {
                    ++buttons;
                    const Engine::Rect r = o->CanvasRect();
                    EXPECT_TRUE(inside(r)) << o->Path();
                    EXPECT_GE(r.width, 130.0f) << o->Path();
                    EXPECT_GE(r.height, 130.0f) << o->Path();
                }
                for (const auto& child : o->Children()) {
                    stack.push_back(child.get());
                }
            }
            return buttons;
        };
        // Keys with undo and redo, title (back, hint, settings, restart), five tools, the
        // panel's; the hints button is hidden.
        EXPECT_EQ(shownButtons(), 12 + 4 + 5 + 2);
        f.Screen().HandleClickRestartPanelCancel();
        f.Screen().HandleClickPause();
        f.Step();
        EXPECT_EQ(shownButtons(), 12 + 4 + 5 + 1);
        const Engine::Rect cover = f.At("PanelPause").CanvasRect();
        EXPECT_TRUE(inside(f.At("PauseCard").CanvasRect()));
        EXPECT_NEAR(cover.width, canvas.x, 0.5f);
        EXPECT_NEAR(cover.height, canvas.y, 0.5f);
    }
}

// The tutorial screen on its real design and the real game manager, stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardView/PexiloBoardView.h"
#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "Engine/AssetResources.h"
#include "Engine/Components.h"
#include "Engine/Design.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/RecordingAudio.h"
#include "Engine/Testing/RecordingPlatform.h"
#include "Engine/UiObject.h"
#include "Game/GameComponents.h"
#include "Managers/AnalyticsService.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Screens/PexiloTutorialScreenScript.h"
#include "engine/WorldFixture.h"
#include "screens/ScreenFixture.h"
#include "screens/WindowLoop.h"
#include "support/ColorContrast.h"
#include "support/LogCapture.h"

namespace {

constexpr const char* CLICK = "Sounds/button_press";
constexpr const char* GRID = "Canvas/Bkg/BoardArea/GridFg/";
constexpr const char* GRID_BKG = "Canvas/Bkg/BoardArea/GridBkg/";

// The playable cells of the example board, in reading order.
constexpr int PLAY_CELLS[][2] = {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 4},
                                 {3, 5}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {5, 2}, {5, 3}};

struct TutorialFixture : ScreenFixture {
    TutorialFixture() : ScreenFixture("SceneTutorial") { RegisterGameComponents(); }

    // Opens the tutorial, with the sound player in place as the main menu leaves it, or
    // without it, as when the run starts on this scene.
    void Open(bool withSoundPlayer = true) {
        game = &PexiloGameManager::GetInstanceOrInitialize();
        auto recorded = std::make_unique<EventNames>();
        events = recorded.get();
        game->analyticsManager = std::make_unique<PexiloAnalyticsManager>(
            game->FIREBASE_INITIALIZED, *game->prefsManager, nullptr, std::move(recorded));
        if (withSoundPlayer) {
            game->InitializePersistentRootIfNeeded();
            RunSeconds(0.35);
        }
        world->LoadScene("SceneTutorial");
        Step();
    }
    void RunSeconds(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Step();
        }
    }

    PexiloTutorialScreenScript& Screen() const {
        return *world->Find("Canvas")->GetComponent<PexiloTutorialScreenScript>();
    }
    PexiloMatchPlaySquareScript& Cell(int line, int col) const {
        auto* cell = Screen().GetPlaySquare(line, col);
        if (cell == nullptr) {
            throw std::runtime_error("no playable cell");
        }
        return *cell;
    }
    // What the cell shows: its digit text, or "" when empty.
    std::string Shown(int line, int col) const {
        const Engine::Text& text = *Cell(line, col).linkSquareText;
        return text.gameObject().ActiveSelf() ? text.text : "";
    }
    Engine::Color Tint(int line, int col) const {
        return Cell(line, col).gameObject().GetComponent<Engine::Image>()->color;
    }
    // Every playable cell's shown digit, in reading order, "." for empty.
    std::string Board() const {
        std::string out;
        for (const auto& cell : PLAY_CELLS) {
            const std::string s = Shown(cell[0], cell[1]);
            out += s.empty() ? "." : s;
        }
        return out;
    }
    int Clicks() const {
        return static_cast<int>(std::count(audio.plays.begin(), audio.plays.end(), CLICK));
    }
    std::string Text() const { return Screen().linkTutorialText->text; }
    std::string Scene() const { return world->SceneName(); }
};

struct TutorialScreen : TutorialFixture, ::testing::Test {};

TEST_F(TutorialScreen, FirstPageShowsTheEmptyExampleBoard) {
    Open();
    EXPECT_EQ(Scene(), "SceneTutorial");
    ASSERT_NE(game->currentMatch, nullptr);
    EXPECT_TRUE(game->currentMatch->IsTutorialMatch());
    EXPECT_EQ(game->selectedBoardNum, -1);
    EXPECT_EQ(Text(), game->translationManager->GetTutorialStepText(1));
    EXPECT_FALSE(Screen().linkButtonPagePrev->ActiveSelf());
    EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "SCREEN_TUTORIAL"), 1);
    // The clue above the one-cell run (1,3) is drawn as a blocked cell.
    EXPECT_NE(world->Find(std::string(GRID) + "BSq_0_3"), nullptr);
    EXPECT_NE(world->Find(std::string(GRID) + "SSq_3_3"), nullptr);
    RunSeconds(2.0);
    EXPECT_EQ(Board(), "..............");
    // A tap on a cell selects and writes nothing.
    Tap(Cell(3, 4).gameObject().CanvasRect().Center());
    EXPECT_EQ(Board(), "..............");
}

TEST_F(TutorialScreen, EachCellIsDrawnAsItsKindOnItsBackground) {
    Open();
    const struct {
        int line, col;
        const char* view;
        const char* background;
    } cases[] = {
        {0, 0, "BSq", "cell_blocked"},
        {0, 3, "BSq", "cell_blocked"},  // the clue of the one-cell run (1,3), hidden
        {0, 2, "SSq", "cell_clue"},
        {1, 2, "PSq", "tutorial_cell_play"},
    };
    for (const auto& c : cases) {
        const std::string at = "_" + std::to_string(c.line) + "_" + std::to_string(c.col);
        SCOPED_TRACE(at);
        EXPECT_NE(world->Find(GRID + (c.view + at)), nullptr);
        const Engine::UiObject* back = world->Find(GRID_BKG + ("Bkg" + at) + "/Square");
        ASSERT_NE(back, nullptr);
        const auto& image = *back->GetComponent<Engine::Image>();
        EXPECT_EQ(image.Sprite(), c.background);
        EXPECT_GT(image.color.a, 0.0f);
    }
    EXPECT_EQ(world->Find(std::string(GRID) + "BSq_0_3/SumSquare"), nullptr);
    // Clue views read their clues from the example match.
    const Engine::UiObject* down = world->Find(std::string(GRID) + "SSq_0_2/SumSquare/Down");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->GetComponent<Engine::Text>()->text, "21");
}

// The example board is drawn at 1.5 times its 96-unit cells: canvas points find their cells
// at the drawn size, and a cell's centre in the grids' units is the drawn one scaled back.
TEST_F(TutorialScreen, CanvasPointsFindTheirCellsOnTheScaledBoard) {
    Open();
    const PexiloBoardView& board = Screen().boardView;
    const Engine::Rect area = world->Find("Canvas/Bkg/BoardArea")->CanvasRect();
    ASSERT_NEAR(area.width, 6 * 96 * 1.5f, 0.01f);
    EXPECT_EQ(board.BoardSize(), 6);
    EXPECT_FLOAT_EQ(board.CellSize(), 96.0f);
    EXPECT_NEAR(board.Corner().x, area.x, 0.01f);
    EXPECT_NEAR(board.Corner().y, area.y, 0.01f);
    for (int line = 0; line < 6; ++line) {
        for (int col = 0; col < 6; ++col) {
            const std::string at = "_" + std::to_string(line) + "_" + std::to_string(col);
            SCOPED_TRACE(at);
            const Engine::Vec2 centre = world->Find(GRID_BKG + ("Bkg" + at))->CanvasRect().Center();
            EXPECT_EQ(board.ConvertCanvasPosToLineCol(centre, true), line);
            EXPECT_EQ(board.ConvertCanvasPosToLineCol(centre, false), col);
            EXPECT_TRUE(board.IsCanvasPosOnBoard(centre));
            const Engine::Vec2 inGrid = board.GetGridPositionFromLineCol(line, col);
            EXPECT_NEAR(board.Corner().x + 1.5f * inGrid.x, centre.x, 0.01f);
            EXPECT_NEAR(board.Corner().y + 1.5f * inGrid.y, centre.y, 0.01f);
        }
    }
    const float quarter = 0.25f * 144.0f;
    const Engine::Vec2 off[] = {
        {area.x - quarter, area.y + 100},
        {area.x + area.width + quarter, area.y + 100},
        {area.x + 100, area.y - quarter},
        {area.x + 100, area.y + area.height + quarter},
    };
    for (const Engine::Vec2 p : off) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_FALSE(board.IsCanvasPosOnBoard(p));
    }
    // Right of the board: col 6, no cell.
    EXPECT_EQ(board.ConvertCanvasPosToLineCol(off[1], false), 6);
    EXPECT_EQ(board.GetPlaySquare(board.ConvertCanvasPosToLineCol(off[1], true), 6), nullptr);
}

TEST_F(TutorialScreen, PagesStartWithTheDigitsOfEarlierPages) {
    Open();
    // Board() order: (1,2) (1,3) (2,1) (2,2) (3,1) (3,2) (3,4) (3,5) (4,2) (4,3) (4,4)
    // (4,5) (5,2) (5,3), a frame after the page opens.
    const struct {
        int page;
        const char* board;
    } pages[] = {
        {1, "......3......."}, {2, "......31..92.."}, {3, "......31.192.2"}, {4, "......31.19232"},
        {5, "......31419232"}, {6, "13....31419232"}, {7, "139.8531419232"},
    };
    for (const auto& p : pages) {
        Screen().HandleClickNext();
        Step();
        EXPECT_EQ(Screen().currentPageIndex, p.page);
        EXPECT_EQ(Text(), game->translationManager->GetTutorialStepText(p.page + 1));
        EXPECT_TRUE(Screen().linkButtonPagePrev->ActiveSelf());
        EXPECT_EQ(Board(), p.board) << "page " << p.page;
    }
    // Back to the first page: the empty board again, no previous button.
    for (int i = 0; i < 7; ++i) {
        Screen().HandleClickPrev();
    }
    Screen().HandleClickPrev();  // stays on the first page
    EXPECT_EQ(Screen().currentPageIndex, 0);
    EXPECT_FALSE(Screen().linkButtonPagePrev->ActiveSelf());
    RunSeconds(2.0);
    EXPECT_EQ(Board(), "..............");
}

TEST_F(TutorialScreen, SecondPageCyclesThroughValidAndImpossibleEntries) {
    Open();
    Screen().HandleClickNext();
    Step();
    EXPECT_EQ(Tint(3, 4), PexiloBoardColors::TUTORIAL_VALID);
    // Every board the page shows over one cycle and into the next, in order.
    std::vector<std::string> boards = {Board()};
    bool impossibleFlashRed = false;
    for (int frame = 0; frame < 6 * 60 && boards.size() < 18; ++frame) {
        Step();
        if (Board() != boards.back()) {
            boards.push_back(Board());
            if (boards.back() == "......13..110..") {  // as the 11 appears
                impossibleFlashRed = Tint(4, 4) == PexiloMatchPlaySquareScript::WRONG_COLOR &&
                                     Tint(4, 5) == PexiloMatchPlaySquareScript::WRONG_COLOR;
            }
        }
    }
    const std::vector<std::string> expected = {
        "......3.......",  "......31......",  "......31...2..",  "......31..92..",
        ".......1..92..",  "..........92..",  "..........9...",  "..............",
        "......1.......",  "......13......",  "......13...0..",  "......13..110..",
        ".......3..110..", "..........110..", "..........11...", "..............",
        "......3.......",  "......31......",
    };
    EXPECT_EQ(boards, expected);
    EXPECT_TRUE(impossibleFlashRed);
}

// A page's example plays three times and rests on its fullest board, still, until the player
// acts; a tap plays it again.
TEST_F(TutorialScreen, TheExampleRestsOnItsFullestBoardAfterThreePlays) {
    Open();
    Screen().HandleClickNext();
    Step();
    RunSeconds(3.0);
    EXPECT_FALSE(Screen().IsExampleResting());
    RunSeconds(12.0);
    ASSERT_TRUE(Screen().IsExampleResting());
    const std::string rested = Board();
    EXPECT_EQ(rested, "......31..92..");  // the first fullest board: the valid example
    RunSeconds(5.0);
    EXPECT_EQ(Board(), rested);
    Tap(world->Find("Canvas")->CanvasRect().Center());
    EXPECT_FALSE(Screen().IsExampleResting());
    RunSeconds(0.05);
    EXPECT_EQ(Board(), "......3.......");  // from the start again
}

// Run as a window runs it, the example still plays its three times and rests, and then the
// screen draws nothing new.
TEST_F(TutorialScreen, TheExampleRestsAsAWindowRunsIt) {
    Open();
    Screen().HandleClickNext();
    Step();
    RunLikeAWindow(*this, 16.0);
    ASSERT_TRUE(Screen().IsExampleResting());
    EXPECT_EQ(Board(), "......31..92..");
    EXPECT_EQ(RunLikeAWindow(*this, 5.0), 0);
}

// Every digit the tutorial draws on a cell it colours (the flash of a digit that fits, of one
// that does not) reads at 4.5:1 or more in both themes, on every page, over a whole cycle.
TEST_F(TutorialScreen, EveryDigitOnAColouredCellReadsInBothThemes) {
    for (const Engine::Theme theme : {Engine::Theme::Light, Engine::Theme::Dark}) {
        SCOPED_TRACE(Engine::ThemeName(theme));
        world->SetThemeChoice(theme == Engine::Theme::Dark ? Engine::ThemeChoice::Dark
                                                           : Engine::ThemeChoice::Light);
        Open();
        int checked = 0;
        for (int page = 0; page < 8; ++page) {
            for (int frame = 0; frame < 7 * 60; ++frame) {
                Step();
                for (const auto& cell : PLAY_CELLS) {
                    const Engine::Color tint = Tint(cell[0], cell[1]);
                    if (tint.a < 1.0f || Shown(cell[0], cell[1]).empty()) {
                        continue;  // no fill of its own: the board's colours, checked elsewhere
                    }
                    const Engine::Color fill = world->DrawnColor(tint, Engine::ColorUse::Fill);
                    const Engine::Color ink = world->DrawnColor(
                        Cell(cell[0], cell[1]).linkSquareText->color, Engine::ColorUse::Text);
                    ASSERT_GE(ColorContrast::Contrast(fill, ink), 4.5)
                        << "page " << page + 1 << ", cell " << cell[0] << "," << cell[1];
                    ++checked;
                }
            }
            Screen().HandleClickNext();
        }
        EXPECT_GT(checked, 0);
    }
}

// A toast lies over the screen's heading, clear of its buttons.
TEST_F(TutorialScreen, AToastLiesOverTheHeadingClearOfEveryButton) {
    Open();
    game->ShowToast("Your progress could not be saved: the device's storage is full.");
    Step();
    Engine::UiObject* panel = world->Find("Canvas/Toast/ToastPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->ActiveInHierarchy());
    const Engine::Rect toast = panel->CanvasRect();
    const Engine::Rect heading =
        world->Find("Canvas/Bkg/TitleArea/TextMenuHowToPlay")->CanvasRect();
    EXPECT_NEAR(toast.x, heading.x, 1.0f);
    EXPECT_NEAR(toast.y, heading.y, 1.0f);
    EXPECT_NEAR(toast.width, heading.width, 1.0f);
    EXPECT_NEAR(toast.height, heading.height, 1.0f);
    for (const char* button : {"Canvas/Bkg/TitleArea/ButtonReturn", "Canvas/Bkg/ButtonPagePrev",
                               "Canvas/Bkg/ButtonPageNext"}) {
        const Engine::Rect r = world->Find(button)->CanvasRect();
        EXPECT_FALSE(toast.x < r.x + r.width && r.x < toast.x + toast.width &&
                     toast.y < r.y + r.height && r.y < toast.y + toast.height)
            << button;
    }
}

TEST_F(TutorialScreen, RepeatedDigitTurnsRedUntilItIsTypedAgain) {
    Open();
    Screen().HandleClickNext();
    Screen().HandleClickNext();  // the run of 3 below the clue, beside the row's 2
    Step();
    auto runUntil = [this](auto done) {
        for (int frame = 0; frame < 6 * 60 && !done(); ++frame) {
            Step();
        }
        return done();
    };
    const Engine::Color normal = Cell(4, 4).linkSquareText->color;
    // 1 and 2 are shown and cleared; then the row's 2 turns red and a 2 goes on top.
    ASSERT_TRUE(runUntil([this] { return Shown(4, 3) == "2"; }));
    EXPECT_EQ(Cell(4, 5).linkSquareText->color, PexiloMatchPlaySquareScript::WRONG_COLOR);
    EXPECT_EQ(Tint(4, 3), PexiloMatchPlaySquareScript::WRONG_COLOR);
    // Once cleared, the 2 typed again is in its normal colour.
    ASSERT_TRUE(runUntil([this] { return Board() == "......31..92.."; }));
    EXPECT_EQ(Cell(4, 5).linkSquareText->color, normal);
}

TEST_F(TutorialScreen, PageLeftAndOpenedAgainRunsOneAnimation) {
    Open();
    Screen().HandleClickNext();
    RunSeconds(0.1);
    Screen().HandleClickNext();
    Screen().HandleClickPrev();
    RunSeconds(0.15);  // the first opening's second step would be due by now
    EXPECT_EQ(Shown(3, 5), "");
    RunSeconds(0.1);
    EXPECT_EQ(Shown(3, 5), "1");
}

TEST(TutorialScreenLeaving, GoesToTheMainMenu) {
    const struct {
        const char* how;
        int clicks;  // whether the way out plays the button sound
    } cases[] = {{"next on the last page", 1}, {"return", 1}, {"back key", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TutorialFixture f;
        f.Open();
        const int before = f.Clicks();
        const std::string how = c.how;
        if (how == "next on the last page") {
            for (int i = 0; i < 7; ++i) {
                f.Screen().HandleClickNext();
            }
            f.Step();
            EXPECT_EQ(f.Scene(), "SceneTutorial");
            f.Screen().HandleClickNext();
            EXPECT_EQ(f.Screen().currentPageIndex, 7);
        } else if (how == "return") {
            f.Tap("Canvas/Bkg/TitleArea/ButtonReturn");
        } else {
            f.Step([](Engine::Input& in) { in.InjectKey("back"); });
        }
        f.Step();
        EXPECT_EQ(f.Scene(), "SceneMainMenu");
        EXPECT_EQ(f.Clicks() > before, c.clicks > 0);
        // The example match is left for the main menu to clear, and never saved.
        ASSERT_NE(f.game->currentMatch, nullptr);
        EXPECT_TRUE(f.game->currentMatch->IsTutorialMatch());
        EXPECT_EQ(f.files.files.count("save_ongoing.txt"), 0u);
    }
}

// A design without one of the screen's links: the load names it, and the screen builds no
// board and takes no page turn nor way out.
TEST(TutorialScreenDesign, WithoutOneOfItsLinksTheScreenStaysInert) {
    for (const char* link : {"linkTutorialText", "linkTemplateSumSquareFg"}) {
        SCOPED_TRACE(link);
        TutorialFixture f;
        f.LeaveOutLink(PexiloTutorialScreenScript::TYPE_NAME, link);
        LogCapture log;
        f.Open();
        EXPECT_TRUE(log.Contains(std::string("SceneTutorial: Canvas (PexiloTutorialScreenScript): "
                                             "unbound links ") +
                                 link + "; the component stays disabled"));
        EXPECT_FALSE(f.Screen().IsEnabled());
        f.Tap("Canvas/Bkg/ButtonPageNext");
        f.Tap("Canvas/Bkg/TitleArea/ButtonReturn");
        f.Step([](Engine::Input& in) { in.InjectKey("back"); });
        f.Step();
        EXPECT_EQ(f.Screen().GetPlaySquare(1, 2), nullptr);
        EXPECT_EQ(f.world->Find(std::string(GRID) + "BSq_0_0"), nullptr);
        EXPECT_EQ(f.Screen().currentPageIndex, 0);
        EXPECT_EQ(f.Scene(), "SceneTutorial");
        EXPECT_EQ(f.Clicks(), 0);
    }
}

TEST_F(TutorialScreen, StartedDirectlyGoesToTheMainMenu) {
    Open(false);
    Step();
    EXPECT_EQ(Scene(), "SceneMainMenu");
    EXPECT_EQ(game->currentMatch, nullptr);
    EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "SCREEN_TUTORIAL"), 0);
}

}  // namespace

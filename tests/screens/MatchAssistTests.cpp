// The match screen's helps: the auto button and its keys, marks cleared by a pen digit, the
// selection's highlight, and the cues of wrong digits and complete runs with their contrast.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardView/PexiloBoardColors.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "screens/MatchFixture.h"
#include "support/ColorContrast.h"

using match_test::MatchFixture;

namespace {

using Cell = std::pair<int, int>;

// The pencil marks the cell's view shows, as a mask (bit d - 1 for digit d).
int MarksShown(MatchFixture& f, int line, int col) {
    int mask = 0;
    for (int d = 1; d <= 9; ++d) {
        if (f.Shown(f.CellName(line, col) + "/PlaySquare/Pencil/P" + std::to_string(d))) {
            mask |= 1 << (d - 1);
        }
    }
    return mask;
}

void Key(MatchFixture& f, const std::string& press) {
    f.Step([&press](Engine::Input& in) { ASSERT_TRUE(in.InjectKey(press)) << press; });
}

void Mark(MatchFixture& f, int line, int col, int digit) {
    f.Screen().SetSelectedSquareClicked(line, col);
    f.Screen().HandleKeyPencilDigit(digit);
}

// Every playable cell of board 1 that the predicate picks.
template <typename Pick>
std::set<Cell> CellsWhere(MatchFixture& f, Pick pick) {
    std::set<Cell> cells;
    for (int line = 0; line < 10; ++line) {
        for (int col = 0; col < 10; ++col) {
            if (match_test::Answer(line, col) > 0 && pick(f.Cell(line, col))) {
                cells.insert({line, col});
            }
        }
    }
    return cells;
}

using ColorContrast::Contrast;
using ColorContrast::Over;

}  // namespace

// A toast on the match screen lies over the combinations panel, wherever the layout puts it,
// and hides none of the screen's other controls; a hint sentence, shown there, ends it.
TEST(MatchToast, LiesOverTheCombinationsPanelAndHidesNoOtherControl) {
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1080, 2400},
                                        std::pair{1536, 2048}, std::pair{2745, 1236}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        MatchFixture f;
        f.world->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
        f.Open();
        f.RunSeconds(0.35);
        f.TapOn("PSq_2_1");
        f.TapOn("ButtonAuto");
        f.Step();
        ASSERT_TRUE(f.Shown("ToastPanel"));
        const Engine::Rect toast = f.At("ToastPanel").CanvasRect();
        const Engine::Rect card = f.At("HintsCard").CanvasRect();
        EXPECT_NEAR(toast.x, card.x, 1.0f);
        EXPECT_NEAR(toast.y, card.y, 1.0f);
        EXPECT_NEAR(toast.width, card.width, 1.0f);
        EXPECT_NEAR(toast.height, card.height, 1.0f);
        // Drawn at the panel's scale: a panel drawn larger beside the board has a larger toast.
        const auto scaleOf = [&](const char* name) {
            return f.At(name).CanvasRect().width / f.At(name).LocalRect().width;
        };
        EXPECT_NEAR(scaleOf("ToastText"), scaleOf("HintsCard"), 0.01f);
        const auto overlaps = [](const Engine::Rect& a, const Engine::Rect& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                   b.y < a.y + a.height;
        };
        int buttons = 0;
        const std::function<void(Engine::UiObject&, bool)> visit = [&](Engine::UiObject& object,
                                                                       bool inCard) {
            inCard = inCard || object.Name() == "HintsCard";
            if (!object.ActiveInHierarchy()) {
                return;
            }
            if (object.GetComponent<Engine::Button>() != nullptr && !inCard) {
                ++buttons;
                EXPECT_FALSE(overlaps(object.CanvasRect(), toast)) << object.Name();
            }
            for (const auto& child : object.Children()) {
                visit(*child, inCard);
            }
        };
        for (const auto& root : f.world->Roots()) {
            visit(*root, false);
        }
        EXPECT_GT(buttons, 20);
        // The hint sentence shows where the toast lay: the hint ends the tip.
        f.TapOn("ButtonHint");
        f.Step();
        EXPECT_FALSE(f.Shown("ToastPanel"));
        EXPECT_TRUE(f.Shown("HintSentence"));
    }
}

// The tap's tip speaks of one cell: a hold right after it says what the hold did instead, and
// leaving the screen ends a tip about its controls.
TEST(MatchAuto, AHoldHasItsOwnWordsAndTheTipsEndWithTheScreen) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.35);
    f.TapOn("PSq_2_1");
    f.TapOn("ButtonAuto");
    const auto text = [&](const char* name) {
        return f.game->translationManager->GetTranslatedElement(name);
    };
    ASSERT_EQ(f.game->currentShowingToastText, text("TextMatchAutoTip"));
    const Engine::Vec2 button = f.world->CanvasToScreen(f.At("ButtonAuto").CanvasRect().Center());
    f.Step([&](Engine::Input& in) { in.InjectTouchDown(0, button); });
    f.RunSeconds(Engine::Button::HOLD_SECS + 0.05);
    f.Step([&](Engine::Input& in) { in.InjectTouchUp(0, button); });
    EXPECT_EQ(f.game->currentShowingToastText, text("TextMatchAutoAllDone"));

    f.RunSeconds(0.35);
    f.TapOn("ButtonBack");
    f.RunSeconds(0.1);
    EXPECT_EQ(f.world->SceneName(), "SceneSelectBoards");
    EXPECT_FALSE(f.game->currentShowingToastText.has_value());
}

// Board 1: (2,1) lies in 10 across (1 9, 2 8, 3 7, 4 6) and 16 down in three (any digit);
// (8,8) in 7 across (1 6, 2 5, 3 4) and 14 down in three.
TEST(MatchAuto, ATapFillsTheSelectedCellAndAHoldEveryEmptyCellEachOneStep) {
    MatchFixture f;
    f.Open();
    f.RunSeconds(0.35);
    f.TapOn("PSq_2_1");
    f.TapOn("ButtonAuto");
    EXPECT_EQ(MarksShown(f, 2, 1), 511 & ~(1 << 4));  // all but 5
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(2, 1), 511 & ~(1 << 4));
    // The first tap of the run tells what a hold does.
    const std::string tip = f.game->translationManager->GetTranslatedElement("TextMatchAutoTip");
    ASSERT_TRUE(f.game->currentShowingToastText.has_value());
    EXPECT_EQ(*f.game->currentShowingToastText, tip);
    f.game->ResetCurrentToast();
    f.TapOn("PSq_8_8");
    f.TapOn("ButtonAuto");
    EXPECT_EQ(MarksShown(f, 8, 8), 0b111111);
    EXPECT_FALSE(f.game->currentShowingToastText.has_value());  // once a run
    EXPECT_EQ(MarksShown(f, 1, 1), 0);

    // A hold: every empty cell, while the finger is still down.
    f.Write(1, 1, 6);
    const Engine::Vec2 button = f.world->CanvasToScreen(f.At("ButtonAuto").CanvasRect().Center());
    f.Step([&](Engine::Input& in) { in.InjectTouchDown(0, button); });
    f.RunSeconds(Engine::Button::HOLD_SECS + 0.05);
    const std::set<Cell> filled = CellsWhere(f, [&](PexiloMatchPlaySquareScript& cell) {
        return f.Match().GetHardNumbers()(cell.squareLine, cell.squareCol) == 0 &&
               MarksShown(f, cell.squareLine, cell.squareCol) ==
                   f.Match().GetCandidateBitsOfSquare(cell.squareLine, cell.squareCol);
    });
    EXPECT_EQ(filled.size(), 59u);           // all but the 6
    EXPECT_EQ(MarksShown(f, 1, 2), 1 << 2);  // 9 across, beside the 6: a 3
    f.Step([&](Engine::Input& in) { in.InjectTouchUp(0, button); });

    f.TapOn("ButtonUndo");  // the whole board in one step
    EXPECT_EQ(MarksShown(f, 1, 2), 0);
    EXPECT_EQ(MarksShown(f, 8, 8), 0b111111);
    EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 6);

    // The keys: C for the cell, Shift+C for the board; an undo takes each back.
    f.TapOn("PSq_2_1");
    f.TapOn("ButtonRubber");
    EXPECT_EQ(MarksShown(f, 2, 1), 0);
    Key(f, "c");
    // 16 down with (1,1)'s 6 is 1 6 9, 2 6 8 or 3 6 7; 10 across leaves out the 4 (with a 6).
    EXPECT_EQ(MarksShown(f, 2, 1), 0b111000111);
    Key(f, "shift+c");
    EXPECT_EQ(MarksShown(f, 9, 9), f.Match().GetCandidateBitsOfSquare(9, 9));
    Key(f, "ctrl+z");
    Key(f, "ctrl+z");
    EXPECT_EQ(MarksShown(f, 2, 1), 0);
    EXPECT_EQ(MarksShown(f, 9, 9), 0);
}

TEST(MatchClearMarks, APenDigitTakesItsMarksFromItsRunsUnlessThePreferenceIsOff) {
    for (const bool clears : {true, false}) {
        SCOPED_TRACE(clears ? "on (the default)" : "off");
        MatchFixture f;
        f.Boot();
        if (!clears) {
            f.game->prefsManager->SetClearMarksOnPlacementEnabled(false);
        }
        f.Open();
        // (1,1)'s runs: (1,2) across, (2,1) and (3,1) down; (2,2) lies in neither.
        for (const Cell& cell : {Cell{1, 2}, Cell{2, 1}, Cell{3, 1}, Cell{2, 2}}) {
            Mark(f, cell.first, cell.second, 6);
        }
        Mark(f, 1, 2, 3);
        f.Write(1, 1, 6);
        const int six = 1 << 5;
        EXPECT_EQ(MarksShown(f, 1, 2), (clears ? 0 : six) | (1 << 2));
        EXPECT_EQ(MarksShown(f, 2, 1), clears ? 0 : six);
        EXPECT_EQ(MarksShown(f, 3, 1), clears ? 0 : six);
        EXPECT_EQ(MarksShown(f, 2, 2), six);
        f.TapOn("ButtonUndo");  // the digit and the marks it took, at once
        EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 0);
        EXPECT_EQ(MarksShown(f, 1, 2), six | (1 << 2));
        EXPECT_EQ(MarksShown(f, 3, 1), six);
        f.TapOn("ButtonRedo");
        EXPECT_EQ(MarksShown(f, 2, 1), clears ? 0 : six);
    }
}

// The selected cell's two runs are tinted, and the cells that hold its pen digit ringed.
TEST(MatchHighlight, FollowsTheSelectionMovesUndoAndRedo) {
    MatchFixture f;
    f.Open();
    const auto tinted = [&] {
        return CellsWhere(f, [](PexiloMatchPlaySquareScript& c) {
            const bool shown = c.gameObject().GetComponent<Engine::Image>()->color ==
                               PexiloBoardColors::SELECTED_RUNS_TINT;
            EXPECT_EQ(shown, c.IsInSelectedRun());
            return shown;
        });
    };
    const auto ringed = [&] {
        return CellsWhere(f, [](PexiloMatchPlaySquareScript& c) {
            const bool shown = c.linkSameDigitMark->gameObject().ActiveInHierarchy();
            EXPECT_EQ(shown, c.HoldsSelectedDigit());
            return shown;
        });
    };
    // At the start (1,1) is selected: 9 across with (1,2), 16 down with (2,1) and (3,1).
    EXPECT_EQ(tinted(), (std::set<Cell>{{1, 1}, {1, 2}, {2, 1}, {3, 1}}));
    f.TapOn("PSq_8_8");
    EXPECT_EQ(tinted(), (std::set<Cell>{{8, 8}, {8, 9}, {7, 8}, {9, 8}}));
    f.Screen().SetSelectedSquareClicked(2, 2);  // 10 across with (2,1); all of column 2
    std::set<Cell> expected{{2, 1}};
    for (int line = 1; line <= 9; ++line) {
        expected.insert({line, 2});
    }
    EXPECT_EQ(tinted(), expected);

    f.Write(1, 1, 6);
    f.Write(2, 4, 6);
    f.Write(9, 9, 6);
    EXPECT_EQ(ringed(), (std::set<Cell>{{1, 1}, {2, 4}}));  // (9,9) selected
    f.TapOn("PSq_8_8");
    EXPECT_TRUE(ringed().empty());  // an empty cell rings nothing
    f.TapOn("Key6");
    EXPECT_EQ(ringed(), (std::set<Cell>{{1, 1}, {2, 4}, {9, 9}}));
    f.TapOn("Key5");
    EXPECT_TRUE(ringed().empty());
    f.TapOn("ButtonUndo");
    EXPECT_EQ(ringed(), (std::set<Cell>{{1, 1}, {2, 4}, {9, 9}}));
    f.TapOn("ButtonUndo");
    EXPECT_TRUE(ringed().empty());
    f.TapOn("ButtonRedo");
    EXPECT_EQ(ringed().size(), 3u);
    f.Screen().SetSelectedSquareClicked(2, 4);
    EXPECT_EQ(ringed(), (std::set<Cell>{{1, 1}, {8, 8}, {9, 9}}));
    EXPECT_EQ(tinted().count({2, 4}), 1u);
}

// Wrong digits are told by a bar as well as by colour, complete runs by a tint and a check
// mark; every text keeps 4.5:1 against every background its cell can have.
TEST(MatchCues, ColoursKeepTheirContrastOnEveryBackgroundOfACell) {
    MatchFixture f;
    f.Open();
    const Engine::Color paper = f.At("BoardPaper").GetComponent<Engine::Image>()->color;
    const Engine::Color ink = f.Cell(1, 1).validColor;
    const Engine::Color pencil = f.TextAt("PSq_1_1/PlaySquare/Pencil/P1").color;
    const Engine::Color selected = Over(PexiloBoardColors::SELECTED_RUNS_TINT, paper);
    const Engine::Color valid = Over(PexiloBoardColors::VALID_RUN_TINT, paper);
    const Engine::Color validSelected = Over(PexiloBoardColors::VALID_RUN_TINT, selected);
    struct Pair {
        const char* what;
        Engine::Color front, back;
        double atLeast;
    };
    const Pair pairs[] = {
        {"wrong digit on paper", PexiloBoardColors::WRONG_DIGIT, paper, 4.5},
        {"wrong digit in a selected run", PexiloBoardColors::WRONG_DIGIT, selected, 4.5},
        {"wrong digit in a valid run", PexiloBoardColors::WRONG_DIGIT, valid, 4.5},
        {"wrong digit in both", PexiloBoardColors::WRONG_DIGIT, validSelected, 4.5},
        {"digit in a valid run", ink, valid, 4.5},
        {"digit in both", ink, validSelected, 4.5},
        {"pencil mark on paper", pencil, paper, 4.5},
        {"pencil mark in a selected run", pencil, selected, 4.5},
        {"check mark", PexiloBoardColors::VALID_RUN_CHECK, valid, 3.0},
        {"check mark in a selected run", PexiloBoardColors::VALID_RUN_CHECK, validSelected, 3.0},
        // A valid run must show: the old tint was 1.12:1 on paper.
        {"valid tint", valid, paper, 1.3},
    };
    for (const Pair& p : pairs) {
        EXPECT_GE(Contrast(p.front, p.back), p.atLeast) << p.what;
    }

    // The cues on the cells: a wrong digit's bar, a valid run's tint and check.
    f.Write(1, 1, 9);
    f.Write(1, 2, 9);
    EXPECT_TRUE(f.IsRed(1, 1));
    EXPECT_TRUE(f.Shown("PSq_1_1/PlaySquare/Digit/WrongBar"));
    EXPECT_EQ(f.At("PSq_1_1/PlaySquare/Digit/WrongBar").GetComponent<Engine::Image>()->color,
              PexiloBoardColors::WRONG_DIGIT);
    f.Write(1, 1, 6);
    f.Write(1, 2, 3);
    EXPECT_FALSE(f.Shown("PSq_1_1/PlaySquare/Digit/WrongBar"));
    EXPECT_TRUE(f.Shown("PSq_1_2/PlaySquare/ValidCheck"));
    EXPECT_TRUE(f.IsTinted(1, 2));
    f.TapOn("ButtonUndo");
    EXPECT_FALSE(f.Shown("PSq_1_2/PlaySquare/ValidCheck"));
    EXPECT_FALSE(f.IsTinted(1, 1));
}

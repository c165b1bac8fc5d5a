// Writing pen digits and pencil marks, the eraser, the tool buttons, restarting, and how
// the validation pass colours the digits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Model/PexiloStaticBoardRaw.h"
#include "screens/MatchFixture.h"

using match_test::CLICK;
using match_test::MatchFixture;

namespace {

std::string DigitPath(int line, int col) {
    return "PSq_" + std::to_string(line) + "_" + std::to_string(col) + "/PlaySquare/Digit";
}
std::string MarkPath(int line, int col, int digit) {
    return "PSq_" + std::to_string(line) + "_" + std::to_string(col) + "/PlaySquare/Pencil/P" +
           std::to_string(digit);
}

}  // namespace

TEST(MatchEditing, KeypadAndEraserThroughTheScreensButtons) {
    MatchFixture f;
    f.Open();
    f.TapOn("PSq_3_1");
    f.TapOn("Key7");
    EXPECT_EQ(f.Match().GetHardNumbers()(3, 1), 7);
    EXPECT_TRUE(f.Shown(DigitPath(3, 1)));
    EXPECT_EQ(f.TextAt(DigitPath(3, 1)).text, "7");

    // Pencil mode: a mark under a pen digit is kept but hidden until the digit goes.
    f.TapOn("ButtonPencilOff");
    EXPECT_TRUE(f.Shown("ButtonPencilOn"));
    EXPECT_TRUE(f.Shown("ButtonPenOff"));
    f.RunSeconds(0.3);
    f.TapOn("Key2");
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(3, 1), 1 << 1);
    EXPECT_EQ(f.Match().GetHardNumbers()(3, 1), 7);
    EXPECT_FALSE(f.Shown(MarkPath(3, 1, 2)));

    f.TapOn("ButtonRubber");  // first press: the pen digit goes, the mark shows
    EXPECT_EQ(f.Match().GetHardNumbers()(3, 1), 0);
    EXPECT_FALSE(f.Shown(DigitPath(3, 1)));
    EXPECT_TRUE(f.Shown(MarkPath(3, 1, 2)));
    f.TapOn("ButtonRubber");  // second press: the marks go
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(3, 1), 0);
    EXPECT_FALSE(f.Shown(MarkPath(3, 1, 2)));

    // Back to pen mode; the keypad writes digits again.
    f.TapOn("ButtonPenOff");
    f.TapOn("Key4");
    EXPECT_EQ(f.Match().GetHardNumbers()(3, 1), 4);
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(3, 1), 0);
}

TEST(MatchEditing, EraserOnAnEmptyCellChangesNothingButClicks) {
    MatchFixture f;
    f.Open();
    const int clicks = f.Plays(CLICK);
    const PexiloGrid pen = f.Match().GetHardNumbers();
    f.Screen().HandleClickRubber();
    EXPECT_EQ(f.Plays(CLICK), clicks + 1);
    EXPECT_EQ(f.Match().GetHardNumbers().Cells(), pen.Cells());
    EXPECT_EQ(f.Match().GetSoftNumbersBits()(1, 1), 0);
}

// A pass runs only when a pen digit changes: the pulse of wrong digits starts again then.
TEST(MatchEditing, OnlyAChangedPenDigitRunsTheValidationPass) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 9);
    f.Write(1, 2, 9);
    f.RunSeconds(1.0);  // the pulse of the repeated 9s is over
    auto scale = [&](int line, int col) {
        return f.Cell(line, col).linkSquareText->gameObject().LocalScale().x;
    };
    ASSERT_FLOAT_EQ(scale(1, 2), 1.0f);

    f.Write(1, 1, 9);  // the same digit again
    f.Screen().HandleClickSelectPencilMode();
    f.Write(1, 1, 3);  // a pencil mark
    EXPECT_FLOAT_EQ(scale(1, 2), 1.0f);

    f.Screen().HandleClickSelectPenMode();
    f.Write(1, 1, 8);  // 8 + 9 > 9: the run is wrong and pulses from 1.7
    EXPECT_FLOAT_EQ(scale(1, 2), PexiloMatchPlaySquareScript::ANIM_BIG_SCALE);
    f.Step();
    EXPECT_LT(scale(1, 2), PexiloMatchPlaySquareScript::ANIM_BIG_SCALE);
    f.RunSeconds(0.9);
    EXPECT_FLOAT_EQ(scale(1, 2), 1.0f);
    EXPECT_FALSE(f.Cell(1, 2).currentAnimWrong.IsRunning());
}

// Board 1 around its first cells: (1,1) and (1,2) make 9 across; (1,1), (2,1), (3,1) make 16
// down; (2,1) and (2,2) make 10 across.
TEST(MatchValidation, DigitsAreRedExactlyWhenOneOfTheirRunsIsWrong) {
    struct Cell {
        int line, col;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<Cell, int>> digits;
        std::vector<Cell> red;
        std::vector<Cell> tinted;  // cells of a valid run
    };
    const Case cases[] = {
        {"a digit repeated in a run", {{{1, 1}, 9}, {{1, 2}, 9}}, {{1, 1}, {1, 2}}, {}},
        {"a run above its clue", {{{1, 1}, 9}, {{1, 2}, 8}}, {{1, 1}, {1, 2}}, {}},
        {"a full run below its clue", {{{1, 1}, 5}, {{1, 2}, 3}}, {{1, 1}, {1, 2}}, {}},
        {"an incomplete run", {{{1, 1}, 9}}, {}, {}},
        {"a valid run", {{{1, 1}, 6}, {{1, 2}, 3}}, {}, {{1, 1}, {1, 2}}},
        {"valid across, too much down",
         {{{1, 1}, 6}, {{1, 2}, 3}, {{2, 1}, 9}, {{3, 1}, 2}},
         {{1, 1}, {2, 1}, {3, 1}},
         {{1, 1}, {1, 2}}},
        {"valid across, repeated down",  // the empty (3,1) takes the colour unseen
         {{{1, 1}, 6}, {{1, 2}, 3}, {{2, 1}, 6}},
         {{1, 1}, {2, 1}, {3, 1}},
         {{1, 1}, {1, 2}}},
        {"a wrong digit corrected",
         {{{1, 1}, 9}, {{1, 2}, 9}, {{1, 1}, 6}, {{1, 2}, 3}},
         {},
         {{1, 1}, {1, 2}}},
    };
    const Cell watched[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchFixture f;
        f.Open();
        for (const auto& [cell, digit] : c.digits) {
            f.Write(cell.line, cell.col, digit);
        }
        for (const Cell w : watched) {
            const auto is = [&](const std::vector<Cell>& list) {
                for (const Cell x : list) {
                    if (x.line == w.line && x.col == w.col) {
                        return true;
                    }
                }
                return false;
            };
            EXPECT_EQ(f.IsRed(w.line, w.col), is(c.red)) << w.line << "/" << w.col;
            EXPECT_EQ(f.IsTinted(w.line, w.col), is(c.tinted)) << w.line << "/" << w.col;
            if (!is(c.red)) {
                EXPECT_EQ(f.Cell(w.line, w.col).linkSquareText->color,
                          f.Cell(w.line, w.col).validColor);
            }
        }
    }
}

TEST(MatchEditing, ModeButtonsSwapTheirLooksAndHintModeIsAPreference) {
    MatchFixture f;
    f.Open();
    f.TapOn("ButtonEyeOn");
    EXPECT_FALSE(f.game->prefsManager->IsHintModeEnabled());
    EXPECT_TRUE(f.Shown("ButtonEyeOff"));
    EXPECT_FALSE(f.Shown("ButtonEyeOn"));
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "Combinations are hidden.");
    EXPECT_EQ(f.TextAt("HintsVertText").text, "Tap the eye to show them.");
    f.RunSeconds(0.3);
    f.TapOn("ButtonEyeOff");  // on again: the selected cell's hints at once
    EXPECT_TRUE(f.game->prefsManager->IsHintModeEnabled());
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "18 27 36 45");
    EXPECT_EQ(f.Plays(CLICK), 2);
}

TEST(MatchEditing, RestartPanelCancelsOrEmptiesTheBoardKeepingTheClock) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    f.Write(5, 2, 8);
    f.Screen().HandleClickSelectPencilMode();
    f.Write(8, 8, 3);
    f.RunSeconds(2.0);

    f.TapOn("ButtonRestart");
    EXPECT_TRUE(f.Shown("PanelRestartMatch"));
    f.TapOn("ButtonRestartCancel");
    EXPECT_FALSE(f.Shown("Panels"));
    EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 6);

    f.Screen().SetSelectedSquareClicked(1, 1);  // the first cell, selected before the restart
    f.RunSeconds(0.3);
    f.TapOn("ButtonRestart");
    const float clock = f.Match().totalMatchSeconds;
    f.TapOn("ButtonRestartConfirm");
    EXPECT_FALSE(f.Shown("Panels"));
    for (int v : f.Match().GetHardNumbers().Cells()) {
        EXPECT_EQ(v, 0);
    }
    for (int v : f.Match().GetSoftNumbersBits().Cells()) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_NEAR(f.Match().totalMatchSeconds, clock, 0.1f);
    EXPECT_FALSE(f.Screen().isWriteModeHard);  // the write mode stays
    EXPECT_FLOAT_EQ(f.Screen().boardView.CellSize(), 108.0f);
    EXPECT_EQ(f.Screen().selectedSquareLine, 1);
    EXPECT_EQ(f.Screen().selectedSquareCol, 1);
    EXPECT_EQ(f.TextAt("HintsHorizText").text, "18 27 36 45");
    f.RunSeconds(0.1);  // the old views are gone, the new ones show the empty board
    EXPECT_EQ(f.At("GridFg").ChildCount(), 100u);
    EXPECT_FALSE(f.Shown(DigitPath(1, 1)));
    EXPECT_FALSE(f.IsRed(1, 1));
}

TEST(MatchEditing, TheTutorialBoardCannotBeRestarted) {
    MatchFixture f;
    f.Boot();
    std::string solution;
    for (const char* line : match_test::BOARD_1) {
        solution += line;
    }
    f.game->currentMatch = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine("EASY;0;10;" + solution + ";;;", true), 0);
    f.world->LoadScene("SceneMatch");
    f.RunSeconds(0.1);
    const int clicks = f.Plays(CLICK);
    f.TapOn("ButtonRestart");
    EXPECT_FALSE(f.Shown("Panels"));
    EXPECT_EQ(f.Plays(CLICK), clicks);
}

TEST(MatchEditing, EditsBeforeTheBoardIsBuiltAreIgnored) {
    MatchFixture f;
    f.Boot();
    f.game->selectedBoardNum = 1;
    f.game->StartOrContinueSelectedMatch();
    f.world->LoadScene("SceneMatch");
    f.Step();  // started; the board comes in the next frame
    f.Screen().HandleClickKeypadNumber(5);
    f.Screen().HandleClickRubber();
    f.Screen().HandleClickHintsMore();
    for (int v : f.Match().GetHardNumbers().Cells()) {
        EXPECT_EQ(v, 0);
    }
    f.Step();
    EXPECT_EQ(f.Screen().selectedSquareLine, 1);
}

// Once the board is solved every editing control ignores the player, silently.
TEST(MatchEditing, EveryEditingControlIgnoresAFinishedMatch) {
    MatchFixture f;
    f.Open();
    f.FillSolutionExcept(9, 9);
    f.Write(9, 9, 6);
    ASSERT_TRUE(f.Match().hasFinished);
    f.RunSeconds(0.5);
    const int clicks = f.Plays(CLICK);
    const std::pair<const char*, std::function<void()>> controls[] = {
        {"keypad", [&] { f.Screen().HandleClickKeypadNumber(1); }},
        {"eraser", [&] { f.Screen().HandleClickRubber(); }},
        {"pencil", [&] { f.Screen().HandleClickSelectPencilMode(); }},
        {"pen", [&] { f.Screen().HandleClickSelectPenMode(); }},
        {"hint mode", [&] { f.Screen().HandleClickToggleHintMode(); }},
        {"restart", [&] { f.Screen().HandleClickRestartMatch(); }},
        {"leave", [&] { f.Screen().HandleClickExitToSelectBoardScreen(); }},
        {"next hints", [&] { f.Screen().HandleClickHintsMore(); }},
        {"cell press", [&] { f.Cell(8, 8).HandleClickedSquare(); }},
        {"cell drag", [&] { f.Cell(8, 8).HandleDraggingOverSquare(); }},
    };
    for (const auto& [what, press] : controls) {
        SCOPED_TRACE(what);
        press();
        f.Step();
        EXPECT_EQ(f.Match().GetHardNumbers()(9, 9), 6);
        EXPECT_EQ(f.Match().GetSoftNumbersBits()(9, 9), 0);
        EXPECT_TRUE(f.Screen().isWriteModeHard);
        EXPECT_TRUE(f.game->prefsManager->IsHintModeEnabled());
        EXPECT_FALSE(f.Shown("Panels"));
        EXPECT_EQ(f.Screen().currentHintPageIndex, 0);
        EXPECT_EQ(f.Screen().selectedSquareLine, 9);
        EXPECT_EQ(f.Plays(CLICK), clicks);
        EXPECT_EQ(f.Scene(), "SceneMatch");
    }
}

// Undo and redo on the match screen: the keypad's two buttons step through the moves, the
// cells and run colours follow, and a button with nothing to do is faded and takes no press.
#include <gtest/gtest.h>

#include <string>

#include "screens/MatchFixture.h"

using match_test::MatchFixture;

namespace {

bool Enabled(MatchFixture& f, const std::string& button) {
    return f.At(button).GetComponent<Engine::Button>()->interactable;
}
float Alpha(MatchFixture& f, const std::string& button) {
    return f.At(button + "/Icon").GetComponent<Engine::Image>()->color.a;
}
int Pen(MatchFixture& f, int line, int col) {
    return f.Match().GetHardNumbers()(line, col);
}

}  // namespace

TEST(MatchUndo, ButtonsStepBackAndForthAndTheRunColoursFollow) {
    MatchFixture f;
    f.Open();
    EXPECT_FALSE(Enabled(f, "ButtonUndo"));
    EXPECT_FALSE(Enabled(f, "ButtonRedo"));
    EXPECT_LT(Alpha(f, "ButtonUndo"), 1.0f);

    f.Write(1, 1, 6);
    f.Write(1, 2, 6);  // the across run of (1,1) and (1,2) repeats its 6
    EXPECT_TRUE(f.IsRed(1, 1));
    EXPECT_TRUE(Enabled(f, "ButtonUndo"));
    EXPECT_EQ(Alpha(f, "ButtonUndo"), 1.0f);
    EXPECT_FALSE(Enabled(f, "ButtonRedo"));

    f.TapOn("ButtonUndo");
    EXPECT_EQ(Pen(f, 1, 2), 0);
    EXPECT_FALSE(f.Shown("PSq_1_2/PlaySquare/Digit"));
    EXPECT_FALSE(f.IsRed(1, 1));
    EXPECT_TRUE(Enabled(f, "ButtonRedo"));

    f.TapOn("ButtonRedo");
    EXPECT_EQ(f.TextAt("PSq_1_2/PlaySquare/Digit").text, "6");
    EXPECT_TRUE(f.IsRed(1, 1));
    EXPECT_TRUE(f.IsRed(1, 2));

    f.TapOn("ButtonUndo");
    f.Write(1, 2, 3);  // a new move: nothing is left to redo
    EXPECT_FALSE(Enabled(f, "ButtonRedo"));
    f.TapOn("ButtonRedo");
    EXPECT_EQ(Pen(f, 1, 2), 3);

    f.TapOn("ButtonUndo");
    f.TapOn("ButtonUndo");
    EXPECT_EQ(Pen(f, 1, 1), 0);
    EXPECT_FALSE(Enabled(f, "ButtonUndo"));
    const int clicks = f.Plays(match_test::CLICK);
    f.TapOn("ButtonUndo");  // faded: no click, no change
    EXPECT_EQ(f.Plays(match_test::CLICK), clicks);
}

TEST(MatchUndo, ARestartIsOneStepThatAnUndoTakesBack) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    f.Screen().HandleClickSelectPencilMode();
    f.Write(8, 8, 3);
    f.TapOn("ButtonRestart");
    f.TapOn("ButtonRestartConfirm");
    EXPECT_EQ(Pen(f, 1, 1), 0);

    f.TapOn("ButtonUndo");
    EXPECT_EQ(f.TextAt("PSq_1_1/PlaySquare/Digit").text, "6");
    EXPECT_TRUE(f.Shown("PSq_1_1/PlaySquare/Digit"));
    EXPECT_TRUE(f.Shown("PSq_8_8/PlaySquare/Pencil/P3"));
    f.Screen().HandleClickExitToSelectBoardScreen();  // an undo is saved like any move
    EXPECT_NE(f.File("save_ongoing.txt").find(";6000"), std::string::npos)
        << f.File("save_ongoing.txt");
}

TEST(MatchUndo, TheDigitThatSolvesTheBoardCannotBeUndone) {
    MatchFixture f;
    f.Open();
    f.FillSolutionExcept(1, 1);
    f.Write(1, 1, 6);
    EXPECT_TRUE(f.Match().hasFinished);
    EXPECT_FALSE(Enabled(f, "ButtonUndo"));
    f.Screen().HandleClickUndo();
    f.Step([](Engine::Input& in) { in.InjectKey("ctrl+z"); });
    EXPECT_EQ(Pen(f, 1, 1), 6);
}

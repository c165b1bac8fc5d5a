// The hint button on the match screen: its first press tints the step's cells and puts its
// sentence in the hints panel; the second carries the step out; any other move takes the hint
// away, and a wrong digit is pointed at (and selected) first.
#include <gtest/gtest.h>

#include "Session/PexiloMatchSession.h"
#include "screens/MatchFixture.h"

namespace {

using namespace match_test;

int NextStepCells(MatchFixture& f) {
    int n = 0;
    for (int line = 0; line < 10; ++line) {
        for (int col = 0; col < 10; ++col) {
            if (f.Screen().GetGridPlaySquare(line, col) != nullptr) {
                n += f.Cell(line, col).IsInNextStep() ? 1 : 0;
            }
        }
    }
    return n;
}

TEST(MatchNextStep, ShowsThenAppliesAndAnyMoveTakesTheHintAway) {
    MatchFixture f;
    f.Open();
    f.TapOn("ButtonHint");
    EXPECT_TRUE(f.Shown("HintSentence"));
    EXPECT_FALSE(f.Shown("HintsHorizText"));
    EXPECT_FALSE(f.TextAt("HintSentence").text.empty());
    EXPECT_EQ(f.TextAt("HintSentence").text.find('{'), std::string::npos);
    EXPECT_GE(NextStepCells(f), 1);
    EXPECT_EQ(f.Match().nextStepCount, 1);

    f.TapOn("ButtonHint");  // carried out: one step back with undo
    EXPECT_FALSE(f.Shown("HintSentence"));
    EXPECT_TRUE(f.Shown("HintsHorizText"));
    EXPECT_EQ(NextStepCells(f), 0);
    EXPECT_TRUE(f.Screen().Session()->CanUndo());

    f.TapOn("ButtonHint");
    ASSERT_TRUE(f.Shown("HintSentence"));
    const int cells = NextStepCells(f);
    f.Screen().HandleClickUndo();  // another position: the hint goes, the next press shows
    EXPECT_FALSE(f.Shown("HintSentence"));
    EXPECT_EQ(NextStepCells(f), 0);
    f.TapOn("ButtonHint");
    EXPECT_TRUE(f.Shown("HintSentence"));
    EXPECT_GE(NextStepCells(f), 1);
    EXPECT_EQ(f.Match().nextStepCount, 3);
    EXPECT_GE(cells, 1);
}

TEST(MatchNextStep, AWrongDigitIsPointedAtAndSelectedFirst) {
    MatchFixture f;
    f.Open();
    int line = -1;
    int col = -1;
    for (int l = 9; l >= 0 && line < 0; --l) {
        for (int c = 9; c >= 0 && line < 0; --c) {
            if (Answer(l, c) > 0) {
                line = l;
                col = c;
            }
        }
    }
    const int wrong = Answer(line, col) % 9 + 1;
    f.Write(line, col, wrong);
    f.TapOn(f.CellName(1, 1) == f.CellName(line, col) ? f.CellName(1, 2) : f.CellName(1, 1));
    f.TapOn("ButtonHint");
    EXPECT_EQ(f.TextAt("HintSentence").text, "This " + std::to_string(wrong) +
                                                 " does not belong here. Tap the hint again to "
                                                 "erase it.");
    EXPECT_TRUE(f.Cell(line, col).IsInNextStep());
    EXPECT_EQ(NextStepCells(f), 1);
    EXPECT_EQ(f.Screen().selectedSquareLine, line);
    EXPECT_EQ(f.Screen().selectedSquareCol, col);
    f.Step([](Engine::Input& in) { in.InjectKey("n"); });
    EXPECT_EQ(f.Match().GetHardNumbers()(line, col), 0);
}

}  // namespace

// The board view on its own: what it does when a screen gives it too little to build.
#include <gtest/gtest.h>

#include <memory>

#include "BoardView/PexiloBoardView.h"
#include "Engine/UiObject.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "support/LogCapture.h"

TEST(BoardView, WithoutItsGridsOrTemplatesBuildsNothingAndNamesWhatIsMissing) {
    const std::unique_ptr<PexiloCurrentMatch> match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine("EASY;3;3;xxxx12x34;;;", true), 0);
    ASSERT_NE(match, nullptr);
    Engine::UiObject grid("GridBkg");
    const struct {
        const char* what;
        bool setUp;
        const char* line;
    } cases[] = {
        {"never set up", false,
         "Board view: the board view lacks templateSquareBkg, templateSumSquareFg, "
         "templatePlaySquareFg, gridBkg, gridFg"},
        {"one grid only", true,
         "Test screen: the board view lacks templateSquareBkg, templateSumSquareFg, "
         "templatePlaySquareFg, gridFg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PexiloBoardView board;
        if (c.setUp) {
            PexiloBoardView::Parts parts;
            parts.gridBkg = &grid;
            PexiloBoardView::Rules rules;
            rules.owner = "Test screen";
            board.Setup(parts, rules);
        }
        LogCapture log;
        board.Build(*match, nullptr);
        EXPECT_TRUE(log.Contains(c.line)) << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_FALSE(board.IsBuilt());
        EXPECT_EQ(board.BoardSize(), 0);
        EXPECT_EQ(board.Match(), nullptr);
        EXPECT_EQ(grid.ChildCount(), 0u);
        EXPECT_EQ(board.GetPlaySquare(1, 1), nullptr);
        EXPECT_FALSE(board.IsCanvasPosOnBoard({0, 0}));
    }
}

#include <gtest/gtest.h>

#include <string>

#include "Model/PexiloException.h"
#include "Model/PexiloStaticBoardRaw.h"
#include "model/Fixtures.h"

namespace {

std::string ErrorOf(std::string_view line) {
    try {
        PexiloStaticBoardRaw::BuildFromTextLine(line, true);
    } catch (const PexiloException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(StaticBoard, TutorialLineGivesTheListedCluesAndNothingElse) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_LINE, true);
    EXPECT_EQ(board->diffType, PexiloDifficultyType::EASY);
    EXPECT_EQ(board->boardNum, 0);
    EXPECT_EQ(board->keyInt, 0);
    EXPECT_EQ(board->boardSize, 6);
    EXPECT_TRUE(board->IsTutorialMatch());
    EXPECT_TRUE(board->IsParsed());
    EXPECT_EQ(board->GetCountOfAnswerSquares(), 14);
    EXPECT_EQ(board->GetAnswerNumbersArray()(3, 4), 3);
    EXPECT_EQ(board->GetAnswerNumbersArray()(0, 0), 0);

    // [line, col] -> {down, right}
    struct Clue {
        int line, col, down, right;
    };
    const Clue clues[] = {{0, 2, 21, 0}, {0, 3, 3, 0},  {1, 1, 17, 4}, {2, 0, 0, 17}, {2, 4, 12, 0},
                          {2, 5, 3, 0},  {3, 0, 0, 13}, {3, 3, 3, 4},  {4, 1, 0, 16}, {5, 1, 0, 5}};
    int clueCells = 0;
    for (int line = 0; line < 6; ++line) {
        for (int col = 0; col < 6; ++col) {
            int down = 0;
            int right = 0;
            for (const Clue& c : clues) {
                if (c.line == line && c.col == col) {
                    down = c.down;
                    right = c.right;
                }
            }
            EXPECT_EQ(board->GetVerticalSumsArray()(line, col), down) << line << "," << col;
            EXPECT_EQ(board->GetHorizontalSumsArray()(line, col), right) << line << "," << col;
            clueCells += (down > 0 || right > 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(clueCells, 10);
}

TEST(StaticBoard, GridsAreBuiltLazilyAndOnce) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_B, false);
    EXPECT_FALSE(board->IsParsed());
    EXPECT_EQ(board->GetCountOfAnswerSquares(), -1);
    EXPECT_TRUE(board->GetAnswerNumbersArray().Empty());
    EXPECT_EQ(board->keyInt, 2 * 100000 + 7);

    board->GetArraysOrParseIfNeeded();
    const std::int32_t* first = board->GetAnswerNumbersArray().Cells().data();
    EXPECT_EQ(board->GetCountOfAnswerSquares(), 68);
    EXPECT_EQ(&board->GetArraysOrParseIfNeeded(), board.get());
    EXPECT_EQ(board->GetAnswerNumbersArray().Cells().data(), first);
    EXPECT_EQ(board->GetCountOfAnswerSquares(), 68);
}

TEST(StaticBoard, EdgeCellsAndClueFollowedByClueHaveNoSum) {
    // Size 4: line 1 ends in an x at the right edge; the bottom line is all x.
    const auto board =
        PexiloStaticBoardRaw::BuildFromTextLine("EASY;5;4;xxxxx12xxx3xxxxx;;;", true);
    EXPECT_EQ(board->GetHorizontalSumsArray()(1, 3), 0);  // right edge
    EXPECT_EQ(board->GetVerticalSumsArray()(3, 1), 0);    // bottom line
    EXPECT_EQ(board->GetHorizontalSumsArray()(2, 0), 0);  // [2,1] is x too
    EXPECT_EQ(board->GetHorizontalSumsArray()(1, 0), 3);
    EXPECT_EQ(board->GetVerticalSumsArray()(0, 1), 1);
    EXPECT_EQ(board->GetVerticalSumsArray()(0, 2), 5);
}

TEST(StaticBoard, ShortSolutionLeavesTheRestWithoutDigits) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine("EASY;5;4;xxxxx12;;;;;;;;", true);
    EXPECT_EQ(board->GetCountOfAnswerSquares(), 2);
    EXPECT_EQ(board->GetAnswerNumbersArray()(3, 3), 0);
    EXPECT_EQ(board->GetHorizontalSumsArray()(1, 0), 3);
}

TEST(StaticBoard, MalformedLinesAreRejectedWithTheirMessage) {
    struct Case {
        std::string line;
        std::string error;
    };
    const std::string solution36(36, 'x');
    const Case cases[] = {
        {"EASY;0;6;xxxxxxxx;;;", "Static Board string - string too small! Len[20]"},
        {"EASY;0;6;" + solution36 + ";;", "Static Board string - not enough fields!! Len[6]"},
        {"Easy;0;6;" + solution36 + ";;;", "Unknown type: Easy"},
        {"EASY;zero;6;" + solution36 + ";;;", "Input string was not in a correct format: 'zero'"},
        {"EASY;0;6x;" + solution36 + ";;;", "Input string was not in a correct format: '6x'"},
        {"EASY;0;0;" + solution36 + ";;;", "Static Board string - bad board size! Size[0]"},
        {"EASY;0;-3;" + solution36 + ";;;", "Static Board string - bad board size! Size[-3]"},
        {"EASY;100000;6;" + solution36 + ";;;",
         "Static Board string - bad board number! Num[100000]"},
        {"EASY;0;6;" + solution36 + "x;;;",
         "Static Board string - solution too long! Len[37] Size[6]"},
        {"EASY;0;6;xxxxxxxx10xxxxxxxxxxxxxxxxxxxxxxxxxx;;;",
         "Static Board string - bad solution character! Pos[9]"},
        {"EASY;0;6;xxxxxxxx1.xxxxxxxxxxxxxxxxxxxxxxxxxx;;;",
         "Static Board string - bad solution character! Pos[9]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.line), c.error) << c.line;
    }
}

TEST(StaticBoard, PlayableCellWithoutClueIsRefusedWhenTheLineIsRead) {
    // Size 6; the rest of each solution is a valid board part: x, then digits after clues.
    struct Case {
        std::string solution;
        std::size_t pos;
    };
    const Case cases[] = {
        {"1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0},   // top left corner
        {"xxx4xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 3},   // top line
        {"xxxxx9xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 5},   // top right corner
        {"xxxxxxxxxxxx7xxxxxxxxxxxxxxxxxxxxxxx", 12},  // left column
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx2xxxxx", 30},  // bottom left corner
        {"xxxxxxx12xxxxxxxxxxxxxxx3", 24},             // a short solution still ends in column 0
    };
    for (const Case& c : cases) {
        const std::string line = "EASY;4;6;" + c.solution + ";;;";
        const std::string error =
            "Static Board string - playable cell without clue! Pos[" + std::to_string(c.pos) + "]";
        EXPECT_EQ(ErrorOf(line), error) << line;
        // Refused on reading, not only when a match first builds the grids.
        EXPECT_THROW(PexiloStaticBoardRaw::BuildFromTextLine(line, false), PexiloException) << line;
    }
    // A digit right after the corner, or after a clue in line 1, has its clue.
    EXPECT_EQ(ErrorOf("EASY;4;6;xxxxxxx12xxxx3xxxxxxxxxxxxxxxxxxxxxx;;;"), "no error");
}

TEST(StaticBoard, RejectedSolutionLeavesTheBoardUnparsed) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine(
        "EASY;3;6;xxxxxxxx1?xxxxxxxxxxxxxxxxxxxxxxxxxx;;;", false);
    EXPECT_THROW(board->GetArraysOrParseIfNeeded(), PexiloException);
    EXPECT_FALSE(board->IsParsed());
    EXPECT_EQ(board->GetCountOfAnswerSquares(), -1);
    EXPECT_THROW(board->GetArraysOrParseIfNeeded(), PexiloException);
}

// The tutorial board, line by line from the top:
//   xxxxxx / xx13xx / x98xxx / x85x31 / xx4192 / xx32xx
TEST(StaticBoard, NextPlayableCellStepsOverCellsWithoutDigitsAndStopsAtTheEdge) {
    const auto board = PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_LINE, true);
    struct Case {
        PexiloCellRef from;
        int dLine, dCol;
        PexiloCellRef to;
    };
    const Case cases[] = {
        {{3, 1}, 0, 1, {3, 2}},                            // the neighbour
        {{4, 5}, -1, 0, {3, 5}},                           // upwards
        {{3, 2}, 0, 1, {3, 4}},                            // over the clue cell between two runs
        {{1, 3}, 1, 0, {4, 3}},                            // over a blocked cell and a clue cell
        {{3, 3}, 0, 1, {3, 4}},                            // from a clue cell
        {{3, 5}, 0, 1, {3, 5}},                            // the right edge
        {{5, 3}, 1, 0, {5, 3}},                            // the bottom edge
        {{1, 2}, -1, 0, {1, 2}},                           // only clue cells above
        {{4, 2}, 0, -1, {4, 2}},                           // only cells without digits to the left
        {{2, 2}, 0, 1, {2, 2}},                            // nothing playable before the edge
        {{3, 4}, -1, 0, {3, 4}},  {{3, 4}, 0, 0, {3, 4}},  // no step
        {{-1, 2}, 1, 0, {-1, 2}},                          // outside the board
        {{6, 2}, -1, 0, {6, 2}},
    };
    for (const Case& c : cases) {
        const PexiloCellRef to = board->GetNextPlayableCell(c.from, c.dLine, c.dCol);
        EXPECT_EQ(to, c.to) << c.from.line << "," << c.from.col << " by " << c.dLine << ","
                            << c.dCol << " gave " << to.line << "," << to.col;
    }
    const auto unparsed = PexiloStaticBoardRaw::BuildFromTextLine(TUTORIAL_LINE, false);
    EXPECT_EQ(unparsed->GetNextPlayableCell({3, 1}, 0, 1), (PexiloCellRef{3, 1}));
}

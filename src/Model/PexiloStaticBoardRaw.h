#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloGrid.h"

// One shipped puzzle: difficulty, number, size and solution. Reading a board line only
// splits it; the solution and clue grids are built the first time a match needs them and
// are never changed afterwards.
class PexiloStaticBoardRaw {
public:
    // Largest board size accepted from a line.
    static constexpr int MAX_BOARD_SIZE = 64;

    // Reads one board line "DIFF;num;size;solution;;;". Throws PexiloException on a
    // malformed line (too short, too few fields, unknown difficulty, bad number or size, a
    // digit in the top line or left column, where no clue cell can precede it).
    static std::shared_ptr<PexiloStaticBoardRaw> BuildFromTextLine(std::string_view staticBoardLine,
                                                                   bool parseArrays);

    // Builds the grids unless built already. Throws PexiloException, leaving the board
    // unparsed, when the solution text is longer than size x size or holds a character
    // other than "x" and "1" to "9".
    PexiloStaticBoardRaw& GetArraysOrParseIfNeeded();

    bool IsTutorialMatch() const;
    bool IsParsed() const { return !stringAnswerNumbers.has_value(); }

    // The grids; empty until built.
    const PexiloGrid& GetAnswerNumbersArray() const { return answerNumbersArray; }
    const PexiloGrid& GetVerticalSumsArray() const { return verticalSumsArray; }
    const PexiloGrid& GetHorizontalSumsArray() const { return horizontalSumsArray; }
    // Number of playable cells; -1 until the grids are built.
    int GetCountOfAnswerSquares() const { return countOfAnswerSquares; }

    const PexiloDifficultyType diffType;
    const int boardNum;
    const int keyInt;
    const int boardSize;

private:
    struct Token {};

public:
    PexiloStaticBoardRaw(Token, PexiloDifficultyType diffTypeParam, int boardNumParam,
                         int boardSizeParam, bool parseArrays, std::string answerNumbers);

private:
    int BuildSum(bool isHoriz, int line, int col) const;

    std::optional<std::string> stringAnswerNumbers;
    PexiloGrid answerNumbersArray;
    PexiloGrid verticalSumsArray;
    PexiloGrid horizontalSumsArray;
    int countOfAnswerSquares = -1;
};

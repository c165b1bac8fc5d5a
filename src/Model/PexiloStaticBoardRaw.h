#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloGrid.h"
#include "Model/PexiloRun.h"

// A place on a board: line 0 at the top, col 0 at the left.
// One shipped puzzle: difficulty, number, size and solution. Reading a board line only
// splits it; the solution and clue grids and the runs are built the first time a match needs
// them and are never changed afterwards.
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

    // The first playable cell met stepping from a cell by (dLine, dCol), over clue and
    // blocked cells; the cell itself when none comes before the edge, for a zero step, a
    // cell outside the board, or grids not built yet.
    PexiloCellRef GetNextPlayableCell(PexiloCellRef from, int dLine, int dCol) const;

    // Every run, by header in line-major order, the across run of a header before its down
    // run; empty until the grids are built.
    const std::vector<PexiloRun>& GetRuns() const { return runs; }
    // Index in GetRuns() of a playable cell's run in that direction; -1 for any other cell.
    int GetRunIndexOfCell(int line, int col, PexiloDirection direction) const {
        return runOfCell[2 * CellIndex(line, col) + static_cast<std::size_t>(direction)];
    }
    // The playable cell's run in that direction; none for any other cell.
    const PexiloRun* GetRunOfCell(int line, int col, PexiloDirection direction) const {
        const int index = GetRunIndexOfCell(line, col, direction);
        return index < 0 ? nullptr : &runs[static_cast<std::size_t>(index)];
    }
    // The run that starts after this cell in that direction; none when the next cell is
    // outside the board or not playable.
    const PexiloRun* GetRunAfterHeader(int line, int col, PexiloDirection direction) const {
        const bool across = direction == PexiloDirection::ACROSS;
        const int nextLine = line + (across ? 0 : 1);
        const int nextCol = col + (across ? 1 : 0);
        if (nextLine >= boardSize || nextCol >= boardSize) {
            return nullptr;
        }
        return GetRunOfCell(nextLine, nextCol, direction);
    }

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
    std::size_t CellIndex(int line, int col) const {
        return static_cast<std::size_t>(line) * static_cast<std::size_t>(boardSize) +
               static_cast<std::size_t>(col);
    }
    void BuildRuns();

    std::optional<std::string> stringAnswerNumbers;
    PexiloGrid answerNumbersArray;
    PexiloGrid verticalSumsArray;
    PexiloGrid horizontalSumsArray;
    int countOfAnswerSquares = -1;
    std::vector<PexiloRun> runs;
    // Per cell in line-major order, its across then its down run: an index in runs, or -1.
    std::vector<std::int16_t> runOfCell;
};

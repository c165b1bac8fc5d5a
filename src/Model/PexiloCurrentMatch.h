#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "Model/PexiloGrid.h"
#include "Model/PexiloHintElement.h"
#include "Model/PexiloLineColSolutionStatus.h"
#include "Model/PexiloRun.h"
#include "Model/PexiloStaticBoardRaw.h"

// The status of every run of a match, in the order of the board's GetRuns().
struct PexiloMatchStatus {
    std::vector<PexiloRunStatus> runs;
    bool solved = false;  // every run valid
};

// The match being played: the board, the pen digits and pencil marks, the playing time and
// whether it is solved. Answers the rule questions of the screens and converts itself to
// and from save records. Coordinates are expected inside the board.
class PexiloCurrentMatch {
public:
    // Builds the board's grids if needed (which may throw for a bad board) and a fresh match.
    static std::unique_ptr<PexiloCurrentMatch> BuildFromStatic(
        const std::shared_ptr<PexiloStaticBoardRaw>& staticBoardRaw, int previousBestTimeSecs);

    // The digit-combination table, filled when the first match is built.
    static const std::vector<PexiloHintElement>& GetPossibleHints() { return possibleHints; }

    bool IsTutorialMatch() const { return boardRaw->IsTutorialMatch(); }

    // Lays a saved state over the board; none leaves the match fresh. Entries beyond the
    // board's playable cells are ignored; cells beyond a shorter record stay empty.
    void LoadMatchStateFromSave(const PexiloDynamicBoardOngoingSaveRaw* ongoingRaw);
    // Empties every cell; keeps the time and the finished flag.
    void RestartMatchSquares();

    const PexiloGrid& GetHardNumbers() const { return hardNumbers; }
    const PexiloGrid& GetSoftNumbersBits() const { return softNumbersBits; }

    // Writes a pen digit (0 erases); answers whether the cell changed.
    bool SetHardNumberOfSquare(int refLine, int refCol, int numberValue);
    // Flips the pencil mark of digit numberValue (1 to 9).
    void ToggleSoftNumberOfSquare(int refLine, int refCol, int numberValue);
    void ResetAllSoftNumbersOfSquare(int refLine, int refCol);
    // Sets a cell's pen digit (0 to 9) and pencil mask (0 to 511) at once, as an undo does;
    // throws std::out_of_range for other values. Counts as an edit.
    void SetCellState(int refLine, int refCol, int penDigit, int pencilBits);

    bool IsPlaySquare(int line, int col) const {
        return boardRaw->GetAnswerNumbersArray()(line, col) != 0;
    }

    // The run questions, one implementation for both directions. A cell's runs come from
    // boardRaw->GetRunOfCell(); every playable cell has one in each direction.

    // The digits of a run: its status (allocates nothing), with the cells that repeat one.
    PexiloLineColSolutionStatus CheckStatusOfRun(const PexiloRun& run) const;
    PexiloRunStatus EvaluateRun(const PexiloRun& run) const;
    // Every run's status and whether the board is solved; reuses the storage of out, so that
    // it allocates nothing once out has held this board's status.
    void CheckStatusOfEveryRun(PexiloMatchStatus& out) const;
    // The pen digits of a run from the header outwards, "0" for an empty cell.
    std::string GetNumbersStringOfRun(const PexiloRun& run) const;

    // The same questions asked by cell and direction (isHorizontal for ACROSS).

    // Header of the cell's run; for a cell that is not playable, that of the nearest playable
    // cell before it. Throws "Header not found!! " when there is none.
    int GetHeaderColForHorizontalBlock(int baseSquareLine, int baseSquareCol) const;
    int GetHeaderLineForVerticalBlock(int baseSquareLine, int baseSquareCol) const;
    // Clue of a playable cell's run (of the run found as above for any other cell).
    int GetSumForSquare(int baseSquareLine, int baseSquareCol, bool isHorizontal) const;
    // Length of a playable cell's run; throws for a cell that is not playable.
    int GetSizeForBlockContainingSquare(int middleSquareLine, int middleSquareCol,
                                        bool isHorizontal) const;
    // Length of the run after a header, 0 when none; throws for a playable cell.
    int GetSizeForBlockWithHeader(int headerLine, int headerCol, bool isHorizontal) const;
    // GetNumbersStringOfRun of a playable cell's run; empty for a cell that is not playable.
    std::string GetNumbersStringForPlaySquare(int baseSquareLine, int baseSquareCol,
                                              bool isHorizontal) const;

    // Status of the run after a header; they allocate nothing.
    PexiloLineColSolutionStatus CheckStatusHorizBlockStartingAt(int headerLine,
                                                                int headerCol) const;
    PexiloLineColSolutionStatus CheckStatusVertBlockStartingAt(int headerLine, int headerCol) const;
    // Every run valid; compares with the clues only, never with the stored solution.
    bool IsMatchSolved() const;

    // The digits a playable cell could take, as its pencil marks (bit d - 1 for digit d):
    // those of the digit combinations that fit both its runs (clue, length and the pen digits
    // of the run's other cells), less the pen digits of those other cells. Asked as if the
    // cell were empty; 0 for a cell that is not playable. Allocates nothing.
    int GetCandidateBitsOfSquare(int line, int col) const;

    // None when finished, or when nothing is worth saving yet.
    std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> BuildOngoingSaveData();
    // The record of this board with every cell empty, at the current time: it replaces a
    // stored record once a restart emptied the board. None when finished.
    std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> BuildEmptiedBoardSaveData() const;
    // One character per playable cell in line-major order, "0" + pen digit.
    std::string BuildHardNumbersString() const;
    // None unless finished; otherwise the better of this time and the previous best.
    std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw> BuildFinishedMatchData() const;

    const std::shared_ptr<const PexiloStaticBoardRaw> boardRaw;
    const int boardSize;
    const int previousBestTime;  // 0 when there is none

    bool hasFinished = false;
    float totalMatchSeconds = 0.0f;
    // Hints shown in this match; kept in its ongoing record and written with its solve.
    int nextStepCount = 0;

    // The playing time in whole seconds, truncated and kept inside the int range.
    int WholeMatchSeconds() const;
    // Edits of the player since the match was built (a restart counts; loading a save not).
    int EditCount() const { return editCount; }

private:
    PexiloCurrentMatch(std::shared_ptr<const PexiloStaticBoardRaw> board, int previousBestTimeSecs);

    const PexiloRun& RunBeforeSquare(int line, int col, PexiloDirection direction) const;
    PexiloLineColSolutionStatus CheckStatusOfBlockStartingAt(int line, int col,
                                                             PexiloDirection direction) const;
    const std::int32_t* FirstPen(int line, int col) const {
        return hardNumbers.Cells().data() +
               (static_cast<std::ptrdiff_t>(line) * boardSize + static_cast<std::ptrdiff_t>(col));
    }
    std::ptrdiff_t Stride(PexiloDirection direction) const {
        return direction == PexiloDirection::ACROSS ? 1 : boardSize;
    }
    std::string BuildSoftNumbersString();
    // The digits run still allows, bit d for digit d, as if its cell skipIndex were empty.
    unsigned CandidateDigitsOfRun(const PexiloRun& run, int skipIndex) const;

    static std::vector<PexiloHintElement> possibleHints;

    std::string saveSoftNumberSB;
    PexiloGrid hardNumbers;
    PexiloGrid softNumbersBits;
    int editCount = 0;
};

#include "Model/PexiloCurrentMatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Engine/Log.h"
#include "Model/PexiloException.h"
#include "Model/PexiloUtil.h"

namespace {

constexpr float NOTHING_TO_SAVE_BEFORE_SECS = 59.0f;
constexpr std::size_t SOFT_STRING_CAPACITY = 200;

std::string SquareText(const char* prefix, int line, int col) {
    return prefix + std::string("Line[") + std::to_string(line) + "] Col[" + std::to_string(col) +
           "]";
}

}  // namespace

std::vector<PexiloHintElement> PexiloCurrentMatch::possibleHints;

std::unique_ptr<PexiloCurrentMatch> PexiloCurrentMatch::BuildFromStatic(
    const std::shared_ptr<PexiloStaticBoardRaw>& staticBoardRaw, int previousBestTimeSecs) {
    staticBoardRaw->GetArraysOrParseIfNeeded();
    return std::unique_ptr<PexiloCurrentMatch>(
        new PexiloCurrentMatch(staticBoardRaw, previousBestTimeSecs));
}

PexiloCurrentMatch::PexiloCurrentMatch(std::shared_ptr<const PexiloStaticBoardRaw> board,
                                       int previousBestTimeSecs)
    : boardRaw(std::move(board)),
      boardSize(boardRaw->boardSize),
      previousBestTime(previousBestTimeSecs),
      hardNumbers(boardSize),
      softNumbersBits(boardSize) {
    saveSoftNumberSB.reserve(SOFT_STRING_CAPACITY);
    RestartMatchSquares();
    editCount = 0;
    if (possibleHints.empty()) {
        PexiloHintElement::PopulateHints(possibleHints);
    }
}

void PexiloCurrentMatch::LoadMatchStateFromSave(
    const PexiloDynamicBoardOngoingSaveRaw* ongoingRaw) {
    if (ongoingRaw == nullptr) {
        return;
    }
    const std::vector<int> pen = ongoingRaw->BuildHardNumbersIntArray();
    const std::vector<int> pencil = ongoingRaw->BuildSoftNumbersBitsArray();
#if PEXILO_DEV_BUILD
    if (pen.size() != pencil.size()) {
        throw PexiloException("Error - pen and pencil arrays of diff sizes! " +
                              std::to_string(pen.size()) + " / " + std::to_string(pencil.size()));
    }
#endif
    totalMatchSeconds = static_cast<float>(ongoingRaw->currentMatchTime);
    const PexiloGrid& answers = boardRaw->GetAnswerNumbersArray();
    std::size_t n = 0;
    for (int line = 0; line < boardSize; ++line) {
        for (int col = 0; col < boardSize; ++col) {
            if (answers(line, col) == 0) {
                continue;
            }
            // A record shorter than the board leaves the remaining cells empty.
            hardNumbers(line, col) = n < pen.size() ? pen[n] : 0;
            softNumbersBits(line, col) = n < pencil.size() ? pencil[n] : 0;
            ++n;
        }
    }
}

void PexiloCurrentMatch::RestartMatchSquares() {
    hardNumbers.Fill(0);
    softNumbersBits.Fill(0);
    ++editCount;
}

bool PexiloCurrentMatch::SetHardNumberOfSquare(int refLine, int refCol, int numberValue) {
    if (numberValue < 0 || numberValue > 9) {
        throw std::out_of_range("Pen digit out of range: " + std::to_string(numberValue));
    }
    std::int32_t& cell = hardNumbers(refLine, refCol);
    if (cell == numberValue) {
        return false;
    }
    cell = numberValue;
    ++editCount;
    return true;
}

void PexiloCurrentMatch::ToggleSoftNumberOfSquare(int refLine, int refCol, int numberValue) {
    if (numberValue < 1 || numberValue > 9) {
        throw std::out_of_range("Pencil digit out of range: " + std::to_string(numberValue));
    }
    softNumbersBits(refLine, refCol) ^= 1 << (numberValue - 1);
    ++editCount;
}

void PexiloCurrentMatch::ResetAllSoftNumbersOfSquare(int refLine, int refCol) {
    softNumbersBits(refLine, refCol) = 0;
    ++editCount;
}

int PexiloCurrentMatch::GetHeaderColForHorizontalBlock(int baseSquareLine,
                                                       int baseSquareCol) const {
    const PexiloGrid& sums = boardRaw->GetHorizontalSumsArray();
    for (int col = baseSquareCol - 1; col >= 0; --col) {
        if (sums(baseSquareLine, col) > 0) {
            return col;
        }
    }
    throw PexiloException("Header not found!! " + std::to_string(baseSquareLine) + " / " +
                          std::to_string(baseSquareCol));
}

int PexiloCurrentMatch::GetHeaderLineForVerticalBlock(int baseSquareLine, int baseSquareCol) const {
    const PexiloGrid& sums = boardRaw->GetVerticalSumsArray();
    for (int line = baseSquareLine - 1; line >= 0; --line) {
        if (sums(line, baseSquareCol) > 0) {
            return line;
        }
    }
    throw PexiloException("Header not found!! " + std::to_string(baseSquareLine) + " / " +
                          std::to_string(baseSquareCol));
}

int PexiloCurrentMatch::GetSumForSquare(int baseSquareLine, int baseSquareCol,
                                        bool isHorizontal) const {
    if (isHorizontal) {
        return boardRaw->GetHorizontalSumsArray()(
            baseSquareLine, GetHeaderColForHorizontalBlock(baseSquareLine, baseSquareCol));
    }
    return boardRaw->GetVerticalSumsArray()(
        GetHeaderLineForVerticalBlock(baseSquareLine, baseSquareCol), baseSquareCol);
}

int PexiloCurrentMatch::GetSizeForBlockWithHeader(int headerLine, int headerCol,
                                                  bool isHorizontal) const {
    if (IsPlaySquare(headerLine, headerCol)) {
        throw PexiloException(
            SquareText("Invalid square - not a header square!! ", headerLine, headerCol));
    }
    const int stepLine = isHorizontal ? 0 : 1;
    const int stepCol = isHorizontal ? 1 : 0;
    int count = 0;
    for (int l = headerLine + stepLine, c = headerCol + stepCol;
         l < boardSize && c < boardSize && IsPlaySquare(l, c); l += stepLine, c += stepCol) {
        ++count;
    }
    return count;
}

int PexiloCurrentMatch::GetSizeForBlockContainingSquare(int middleSquareLine, int middleSquareCol,
                                                        bool isHorizontal) const {
    if (!IsPlaySquare(middleSquareLine, middleSquareCol)) {
        throw PexiloException(
            SquareText("Invalid square - not a play square!! ", middleSquareLine, middleSquareCol));
    }
    if (isHorizontal) {
        return GetSizeForBlockWithHeader(
            middleSquareLine, GetHeaderColForHorizontalBlock(middleSquareLine, middleSquareCol),
            true);
    }
    return GetSizeForBlockWithHeader(
        GetHeaderLineForVerticalBlock(middleSquareLine, middleSquareCol), middleSquareCol, false);
}

std::string PexiloCurrentMatch::GetNumbersStringForPlaySquare(int baseSquareLine, int baseSquareCol,
                                                              bool isHorizontal) const {
    if (!IsPlaySquare(baseSquareLine, baseSquareCol)) {
#if PEXILO_DEV_BUILD
        Engine::LogError("BUG: line / col is not a play square!! " +
                         std::to_string(baseSquareLine) + " / " + std::to_string(baseSquareCol));
        throw PexiloException("BUG - console");
#else
        return {};
#endif
    }
    int line = baseSquareLine;
    int col = baseSquareCol;
    int stepLine = 0;
    int stepCol = 0;
    if (isHorizontal) {
        col = GetHeaderColForHorizontalBlock(baseSquareLine, baseSquareCol);
        stepCol = 1;
    } else {
        line = GetHeaderLineForVerticalBlock(baseSquareLine, baseSquareCol);
        stepLine = 1;
    }
    std::string digits;
    for (line += stepLine, col += stepCol;
         line < boardSize && col < boardSize && IsPlaySquare(line, col);
         line += stepLine, col += stepCol) {
        digits.push_back(static_cast<char>('0' + hardNumbers(line, col)));
    }
    return digits;
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusHorizBlockStartingAt(
    int headerLine, int headerCol) const {
    return CheckStatusOfRun(headerLine, headerCol, true);
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusVertBlockStartingAt(
    int headerLine, int headerCol) const {
    return CheckStatusOfRun(headerLine, headerCol, false);
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusOfRun(int headerLine, int headerCol,
                                                                 bool isHorizontal) const {
    const int clue = isHorizontal ? boardRaw->GetHorizontalSumsArray()(headerLine, headerCol)
                                  : boardRaw->GetVerticalSumsArray()(headerLine, headerCol);
    const int stepLine = isHorizontal ? 0 : 1;
    const int stepCol = isHorizontal ? 1 : 0;
    unsigned repeatedNumbersChecker = 0;  // bit d set once digit d was seen in this run
    int sum = 0;
    bool incomplete = false;
    for (int l = headerLine + stepLine, c = headerCol + stepCol;
         l < boardSize && c < boardSize && IsPlaySquare(l, c); l += stepLine, c += stepCol) {
        const int pen = hardNumbers(l, c);
        if (pen == 0) {
            incomplete = true;
        } else {
            const unsigned bit = 1u << pen;
            if ((repeatedNumbersChecker & bit) != 0) {
                return PexiloLineColSolutionStatus::WRONG_NOBLINK;
            }
            repeatedNumbersChecker |= bit;
        }
        sum += pen;
        if (sum > clue) {
            return PexiloLineColSolutionStatus::WRONG_BLINK;
        }
    }
    if (incomplete) {
        return PexiloLineColSolutionStatus::INCOMPLETE;
    }
    return sum == clue ? PexiloLineColSolutionStatus::VALID
                       : PexiloLineColSolutionStatus::WRONG_BLINK;
}

bool PexiloCurrentMatch::IsMatchSolved() const {
    const PexiloGrid& horizontal = boardRaw->GetHorizontalSumsArray();
    const PexiloGrid& vertical = boardRaw->GetVerticalSumsArray();
    for (int line = 0; line < boardSize; ++line) {
        for (int col = 0; col < boardSize; ++col) {
            if (horizontal(line, col) > 0 &&
                CheckStatusHorizBlockStartingAt(line, col) != PexiloLineColSolutionStatus::VALID) {
                return false;
            }
            if (vertical(line, col) > 0 &&
                CheckStatusVertBlockStartingAt(line, col) != PexiloLineColSolutionStatus::VALID) {
                return false;
            }
        }
    }
    return true;
}

int PexiloCurrentMatch::WholeMatchSeconds() const {
    // Truncated toward zero like a plain conversion, but kept inside the int range.
    if (!(totalMatchSeconds > 0.0f)) {
        return 0;
    }
    if (totalMatchSeconds >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(totalMatchSeconds);
}

std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> PexiloCurrentMatch::BuildOngoingSaveData() {
    if (hasFinished) {
        return nullptr;
    }
    if (totalMatchSeconds <= NOTHING_TO_SAVE_BEFORE_SECS) {
        const auto& pen = hardNumbers.Cells();
        const auto& pencil = softNumbersBits.Cells();
        const bool untouched =
            std::all_of(pen.begin(), pen.end(), [](int v) { return v == 0; }) &&
            std::all_of(pencil.begin(), pencil.end(), [](int v) { return v == 0; });
        if (untouched) {
            return nullptr;
        }
    }
    return std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        boardRaw->diffType, boardRaw->boardNum, WholeMatchSeconds(), BuildHardNumbersString(),
        BuildSoftNumbersString());
}

std::string PexiloCurrentMatch::BuildHardNumbersString() const {
    std::string out(static_cast<std::size_t>(std::max(boardRaw->GetCountOfAnswerSquares(), 0)),
                    '0');
    const PexiloGrid& answers = boardRaw->GetAnswerNumbersArray();
    std::size_t n = 0;
    for (int line = 0; line < boardSize; ++line) {
        for (int col = 0; col < boardSize; ++col) {
            if (answers(line, col) != 0) {
                out[n++] = static_cast<char>('0' + hardNumbers(line, col));
            }
        }
    }
    return out;
}

std::string PexiloCurrentMatch::BuildSoftNumbersString() {
    saveSoftNumberSB.clear();
    const PexiloGrid& answers = boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < boardSize; ++line) {
        for (int col = 0; col < boardSize; ++col) {
            if (answers(line, col) == 0) {
                continue;
            }
            if (!saveSoftNumberSB.empty()) {
                saveSoftNumberSB += ',';
            }
            saveSoftNumberSB += std::to_string(softNumbersBits(line, col));
        }
    }
    return saveSoftNumberSB;
}

std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>
PexiloCurrentMatch::BuildFinishedMatchData() const {
    if (!hasFinished) {
        return nullptr;
    }
    const int time = std::max(WholeMatchSeconds(), PexiloUtil::MIN_VALID_BEST_TIME_SECS);
    const int best =
        previousBestTime >= PexiloUtil::MIN_VALID_BEST_TIME_SECS && previousBestTime < time
            ? previousBestTime
            : time;
    return std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(boardRaw->diffType,
                                                                     boardRaw->boardNum, best);
}

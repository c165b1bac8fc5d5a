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
constexpr int PENCIL_BITS_MAX = 511;  // digits 1 to 9, bit d - 1 for digit d

std::string SquareText(const char* prefix, int line, int col) {
    return prefix + std::string("Line[") + std::to_string(line) + "] Col[" + std::to_string(col) +
           "]";
}

PexiloDirection DirectionOf(bool isHorizontal) {
    return isHorizontal ? PexiloDirection::ACROSS : PexiloDirection::DOWN;
}

// count pen digits from pen on, stride apart, against a clue. The first failing cell decides
// between the wrong statuses: a repeat there is WRONG_NOBLINK, a sum above the clue
// WRONG_BLINK.
PexiloLineColSolutionStatus CheckStatusOfCells(int clue, const std::int32_t* pen,
                                               std::ptrdiff_t stride, int count) {
    unsigned seen = 0;  // bit d set once digit d was met in this run
    int sum = 0;
    bool incomplete = false;
    for (int i = 0; i < count; ++i) {
        const int digit = pen[i * stride];
        if (digit == 0) {
            incomplete = true;
        } else {
            const unsigned bit = 1u << digit;
            if ((seen & bit) != 0) {
                return PexiloLineColSolutionStatus::WRONG_NOBLINK;
            }
            seen |= bit;
        }
        sum += digit;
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
    nextStepCount = ongoingRaw->nextStepCount;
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

void PexiloCurrentMatch::SetCellState(int refLine, int refCol, int penDigit, int pencilBits) {
    if (penDigit < 0 || penDigit > 9) {
        throw std::out_of_range("Pen digit out of range: " + std::to_string(penDigit));
    }
    if (pencilBits < 0 || pencilBits > PENCIL_BITS_MAX) {
        throw std::out_of_range("Pencil marks out of range: " + std::to_string(pencilBits));
    }
    hardNumbers(refLine, refCol) = penDigit;
    softNumbersBits(refLine, refCol) = pencilBits;
    ++editCount;
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusOfRun(const PexiloRun& run) const {
    return CheckStatusOfCells(run.clue, FirstPen(run.LineOf(0), run.ColOf(0)),
                              Stride(run.direction), run.length);
}

PexiloRunStatus PexiloCurrentMatch::EvaluateRun(const PexiloRun& run) const {
    const std::int32_t* pen = FirstPen(run.LineOf(0), run.ColOf(0));
    const std::ptrdiff_t stride = Stride(run.direction);
    PexiloRunStatus result{CheckStatusOfCells(run.clue, pen, stride, run.length), 0};
    unsigned seen = 0;
    unsigned repeated = 0;  // bit d: digit d is in two cells or more
    for (int i = 0; i < run.length; ++i) {
        const unsigned bit = (1u << pen[i * stride]) & ~1u;
        repeated |= seen & bit;
        seen |= bit;
    }
    for (int i = 0; repeated != 0 && i < run.length; ++i) {
        if (((repeated >> pen[i * stride]) & 1u) != 0) {
            result.repeatedCells |= std::uint64_t{1} << i;
        }
    }
    return result;
}

void PexiloCurrentMatch::CheckStatusOfEveryRun(PexiloMatchStatus& out) const {
    const std::vector<PexiloRun>& runs = boardRaw->GetRuns();
    out.runs.resize(runs.size());
    out.solved = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        out.runs[i] = EvaluateRun(runs[i]);
        out.solved = out.solved && out.runs[i].status == PexiloLineColSolutionStatus::VALID;
    }
}

bool PexiloCurrentMatch::IsMatchSolved() const {
    const std::vector<PexiloRun>& runs = boardRaw->GetRuns();
    return std::all_of(runs.begin(), runs.end(), [this](const PexiloRun& run) {
        return CheckStatusOfRun(run) == PexiloLineColSolutionStatus::VALID;
    });
}

unsigned PexiloCurrentMatch::CandidateDigitsOfRun(const PexiloRun& run, int skipIndex) const {
    unsigned written = 0;  // bit d: digit d is in another cell of the run
    for (int i = 0; i < run.length; ++i) {
        const int digit = hardNumbers(run.LineOf(i), run.ColOf(i));
        if (i != skipIndex && digit >= 1 && digit <= 9) {
            written |= 1u << digit;
        }
    }
    unsigned fitting = 0;
    for (const PexiloHintElement& hint : possibleHints) {
        if (hint.size == run.length && hint.totalSum == run.clue &&
            (hint.DigitMask() & written) == written) {
            fitting |= hint.DigitMask();
        }
    }
    return fitting & ~written;
}

int PexiloCurrentMatch::GetCandidateBitsOfSquare(int line, int col) const {
    const PexiloRun* across = boardRaw->GetRunOfCell(line, col, PexiloDirection::ACROSS);
    const PexiloRun* down = boardRaw->GetRunOfCell(line, col, PexiloDirection::DOWN);
    if (across == nullptr || down == nullptr) {
        return 0;
    }
    const unsigned digits = CandidateDigitsOfRun(*across, col - across->headerCol - 1) &
                            CandidateDigitsOfRun(*down, line - down->headerLine - 1);
    return static_cast<int>(digits >> 1);  // digit d from bit d to bit d - 1
}

std::string PexiloCurrentMatch::GetNumbersStringOfRun(const PexiloRun& run) const {
    std::string digits(static_cast<std::size_t>(run.length), '0');
    for (int i = 0; i < run.length; ++i) {
        digits[static_cast<std::size_t>(i)] =
            static_cast<char>('0' + hardNumbers(run.LineOf(i), run.ColOf(i)));
    }
    return digits;
}

// A playable cell's run; for any other cell, the run of the nearest playable cell before it.
const PexiloRun& PexiloCurrentMatch::RunBeforeSquare(int line, int col,
                                                     PexiloDirection direction) const {
    const bool across = direction == PexiloDirection::ACROSS;
    for (int l = line, c = col; l >= 0 && c >= 0; l -= across ? 0 : 1, c -= across ? 1 : 0) {
        if (const PexiloRun* run = boardRaw->GetRunOfCell(l, c, direction)) {
            return *run;
        }
    }
    throw PexiloException("Header not found!! " + std::to_string(line) + " / " +
                          std::to_string(col));
}

int PexiloCurrentMatch::GetHeaderColForHorizontalBlock(int baseSquareLine,
                                                       int baseSquareCol) const {
    return RunBeforeSquare(baseSquareLine, baseSquareCol, PexiloDirection::ACROSS).headerCol;
}

int PexiloCurrentMatch::GetHeaderLineForVerticalBlock(int baseSquareLine, int baseSquareCol) const {
    return RunBeforeSquare(baseSquareLine, baseSquareCol, PexiloDirection::DOWN).headerLine;
}

int PexiloCurrentMatch::GetSumForSquare(int baseSquareLine, int baseSquareCol,
                                        bool isHorizontal) const {
    return RunBeforeSquare(baseSquareLine, baseSquareCol, DirectionOf(isHorizontal)).clue;
}

int PexiloCurrentMatch::GetSizeForBlockWithHeader(int headerLine, int headerCol,
                                                  bool isHorizontal) const {
    if (IsPlaySquare(headerLine, headerCol)) {
        throw PexiloException(
            SquareText("Invalid square - not a header square!! ", headerLine, headerCol));
    }
    const PexiloRun* run =
        boardRaw->GetRunAfterHeader(headerLine, headerCol, DirectionOf(isHorizontal));
    return run == nullptr ? 0 : run->length;
}

int PexiloCurrentMatch::GetSizeForBlockContainingSquare(int middleSquareLine, int middleSquareCol,
                                                        bool isHorizontal) const {
    const PexiloRun* run =
        boardRaw->GetRunOfCell(middleSquareLine, middleSquareCol, DirectionOf(isHorizontal));
    if (run == nullptr) {
        throw PexiloException(
            SquareText("Invalid square - not a play square!! ", middleSquareLine, middleSquareCol));
    }
    return run->length;
}

std::string PexiloCurrentMatch::GetNumbersStringForPlaySquare(int baseSquareLine, int baseSquareCol,
                                                              bool isHorizontal) const {
    const PexiloRun* run =
        boardRaw->GetRunOfCell(baseSquareLine, baseSquareCol, DirectionOf(isHorizontal));
    if (run == nullptr) {
#if PEXILO_DEV_BUILD
        Engine::LogError("BUG: line / col is not a play square!! " +
                         std::to_string(baseSquareLine) + " / " + std::to_string(baseSquareCol));
        throw PexiloException("BUG - console");
#else
        return {};
#endif
    }
    return GetNumbersStringOfRun(*run);
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusHorizBlockStartingAt(
    int headerLine, int headerCol) const {
    return CheckStatusOfBlockStartingAt(headerLine, headerCol, PexiloDirection::ACROSS);
}

PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusVertBlockStartingAt(
    int headerLine, int headerCol) const {
    return CheckStatusOfBlockStartingAt(headerLine, headerCol, PexiloDirection::DOWN);
}

// The playable cells after (line, col) up to the end of their run, against the clue held at
// (line, col): a header's run. Any other cell holds the clue 0: valid with no cell after it,
// incomplete while those are empty, wrong once one holds a digit.
PexiloLineColSolutionStatus PexiloCurrentMatch::CheckStatusOfBlockStartingAt(
    int line, int col, PexiloDirection direction) const {
    const PexiloRun* run = boardRaw->GetRunAfterHeader(line, col, direction);
    if (run == nullptr) {
        return CheckStatusOfCells(0, nullptr, 0, 0);
    }
    // Cell "next" of the run follows (line, col): 0 for its header.
    const int next = run->IsAcross() ? col - run->headerCol : line - run->headerLine;
    return CheckStatusOfCells(next == 0 ? run->clue : 0,
                              FirstPen(run->LineOf(next), run->ColOf(next)), Stride(direction),
                              run->length - next);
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
        if (untouched && nextStepCount == 0) {
            return nullptr;
        }
    }
    return std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        boardRaw->diffType, boardRaw->boardNum, WholeMatchSeconds(), BuildHardNumbersString(),
        BuildSoftNumbersString(), nextStepCount);
}

std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>
PexiloCurrentMatch::BuildEmptiedBoardSaveData() const {
    if (hasFinished) {
        return nullptr;
    }
    const auto cells = static_cast<std::size_t>(std::max(boardRaw->GetCountOfAnswerSquares(), 0));
    std::string pencil;
    pencil.reserve(2 * cells);
    for (std::size_t i = 0; i < cells; ++i) {
        pencil += i == 0 ? "0" : ",0";
    }
    return std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        boardRaw->diffType, boardRaw->boardNum, WholeMatchSeconds(), std::string(cells, '0'),
        std::move(pencil), nextStepCount);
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

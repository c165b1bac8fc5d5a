#include "Model/PexiloStaticBoardRaw.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Model/PexiloException.h"
#include "Model/PexiloUtil.h"

namespace {

constexpr std::size_t MIN_LINE_LENGTH = 21;
constexpr std::size_t MIN_FIELDS = 7;

// A digit in the top line or the left column has no clue cell above or left of it, so one
// of its runs has no clue: no player could solve it. Answers its place, or none.
std::optional<std::size_t> FindCellWithoutClue(std::string_view solution, int boardSize) {
    const auto size = static_cast<std::size_t>(boardSize);
    const auto isDigit = [&solution](std::size_t i) {
        return solution[i] >= '1' && solution[i] <= '9';
    };
    for (std::size_t i = 0; i < std::min(size, solution.size()); ++i) {
        if (isDigit(i)) {
            return i;
        }
    }
    for (std::size_t i = size; i < solution.size(); i += size) {
        if (isDigit(i)) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<PexiloStaticBoardRaw> PexiloStaticBoardRaw::BuildFromTextLine(
    std::string_view staticBoardLine, bool parseArrays) {
    if (staticBoardLine.size() < MIN_LINE_LENGTH) {
        throw PexiloException("Static Board string - string too small! Len[" +
                              std::to_string(staticBoardLine.size()) + "]");
    }
    // Only the first four fields are read; the rest are counted.
    std::string_view fields[4];
    std::size_t fieldCount = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = staticBoardLine.find(';', start);
        if (fieldCount < 4) {
            fields[fieldCount] = staticBoardLine.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
        }
        ++fieldCount;
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (fieldCount < MIN_FIELDS) {
        throw PexiloException("Static Board string - not enough fields!! Len[" +
                              std::to_string(fieldCount) + "]");
    }
    const PexiloDifficultyType diffType = PexiloDifficultyTypeMethods::GetTypeFromString(fields[0]);
    const int boardNum = PexiloUtil::ParseInt32(fields[1]);
    const int boardSize = PexiloUtil::ParseInt32(fields[2]);
    // Keys stay unique only for numbers below the difficulty step, and a size below 1
    // has no cells to address.
    if (boardNum < 0 || boardNum >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
        throw PexiloException("Static Board string - bad board number! Num[" +
                              std::to_string(boardNum) + "]");
    }
    if (boardSize < 1 || boardSize > MAX_BOARD_SIZE) {
        throw PexiloException("Static Board string - bad board size! Size[" +
                              std::to_string(boardSize) + "]");
    }
    if (const auto pos = FindCellWithoutClue(fields[3], boardSize)) {
        throw PexiloException("Static Board string - playable cell without clue! Pos[" +
                              std::to_string(*pos) + "]");
    }
    return std::make_shared<PexiloStaticBoardRaw>(Token{}, diffType, boardNum, boardSize,
                                                  parseArrays, std::string(fields[3]));
}

PexiloStaticBoardRaw::PexiloStaticBoardRaw(Token, PexiloDifficultyType diffTypeParam,
                                           int boardNumParam, int boardSizeParam, bool parseArrays,
                                           std::string answerNumbers)
    : diffType(diffTypeParam),
      boardNum(boardNumParam),
      keyInt(PexiloUtil::CalculateBoardKey(diffTypeParam, boardNumParam)),
      boardSize(boardSizeParam),
      stringAnswerNumbers(std::move(answerNumbers)) {
    if (parseArrays) {
        GetArraysOrParseIfNeeded();
    }
}

PexiloStaticBoardRaw& PexiloStaticBoardRaw::GetArraysOrParseIfNeeded() {
    if (!stringAnswerNumbers.has_value()) {
        return *this;
    }
    const std::string& text = *stringAnswerNumbers;
    const std::size_t cellCount =
        static_cast<std::size_t>(boardSize) * static_cast<std::size_t>(boardSize);
    if (text.size() > cellCount) {
        throw PexiloException("Static Board string - solution too long! Len[" +
                              std::to_string(text.size()) + "] Size[" + std::to_string(boardSize) +
                              "]");
    }
    // Built aside and committed at the end, so that a rejected text leaves the board as it was.
    PexiloGrid answers(boardSize);
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'x') {
            continue;
        }
        if (c < '1' || c > '9') {
            throw PexiloException("Static Board string - bad solution character! Pos[" +
                                  std::to_string(i) + "]");
        }
        const int line = static_cast<int>(i) / boardSize;
        const int col = static_cast<int>(i) % boardSize;
        answers(line, col) = c - '0';
        ++count;
    }
    answerNumbersArray = std::move(answers);
    countOfAnswerSquares = count;
    stringAnswerNumbers.reset();

    BuildRuns();
    return *this;
}

bool PexiloStaticBoardRaw::IsTutorialMatch() const {
    return PexiloUtil::IsTutorialMatch(diffType, boardNum);
}

PexiloCellRef PexiloStaticBoardRaw::GetNextPlayableCell(PexiloCellRef from, int dLine,
                                                        int dCol) const {
    const int size = answerNumbersArray.Size();
    const auto inside = [size](int line, int col) {
        return line >= 0 && col >= 0 && line < size && col < size;
    };
    if ((dLine == 0 && dCol == 0) || !inside(from.line, from.col)) {
        return from;
    }
    for (int line = from.line + dLine, col = from.col + dCol; inside(line, col);
         line += dLine, col += dCol) {
        if (answerNumbersArray(line, col) >= 1) {
            return {static_cast<std::int16_t>(line), static_cast<std::int16_t>(col)};
        }
    }
    return from;
}

// A run starts after every cell without a digit that a playable cell follows; the clue grids
// hold each run's sum at its header.
void PexiloStaticBoardRaw::BuildRuns() {
    const std::size_t cellCount = CellIndex(boardSize, 0);
    runs.clear();
    runs.reserve(2 * static_cast<std::size_t>(countOfAnswerSquares));  // every cell is in two
    runOfCell.assign(2 * cellCount, -1);
    horizontalSumsArray = PexiloGrid(boardSize);
    verticalSumsArray = PexiloGrid(boardSize);
    for (int line = 0; line < boardSize; ++line) {
        for (int col = 0; col < boardSize; ++col) {
            if (answerNumbersArray(line, col) != 0) {
                continue;
            }
            for (const PexiloDirection direction :
                 {PexiloDirection::ACROSS, PexiloDirection::DOWN}) {
                PexiloRun run;
                run.direction = direction;
                run.headerLine = static_cast<std::int16_t>(line);
                run.headerCol = static_cast<std::int16_t>(col);
                const auto index = static_cast<std::int16_t>(runs.size());
                int clue = 0;
                int length = 0;
                for (; run.LineOf(length) < boardSize && run.ColOf(length) < boardSize; ++length) {
                    const int digit = answerNumbersArray(run.LineOf(length), run.ColOf(length));
                    if (digit == 0) {
                        break;
                    }
                    clue += digit;
                    runOfCell[2 * CellIndex(run.LineOf(length), run.ColOf(length)) +
                              static_cast<std::size_t>(direction)] = index;
                }
                if (length == 0) {
                    continue;
                }
                run.clue = static_cast<std::int16_t>(clue);
                run.length = static_cast<std::int16_t>(length);
                runs.push_back(run);
                (run.IsAcross() ? horizontalSumsArray : verticalSumsArray)(line, col) = clue;
            }
        }
    }
}

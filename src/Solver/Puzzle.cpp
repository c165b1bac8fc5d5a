/*
 * Turns a board, given as a solution grid, a stored board or text, into numbered playable cells
 * and the runs that cross them, and checks or prints digits against that structure. The three ways
 * in all end in FromClues, which numbers the cells, builds the runs and throws PuzzleError on a
 * board it cannot link up. Digits are then passed around as one entry per playable cell, in the
 * order FromClues met them: line by line, left to right. IsSolution, SolutionText and SolutionGrid
 * rely on that order to match a digit to its square.
 */
#include "Solver/Puzzle.h"

#include <charconv>

#include "Model/PexiloStaticBoardRaw.h"
#include "Solver/Combinations.h"

namespace Solver {

namespace {

// An empty side of a clue cell reads as 0. `cell` is the whole cell text, used only so that the
// error shows what was written.
int ParseClue(std::string_view text, std::string_view cell) {
    if (text.empty()) {
        return 0;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" yields 12 and only the end
    // check rejects it. It also accepts a minus sign, hence the test for negatives, and reports
    // overflow through `ec`.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) {
        throw PuzzleError("bad clue \"" + std::string(cell) + "\"");
    }
    return value;
}

}  // namespace

// The index of the line just past the last one doubles as the number of squares. -1 marks a square
// that is not playable.
Puzzle::Puzzle(int size) : size_(size), cellAt_(Index(size, 0), -1) {}

Puzzle Puzzle::FromSolution(const PexiloGrid& answers) {
    const int n = answers.Size();
    PexiloGrid horizontal(n);
    PexiloGrid vertical(n);
    for (int line = 0; line < n; ++line) {
        for (int col = 0; col < n; ++col) {
            if (answers(line, col) != 0) {
                continue;
            }
            for (int c = col + 1; c < n && answers(line, c) != 0; ++c) {
                horizontal(line, col) += answers(line, c);
            }
            for (int l = line + 1; l < n && answers(l, col) != 0; ++l) {
                vertical(line, col) += answers(l, col);
            }
        }
    }
    return FromClues(answers, horizontal, vertical);
}

Puzzle Puzzle::FromBoard(const PexiloStaticBoardRaw& board) {
    return FromClues(board.GetAnswerNumbersArray(), board.GetHorizontalSumsArray(),
                     board.GetVerticalSumsArray());
}

// Only whether a square of `playable` is zero matters here, so a solution and a plain 0/1 mask
// work alike. Clues on playable squares are ignored.
Puzzle Puzzle::FromClues(const PexiloGrid& playable, const PexiloGrid& horizontalClues,
                         const PexiloGrid& verticalClues) {
    const int n = playable.Size();
    if (horizontalClues.Size() != n || verticalClues.Size() != n) {
        throw PuzzleError("clue grids differ in size from the board");
    }
    Puzzle p(n);
    for (int line = 0; line < n; ++line) {
        for (int col = 0; col < n; ++col) {
            if (playable(line, col) != 0) {
                // The cell's number is its position in `cells_`, so it must be read before the
                // push. Both runs start at -1 until the second pass links them.
                p.cellAt_[p.Index(line, col)] = static_cast<int>(p.cells_.size());
                p.cells_.push_back({line, col, -1, -1});
            } else if (horizontalClues(line, col) < 0 || verticalClues(line, col) < 0) {
                throw PuzzleError("negative clue");
            }
        }
    }
    // Runs in the order of their clue cells, horizontal before vertical at the same cell.
    for (int line = 0; line < n; ++line) {
        // This needs the first pass finished, since a run looks ahead to cells right of and below
        // its clue cell.
        for (int col = 0; col < n; ++col) {
            if (p.CellAt(line, col) >= 0) {
                continue;
            }
            for (const bool horizontal : {true, false}) {
                const int dl = horizontal ? 0 : 1;
                const int dc = horizontal ? 1 : 0;
                Run run{horizontal,
                        line,
                        col,
                        horizontal ? horizontalClues(line, col) : verticalClues(line, col),
                        {}};
                for (int l = line + dl, c = col + dc; l < n && c < n && p.CellAt(l, c) >= 0;
                     l += dl, c += dc) {
                    run.cells.push_back(p.CellAt(l, c));
                }
                // A clue with no playable cell after it makes no run, whatever its value.
                if (run.cells.empty()) {
                    continue;
                }
                const int index = static_cast<int>(p.runs_.size());
                // Links each cell back to its run, while `run` still owns its cell list: the push
                // below moves it away.
                for (const int cell : run.cells) {
                    (horizontal ? p.cells_[cell].horizontalRun : p.cells_[cell].verticalRun) =
                        index;
                }
                p.runs_.push_back(std::move(run));
            }
        }
    }
    // A cell is left at -1 when its stretch begins at the board's edge, for example a playable
    // square in column 0, which no clue cell precedes. Past this check both run indexes of a cell
    // are valid.
    for (const Cell& cell : p.cells_) {
        if (cell.horizontalRun < 0 || cell.verticalRun < 0) {
            throw PuzzleError("playable cell [" + std::to_string(cell.line) + "," +
                              std::to_string(cell.col) + "] has no clue before one of its runs");
        }
    }
    return p;
}

// Rows end at a slash or a newline and cells are split by spaces. Blank rows are dropped, so a
// trailing separator does no harm.
Puzzle Puzzle::Parse(std::string_view text) {
    std::vector<std::vector<std::string_view>> rows;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = text.find_first_of("/\n", pos);
        const std::string_view row =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        std::vector<std::string_view> cells;
        std::size_t c = 0;
        while (c < row.size()) {
            const std::size_t start = row.find_first_not_of(' ', c);
            if (start == std::string_view::npos) {
                break;
            }
            const std::size_t stop = row.find(' ', start);
            cells.push_back(row.substr(
                start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
            c = stop == std::string_view::npos ? row.size() : stop;
        }
        if (!cells.empty()) {
            rows.push_back(std::move(cells));
        }
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    // The number of rows sets the size, and each row must have as many cells, so the board is
    // square.
    const int n = static_cast<int>(rows.size());
    PexiloGrid playable(n);
    PexiloGrid horizontal(n);
    PexiloGrid vertical(n);
    for (int line = 0; line < n; ++line) {
        if (static_cast<int>(rows[line].size()) != n) {
            throw PuzzleError("line " + std::to_string(line) + " does not have " +
                              std::to_string(n) + " cells");
        }
        for (int col = 0; col < n; ++col) {
            const std::string_view cell = rows[line][col];
            if (cell == ".") {
                playable(line, col) = 1;
            } else if (cell != "#") {
                const std::size_t slash = cell.find('\\');
                if (slash == std::string_view::npos) {
                    throw PuzzleError("bad cell \"" + std::string(cell) + "\"");
                }
                // The vertical clue stands before the backslash and the horizontal one after it:
                // "16\" is 16 down and 0 across.
                vertical(line, col) = ParseClue(cell.substr(0, slash), cell);
                horizontal(line, col) = ParseClue(cell.substr(slash + 1), cell);
            }
        }
    }
    return FromClues(playable, horizontal, vertical);
}

// Checking the runs covers every cell, as FromClues leaves none outside a run. `seen` catches
// repeats that the sum would miss, such as 2 and 2 under a clue of 4.
bool Puzzle::IsSolution(const Digits& digits) const {
    if (digits.size() != cells_.size()) {
        return false;
    }
    for (const Run& run : runs_) {
        DigitSet seen = 0;
        int sum = 0;
        for (const int cell : run.cells) {
            const int d = digits[cell];
            if (d < 1 || d > 9 || (seen & DigitBit(d)) != 0) {
                return false;
            }
            seen = static_cast<DigitSet>(seen | DigitBit(d));
            sum += d;
        }
        if (sum != run.sum) {
            return false;
        }
    }
    return true;
}

// One character per square, line by line, with 'x' where there is no playable cell. Cells beyond
// the end of a short `digits` also stay 'x'.
std::string Puzzle::SolutionText(const Digits& digits) const {
    std::string text(Index(size_, 0), 'x');
    for (std::size_t i = 0; i < cells_.size() && i < digits.size(); ++i) {
        text[Index(cells_[i].line, cells_[i].col)] = static_cast<char>('0' + digits[i]);
    }
    return text;
}

PexiloGrid Puzzle::SolutionGrid(const Digits& digits) const {
    PexiloGrid grid(size_);
    for (std::size_t i = 0; i < cells_.size() && i < digits.size(); ++i) {
        grid(cells_[i].line, cells_[i].col) = digits[i];
    }
    return grid;
}

}  // namespace Solver

#pragma once

#include <optional>
#include <string>

#include "Model/PexiloGrid.h"
#include "Solver/Puzzle.h"
#include "Solver/Random.h"

// The tutorial's board ("EASY;0;6;...") with its clues written out.
inline constexpr const char* TUTORIAL_PUZZLE =
    "# # 21\\ 3\\ # # / # 17\\4 . . # # / \\17 . . # 12\\ 3\\ / \\13 . . 3\\4 . . / "
    "# \\16 . . . . / # \\5 . . # #";

// The clue grids of a puzzle, as Puzzle::FromClues takes them.
inline void ClueGridsOf(const Solver::Puzzle& p, PexiloGrid& playable, PexiloGrid& horizontal,
                        PexiloGrid& vertical) {
    playable = PexiloGrid(p.Size());
    horizontal = PexiloGrid(p.Size());
    vertical = PexiloGrid(p.Size());
    for (const auto& c : p.Cells()) {
        playable(c.line, c.col) = 1;
    }
    for (const auto& r : p.Runs()) {
        (r.horizontal ? horizontal : vertical)(r.clueLine, r.clueCol) = r.sum;
    }
}

// A random n x n board with the clue frame and distinct digits in every run (runs of one
// cell included); none when the layout has no playable cell.
inline std::optional<PexiloGrid> RandomFilledBoard(Solver::Random& rng, int n) {
    PexiloGrid g(n);
    int cells = 0;
    for (int line = 1; line < n; ++line) {
        for (int col = 1; col < n; ++col) {
            if (rng.Chance(3, 4)) {
                g(line, col) = -1;  // to fill
                ++cells;
            }
        }
    }
    if (cells == 0) {
        return std::nullopt;
    }
    // Line-major, each cell a random digit not yet in its runs; restart on a dead end.
    for (int attempt = 0; attempt < 50; ++attempt) {
        PexiloGrid f = g;
        bool ok = true;
        for (int line = 1; line < n && ok; ++line) {
            for (int col = 1; col < n && ok; ++col) {
                if (f(line, col) == 0) {
                    continue;
                }
                unsigned used = 0;
                for (int c = col - 1; c > 0 && f(line, c) != 0; --c) {
                    used |= 1u << f(line, c);
                }
                for (int l = line - 1; l > 0 && f(l, col) != 0; --l) {
                    used |= 1u << f(l, col);
                }
                int options[9];
                int count = 0;
                for (int d = 1; d <= 9; ++d) {
                    if (!(used & (1u << d))) {
                        options[count++] = d;
                    }
                }
                ok = count > 0;
                if (ok) {
                    f(line, col) = options[rng.Below(static_cast<std::uint32_t>(count))];
                }
            }
        }
        if (ok) {
            return f;
        }
    }
    return std::nullopt;
}

// The same layout with one clue moved up or down by one.
inline Solver::Puzzle WithClueNudged(const Solver::Puzzle& p, Solver::Random& rng) {
    PexiloGrid playable;
    PexiloGrid horizontal;
    PexiloGrid vertical;
    ClueGridsOf(p, playable, horizontal, vertical);
    const auto& run = p.Runs()[rng.Below(static_cast<std::uint32_t>(p.Runs().size()))];
    int& clue = (run.horizontal ? horizontal : vertical)(run.clueLine, run.clueCol);
    clue = clue <= 1 ? clue + 1 : clue + (rng.Chance(1, 2) ? 1 : -1);
    return Solver::Puzzle::FromClues(playable, horizontal, vertical);
}

// Counts solutions up to `cap` by trying every digit in every cell in order, checking runs
// as they fill: slow, but too plain to share a mistake with the solver.
inline int EnumerateSolutions(const Solver::Puzzle& p, int cap) {
    const int n = p.CellCount();
    Solver::Digits digits(static_cast<std::size_t>(n), 0);
    int found = 0;
    auto runOk = [&](const Solver::Puzzle::Run& run) {
        int sum = 0;
        int filled = 0;
        unsigned seen = 0;
        for (const int c : run.cells) {
            if (digits[c] == 0) {
                continue;
            }
            if (seen & (1u << digits[c])) {
                return false;
            }
            seen |= 1u << digits[c];
            sum += digits[c];
            ++filled;
        }
        const int empty = static_cast<int>(run.cells.size()) - filled;
        return empty == 0 ? sum == run.sum : sum + empty <= run.sum;
    };
    auto step = [&](auto&& self, int cell) -> void {
        if (found >= cap) {
            return;
        }
        if (cell == n) {
            ++found;
            return;
        }
        const auto& c = p.Cells()[cell];
        for (int d = 1; d <= 9; ++d) {
            digits[cell] = static_cast<std::uint8_t>(d);
            if (runOk(p.Runs()[c.horizontalRun]) && runOk(p.Runs()[c.verticalRun])) {
                self(self, cell + 1);
            }
        }
        digits[cell] = 0;
    };
    step(step, 0);
    return found;
}

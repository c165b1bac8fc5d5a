#include "Solver/Variety.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Solver {

namespace {

constexpr int SQUARE = 3;

bool Blocked(const PexiloGrid& answers, int line, int col) {
    return answers(line, col) == 0;
}

// The layout inside the frame, seen through one of the eight symmetries of the square: `t`
// bit 0 mirrors the columns, bit 1 the lines (both: the half turn), bit 2 transposes first.
std::string Image(const PexiloGrid& answers, int t) {
    const int m = answers.Size() - 1;  // side of the field inside the frame
    std::string text(static_cast<std::size_t>(m * m), '#');
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            int line = (t & 4) ? j : i;
            int col = (t & 4) ? i : j;
            line = (t & 2) ? m - 1 - line : line;
            col = (t & 1) ? m - 1 - col : col;
            if (!Blocked(answers, line + 1, col + 1)) {
                text[static_cast<std::size_t>(i * m + j)] = '.';
            }
        }
    }
    return text;
}

}  // namespace

std::string LayoutKey(const PexiloGrid& answers, LayoutSymmetry symmetry) {
    const int images = symmetry == LayoutSymmetry::None                 ? 1
                       : symmetry == LayoutSymmetry::MirrorsAndHalfTurn ? 4
                                                                        : 8;
    std::string key;
    for (int t = 0; t < images && answers.Size() > 0; ++t) {
        std::string image = Image(answers, t);
        if (t == 0 || image < key) {
            key = std::move(image);
        }
    }
    // The side tells apart fields of different sizes with the same cells.
    return std::to_string(answers.Size()) + ":" + key;
}

bool HasBlockedSquareInside(const PexiloGrid& answers) {
    const int n = answers.Size();
    for (int top = 1; top + SQUARE <= n; ++top) {
        for (int left = 1; left + SQUARE <= n; ++left) {
            bool blocked = true;
            for (int line = top; line < top + SQUARE && blocked; ++line) {
                for (int col = left; col < left + SQUARE && blocked; ++col) {
                    blocked = Blocked(answers, line, col);
                }
            }
            if (blocked) {
                return true;
            }
        }
    }
    return false;
}

int CountRunsOfAtLeast(const PexiloGrid& answers, int minLength) {
    const int n = answers.Size();
    int runs = 0;
    for (const bool across : {true, false}) {
        for (int a = 0; a < n; ++a) {
            int length = 0;
            for (int b = 0; b <= n; ++b) {
                if (b < n && !Blocked(answers, across ? a : b, across ? b : a)) {
                    ++length;
                    continue;
                }
                runs += length >= std::max(minLength, 1) ? 1 : 0;
                length = 0;
            }
        }
    }
    return runs;
}

VarietyReport MeasureVariety(const std::vector<PexiloGrid>& boards) {
    VarietyReport r;
    r.boards = static_cast<int>(boards.size());
    std::unordered_set<std::string> exact;
    std::unordered_set<std::string> allEight;
    struct Seen {
        int count = 0;
        int first = 0;
    };
    std::unordered_map<std::string, Seen> mirrors;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const PexiloGrid& b = boards[i];
        exact.insert(LayoutKey(b, LayoutSymmetry::None));
        allEight.insert(LayoutKey(b, LayoutSymmetry::AllEight));
        auto [it, inserted] = mirrors.try_emplace(LayoutKey(b, LayoutSymmetry::MirrorsAndHalfTurn),
                                                  Seen{0, static_cast<int>(i)});
        ++it->second.count;
        if (it->second.count > r.mostRepeatedLayout ||
            (it->second.count == r.mostRepeatedLayout &&
             it->second.first < r.mostRepeatedFirstBoard)) {
            r.mostRepeatedLayout = it->second.count;
            r.mostRepeatedFirstBoard = it->second.first;
        }
        r.boardsWithBlockedSquare += HasBlockedSquareInside(b) ? 1 : 0;
        r.boardsWithFewLongRuns += CountRunsOfAtLeast(b, LONG_RUN_LENGTH) < MIN_LONG_RUNS ? 1 : 0;
    }
    r.distinctLayouts = static_cast<int>(exact.size());
    r.distinctUpToMirrors = static_cast<int>(mirrors.size());
    r.distinctUpToAllEight = static_cast<int>(allEight.size());
    return r;
}

}  // namespace Solver

#include "Solver/Generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>

#include "Solver/ExactSolver.h"
#include "Solver/Random.h"
#include "Solver/Variety.h"

namespace Solver {

namespace {

// Repairs of one layout before it is given up: settling ones try several changes each.
constexpr int MAX_SETTLING_REPAIRS = 40;
constexpr int MAX_BREAKING_REPAIRS = 150;
// Search nodes of one uniqueness check before the layout is given up, on boards larger than the
// shipped size only (scaled by their area from this figure at 10 x 10). Up to the shipped size
// the grader's ladder decides where a board is open and proves it unique, with no budget: the
// boards then depend on our own reasoning, not on the exact solver's search order or speed.
constexpr int MAX_SOLVER_NODES = 2000;
// Boards above the shipped size: the budget grows by this factor too, since the exact solver's
// restarts need more nodes there before they settle.
constexpr int LARGE_BOARD_NODES_FACTOR = 10;
// Breaking repairs try the whole ladder (chains and trials) only once simpler techniques leave at
// most this many cells open; more open cells are repaired at once.
constexpr int MAX_OPEN_FOR_TRIALS = 10;
// Breaking repairs by the ladder make few boards that need chains (EXTREME is too slow to fill
// that way), so they still follow the exact solver's second solution, with its node budget.
constexpr bool LADDER_BREAKS_AMBIGUITIES = false;
// Changes tried per repair when settling a board.
constexpr int SETTLING_REFILLS = 3;
constexpr int SETTLING_CLOSES = 2;
// Search nodes of one filling before it is given up, on a 10 x 10 board, scaled as above.
constexpr int MAX_FILL_NODES = 20000;
// Spare boards made ahead per thread, for layouts already taken.
constexpr int SPARES_PER_THREAD = 4;
// Boards among which the mildest becomes board 1.
constexpr int FIRST_BOARD_CANDIDATES = 8;
constexpr int SHIPPED_INSIDE = (GENERATED_BOARD_SIZE - 1) * (GENERATED_BOARD_SIZE - 1);

// An n x n board's cells, line-major: 0 no digit; otherwise a digit (or 1 for "open").
class Grid {
public:
    explicit Grid(int n) : n_(n), cells_(static_cast<std::size_t>(n) * n, 0) {}

    int Size() const { return n_; }
    int At(int line, int col) const { return line * n_ + col; }
    // The cell a half turn inside the frame takes cell i to.
    int Mirror(int i) const { return At(n_ - i / n_, n_ - i % n_); }
    std::uint8_t& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }
    std::uint8_t operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }
    void Clear() { std::fill(cells_.begin(), cells_.end(), std::uint8_t{0}); }

private:
    int n_;
    std::vector<std::uint8_t> cells_;
};

// A budget for a 10 x 10 board, scaled to the area inside the frame of an n x n one.
int ScaledBudget(int budget, int n) {
    const std::int64_t inside = static_cast<std::int64_t>(n - 1) * (n - 1);
    return static_cast<int>(std::max<std::int64_t>(1, budget * inside / SHIPPED_INSIDE));
}

// Layout sizes start above the band's fewest playable cells, which repairs never go below.
// GenerateBoard narrows them per board to a size drawn over the band's range.
constexpr std::array<GeneratorProfile, 5> PROFILES{{
    // min, max, floor, longest run, extreme digits, settle
    {32, 44, 28, 6, 900, true},   // EASY
    {38, 50, 34, 7, 400, true},   // MEDIUM
    {46, 56, 40, 8, 300, false},  // HARD
    {50, 60, 44, 9, 300, false},  // CHALLENGING
    {54, 64, 48, 9, 300, false},  // EXTREME
}};

int LongestRun(const Grid& g) {
    const int N = g.Size();
    int longest = 0;
    for (int a = 1; a < N; ++a) {
        int h = 0;
        int v = 0;
        for (int b = 1; b < N; ++b) {
            h = g[g.At(a, b)] ? h + 1 : 0;
            v = g[g.At(b, a)] ? v + 1 : 0;
            longest = std::max({longest, h, v});
        }
    }
    return longest;
}

// Whether a 3 x 3 square of closed cells lies inside the frame: a dead patch in the field.
bool BlockedSquare(const Grid& g) {
    const int N = g.Size();
    for (int top = 1; top + 3 <= N; ++top) {
        for (int left = 1; left + 3 <= N; ++left) {
            bool blocked = true;
            for (int k = 0; k < 9 && blocked; ++k) {
                blocked = g[g.At(top + k / 3, left + k % 3)] == 0;
            }
            if (blocked) {
                return true;
            }
        }
    }
    return false;
}

bool Connected(const Grid& g) {
    const int N = g.Size();
    int start = -1;
    int open = 0;
    for (int i = 0; i < N * N; ++i) {
        if (g[i]) {
            ++open;
            start = start < 0 ? i : start;
        }
    }
    if (open == 0) {
        return false;
    }
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(N) * N, 0);
    std::vector<int> stack(static_cast<std::size_t>(N) * N, 0);
    int top = 0;
    stack[top++] = start;
    seen[start] = 1;
    int reached = 0;
    while (top > 0) {
        const int i = stack[--top];
        ++reached;
        const int line = i / N;
        const int col = i % N;
        const int around[4] = {line > 0 ? i - N : -1, line < N - 1 ? i + N : -1,
                               col > 0 ? i - 1 : -1, col < N - 1 ? i + 1 : -1};
        for (const int j : around) {
            if (j >= 0 && g[j] && !seen[j]) {
                seen[j] = 1;
                stack[top++] = j;
            }
        }
    }
    return reached == open;
}

int OpenCount(const Grid& g) {
    return static_cast<int>(std::count_if(g.begin(), g.end(), [](std::uint8_t v) { return v; }));
}

// Every line and column inside the frame keeps a playable cell, so boards fill the grid.
bool EveryLineUsed(const Grid& g) {
    const int N = g.Size();
    for (int a = 1; a < N; ++a) {
        bool line = false;
        bool col = false;
        for (int b = 1; b < N; ++b) {
            line = line || g[g.At(a, b)] != 0;
            col = col || g[g.At(b, a)] != 0;
        }
        if (!line || !col) {
            return false;
        }
    }
    return true;
}

// The runs of one cell: lengths of its horizontal and vertical runs.
std::pair<int, int> RunLengthsAt(const Grid& g, int i) {
    const int N = g.Size();
    const int line = i / N;
    const int col = i % N;
    int h = 1;
    int v = 1;
    for (int c = col + 1; c < N && g[g.At(line, c)]; ++c) {
        ++h;
    }
    for (int c = col - 1; c > 0 && g[g.At(line, c)]; --c) {
        ++h;
    }
    for (int l = line + 1; l < N && g[g.At(l, col)]; ++l) {
        ++v;
    }
    for (int l = line - 1; l > 0 && g[g.At(l, col)]; --l) {
        ++v;
    }
    return {h, v};
}

// Closes cell i and its mirror, then every cell left alone in a run (and its mirror), if the
// layout stays connected with at least `floor` open cells and no closed 3 x 3 square; returns
// whether it did.
bool TryClosePair(Grid& g, int i, int floor) {
    const int N = g.Size();
    Grid next = g;
    next[i] = 0;
    next[g.Mirror(i)] = 0;
    for (bool again = true; again;) {
        again = false;
        for (int line = 1; line < N; ++line) {
            for (int col = 1; col < N; ++col) {
                const int k = g.At(line, col);
                if (next[k]) {
                    const auto [h, v] = RunLengthsAt(next, k);
                    if (h == 1 || v == 1) {
                        next[k] = 0;
                        next[g.Mirror(k)] = 0;
                        again = true;
                    }
                }
            }
        }
    }
    if (OpenCount(next) < floor || !EveryLineUsed(next) || BlockedSquare(next) ||
        !Connected(next)) {
        return false;
    }
    g = next;
    return true;
}

// A symmetric layout of open cells inside the frame, near the wanted size.
bool MakeLayout(Random& rng, const GeneratorProfile& profile, Grid& g) {
    const int N = g.Size();
    g.Clear();
    for (int line = 1; line < N; ++line) {
        for (int col = 1; col < N; ++col) {
            g[g.At(line, col)] = 1;
        }
    }
    const int target = rng.Between(profile.minPlayable, profile.maxPlayable);
    std::vector<int> choices;
    for (int stall = 0; stall < 300;) {
        const int longest = LongestRun(g);
        if (OpenCount(g) <= target && longest <= profile.maxRunLength) {
            return true;
        }
        // Break the runs that are too long first; otherwise any open cell.
        choices.clear();
        for (int line = 1; line < N; ++line) {
            for (int col = 1; col < N; ++col) {
                if (!g[g.At(line, col)]) {
                    continue;
                }
                if (longest <= profile.maxRunLength) {
                    choices.push_back(g.At(line, col));
                    continue;
                }
                const auto [h, v] = RunLengthsAt(g, g.At(line, col));
                if (std::max(h, v) > profile.maxRunLength) {
                    choices.push_back(g.At(line, col));
                }
            }
        }
        if (choices.empty() ||
            !TryClosePair(g, choices[rng.Below(static_cast<std::uint32_t>(choices.size()))],
                          std::max(target - 4, profile.floorPlayable))) {
            ++stall;
        }
    }
    return false;
}

// Fills the open cells with digits distinct in every run, keeping the cells already holding a
// digit (`keep`). Digits are tried in a random order, leaning low or high per run when asked.
class Filler {
public:
    Filler(const Puzzle& shape, Random& rng, int extremeBias)
        : shape_(shape), rng_(rng), maxNodes_(ScaledBudget(MAX_FILL_NODES, shape.Size())) {
        runMode_.resize(shape.Runs().size());
        for (int& mode : runMode_) {
            mode = rng_.Chance(static_cast<std::uint32_t>(extremeBias), 1000)
                       ? (rng_.Chance(1, 2) ? 1 : -1)
                       : 0;
        }
    }

    bool Fill(Digits& digits) {
        used_.assign(shape_.Runs().size(), 0);
        for (int c = 0; c < shape_.CellCount(); ++c) {
            if (digits[c] != 0) {
                const DigitSet bit = DigitBit(digits[c]);
                const auto& cell = shape_.Cells()[c];
                if ((used_[cell.horizontalRun] | used_[cell.verticalRun]) & bit) {
                    return false;
                }
                used_[cell.horizontalRun] = static_cast<DigitSet>(used_[cell.horizontalRun] | bit);
                used_[cell.verticalRun] = static_cast<DigitSet>(used_[cell.verticalRun] | bit);
            }
        }
        nodes_ = 0;
        return Step(digits);
    }

private:
    bool Step(Digits& digits) {
        if (++nodes_ > maxNodes_) {
            return false;
        }
        int best = -1;
        int bestCount = 10;
        for (int c = 0; c < shape_.CellCount(); ++c) {
            if (digits[c] != 0) {
                continue;
            }
            const int n = CountDigits(Free(c));
            if (n < bestCount) {
                best = c;
                bestCount = n;
            }
        }
        if (best < 0) {
            return true;
        }
        const auto& cell = shape_.Cells()[best];
        const int lean = runMode_[cell.horizontalRun] + runMode_[cell.verticalRun];
        std::array<std::pair<int, int>, 9> order{};
        int count = 0;
        DigitSet options = Free(best);
        while (options) {
            const int d = DigitOf(PopLowest(options));
            const int key = static_cast<int>(rng_.Below(8)) + (lean > 0   ? -d
                                                               : lean < 0 ? d
                                                                          : 0) *
                                                                  2;
            order[count++] = {key, d};
        }
        std::sort(order.begin(), order.begin() + count);
        for (int k = 0; k < count; ++k) {
            const DigitSet bit = DigitBit(order[k].second);
            digits[best] = static_cast<std::uint8_t>(order[k].second);
            used_[cell.horizontalRun] = static_cast<DigitSet>(used_[cell.horizontalRun] | bit);
            used_[cell.verticalRun] = static_cast<DigitSet>(used_[cell.verticalRun] | bit);
            if (Step(digits)) {
                return true;
            }
            used_[cell.horizontalRun] = static_cast<DigitSet>(used_[cell.horizontalRun] & ~bit);
            used_[cell.verticalRun] = static_cast<DigitSet>(used_[cell.verticalRun] & ~bit);
            digits[best] = 0;
        }
        return false;
    }

    DigitSet Free(int c) const {
        const auto& cell = shape_.Cells()[c];
        return static_cast<DigitSet>(ALL_DIGITS &
                                     ~(used_[cell.horizontalRun] | used_[cell.verticalRun]));
    }

    const Puzzle& shape_;
    Random& rng_;
    std::vector<int> runMode_;  // -1 low, 0 any, +1 high
    std::vector<DigitSet> used_;
    int maxNodes_;
    int nodes_ = 0;
};

PexiloGrid ToGrid(const Grid& g) {
    const int N = g.Size();
    PexiloGrid grid(N);
    for (int i = 0; i < N * N; ++i) {
        grid(i / N, i % N) = g[i];
    }
    return grid;
}

std::string SolutionTextOf(const Grid& g) {
    const int N = g.Size();
    std::string text(N * N, 'x');
    for (int i = 0; i < N * N; ++i) {
        if (g[i]) {
            text[i] = static_cast<char>('0' + g[i]);
        }
    }
    return text;
}

bool ByLadder(int n) {
    return n <= GENERATED_BOARD_SIZE;
}

// The candidates left after propagation: the ladder's up to `hardest` at the shipped size and
// below, the exact solver's on larger boards.
std::vector<DigitSet> Propagated(const Puzzle& puzzle, Technique hardest) {
    if (ByLadder(puzzle.Size())) {
        return SettledCandidates(puzzle, hardest);
    }
    ExactSolver solver(puzzle);
    std::vector<DigitSet> cand;
    solver.Propagated(cand);
    return cand;
}

// Whether the profile's ladder finishes the board, which proves it unique.
bool LadderSolves(const GeneratorProfile& profile, const Puzzle& puzzle) {
    return GradePuzzle(puzzle, profile.ladder).solved;
}

// The cells of a board with more than one candidate.
std::vector<int> OpenCells(const Grid& g, const Puzzle& puzzle, const std::vector<DigitSet>& cand) {
    std::vector<int> open;
    for (int c = 0; c < puzzle.CellCount() && c < static_cast<int>(cand.size()); ++c) {
        if (CountDigits(cand[c]) > 1) {
            open.push_back(g.At(puzzle.Cells()[c].line, puzzle.Cells()[c].col));
        }
    }
    return open;
}

// How far propagation alone is from settling a layout's puzzle: candidates beyond one per
// cell after propagation (0: the filling is the only solution), and the cells left open.
int Ambiguity(const Grid& g, std::vector<int>* openCells) {
    const Puzzle puzzle = Puzzle::FromSolution(ToGrid(g));
    const std::vector<DigitSet> cand = Propagated(puzzle, Technique::CombinationFilter);
    int extra = 0;
    for (int c = 0; c < puzzle.CellCount(); ++c) {
        const int n = CountDigits(cand[c]);
        extra += n - 1;
        if (n > 1 && openCells != nullptr) {
            openCells->push_back(g.At(puzzle.Cells()[c].line, puzzle.Cells()[c].col));
        }
    }
    return extra;
}

// Repairs and search nodes of a breaking repair: the shipped size keeps its figures (its boards
// are frozen); larger boards have more cells to settle, each check a larger search.
int BreakingRepairs(int n) {
    return n > GENERATED_BOARD_SIZE ? ScaledBudget(MAX_BREAKING_REPAIRS, n) : MAX_BREAKING_REPAIRS;
}
int BreakingBudget(int n) {
    return n > GENERATED_BOARD_SIZE ? ScaledBudget(MAX_SOLVER_NODES * LARGE_BOARD_NODES_FACTOR, n)
                                    : MAX_SOLVER_NODES;
}

// The node budget of a uniqueness check on an n x n board (0: none).
int SolverBudget(int n) {
    return n > GENERATED_BOARD_SIZE ? BreakingBudget(n) : 0;
}

// Whether the filling is the only solution; none when the search takes too long.
std::optional<bool> IsUnique(const Grid& g) {
    ExactSolver solver(Puzzle::FromSolution(ToGrid(g)));
    solver.SetNodeBudget(SolverBudget(g.Size()));
    const int count = solver.CountSolutions(2);
    if (solver.BudgetExceeded()) {
        return std::nullopt;
    }
    return count == 1;
}

// The filling with new digits for some of `cells` (each with probability 1/2, at least one),
// the others kept; false when no filling fits.
bool Refill(Random& rng, const GeneratorProfile& profile, const Puzzle& puzzle,
            const std::vector<int>& cells, Grid& g) {
    const int N = g.Size();
    Digits digits(static_cast<std::size_t>(puzzle.CellCount()));
    for (int c = 0; c < puzzle.CellCount(); ++c) {
        digits[c] = g[g.At(puzzle.Cells()[c].line, puzzle.Cells()[c].col)];
    }
    bool any = false;
    for (const int i : cells) {
        if (rng.Chance(1, 2)) {
            digits[puzzle.CellAt(i / N, i % N)] = 0;
            any = true;
        }
    }
    if (!any && !cells.empty()) {
        const int i = cells[rng.Below(static_cast<std::uint32_t>(cells.size()))];
        digits[puzzle.CellAt(i / N, i % N)] = 0;
    }
    Filler filler(puzzle, rng, profile.extremeDigitBias);
    if (!filler.Fill(digits)) {
        return false;
    }
    for (int c = 0; c < puzzle.CellCount(); ++c) {
        g[g.At(puzzle.Cells()[c].line, puzzle.Cells()[c].col)] = digits[c];
    }
    return true;
}

// The cells (as grid indices) of the runs through the given cells.
std::vector<int> RunsThrough(const Puzzle& puzzle, const std::vector<int>& cells, int n) {
    std::vector<int> out;
    for (const int i : cells) {
        const Puzzle::Cell& cell = puzzle.Cells()[puzzle.CellAt(i / n, i % n)];
        for (const int r : {cell.horizontalRun, cell.verticalRun}) {
            for (const int c : puzzle.Runs()[r].cells) {
                out.push_back(puzzle.Cells()[c].line * n + puzzle.Cells()[c].col);
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Makes the filling the only solution, greedily: while propagation leaves cells open, try a
// few changes there (new digits for some of them, or a closed cell pair) and keep the one that
// leaves the fewest candidates. The boards come out settled mostly by propagation: easy ones.
bool MakeUniqueSettling(Random& rng, const GeneratorProfile& profile, Grid& g) {
    std::vector<int> open;
    int score = Ambiguity(g, &open);
    for (int repair = 0; repair < MAX_SETTLING_REPAIRS; ++repair) {
        if (score == 0) {
            return true;
        }
        // At the shipped size propagation is the ladder's own: a score above 0 is open to it.
        const std::optional<bool> unique =
            ByLadder(g.Size()) ? std::optional<bool>(false) : IsUnique(g);
        if (!unique) {
            return false;  // too open to settle quickly (large boards only)
        }
        if (*unique) {
            return true;
        }
        const Puzzle puzzle = Puzzle::FromSolution(ToGrid(g));
        Grid best = g;
        int bestScore = -1;
        std::vector<int> bestOpen;
        std::vector<int> nextOpen;
        auto consider = [&](const Grid& next) {
            nextOpen.clear();
            const int s = Ambiguity(next, &nextOpen);
            if (bestScore < 0 || s < bestScore) {
                best = next;
                bestScore = s;
                bestOpen.swap(nextOpen);
            }
        };
        for (int k = 0; k < SETTLING_REFILLS; ++k) {
            Grid next = g;
            if (Refill(rng, profile, puzzle, open, next)) {
                consider(next);
            }
        }
        for (int k = 0; k < SETTLING_CLOSES && !open.empty(); ++k) {
            Grid next = g;
            if (TryClosePair(next, open[rng.Below(static_cast<std::uint32_t>(open.size()))],
                             profile.floorPlayable)) {
                consider(next);
            }
        }
        if (bestScore >= 0 && bestScore <= score) {
            g = best;
            score = bestScore;
            open.swap(bestOpen);
        }
    }
    return false;
}

// Makes the filling the only solution where it is open: closes a cell pair there, or draws new
// digits for those cells. Open: where the techniques short of chains and trials leave choices
// (where it differs from a second solution, on boards larger than the shipped size).
// Propagation is not asked to settle the board, so the boards that come out often need deeper
// reasoning.
bool MakeUniqueBreaking(Random& rng, const GeneratorProfile& profile, Grid& g) {
    std::vector<Digits> solutions;
    const int repairs = BreakingRepairs(g.Size());
    for (int repair = 0; repair < repairs; ++repair) {
        const Puzzle puzzle = Puzzle::FromSolution(ToGrid(g));
        std::vector<int> differ;
        if (LADDER_BREAKS_AMBIGUITIES && ByLadder(g.Size())) {
            // Where the techniques short of chains and trials leave cells open.
            differ = OpenCells(g, puzzle, SettledCandidates(puzzle, profile.ladder.hardest));
            if (differ.empty() || (profile.ladder.hardest > Technique::RegionSum &&
                                   static_cast<int>(differ.size()) <= MAX_OPEN_FOR_TRIALS &&
                                   LadderSolves(profile, puzzle))) {
                return true;
            }
        } else {
            ExactSolver solver(puzzle);
            solver.SetNodeBudget(BreakingBudget(g.Size()));
            const int count = solver.CountSolutions(2, &solutions);
            if (solver.BudgetExceeded()) {
                return false;
            }
            if (count == 1) {
                return true;
            }
            for (int c = 0; c < puzzle.CellCount(); ++c) {
                if (solutions[0][c] != solutions[1][c]) {
                    differ.push_back(g.At(puzzle.Cells()[c].line, puzzle.Cells()[c].col));
                }
            }
        }
        rng.Shuffle(differ.begin(), differ.end());
        bool closed = false;
        for (const int i : differ) {
            if (OpenCount(g) - 2 >= profile.floorPlayable &&
                TryClosePair(g, i, profile.floorPlayable)) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            const Grid before = g;
            // A refill that draws the same digits would only repeat this repair.
            bool refilled = Refill(rng, profile, puzzle, differ, g) &&
                            !std::equal(g.begin(), g.end(), before.begin());
            if (!refilled && g.Size() > GENERATED_BOARD_SIZE) {
                // Large boards meet their floor of cells early; the runs through the open cells
                // give a refill the room a few cells alone lack.
                refilled = Refill(rng, profile, puzzle, RunsThrough(puzzle, differ, g.Size()), g) &&
                           !std::equal(g.begin(), g.end(), before.begin());
            }
            if (!refilled) {
                return false;
            }
        }
    }
    return false;
}

}  // namespace

const GeneratorProfile& ProfileOf(PexiloDifficultyType band) {
    return PROFILES[static_cast<std::size_t>(band)];
}

GeneratorProfile ScaledProfile(const GeneratorProfile& profile, int size) {
    const int inside = (size - 1) * (size - 1);
    auto scale = [&](int cells) { return (cells * inside + SHIPPED_INSIDE / 2) / SHIPPED_INSIDE; };
    GeneratorProfile scaled = profile;
    scaled.minPlayable = scale(profile.minPlayable);
    scaled.maxPlayable = scale(profile.maxPlayable);
    scaled.floorPlayable = scale(profile.floorPlayable);
    return scaled;
}

namespace {

void CheckSize(int size) {
    if (size < MIN_BOARD_SIZE || size > MAX_BOARD_SIZE) {
        throw std::invalid_argument("board size " + std::to_string(size) + " is outside " +
                                    std::to_string(MIN_BOARD_SIZE) + ".." +
                                    std::to_string(MAX_BOARD_SIZE));
    }
}

// A layout of `size` with a filling, or none when either fails.
std::optional<Grid> FilledLayout(const GeneratorProfile& profile, Random& rng, int size) {
    Grid g(size);
    if (!MakeLayout(rng, profile, g)) {
        return std::nullopt;
    }
    const Puzzle shape = Puzzle::FromSolution(ToGrid(g));
    Digits digits(static_cast<std::size_t>(shape.CellCount()), 0);
    Filler filler(shape, rng, profile.extremeDigitBias);
    if (!filler.Fill(digits)) {
        return std::nullopt;
    }
    for (int c = 0; c < shape.CellCount(); ++c) {
        g[g.At(shape.Cells()[c].line, shape.Cells()[c].col)] = digits[c];
    }
    return g;
}

}  // namespace

std::optional<std::string> MakeFilledBoard(const GeneratorProfile& profile, Random& rng, int size) {
    CheckSize(size);
    const std::optional<Grid> g = FilledLayout(profile, rng, size);
    return g ? std::optional<std::string>(SolutionTextOf(*g)) : std::nullopt;
}

std::optional<std::string> MakeUniqueBoard(const GeneratorProfile& profile, Random& rng, int size) {
    CheckSize(size);
    std::optional<Grid> filled = FilledLayout(profile, rng, size);
    if (!filled) {
        return std::nullopt;
    }
    Grid& g = *filled;
    if (!(profile.settle ? MakeUniqueSettling(rng, profile, g)
                         : MakeUniqueBreaking(rng, profile, g))) {
        return std::nullopt;
    }
    return SolutionTextOf(g);
}

bool MeetsVarietyRules(PexiloDifficultyType band, const PexiloGrid& answers) {
    return !HasBlockedSquareInside(answers) &&
           (band != PexiloDifficultyType::EASY ||
            CountRunsOfAtLeast(answers, LONG_RUN_LENGTH) >= MIN_LONG_RUNS);
}

std::optional<GeneratedBoard> GenerateBoard(PexiloDifficultyType band, std::uint64_t seed,
                                            std::uint64_t index, int maxAttempts, int size) {
    CheckSize(size);
    const GeneratorProfile profile = ScaledProfile(ProfileOf(band), size);
    Random rng(DeriveSeed(seed, static_cast<std::uint64_t>(band) + 1, index));
    // Each attempt aims at a size drawn over the band's range, so that sizes spread rather than
    // pile up where repairs stop: layouts start a band's usual margin above it and repairs stop
    // at it.
    const BandRule& rule = BandRules()[static_cast<std::size_t>(band)];
    const GeneratorProfile range =
        ScaledProfile({rule.minPlayable, rule.maxPlayable, rule.minPlayable}, size);
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        GeneratorProfile aim = profile;
        aim.ladder = LimitsOf(band);
        aim.floorPlayable = rng.Between(range.floorPlayable, range.maxPlayable);
        aim.minPlayable = aim.floorPlayable + (profile.minPlayable - profile.floorPlayable);
        aim.maxPlayable = aim.minPlayable;
        std::optional<std::string> solution = MakeUniqueBoard(aim, rng, size);
        if (!solution) {
            continue;
        }
        const PexiloGrid answers = SolutionGridOf(*solution);
        if (!MeetsVarietyRules(band, answers)) {
            continue;
        }
        // Grading stops as soon as the board proves harder than the band.
        Grade grade = GradePuzzle(Puzzle::FromSolution(answers), LimitsOf(band));
        if (BandOf(grade) == band) {
            return GeneratedBoard{std::move(*solution), grade, attempt};
        }
    }
    return std::nullopt;
}

PexiloGrid SolutionGridOf(std::string_view solution) {
    int n = 1;
    while (n * n < static_cast<int>(solution.size())) {
        ++n;
    }
    PexiloGrid grid(n);
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const char c = solution[i];
        grid(static_cast<int>(i) / n, static_cast<int>(i) % n) = c >= '1' && c <= '9' ? c - '0' : 0;
    }
    return grid;
}

std::vector<GeneratedBoard> GenerateBoards(PexiloDifficultyType band, std::uint64_t seed, int count,
                                           int threads, int size) {
    CheckSize(size);
    threads = std::max(threads, 1);
    // Boards first..first+n-1 of the band, on the threads.
    auto generate = [&](std::uint64_t first, int n) {
        std::vector<std::optional<GeneratedBoard>> boards(static_cast<std::size_t>(std::max(n, 0)));
        std::atomic<int> next{0};
        auto work = [&] {
            for (int i = next++; i < n; i = next++) {
                boards[i] =
                    GenerateBoard(band, seed, first + static_cast<std::uint64_t>(i), 100000, size);
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) {
            pool.emplace_back(work);
        }
        work();
        for (std::thread& t : pool) {
            t.join();
        }
        return boards;
    };
    std::vector<std::optional<GeneratedBoard>> boards = generate(0, count);
    // A board whose layout (up to mirrors and the half turn) an earlier one has is replaced by the
    // next spare board (indexes from `count` on), in order: spares are made ahead on the threads,
    // and the result stays the same whatever the threads did.
    std::vector<GeneratedBoard> result;
    std::unordered_set<std::string> seen;
    std::vector<std::optional<GeneratedBoard>> spares;
    std::size_t nextSpare = 0;
    auto key = [](const GeneratedBoard& b) {
        return LayoutKey(SolutionGridOf(b.solution), LayoutSymmetry::MirrorsAndHalfTurn);
    };
    for (auto& board : boards) {
        while (board && !seen.insert(key(*board)).second) {
            if (nextSpare == spares.size()) {
                auto more = generate(static_cast<std::uint64_t>(count) + spares.size(),
                                     threads * SPARES_PER_THREAD);
                std::move(more.begin(), more.end(), std::back_inserter(spares));
            }
            board = std::move(spares[nextSpare++]);
        }
        if (!board) {
            throw std::runtime_error("no board found within the attempt budget");
        }
        result.push_back(std::move(*board));
    }
    // The first board a player meets is the mildest of the first few.
    const auto first = std::min_element(
        result.begin(),
        result.begin() + std::min<std::ptrdiff_t>(FIRST_BOARD_CANDIDATES, std::ssize(result)),
        [](const GeneratedBoard& a, const GeneratedBoard& b) {
            return a.grade.rating < b.grade.rating;
        });
    if (first != result.end()) {
        std::iter_swap(result.begin(), first);
    }
    return result;
}

std::vector<std::string> LayoutProblems(const PexiloGrid& answers) {
    std::vector<std::string> problems;
    const int n = answers.Size();
    auto open = [&](int line, int col) { return answers(line, col) != 0; };
    for (int k = 0; k < n; ++k) {
        if (open(0, k) || open(k, 0)) {
            problems.push_back("a digit in line 0 or column 0");
            break;
        }
    }
    bool symmetric = true;
    for (int line = 1; line < n && symmetric; ++line) {
        for (int col = 1; col < n && symmetric; ++col) {
            symmetric = open(line, col) == open(n - line, n - col);
        }
    }
    if (!symmetric) {
        problems.push_back("cells without digit not symmetric under a half turn");
    }
    bool lengthsOk = true;
    bool distinct = true;
    for (int a = 0; a < n; ++a) {
        for (const bool horizontal : {true, false}) {
            int length = 0;
            DigitSet seen = 0;
            for (int b = 0; b <= n; ++b) {
                const int line = horizontal ? a : b;
                const int col = horizontal ? b : a;
                if (b < n && open(line, col)) {
                    const int d = answers(line, col);
                    if (d < 1 || d > 9 || (seen & DigitBit(d))) {
                        distinct = false;
                    } else {
                        seen = static_cast<DigitSet>(seen | DigitBit(d));
                    }
                    ++length;
                    continue;
                }
                if (length == 1 || length > MAX_RUN_LENGTH) {
                    lengthsOk = false;
                }
                length = 0;
                seen = 0;
            }
        }
    }
    if (!lengthsOk) {
        problems.push_back("a run shorter than 2 or longer than 9 cells");
    }
    if (!distinct) {
        problems.push_back("a digit repeated in a run");
    }
    // Connectivity: a flood from the first playable cell reaches all of them.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(n) * n, 0);
    std::vector<int> stack;
    int total = 0;
    for (int i = 0; i < n * n; ++i) {
        if (open(i / n, i % n)) {
            ++total;
            if (stack.empty() && !seen[i]) {
                seen[i] = 1;
                stack.push_back(i);
            }
        }
    }
    int reached = 0;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++reached;
        const int line = i / n;
        const int col = i % n;
        const int around[4][2] = {
            {line - 1, col}, {line + 1, col}, {line, col - 1}, {line, col + 1}};
        for (const auto& [l, c] : around) {
            if (l >= 0 && c >= 0 && l < n && c < n && open(l, c) && !seen[l * n + c]) {
                seen[l * n + c] = 1;
                stack.push_back(l * n + c);
            }
        }
    }
    if (total == 0 || reached != total) {
        problems.push_back("playable cells not all connected");
    }
    return problems;
}

std::vector<std::string> RandomBoards(PexiloDifficultyType band, int size, bool unique,
                                      std::uint64_t seed, int count, int maxAttempts) {
    CheckSize(size);
    GeneratorProfile profile = ScaledProfile(ProfileOf(band), size);
    profile.ladder = LimitsOf(band);
    if (unique && size > GENERATED_BOARD_SIZE) {
        // A dense large filling keeps ambiguities no refill removes once the band's floor stops
        // the repairs from closing cells; these boards may close down to the easiest band's.
        profile.floorPlayable =
            ScaledProfile(ProfileOf(PexiloDifficultyType::EASY), size).floorPlayable;
    }
    // A stream of its own per size, band and kind, apart from the shipped boards' streams.
    const std::uint64_t stream = 0x100 + (static_cast<std::uint64_t>(size) << 4) +
                                 (static_cast<std::uint64_t>(band) << 1) + (unique ? 1 : 0);
    std::vector<std::string> boards;
    for (int index = 0; index < count; ++index) {
        Random rng(DeriveSeed(seed, stream, static_cast<std::uint64_t>(index)));
        std::optional<std::string> board;
        for (int attempt = 0; attempt < maxAttempts && !board; ++attempt) {
            board =
                unique ? MakeUniqueBoard(profile, rng, size) : MakeFilledBoard(profile, rng, size);
        }
        if (!board) {
            throw std::runtime_error("no " + std::to_string(size) + " x " + std::to_string(size) +
                                     " board found within " + std::to_string(maxAttempts) +
                                     " attempts");
        }
        boards.push_back(std::move(*board));
    }
    return boards;
}

}  // namespace Solver

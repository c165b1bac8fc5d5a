#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "Solver/Combinations.h"
#include "Solver/Puzzle.h"

namespace Solver {

// Counts the solutions of a puzzle exactly, up to a limit: candidates per cell as digit sets,
// each run kept fully consistent (every candidate of a cell is the digit it takes in some
// arrangement of some combination of the run), then a search that branches on the cell with
// the fewest candidates for the failures of its runs. After propagation the open cells fall
// apart into groups that share no run; each is counted on its own and the counts multiply.
// Counting to 2 proves a board unique.
class ExactSolver {
public:
    explicit ExactSolver(const Puzzle& puzzle);

    // Counts solutions, stopping once `limit` are found; keeps the solutions found in
    // `solutions` when given (cleared first).
    int CountSolutions(int limit, std::vector<Digits>* solutions = nullptr);

    // The candidates of every cell after the combination filter alone, without search: each
    // run keeps the digits of the combinations that fit its cells, and a digit they all need
    // goes to the one cell left for it. The board generator measures with it how far a
    // layout is from settling. False when the filter finds the puzzle has no solution.
    bool Propagated(std::vector<DigitSet>& candidates);

    // The candidates of every cell after the propagation the search uses, without search:
    // every run fully consistent, to a fixed point. False when no solution is left.
    bool Consistent(std::vector<DigitSet>& candidates);

    // Search nodes of the last count (1 when propagation alone decided it).
    std::int64_t Nodes() const { return nodes_; }

    // Stops a count after this many search nodes (0: no limit); the count is then only a
    // lower bound, and BudgetExceeded() says so.
    void SetNodeBudget(std::int64_t nodes) { nodeBudget_ = nodes; }
    bool BudgetExceeded() const { return budgetExceeded_; }

private:
    struct CompiledRun {
        std::uint16_t comboBegin = 0;  // the run's combinations in Combinations' table
        std::uint16_t comboEnd = 0;
        std::uint8_t length = 0;
        std::uint8_t sum = 0;
        std::uint16_t cells[MAX_RUN_LENGTH] = {};

        // The run's combinations (Combinations::For of its length and sum).
        std::span<const DigitSet> Combos() const {
            return {Combinations::For(0, 0).data() + comboBegin,
                    static_cast<std::size_t>(comboEnd - comboBegin)};
        }
    };
    // Solutions of a group of cells: one digit per cell of the board, 0 outside the group.
    using Partials = std::vector<Digits>;

    bool Fixpoint(std::vector<DigitSet>& candidates, bool full);
    // Revises the queued runs to a fixed point of FilterRun, and then, when `full`, of
    // ReviseRun too.
    bool Propagate(DigitSet* cand, bool full);
    bool ReviseRun(int run, DigitSet* cand);
    bool FilterRun(int run, DigitSet* cand);
    // The digits each of `m` free cells takes in some full arrangement of a rest of the run that
    // fits them: of one of its combinations `combos` that holds its `fixed` digits.
    void Supports(std::span<const DigitSet> combos, DigitSet fixed, const DigitSet* freeCand, int m,
                  DigitSet* support);
    static constexpr int CACHED_FROM = 4;  // free cells from which a run's supports are cached
    // The digits each of `m` free cells takes in some arrangement of the digits `rest`,
    // added to `support`.
    // The cheap first pass: solutions up to `limit` by the combination filter alone and a
    // search over the whole board, which decides most boards of the shipped size in a few
    // nodes, each far cheaper than one of Solve's.
    int Filtered(int depth, int limit, std::vector<Digits>* out);
    // Solutions of the cells groupCells_[begin, end) below the node at `depth`, up to `limit`;
    // the runs to revise are queued.
    int Solve(int depth, std::size_t begin, std::size_t end, int limit, Partials* out);
    // Whether the cells at `depth`, with their runs queued, have a solution (kept in `out`);
    // the search starts over from there, with the failures it met, after a growing number of
    // nodes (the Luby sequence), so that an early wrong turn does not trap it.
    int Exists(int depth, Partials* out);
    // The same for one group of open cells that share runs, by branching on one of them.
    int Branch(int depth, std::size_t begin, std::size_t end, int limit, Partials* out);
    // Splits the open cells groupCells_[begin, end) into groups linked by runs, in place,
    // smallest first; the ends of the groups go to groupEnds_.
    void SplitGroups(const DigitSet* cand, std::size_t begin, std::size_t end);

    // A ring of runs to revise; each run is in it at most once.
    struct RunQueue {
        std::vector<std::uint16_t> ring;
        std::vector<std::uint8_t> queued;
        std::size_t head = 0;
        std::size_t size = 0;

        void Resize(std::size_t runs) {
            ring.resize(runs);
            queued.assign(runs, 0);
        }
        void Push(int run) {
            if (!queued[run]) {
                queued[run] = 1;
                std::size_t tail = head + size;
                if (tail >= ring.size()) {
                    tail -= ring.size();
                }
                ring[tail] = static_cast<std::uint16_t>(run);
                ++size;
            }
        }
        int Pop() {
            const int run = ring[head];
            head = head + 1 == ring.size() ? 0 : head + 1;
            --size;
            queued[run] = 0;
            return run;
        }
        void Clear() {
            while (size > 0) {
                Pop();
            }
            head = 0;
        }
    };
    // A changed run waits for both revisions: the cheap filter settles most of a board before
    // the full revision, which then runs on fewer, narrower states.
    void Push(int run) {
        filterQueue_.Push(run);
        if (full_) {
            fullQueue_.Push(run);
        }
    }
    void PushCell(int cell) {
        Push(cellRuns_[2 * cell]);
        Push(cellRuns_[2 * cell + 1]);
    }
    // The crossing run of a cell that run `r` changed: `r` itself is consistent already.
    void PushOther(int cell, int r) {
        const int h = cellRuns_[2 * cell];
        Push(h == r ? cellRuns_[2 * cell + 1] : h);
    }
    void ClearQueue();
    DigitSet* Level(int depth);

    int cellCount_ = 0;
    bool impossible_ = false;  // a run longer than nine cells or with a clue out of reach
    std::vector<CompiledRun> runs_;
    std::vector<std::uint16_t> cellRuns_;  // horizontal, vertical per cell
    RunQueue filterQueue_;
    RunQueue fullQueue_;
    bool full_ = false;  // whether changed runs wait for the full revision too
    // Turns full_ on, making the full revision's state on first use: most counts never need it.
    void UseFull();
    std::vector<DigitSet> levels_;       // one candidate array per search depth
    std::vector<std::uint32_t> weight_;  // failures per run, from 1
    // Cells of the groups being solved, a stack: each node appends its open cells.
    std::vector<std::uint16_t> groupCells_;
    std::vector<std::size_t> groupEnds_;
    std::vector<std::uint32_t> seen_;  // per cell, the split that reached it
    std::uint32_t split_ = 0;
    std::vector<std::uint16_t> order_;                         // SplitGroups' scratch
    std::vector<std::pair<std::size_t, std::size_t>> bounds_;  // SplitGroups' scratch
    // Combinations::AddOrderSupport's tables over sets of digits.
    std::uint8_t forward_[512] = {};
    std::uint8_t backward_[512] = {};

    std::uint32_t NextRandom() {
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        return random_;
    }
    static constexpr std::int64_t RESTART_NODES = 64;
    static constexpr std::int64_t FILTERED_NODES = 512;  // nodes of the cheap first pass
    static constexpr std::int64_t PLAIN_NODES = 256;     // nodes of the plain search after it
    std::int64_t cutoff_ = 0;  // nodes_ at which Exists starts over; 0: never
    bool restarted_ = false;
    static constexpr std::uint32_t RANDOM_SEED = 0x9E3779B9u;
    std::uint32_t random_ = RANDOM_SEED;  // breaks ties between equal cells

    Digits guide_;  // a solution found, whose digits the search tries first; empty: none

    std::int64_t nodes_ = 0;
    std::int64_t nodeBudget_ = 0;
    bool budgetExceeded_ = false;
};

// One-call helper: the number of solutions, up to `limit`.
int CountSolutions(const Puzzle& puzzle, int limit, std::vector<Digits>* solutions = nullptr);

}  // namespace Solver

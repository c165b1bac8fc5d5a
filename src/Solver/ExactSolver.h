#pragma once

#include <cstdint>
#include <vector>

#include "Solver/Combinations.h"
#include "Solver/Puzzle.h"

namespace Solver {

// Counts the solutions of a puzzle exactly, up to a limit: candidates per cell as digit sets,
// each run filtered by its digit combinations to a fixed point, then a search that branches on
// the cell with the fewest candidates. Counting to 2 proves a board unique.
class ExactSolver {
public:
    explicit ExactSolver(const Puzzle& puzzle);

    // Counts solutions, stopping once `limit` are found; keeps the solutions found in
    // `solutions` when given (cleared first).
    int CountSolutions(int limit, std::vector<Digits>* solutions = nullptr);

    // The candidates of every cell after propagation alone, without search; false when
    // propagation finds the puzzle has no solution.
    bool Propagated(std::vector<DigitSet>& candidates);

    // Search nodes of the last count (1 when propagation alone decided it).
    std::int64_t Nodes() const { return nodes_; }

    // Stops a count after this many search nodes (0: no limit); the count is then only a
    // lower bound, and BudgetExceeded() says so.
    void SetNodeBudget(std::int64_t nodes) { nodeBudget_ = nodes; }
    bool BudgetExceeded() const { return budgetExceeded_; }

private:
    struct CompiledRun {
        std::uint16_t comboBegin = 0;
        std::uint16_t comboEnd = 0;
        std::uint8_t length = 0;
        std::uint8_t sum = 0;
        std::uint16_t cells[MAX_RUN_LENGTH] = {};
    };

    bool Propagate(DigitSet* cand);
    bool ReviseRun(int run, DigitSet* cand);
    void Search(int depth);
    // A ring of the runs to revise; each run is in it at most once.
    void Push(int run) {
        if (!queued_[run]) {
            queued_[run] = 1;
            std::size_t tail = queueHead_ + queueSize_;
            if (tail >= queue_.size()) {
                tail -= queue_.size();
            }
            queue_[tail] = static_cast<std::uint16_t>(run);
            ++queueSize_;
        }
    }
    void PushCell(int cell) {
        Push(cellRuns_[2 * cell]);
        Push(cellRuns_[2 * cell + 1]);
    }
    // The crossing run of a cell that run `r` changed; `r` itself needs another pass only
    // when its fixed digits changed.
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
    std::vector<std::uint16_t> queue_;
    std::vector<std::uint8_t> queued_;
    std::size_t queueHead_ = 0;
    std::size_t queueSize_ = 0;
    std::vector<DigitSet> levels_;
    std::vector<std::uint32_t>
        weight_;  // failures per run, from 1  // one candidate array per search depth

    int limit_ = 0;
    int found_ = 0;
    std::int64_t nodes_ = 0;
    std::int64_t nodeBudget_ = 0;
    bool budgetExceeded_ = false;
    std::vector<Digits>* solutions_ = nullptr;
};

// One-call helper: the number of solutions, up to `limit`.
int CountSolutions(const Puzzle& puzzle, int limit, std::vector<Digits>* solutions = nullptr);

}  // namespace Solver

#include "Solver/ExactSolver.h"

#include <algorithm>

namespace Solver {

ExactSolver::ExactSolver(const Puzzle& puzzle) : cellCount_(puzzle.CellCount()) {
    const auto& runs = puzzle.Runs();
    runs_.resize(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Puzzle::Run& run = runs[r];
        const int length = static_cast<int>(run.cells.size());
        const auto combos = Combinations::For(length, run.sum);
        if (combos.empty()) {
            impossible_ = true;
            continue;
        }
        CompiledRun& out = runs_[r];
        out.comboBegin = static_cast<std::uint16_t>(combos.data() - Combinations::For(0, 0).data());
        out.comboEnd = static_cast<std::uint16_t>(out.comboBegin + combos.size());
        out.length = static_cast<std::uint8_t>(length);
        out.sum = static_cast<std::uint8_t>(run.sum);
        for (int i = 0; i < length; ++i) {
            out.cells[i] = static_cast<std::uint16_t>(run.cells[i]);
        }
    }
    cellRuns_.resize(2 * static_cast<std::size_t>(cellCount_));
    for (int c = 0; c < cellCount_; ++c) {
        cellRuns_[2 * c] = static_cast<std::uint16_t>(puzzle.Cells()[c].horizontalRun);
        cellRuns_[2 * c + 1] = static_cast<std::uint16_t>(puzzle.Cells()[c].verticalRun);
    }
    queue_.resize(runs.size());
    queued_.assign(runs.size(), 0);
}

DigitSet* ExactSolver::Level(int depth) {
    const std::size_t need = static_cast<std::size_t>(depth + 1) * cellCount_;
    if (levels_.size() < need) {
        levels_.resize(need + 8 * static_cast<std::size_t>(cellCount_));
    }
    return levels_.data() + static_cast<std::size_t>(depth) * cellCount_;
}

void ExactSolver::ClearQueue() {
    while (queueSize_ > 0) {
        queued_[queue_[queueHead_]] = 0;
        queueHead_ = queueHead_ + 1 == queue_.size() ? 0 : queueHead_ + 1;
        --queueSize_;
    }
    queueHead_ = 0;
}

bool ExactSolver::ReviseRun(int r, DigitSet* cand) {
    const CompiledRun& run = runs_[r];
    const DigitSet* combos = Combinations::For(0, 0).data();
    DigitSet fixed = 0;
    DigitSet freeUnion = 0;
    std::uint16_t freeCells[MAX_RUN_LENGTH];
    int freeCount = 0;
    for (int i = 0; i < run.length; ++i) {
        const DigitSet m = cand[run.cells[i]];
        if (IsSingleDigit(m)) {
            if (fixed & m) {
                return false;
            }
            fixed = static_cast<DigitSet>(fixed | m);
        } else {
            freeUnion = static_cast<DigitSet>(freeUnion | m);
            freeCells[freeCount++] = run.cells[i];
        }
    }
    if (freeCount == 0) {
        return Combinations::SumOf(fixed) == run.sum;
    }
    // The combinations that hold every fixed digit and whose other digits can all be placed:
    // each free cell takes one of them and each of them has a free cell.
    DigitSet allowed = 0;
    DigitSet required = ALL_DIGITS;
    for (int k = run.comboBegin; k < run.comboEnd; ++k) {
        const DigitSet c = combos[k];
        if ((c & fixed) != fixed) {
            continue;
        }
        const DigitSet rest = static_cast<DigitSet>(c ^ fixed);
        if (rest & ~freeUnion) {
            continue;
        }
        bool fits = true;
        for (int i = 0; i < freeCount; ++i) {
            if ((cand[freeCells[i]] & rest) == 0) {
                fits = false;
                break;
            }
        }
        if (fits) {
            allowed = static_cast<DigitSet>(allowed | rest);
            required = static_cast<DigitSet>(required & rest);
        }
    }
    if (allowed == 0) {
        return false;
    }
    bool reviseAgain = false;
    DigitSet once = 0;
    DigitSet twice = 0;
    for (int i = 0; i < freeCount; ++i) {
        const int cell = freeCells[i];
        const DigitSet m = static_cast<DigitSet>(cand[cell] & allowed);
        if (m != cand[cell]) {
            if (m == 0) {
                return false;
            }
            cand[cell] = m;
            PushOther(cell, r);
            reviseAgain |= IsSingleDigit(m);
        }
        twice = static_cast<DigitSet>(twice | (once & m));
        once = static_cast<DigitSet>(once | m);
    }
    // A digit every remaining combination needs, with one cell left that can take it.
    if (required & ~once) {
        return false;
    }
    DigitSet hidden = static_cast<DigitSet>(required & ~twice);
    while (hidden) {
        const DigitSet bit = PopLowest(hidden);
        for (int i = 0; i < freeCount; ++i) {
            const int cell = freeCells[i];
            if ((cand[cell] & bit) && cand[cell] != bit) {
                cand[cell] = bit;
                PushOther(cell, r);
                reviseAgain = true;
                break;
            }
        }
    }
    if (reviseAgain) {
        Push(r);
    }
    return true;
}

bool ExactSolver::Propagate(DigitSet* cand) {
    while (queueSize_ > 0) {
        const int r = queue_[queueHead_];
        queueHead_ = queueHead_ + 1 == queue_.size() ? 0 : queueHead_ + 1;
        --queueSize_;
        queued_[r] = 0;
        if (!ReviseRun(r, cand)) {
            ++weight_[r];
            ClearQueue();
            return false;
        }
    }
    return true;
}

void ExactSolver::Search(int depth) {
    if (nodeBudget_ > 0 && nodes_ >= nodeBudget_) {
        budgetExceeded_ = true;
        return;
    }
    ++nodes_;
    DigitSet* cand = Level(depth);
    if (!Propagate(cand)) {
        return;
    }
    // Fewest candidates for the weight of the runs that failed most (dom/wdeg): the search
    // turns to where contradictions come from.
    int best = -1;
    std::uint64_t bestScore = 0;
    for (int c = 0; c < cellCount_; ++c) {
        const int n = CountDigits(cand[c]);
        if (n > 1) {
            const std::uint64_t w = weight_[cellRuns_[2 * c]] + weight_[cellRuns_[2 * c + 1]];
            // The largest w / n, scaled by 16 to stay in integers.
            const std::uint64_t score = (w << 4) / static_cast<std::uint64_t>(n);
            if (best < 0 || score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
    }
    if (best < 0) {
        ++found_;
        if (solutions_ != nullptr) {
            Digits digits(static_cast<std::size_t>(cellCount_));
            for (int c = 0; c < cellCount_; ++c) {
                digits[c] = static_cast<std::uint8_t>(DigitOf(cand[c]));
            }
            solutions_->push_back(std::move(digits));
        }
        return;
    }
    DigitSet choices = cand[best];
    while (choices && found_ < limit_ && !budgetExceeded_) {
        const DigitSet bit = PopLowest(choices);
        DigitSet* next = Level(depth + 1);
        cand = Level(depth);  // the levels may have moved
        std::copy(cand, cand + cellCount_, next);
        next[best] = bit;
        PushCell(best);
        Search(depth + 1);
    }
}

int ExactSolver::CountSolutions(int limit, std::vector<Digits>* solutions) {
    limit_ = limit;
    found_ = 0;
    nodes_ = 0;
    budgetExceeded_ = false;
    solutions_ = solutions;
    if (solutions_ != nullptr) {
        solutions_->clear();
    }
    if (impossible_ || limit <= 0) {
        return 0;
    }
    DigitSet* cand = Level(0);
    std::fill(cand, cand + cellCount_, ALL_DIGITS);
    weight_.assign(runs_.size(), 1);
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Push(static_cast<int>(r));
    }
    Search(0);
    ClearQueue();
    return found_;
}

bool ExactSolver::Propagated(std::vector<DigitSet>& candidates) {
    candidates.assign(static_cast<std::size_t>(cellCount_), ALL_DIGITS);
    if (impossible_) {
        return false;
    }
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Push(static_cast<int>(r));
    }
    return Propagate(candidates.data());
}

int CountSolutions(const Puzzle& puzzle, int limit, std::vector<Digits>* solutions) {
    ExactSolver solver(puzzle);
    return solver.CountSolutions(limit, solutions);
}

}  // namespace Solver

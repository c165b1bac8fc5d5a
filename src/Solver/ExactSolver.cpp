#include "Solver/ExactSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace Solver {

namespace {

struct SupportEntry {
    std::uint64_t key0 = 0;
    std::uint64_t key1 = 0;
    DigitSet support[MAX_RUN_LENGTH] = {};
};
constexpr std::size_t SUPPORT_CACHE_SIZE = 1 << 14;

// The supports of long runs by what they depend on alone (free cells' candidates, fixed
// digits, remaining sum), so one table serves every solver on the thread.
SupportEntry* SupportCache() {
    thread_local std::vector<SupportEntry> cache(SUPPORT_CACHE_SIZE);
    return cache.data();
}

// Digits in a set, from a table: the targets need not have a population count instruction.
constexpr std::array<std::uint8_t, 512> SIZES = [] {
    std::array<std::uint8_t, 512> t{};
    for (unsigned m = 0; m < 512; ++m) {
        t[m] = static_cast<std::uint8_t>(std::popcount(m));
    }
    return t;
}();

int Size(unsigned set) {
    return SIZES[set];
}

}  // namespace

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
    filterQueue_.Resize(runs.size());
}

void ExactSolver::UseFull() {
    if (fullQueue_.ring.size() != runs_.size()) {
        fullQueue_.Resize(runs_.size());
        seen_.assign(static_cast<std::size_t>(cellCount_), 0);
    }
    full_ = true;
}

DigitSet* ExactSolver::Level(int depth) {
    const std::size_t need = static_cast<std::size_t>(depth + 1) * cellCount_;
    if (levels_.size() < need) {
        levels_.resize(need + 8 * static_cast<std::size_t>(cellCount_));
    }
    return levels_.data() + static_cast<std::size_t>(depth) * cellCount_;
}

void ExactSolver::ClearQueue() {
    filterQueue_.Clear();
    fullQueue_.Clear();
}

void ExactSolver::Supports(std::span<const DigitSet> combos, DigitSet fixed,
                           const DigitSet* freeCand, int m, DigitSet* support) {
    DigitSet freeUnion = 0;
    for (int i = 0; i < m; ++i) {
        freeUnion = static_cast<DigitSet>(freeUnion | freeCand[i]);
    }
    Combinations::ForEachFittingRest(combos, fixed, freeCand, m, freeUnion, [&](DigitSet rest) {
        // Skip a combination that can add no support; when every cell can take every digit of
        // it, each can take any of them.
        bool open = true;
        DigitSet gain = 0;
        for (int i = 0; i < m; ++i) {
            const DigitSet d = static_cast<DigitSet>(freeCand[i] & rest);
            open = open && d == rest;
            gain = static_cast<DigitSet>(gain | (d & ~support[i]));
        }
        if (gain == 0) {
            return;
        }
        if (open) {
            for (int i = 0; i < m; ++i) {
                support[i] = static_cast<DigitSet>(support[i] | rest);
            }
        } else if (m == 2) {
            // The two cells take the two digits one way round or the other.
            const DigitSet low = static_cast<DigitSet>(rest & (~rest + 1));
            const DigitSet high = static_cast<DigitSet>(rest ^ low);
            if ((freeCand[0] & low) && (freeCand[1] & high)) {
                support[0] = static_cast<DigitSet>(support[0] | low);
                support[1] = static_cast<DigitSet>(support[1] | high);
            }
            if ((freeCand[0] & high) && (freeCand[1] & low)) {
                support[0] = static_cast<DigitSet>(support[0] | high);
                support[1] = static_cast<DigitSet>(support[1] | low);
            }
        } else if (m == 3) {
            // Each of the six orders of the three digits.
            DigitSet bits[3];
            DigitSet left = rest;
            for (DigitSet& b : bits) {
                b = PopLowest(left);
            }
            static constexpr int ORDERS[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                 {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
            for (const auto& o : ORDERS) {
                const DigitSet a = bits[o[0]];
                const DigitSet b = bits[o[1]];
                const DigitSet c = bits[o[2]];
                if ((freeCand[0] & a) && (freeCand[1] & b) && (freeCand[2] & c)) {
                    support[0] = static_cast<DigitSet>(support[0] | a);
                    support[1] = static_cast<DigitSet>(support[1] | b);
                    support[2] = static_cast<DigitSet>(support[2] | c);
                }
            }
        } else {
            Combinations::AddOrderSupport(rest, freeCand, m, support, forward_, backward_);
        }
    });
}

bool ExactSolver::ReviseRun(int r, DigitSet* cand) {
    const CompiledRun& run = runs_[r];
    DigitSet fixed = 0;
    std::uint16_t freeCells[MAX_RUN_LENGTH];
    DigitSet freeCand[MAX_RUN_LENGTH];
    int m = 0;
    for (int i = 0; i < run.length; ++i) {
        const DigitSet d = cand[run.cells[i]];
        if (IsSingleDigit(d)) {
            if (fixed & d) {
                return false;
            }
            fixed = static_cast<DigitSet>(fixed | d);
        } else {
            freeCand[m] = d;
            freeCells[m++] = run.cells[i];
        }
    }
    const int remaining = run.sum - Combinations::SumOf(fixed);
    if (m == 0 || remaining <= 0) {
        return m == 0 && remaining == 0;
    }
    // The digits left for the free cells: the rest of a combination of the run that holds the
    // fixed digits, each cell taking one of its candidates.
    DigitSet support[MAX_RUN_LENGTH] = {};
    if (m < CACHED_FROM) {
        Supports(run.Combos(), fixed, freeCand, m, support);
    } else {
        // Long runs cost most to revise and meet the same candidates again and again.
        std::uint64_t key0 = static_cast<std::uint64_t>(m) |
                             static_cast<std::uint64_t>(remaining) << 4 |
                             static_cast<std::uint64_t>(fixed) << 10;
        std::uint64_t key1 = 1;  // 0 marks an empty entry
        for (int i = 0; i < m; ++i) {
            if (i < 5) {
                key0 |= static_cast<std::uint64_t>(freeCand[i]) << (19 + 9 * i);
            } else {
                key1 |= static_cast<std::uint64_t>(freeCand[i]) << (1 + 9 * (i - 5));
            }
        }
        std::uint64_t hash = (key0 ^ (key1 * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        SupportEntry& entry = SupportCache()[(hash >> 40) & (SUPPORT_CACHE_SIZE - 1)];
        if (entry.key0 == key0 && entry.key1 == key1) {
            std::copy(entry.support, entry.support + m, support);
        } else {
            Supports(run.Combos(), fixed, freeCand, m, support);
            entry.key0 = key0;
            entry.key1 = key1;
            std::copy(support, support + m, entry.support);
        }
    }
    for (int i = 0; i < m; ++i) {
        const DigitSet d = static_cast<DigitSet>(freeCand[i] & support[i]);
        if (d == 0) {
            return false;
        }
        if (d != freeCand[i]) {
            cand[freeCells[i]] = d;
            PushOther(freeCells[i], r);
        }
    }
    // Every candidate left has a full arrangement, so the run is consistent as it stands.
    return true;
}

// The combination filter alone, as the board generator measures how far a layout is from
// settling: combinations that hold every fixed digit and whose other digits each have a free
// cell, and a digit every such combination needs with one cell left for it. Weaker than
// ReviseRun, and kept apart so that the generator's choices stay as they are.
bool ExactSolver::FilterRun(int r, DigitSet* cand) {
    const CompiledRun& run = runs_[r];
    DigitSet fixed = 0;
    DigitSet freeUnion = 0;
    std::uint16_t freeCells[MAX_RUN_LENGTH];
    DigitSet freeCand[MAX_RUN_LENGTH];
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
            freeCand[freeCount] = m;
            freeCells[freeCount++] = run.cells[i];
        }
    }
    if (freeCount == 0) {
        return Combinations::SumOf(fixed) == run.sum;
    }
    DigitSet allowed = 0;
    DigitSet required = ALL_DIGITS;
    Combinations::ForEachFittingRest(run.Combos(), fixed, freeCand, freeCount, freeUnion,
                                     [&](DigitSet rest) {
                                         allowed = static_cast<DigitSet>(allowed | rest);
                                         required = static_cast<DigitSet>(required & rest);
                                     });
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

bool ExactSolver::Propagate(DigitSet* cand, bool full) {
    while (filterQueue_.size > 0 || (full && fullQueue_.size > 0)) {
        const bool filter = filterQueue_.size > 0;
        const int r = filter ? filterQueue_.Pop() : fullQueue_.Pop();
        if (!(filter ? FilterRun(r, cand) : ReviseRun(r, cand))) {
            ++weight_[r];
            ClearQueue();
            return false;
        }
    }
    fullQueue_.Clear();
    return true;
}

void ExactSolver::SplitGroups(const DigitSet* cand, std::size_t begin, std::size_t end) {
    if (++split_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        split_ = 1;
    }
    order_.clear();
    bounds_.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const int start = groupCells_[i];
        if (seen_[start] == split_) {
            continue;
        }
        const std::size_t first = order_.size();
        seen_[start] = split_;
        order_.push_back(static_cast<std::uint16_t>(start));
        for (std::size_t head = first; head < order_.size(); ++head) {
            const int cell = order_[head];
            for (int k = 0; k < 2; ++k) {
                const CompiledRun& run = runs_[cellRuns_[2 * cell + k]];
                for (int j = 0; j < run.length; ++j) {
                    const int other = run.cells[j];
                    if (seen_[other] != split_ && !IsSingleDigit(cand[other])) {
                        seen_[other] = split_;
                        order_.push_back(static_cast<std::uint16_t>(other));
                    }
                }
            }
        }
        bounds_.emplace_back(first, order_.size());
    }
    // Small groups first: they are quick to count, and one without a solution ends the node.
    if (bounds_.size() > 1) {
        std::stable_sort(bounds_.begin(), bounds_.end(), [](const auto& x, const auto& y) {
            return x.second - x.first < y.second - y.first;
        });
    }
    std::size_t out = begin;
    for (const auto& [first, last] : bounds_) {
        std::copy(order_.begin() + static_cast<std::ptrdiff_t>(first),
                  order_.begin() + static_cast<std::ptrdiff_t>(last),
                  groupCells_.begin() + static_cast<std::ptrdiff_t>(out));
        out += last - first;
        groupEnds_.push_back(out);
    }
}

int ExactSolver::Solve(int depth, std::size_t begin, std::size_t end, int limit, Partials* out) {
    if (nodeBudget_ > 0 && nodes_ >= nodeBudget_) {
        budgetExceeded_ = true;
        ClearQueue();
        return 0;
    }
    if (cutoff_ > 0 && nodes_ >= cutoff_) {
        restarted_ = true;
        ClearQueue();
        return 0;
    }
    ++nodes_;
    const DigitSet* cand = Level(depth);
    if (!Propagate(Level(depth), true)) {
        return 0;
    }
    const std::size_t openBegin = groupCells_.size();
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint16_t c = groupCells_[i];
        if (!IsSingleDigit(cand[c])) {
            groupCells_.push_back(c);
        }
    }
    const std::size_t openEnd = groupCells_.size();
    if (openBegin == openEnd) {
        if (out != nullptr) {
            Digits digits(static_cast<std::size_t>(cellCount_), 0);
            for (std::size_t i = begin; i < end; ++i) {
                digits[groupCells_[i]] = static_cast<std::uint8_t>(DigitOf(cand[groupCells_[i]]));
            }
            out->push_back(std::move(digits));
        }
        return 1;
    }
    const std::size_t endsBegin = groupEnds_.size();
    SplitGroups(cand, openBegin, openEnd);
    const std::size_t groups = groupEnds_.size() - endsBegin;
    int total = 0;
    if (groups == 1 && out == nullptr) {
        total = Branch(depth, openBegin, openEnd, limit, nullptr);
    } else {
        // The count is the product of the groups' counts; once it reaches the limit the other
        // groups only need one solution each.
        std::vector<Partials> parts(out != nullptr ? groups : 0);
        std::int64_t product = 1;
        std::size_t first = openBegin;
        std::size_t counted = 0;
        for (; counted < groups && product > 0 && !restarted_; ++counted) {
            const std::size_t g = counted;
            const std::size_t last = groupEnds_[endsBegin + g];
            const int need =
                product >= limit ? 1 : static_cast<int>((limit + product - 1) / product);
            const int n = Branch(depth, first, last, need, out != nullptr ? &parts[g] : nullptr);
            product = std::min<std::int64_t>(product * n, limit);
            first = last;
        }
        if (counted < groups) {
            product = 0;  // stopped before every group was counted: nothing is known
        }
        total = static_cast<int>(product);
        if (out != nullptr && total > 0) {
            // The first `total` ways to take one solution per group, over the digits fixed here.
            cand = Level(depth);
            Digits base(static_cast<std::size_t>(cellCount_), 0);
            for (std::size_t i = begin; i < end; ++i) {
                const int c = groupCells_[i];
                if (IsSingleDigit(cand[c])) {
                    base[c] = static_cast<std::uint8_t>(DigitOf(cand[c]));
                }
            }
            std::vector<std::size_t> pick(groups, 0);
            for (int k = 0; k < total; ++k) {
                Digits digits = base;
                std::size_t from = openBegin;
                for (std::size_t g = 0; g < groups; ++g) {
                    const std::size_t to = groupEnds_[endsBegin + g];
                    const Digits& part = parts[g][pick[g]];
                    for (std::size_t i = from; i < to; ++i) {
                        digits[groupCells_[i]] = part[groupCells_[i]];
                    }
                    from = to;
                }
                out->push_back(std::move(digits));
                for (std::size_t g = 0; g < groups && ++pick[g] == parts[g].size(); ++g) {
                    pick[g] = 0;
                }
            }
        }
    }
    groupEnds_.resize(endsBegin);
    groupCells_.resize(openBegin);
    return total;
}

int ExactSolver::Branch(int depth, std::size_t begin, std::size_t end, int limit, Partials* out) {
    const DigitSet* cand = Level(depth);
    // Fewest candidates for the weight of the runs that failed most (dom/wdeg): the search
    // turns to where contradictions come from.
    int best = -1;
    std::uint64_t bestScore = 0;
    std::uint32_t ties = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const int c = groupCells_[i];
        const std::uint64_t w = weight_[cellRuns_[2 * c]] + weight_[cellRuns_[2 * c + 1]];
        // The largest w / n, scaled by 16 to stay in integers.
        const std::uint64_t score = (w << 4) / static_cast<std::uint64_t>(Size(cand[c]));
        if (best < 0 || score > bestScore) {
            best = c;
            bestScore = score;
            ties = 1;
        } else if (score == bestScore && NextRandom() % ++ties == 0) {
            best = c;  // each of the tied cells alike, so that restarts differ
        }
    }
    int total = 0;
    DigitSet choices = cand[best];
    // The digit of the guiding solution first, when it is still a candidate.
    DigitSet preferred = 0;
    if (!guide_.empty() && guide_[best] != 0) {
        preferred = static_cast<DigitSet>(choices & DigitBit(guide_[best]));
    }
    while (choices && total < limit && !budgetExceeded_ && !restarted_) {
        const DigitSet bit = preferred != 0 ? preferred : PopLowest(choices);
        if (preferred != 0) {
            choices = static_cast<DigitSet>(choices ^ preferred);
            preferred = 0;
        }
        DigitSet* next = Level(depth + 1);
        cand = Level(depth);  // the levels may have moved
        std::copy(cand, cand + cellCount_, next);
        next[best] = bit;
        PushCell(best);
        total += Solve(depth + 1, begin, end, limit - total, out);
    }
    return total;
}

int ExactSolver::Filtered(int depth, int limit, std::vector<Digits>* out) {
    if (nodeBudget_ > 0 && nodes_ >= nodeBudget_) {
        budgetExceeded_ = true;
        ClearQueue();
        return 0;
    }
    if (nodes_ >= cutoff_) {
        restarted_ = true;
        ClearQueue();
        return 0;
    }
    ++nodes_;
    const DigitSet* cand = Level(depth);
    if (!Propagate(Level(depth), false)) {
        return 0;
    }
    int best = -1;
    std::uint64_t bestScore = 0;
    for (int c = 0; c < cellCount_; ++c) {
        const int n = Size(cand[c]);
        if (n > 1) {
            const std::uint64_t w = weight_[cellRuns_[2 * c]] + weight_[cellRuns_[2 * c + 1]];
            const std::uint64_t score = (w << 4) / static_cast<std::uint64_t>(n);
            if (best < 0 || score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
    }
    if (best < 0) {
        if (out != nullptr) {
            Digits digits(static_cast<std::size_t>(cellCount_));
            for (int c = 0; c < cellCount_; ++c) {
                digits[c] = static_cast<std::uint8_t>(DigitOf(cand[c]));
            }
            out->push_back(std::move(digits));
        }
        return 1;
    }
    int total = 0;
    DigitSet choices = cand[best];
    while (choices && total < limit && !budgetExceeded_ && !restarted_) {
        const DigitSet bit = PopLowest(choices);
        DigitSet* next = Level(depth + 1);
        cand = Level(depth);  // the levels may have moved
        std::copy(cand, cand + cellCount_, next);
        next[best] = bit;
        PushCell(best);
        total += Filtered(depth + 1, limit - total, out);
    }
    return total;
}

namespace {

// The Luby sequence 1 1 2 1 1 2 4 1 1 2 ..., from i = 1.
std::int64_t Luby(std::int64_t i) {
    std::int64_t size = 1;
    int power = 0;
    while (size < i + 1) {
        size = 2 * size + 1;
        ++power;
    }
    while (size - 1 != i) {
        size = (size - 1) / 2;
        --power;
        i %= size;
    }
    return std::int64_t{1} << power;
}

}  // namespace

int ExactSolver::Exists(int depth, Partials* out) {
    if (!Propagate(Level(depth), true)) {
        return 0;
    }
    const std::size_t all = static_cast<std::size_t>(cellCount_);
    for (std::int64_t attempt = 1;; ++attempt) {
        cutoff_ = nodes_ + RESTART_NODES * Luby(attempt);
        DigitSet* next = Level(depth + 1);
        const DigitSet* here = Level(depth);
        std::copy(here, here + cellCount_, next);
        const int n = Solve(depth + 1, 0, all, 1, out);
        const bool again = restarted_ && n == 0 && !budgetExceeded_;
        restarted_ = false;
        if (!again) {
            cutoff_ = 0;
            return n;
        }
    }
}

int ExactSolver::CountSolutions(int limit, std::vector<Digits>* solutions) {
    nodes_ = 0;
    random_ = RANDOM_SEED;
    cutoff_ = 0;
    restarted_ = false;
    budgetExceeded_ = false;
    guide_.clear();
    if (solutions != nullptr) {
        solutions->clear();
    }
    if (impossible_ || limit <= 0) {
        return 0;
    }
    DigitSet* cand = Level(0);
    std::fill(cand, cand + cellCount_, ALL_DIGITS);
    weight_.assign(runs_.size(), 1);
    full_ = false;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Push(static_cast<int>(r));
    }
    // The cheap pass first; the full machinery below only for a board it does not decide in
    // its nodes, starting over with the failures it met.
    cutoff_ = FILTERED_NODES;
    {
        const int found = Filtered(0, limit, solutions);
        const bool decided = !restarted_;
        cutoff_ = 0;
        restarted_ = false;
        ClearQueue();
        if (decided || budgetExceeded_) {
            return found;
        }
        if (solutions != nullptr) {
            solutions->clear();
        }
        UseFull();
        cand = Level(0);  // the levels may have moved
        std::fill(cand, cand + cellCount_, ALL_DIGITS);
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            Push(static_cast<int>(r));
        }
    }
    groupCells_.clear();
    groupEnds_.clear();
    for (int c = 0; c < cellCount_; ++c) {
        groupCells_.push_back(static_cast<std::uint16_t>(c));
    }
    const std::size_t all = groupCells_.size();
    if (limit > 2) {
        const int found = Solve(0, 0, all, limit, solutions);
        ClearQueue();
        return found;
    }
    // Most boards left are decided by a short plain search; the rest go the way below.
    cutoff_ = nodes_ + PLAIN_NODES;
    {
        Partials plain;
        const int found = Solve(0, 0, all, limit, solutions != nullptr ? &plain : nullptr);
        const bool decided = !restarted_ || found >= limit;
        cutoff_ = 0;
        restarted_ = false;
        ClearQueue();
        if (decided || budgetExceeded_) {
            if (solutions != nullptr) {
                *solutions = std::move(plain);
            }
            return found;
        }
        cand = Level(0);  // the levels may have moved
        std::fill(cand, cand + cellCount_, ALL_DIGITS);
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            Push(static_cast<int>(r));
        }
    }
    Partials found;
    if (Exists(0, &found) == 0 || limit == 1) {
        ClearQueue();
        const int count = static_cast<int>(found.size());
        if (solutions != nullptr) {
            *solutions = std::move(found);
        }
        return count;
    }
    // A second solution differs from the first in some cell: ask each open cell in turn for
    // a solution with another digit, searching near the first one. A cell where there is none
    // keeps its digit, which narrows the questions after it.
    guide_ = found[0];
    for (int c = 0; c < cellCount_ && found.size() < 2 && !budgetExceeded_; ++c) {
        if (IsSingleDigit(Level(0)[c])) {
            continue;
        }
        DigitSet* trial = Level(1);
        const DigitSet* base = Level(0);
        std::copy(base, base + cellCount_, trial);
        trial[c] = static_cast<DigitSet>(trial[c] & ~DigitBit(guide_[c]));
        PushCell(c);
        if (Exists(1, &found) == 0 && !budgetExceeded_) {
            DigitSet* root = Level(0);  // the levels may have moved
            root[c] = DigitBit(guide_[c]);
            PushCell(c);
            Propagate(root, true);  // the first solution still fits: no contradiction
        }
    }
    ClearQueue();
    guide_.clear();
    const int count = static_cast<int>(found.size());
    if (solutions != nullptr) {
        *solutions = std::move(found);
    }
    return count;
}

bool ExactSolver::Propagated(std::vector<DigitSet>& candidates) {
    return Fixpoint(candidates, false);
}

bool ExactSolver::Consistent(std::vector<DigitSet>& candidates) {
    return Fixpoint(candidates, true);
}

bool ExactSolver::Fixpoint(std::vector<DigitSet>& candidates, bool full) {
    candidates.assign(static_cast<std::size_t>(cellCount_), ALL_DIGITS);
    if (impossible_) {
        return false;
    }
    weight_.assign(runs_.size(), 1);
    full_ = false;
    if (full) {
        UseFull();
    }
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Push(static_cast<int>(r));
    }
    return Propagate(candidates.data(), full);
}

int CountSolutions(const Puzzle& puzzle, int limit, std::vector<Digits>* solutions) {
    ExactSolver solver(puzzle);
    return solver.CountSolutions(limit, solutions);
}

}  // namespace Solver

/*
 * Solves a cross-sums puzzle by human techniques and explains its steps. A State holds each cell's
 * candidate digits plus running totals per run, and a Reasoner applies one technique at a time to
 * it, reporting no change, progress or a contradiction. The solver goes back to the easiest
 * technique after every step, while hints pick the most useful step of the easiest technique that
 * works. Chains and trials copy the state, write a digit and run the simpler techniques until
 * something breaks. The entry points reject runs that no digits fit before they build a Reasoner,
 * because the fixed-size buffers rely on run lengths being bounded.
 */
#include "Solver/Techniques.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Solver {

namespace {

// Progress must mean that a candidate went or a digit was written. Saturate starts again at the
// easiest technique on every Progress, so a step that reported it without a change would keep that
// loop running forever.
enum class Outcome { None, Progress, Contradiction };

Outcome ProgressIf(bool changed) {
    return changed ? Outcome::Progress : Outcome::None;
}

// The most empty cells a region sum enumerates, as a person would.
constexpr int MAX_CAGE_FREE = 4;
// The largest region-sum cell set kept at all.
constexpr int MAX_CAGE_CELLS = 6;

// A set of cells whose digits must add up to a known total, derived by BuildCages from the clues
// of several runs. Its cells need not share a run, so a digit may repeat among them; RegionSum
// checks that pair by pair.
struct Cage {
    // Sorted by cell number, so that equal sets compare equal when BuildCages drops duplicates.
    std::vector<int> cells;
    int total = 0;
    // The runs whose clues make the total: those added, and those taken away.
    std::vector<int> added;
    std::vector<int> subtracted;
};

// Candidates and written digits, with per-run totals kept up to date.
struct State {
    // One set per cell, not empty unless a Write has failed. A written cell holds exactly its one
    // digit, which is how the final digits are read back.
    std::vector<DigitSet> cand;
    // A flag, not the digit. A cell can be down to one candidate and still be unwritten; its digit
    // enters the run totals only through Write.
    std::vector<std::uint8_t> written;
    std::vector<DigitSet> runWritten;  // digits written in the run
    // Together with runWritten and runFree this repeats what the cells say, so that a step needs
    // no rescan. Write is the one place that updates them during solving, and all three must
    // change together.
    std::vector<int> runWrittenSum;
    std::vector<int> runFree;  // cells not written yet
    int unwritten = 0;
};

// Holds what can be computed once per puzzle (the cages) and the explanation of the last step; the
// board position itself is passed in as a State. It keeps a reference to the puzzle, which must
// outlive it.
class Reasoner {
public:
    explicit Reasoner(const Puzzle& puzzle);

    State Initial() const;
    // The technique's step on items 0 ... ItemCount-1: the first contradiction, else progress
    // if a step made some. Unless exhaustive, it stops at the first step that made progress
    // (whose note Note() then holds). A step without progress changes nothing.
    Outcome Apply(Technique t, State& s, bool exhaustive);
    // The items a technique looks at one by one (cells, runs or cages; one for chains and
    // trials), and its step on one of them.
    int ItemCount(Technique t) const;
    Outcome ApplyOne(Technique t, State& s, int item);
    // Applies the techniques up to `hardest` until none makes progress; false on a contradiction.
    // Counts the steps that made progress into `steps` when given.
    bool Saturate(State& s, Technique hardest, int* steps = nullptr);

    // With explaining on, ApplyOne leaves what its step read in Note() (its changes are the
    // caller's to find).
    void SetExplaining(bool on) { explaining_ = on; }
    // Holds the step last applied with explaining on; the next ApplyOne overwrites it, so callers
    // copy it at once. The changes field is left for them to fill in from the states before and
    // after.
    const Deduction& Note() const { return note_; }
    // The length of the last chain or trial applied, explaining or not.
    int LastChainLength() const { return lastChainLength_; }
    // The state of a player's position; false when its written digits or marks contradict.
    bool FromPosition(const Position& position, State& s);
    // A chain's or trial's try: writes `bit` in `cell` of `trial` and lets the techniques up to
    // `hardest` work on it; true when that breaks a rule (the state left as it broke). Counts
    // the steps into `length` (the write being the first).
    bool Breaks(State& trial, int cell, DigitSet bit, Technique hardest, int& length);

private:
    Outcome Write(State& s, int cell, DigitSet bit);
    Outcome Restrict(State& s, int cell, DigitSet keep, bool& changed);
    // Restricts cells[i] to keep[i] for each i: progress if any lost a candidate.
    Outcome RestrictEach(State& s, const int* cells, const DigitSet* keep, int count);
    // The digits each still-possible combination of a run adds to the written ones.
    int PossibleRests(const State& s, int run, DigitSet* rests, int* freeCells,
                      int& freeCount) const;

    int RunCount() const { return static_cast<int>(puzzle_.Runs().size()); }

    // One technique's step on one cell (NakedSingle), run, cage (RegionSum), or the whole
    // board (Chain, Trial: their one item).
    using Step = Outcome (Reasoner::*)(State&, int);
    // Indexed by the numeric value of Technique, so its order has to follow the enumerators.
    static const std::array<Step, TECHNIQUE_COUNT> STEPS;
    Outcome NakedSingle(State& s, int cell);
    Outcome LastCell(State& s, int r);
    Outcome UniqueCombination(State& s, int r);
    Outcome ClueDigits(State& s, int r);
    Outcome RequiredDigit(State& s, int r);
    Outcome CombinationFilter(State& s, int r);
    Outcome NakedSubset(State& s, int r);
    Outcome HiddenSubset(State& s, int r);
    Outcome RunArrangement(State& s, int r);
    Outcome RegionSum(State& s, int index);
    Outcome Chain(State& s, int);
    Outcome Trial(State& s, int);
    // Whether `bit` in `cell` ends, by the techniques up to `hardest`, in a contradiction; if so
    // it is noted as a chain or trial (its length, the run it breaks).
    bool Refutes(const State& s, int cell, DigitSet bit, Technique hardest);

    void BuildCages();
    // True for a cell compared with itself as well; RegionSum passes two different cells. Two
    // cells that share a run may not hold the same digit.
    bool SharesRun(int a, int b) const {
        const auto& ca = puzzle_.Cells()[a];
        const auto& cb = puzzle_.Cells()[b];
        return ca.horizontalRun == cb.horizontalRun || ca.verticalRun == cb.verticalRun;
    }

    // Note what a step read, when explaining.
    void NoteDigits(DigitSet digits) {
        if (explaining_) {
            note_.digits = digits;
        }
    }
    void NoteCells(const int* cells, int count) {
        if (explaining_) {
            note_.cells.assign(cells, cells + count);
        }
    }
    // The length is stored even with explaining off, since SolveByTechniques reports it for the
    // rating of a solve that has no trace. The rest, including the search for the broken run, is
    // done only for an explanation.
    void NoteChain(int cell, DigitSet digit, int length, const State& broken) {
        lastChainLength_ = length;
        if (explaining_) {
            note_.cells.assign(1, cell);
            note_.digits = digit;
            note_.chainLength = length;
            note_.run = BrokenRun(broken);
        }
    }
    // The first run a failed trial leaves without a way to complete it: a cell of it with no
    // candidate, a digit twice, or no combination that fits its cells; -1 when none shows.
    int BrokenRun(const State& s) const;

    const Puzzle& puzzle_;
    std::vector<Cage> cages_;
    bool explaining_ = false;
    // Written during explained steps; Breaks switches explaining off so that the steps inside a
    // try do not replace it.
    Deduction note_;
    int lastChainLength_ = 0;
    // RunArrangement's tables over sets of digits: scratch, each entry it reads was written
    // before for the same combination.
    std::array<std::uint8_t, 512> forward_{};
    std::array<std::uint8_t, 512> backward_{};
};

Reasoner::Reasoner(const Puzzle& puzzle) : puzzle_(puzzle) {
    BuildCages();
}

// The blank board: all nine digits open in every cell and nothing written. Clues play no part yet;
// the techniques bring them in.
State Reasoner::Initial() const {
    State s;
    const int n = puzzle_.CellCount();
    s.cand.assign(n, ALL_DIGITS);
    s.written.assign(n, 0);
    s.runWritten.assign(puzzle_.Runs().size(), 0);
    s.runWrittenSum.assign(puzzle_.Runs().size(), 0);
    s.runFree.resize(puzzle_.Runs().size());
    for (std::size_t r = 0; r < puzzle_.Runs().size(); ++r) {
        s.runFree[r] = static_cast<int>(puzzle_.Runs()[r].cells.size());
    }
    s.unwritten = n;
    return s;
}

// Writes a digit, given as its one-bit set, into an unwritten cell, updates both runs and strikes
// the digit from the other cells of those runs. The cell must not be written already: the same
// digit a second time is found in runWritten and counts as a contradiction. On a contradiction the
// function stops where it is, leaving the totals half updated, so such a state is good only for
// BrokenRun or for showing its candidates.
Outcome Reasoner::Write(State& s, int cell, DigitSet bit) {
    if ((s.cand[cell] & bit) == 0) {
        return Outcome::Contradiction;
    }
    s.cand[cell] = bit;
    s.written[cell] = 1;
    --s.unwritten;
    const auto& info = puzzle_.Cells()[cell];
    for (const int r : {info.horizontalRun, info.verticalRun}) {
        const Puzzle::Run& run = puzzle_.Runs()[r];
        if (s.runWritten[r] & bit) {
            return Outcome::Contradiction;
        }
        s.runWritten[r] = static_cast<DigitSet>(s.runWritten[r] | bit);
        s.runWrittenSum[r] += DigitOf(bit);
        --s.runFree[r];
        // The clue is checked when the run's last cell is filled. A sum that is already too high
        // earlier is left to the techniques, which then find no combination for the run.
        if (s.runFree[r] == 0 && s.runWrittenSum[r] != run.sum) {
            return Outcome::Contradiction;
        }
        for (const int peer : run.cells) {
            if (peer != cell && (s.cand[peer] & bit)) {
                s.cand[peer] = static_cast<DigitSet>(s.cand[peer] & ~bit);
                if (s.cand[peer] == 0) {
                    return Outcome::Contradiction;
                }
            }
        }
    }
    return Outcome::Progress;
}

// Intersects a cell's candidates with keep. An actual loss is reported through changed, which is
// set and never cleared, so one flag can gather several cells; the return value only tells a
// contradiction from the rest. When nothing would remain, the candidates are left as they were.
Outcome Reasoner::Restrict(State& s, int cell, DigitSet keep, bool& changed) {
    const DigitSet m = static_cast<DigitSet>(s.cand[cell] & keep);
    if (m != s.cand[cell]) {
        if (m == 0) {
            return Outcome::Contradiction;
        }
        s.cand[cell] = m;
        changed = true;
    }
    return Outcome::None;
}

// An empty keep set gives a contradiction for a cell that still has candidates. RunArrangement and
// RegionSum rely on that: when no arrangement works their support sets stay empty, and they need
// no check of their own.
Outcome Reasoner::RestrictEach(State& s, const int* cells, const DigitSet* keep, int count) {
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        if (Restrict(s, cells[i], keep[i], changed) == Outcome::Contradiction) {
            return Outcome::Contradiction;
        }
    }
    return ProgressIf(changed);
}

// Also lists the run's unwritten cells in reading order. The caller provides room for
// MAX_COMBINATIONS rests and MAX_RUN_LENGTH cells. The cells' current candidates take part in the
// test, unlike in ClueDigits, which goes by the clue and the written digits alone.
int Reasoner::PossibleRests(const State& s, int r, DigitSet* rests, int* freeCells,
                            int& freeCount) const {
    const Puzzle::Run& run = puzzle_.Runs()[r];
    DigitSet open[MAX_RUN_LENGTH];
    DigitSet openUnion = 0;
    freeCount = 0;
    for (const int cell : run.cells) {
        if (!s.written[cell]) {
            open[freeCount] = s.cand[cell];
            openUnion = static_cast<DigitSet>(openUnion | s.cand[cell]);
            freeCells[freeCount++] = cell;
        }
    }
    int count = 0;
    // The combinations are looked up for the full run length and full clue; the written digits are
    // passed along so that the rests cover just the open cells.
    Combinations::ForEachFittingRest(Combinations::For(static_cast<int>(run.cells.size()), run.sum),
                                     s.runWritten[r], open, freeCount, openUnion,
                                     [&](DigitSet rest) { rests[count++] = rest; });
    return count;
}

// With exhaustive set, one call sweeps all items and later items see the changes of earlier ones,
// which suits Saturate. Without it the call ends at one step, so SolveByTechniques can report and
// rate steps singly. A contradiction ends the sweep in both cases, possibly after some changes.
Outcome Reasoner::Apply(Technique t, State& s, bool exhaustive) {
    Outcome result = Outcome::None;
    const int count = ItemCount(t);
    const Step step = STEPS[static_cast<std::size_t>(t)];
    for (int i = 0; i < count; ++i) {
        // Without explaining, the step is called directly, which saves building a Deduction for
        // every item tried inside chains and trials.
        const Outcome o = explaining_ ? ApplyOne(t, s, i) : (this->*step)(s, i);
        if (o == Outcome::Contradiction) {
            return o;
        }
        if (o == Outcome::Progress) {
            result = o;
            if (!exhaustive) {
                break;
            }
        }
    }
    return result;
}

// The candidate set may have shrunk to one digit through any other technique; this step turns it
// into a written digit, and Write then strikes it from the neighbours. The candidates of the cell
// itself do not change here.
Outcome Reasoner::NakedSingle(State& s, int cell) {
    if (s.written[cell] || !IsSingleDigit(s.cand[cell])) {
        return Outcome::None;
    }
    NoteDigits(s.cand[cell]);
    NoteCells(&cell, 1);
    return Write(s, cell, s.cand[cell]);
}

Outcome Reasoner::LastCell(State& s, int r) {
    if (s.runFree[r] != 1) {
        return Outcome::None;
    }
    const Puzzle::Run& run = puzzle_.Runs()[r];
    // With a clue of 17 and 9 already written, the last cell must take 8. A difference outside 1
    // to 9 is caught below before it is turned into a bit; a digit that is no longer a candidate
    // is caught by Write.
    const int digit = run.sum - s.runWrittenSum[r];
    for (const int cell : run.cells) {
        if (!s.written[cell]) {
            if (digit < 1 || digit > 9) {
                return Outcome::Contradiction;
            }
            NoteDigits(DigitBit(digit));
            return Write(s, cell, DigitBit(digit));
        }
    }
    return Outcome::Progress;
}

// Two cells with the clue 17 can hold only 8 and 9, so both lose every other digit. Written cells
// are restricted too: a written digit outside the single combination then shows up as a
// contradiction.
Outcome Reasoner::UniqueCombination(State& s, int r) {
    const Puzzle::Run& run = puzzle_.Runs()[r];
    const auto combos = Combinations::For(static_cast<int>(run.cells.size()), run.sum);
    if (combos.empty()) {
        return Outcome::Contradiction;
    }
    if (combos.size() != 1) {
        return Outcome::None;
    }
    NoteDigits(combos[0]);
    bool changed = false;
    for (const int cell : run.cells) {
        if (Restrict(s, cell, combos[0], changed) == Outcome::Contradiction) {
            return Outcome::Contradiction;
        }
    }
    return ProgressIf(changed);
}

// Unites what is left of every combination that contains the written digits. Three cells with the
// clue 10 allow 127, 136, 145 and 235; once 1 is written the rests are 27, 36 and 45, so the open
// cells keep 2 to 7. If no combination contains the written digits, the union is empty and
// Restrict reports the contradiction.
Outcome Reasoner::ClueDigits(State& s, int r) {
    if (s.runFree[r] == 0) {
        return Outcome::None;
    }
    const Puzzle::Run& run = puzzle_.Runs()[r];
    DigitSet allowed = 0;
    Combinations::ForEachRest(
        Combinations::For(static_cast<int>(run.cells.size()), run.sum), s.runWritten[r],
        [&](DigitSet rest) { allowed = static_cast<DigitSet>(allowed | rest); });
    NoteDigits(allowed);
    bool changed = false;
    for (const int cell : run.cells) {
        if (!s.written[cell] && Restrict(s, cell, allowed, changed) == Outcome::Contradiction) {
            return Outcome::Contradiction;
        }
    }
    return ProgressIf(changed);
}

// Three cells with the clue 8 hold 125 or 134, so 1 is required whichever applies. If only one
// open cell can still take it, it is written there; if none can, the run cannot be completed.
Outcome Reasoner::RequiredDigit(State& s, int r) {
    if (s.runFree[r] == 0) {
        return Outcome::None;
    }
    DigitSet rests[MAX_COMBINATIONS];
    int freeCells[MAX_RUN_LENGTH];
    int freeCount = 0;
    const int count = PossibleRests(s, r, rests, freeCells, freeCount);
    if (count == 0) {
        return Outcome::Contradiction;
    }
    // Starts from all digits and is intersected with each rest. The check for zero rests above
    // matters here: with none, every digit would wrongly count as required.
    DigitSet required = ALL_DIGITS;
    for (int k = 0; k < count; ++k) {
        required = static_cast<DigitSet>(required & rests[k]);
    }
    while (required) {
        const DigitSet bit = PopLowest(required);
        int place = -1;
        int places = 0;
        for (int i = 0; i < freeCount; ++i) {
            if (s.cand[freeCells[i]] & bit) {
                place = freeCells[i];
                ++places;
            }
        }
        if (places == 0) {
            return Outcome::Contradiction;
        }
        if (places == 1 && !s.written[place]) {
            // The run changed: its combinations are for the next pass.
            NoteDigits(bit);
            return Write(s, place, bit);
        }
    }
    return Outcome::None;
}

// Like ClueDigits, but combinations that the open cells' candidates cannot fill are left out
// first. Two cells with the clue 10, one of them limited to 1 and 2, leave only 19 and 28, so the
// other cell loses 3 to 7. No fitting combination gives an empty union and hence a contradiction.
Outcome Reasoner::CombinationFilter(State& s, int r) {
    if (s.runFree[r] == 0) {
        return Outcome::None;
    }
    DigitSet rests[MAX_COMBINATIONS];
    int freeCells[MAX_RUN_LENGTH];
    int freeCount = 0;
    const int count = PossibleRests(s, r, rests, freeCells, freeCount);
    DigitSet allowed = 0;
    for (int k = 0; k < count; ++k) {
        allowed = static_cast<DigitSet>(allowed | rests[k]);
    }
    NoteDigits(allowed);
    bool changed = false;
    for (int i = 0; i < freeCount; ++i) {
        if (Restrict(s, freeCells[i], allowed, changed) == Outcome::Contradiction) {
            return Outcome::Contradiction;
        }
    }
    return ProgressIf(changed);
}

// Two cells that both hold just 1 and 2 use up these digits, so a third cell with 1, 2 and 5 is
// left with 5. The clue is not consulted; distinct digits within a run are reason enough.
Outcome Reasoner::NakedSubset(State& s, int r) {
    int freeCells[MAX_RUN_LENGTH];
    int m = 0;
    for (const int cell : puzzle_.Runs()[r].cells) {
        if (!s.written[cell]) {
            freeCells[m++] = cell;
        }
    }
    bool changed = false;
    // Sizes run from 2 to one less than the open cells: a single cell is NakedSingle's case, and
    // the whole set would leave no other cell to restrict. The search ends with the first subset
    // that changes something, so the note describes exactly that subset.
    for (int k = 2; k < m && !changed; ++k) {
        // Each bit of subset stands for one open cell. With at most nine open cells there are at
        // most 512 subsets to look at.
        for (unsigned subset = 0; subset < (1u << m) && !changed; ++subset) {
            if (std::popcount(subset) != k) {
                continue;
            }
            DigitSet held = 0;
            for (int i = 0; i < m; ++i) {
                if (subset & (1u << i)) {
                    held = static_cast<DigitSet>(held | s.cand[freeCells[i]]);
                }
            }
            const int digits = CountDigits(held);
            // Fewer digits than cells, such as three cells sharing only 1 and 2, cannot be filled
            // without a repeat.
            if (digits < k) {
                return Outcome::Contradiction;
            }
            if (digits > k) {
                continue;
            }
            if (explaining_) {
                note_.digits = held;
                note_.cells.clear();
                for (int i = 0; i < m; ++i) {
                    if (subset & (1u << i)) {
                        note_.cells.push_back(freeCells[i]);
                    }
                }
            }
            for (int i = 0; i < m; ++i) {
                if (!(subset & (1u << i)) && Restrict(s, freeCells[i], static_cast<DigitSet>(~held),
                                                      changed) == Outcome::Contradiction) {
                    return Outcome::Contradiction;
                }
            }
        }
    }
    return ProgressIf(changed);
}

// The counterpart of NakedSubset, seen from the digits. If the run needs both 1 and 2 and just two
// cells can take either, those cells must hold them, so a cell with 1, 2 and 7 loses 7. Fewer than
// three open cells leave no subset size to try.
Outcome Reasoner::HiddenSubset(State& s, int r) {
    if (s.runFree[r] < 3) {
        return Outcome::None;
    }
    DigitSet rests[MAX_COMBINATIONS];
    int freeCells[MAX_RUN_LENGTH];
    int freeCount = 0;
    const int count = PossibleRests(s, r, rests, freeCells, freeCount);
    if (count == 0) {
        return Outcome::Contradiction;
    }
    DigitSet required = ALL_DIGITS;
    for (int k = 0; k < count; ++k) {
        required = static_cast<DigitSet>(required & rests[k]);
    }
    bool changed = false;
    // Subsets of the required digits, smallest first; a whole run's worth is the filter.
    for (int k = 2; k < freeCount && !changed; ++k) {
        // Walks through the non-empty subsets of required: subtracting one and masking gives the
        // next smaller subset. For the bits 101 the order is 101, 100, 001, and then zero ends the
        // loop.
        for (DigitSet subset = required; subset && !changed;
             subset = static_cast<DigitSet>((subset - 1) & required)) {
            if (CountDigits(subset) != k) {
                continue;
            }
            int holders = 0;
            for (int i = 0; i < freeCount; ++i) {
                holders += (s.cand[freeCells[i]] & subset) ? 1 : 0;
            }
            // The k digits need k different cells, so fewer holders mean that the run cannot be
            // completed.
            if (holders < k) {
                return Outcome::Contradiction;
            }
            if (holders > k) {
                continue;
            }
            if (explaining_) {
                note_.digits = subset;
                note_.cells.clear();
                for (int i = 0; i < freeCount; ++i) {
                    if (s.cand[freeCells[i]] & subset) {
                        note_.cells.push_back(freeCells[i]);
                    }
                }
            }
            for (int i = 0; i < freeCount; ++i) {
                if ((s.cand[freeCells[i]] & subset) &&
                    Restrict(s, freeCells[i], subset, changed) == Outcome::Contradiction) {
                    return Outcome::Contradiction;
                }
            }
        }
    }
    return ProgressIf(changed);
}

// Looks at which digit can go in which cell, not just at which digits the run uses. Two cells with
// the clue 10 holding {1,2} and {1,2,8,9} pass CombinationFilter unchanged, but the arrangements
// are 1+9 and 2+8, so the second cell keeps only 8 and 9 here.
Outcome Reasoner::RunArrangement(State& s, int r) {
    if (s.runFree[r] < 2) {
        return Outcome::None;
    }
    DigitSet rests[MAX_COMBINATIONS];
    int freeCells[MAX_RUN_LENGTH];
    int m = 0;
    const int count = PossibleRests(s, r, rests, freeCells, m);
    DigitSet cells[MAX_RUN_LENGTH];
    for (int i = 0; i < m; ++i) {
        cells[i] = s.cand[freeCells[i]];
    }
    // Gathers over all rests the digits each open cell takes in some full arrangement. It has to
    // start empty, since AddOrderSupport is called once per rest and adds to it.
    DigitSet support[MAX_RUN_LENGTH] = {};
    for (int k = 0; k < count; ++k) {
        Combinations::AddOrderSupport(rests[k], cells, m, support, forward_.data(),
                                      backward_.data());
    }
    if (explaining_) {
        note_.digits = 0;
        for (int i = 0; i < m; ++i) {
            note_.digits = static_cast<DigitSet>(note_.digits | support[i]);
        }
        note_.keeps.clear();
        int i = 0;
        // One entry per cell of the run, zero for written ones. A single forward pass is enough
        // because freeCells lists the open cells in the same reading order.
        for (const int cell : puzzle_.Runs()[r].cells) {
            const bool open = i < m && freeCells[i] == cell;
            note_.keeps.push_back(open ? static_cast<DigitSet>(support[i++] & s.cand[cell]) : 0);
        }
    }
    return RestrictEach(s, freeCells, support, m);
}

// Takes the written digits off the cage's total and tries every way to fill its open cells. With 7
// left and two open cells holding {1,2,3} and {4,5}, only 2+5 and 3+4 work, so the first cell
// loses 1. Cages with more than MAX_CAGE_FREE open cells are passed over until more digits are
// written.
Outcome Reasoner::RegionSum(State& s, int index) {
    const Cage& cage = cages_[index];
    int freeCells[MAX_CAGE_FREE];
    int m = 0;
    int remaining = cage.total;
    for (const int cell : cage.cells) {
        if (s.written[cell]) {
            remaining -= DigitOf(s.cand[cell]);
        } else if (m == MAX_CAGE_FREE) {
            return Outcome::None;  // too many cells left to enumerate
        } else {
            freeCells[m++] = cell;
        }
    }
    // All cells written: nothing can be learned, but a total that does not come out still proves
    // the position wrong.
    if (m == 0) {
        return remaining != 0 ? Outcome::Contradiction : Outcome::None;
    }
    // Every assignment of the free cells' candidates with the remaining total, digits
    // distinct where two cells share a run.
    DigitSet support[MAX_CAGE_FREE] = {};
    int chosen[MAX_CAGE_FREE] = {};
    int depth = 0;
    int sum = 0;
    DigitSet tried[MAX_CAGE_FREE] = {};
    // A depth-first search without recursion: depth is the cell being filled, tried[depth] the
    // digits already used there under the current choices before it, and sum the total of the
    // choices above. With four open cells at most, it visits no more than 9 x 9 x 9 x 9 = 6561
    // full assignments.
    while (depth >= 0) {
        if (depth == m) {
            if (sum == remaining) {
                for (int i = 0; i < m; ++i) {
                    support[i] = static_cast<DigitSet>(support[i] | DigitBit(chosen[i]));
                }
            }
            --depth;
            if (depth >= 0) {
                sum -= chosen[depth];
            }
            continue;
        }
        DigitSet options = static_cast<DigitSet>(s.cand[freeCells[depth]] & ~tried[depth]);
        for (int i = 0; i < depth; ++i) {
            if (SharesRun(freeCells[i], freeCells[depth])) {
                options = static_cast<DigitSet>(options & ~DigitBit(chosen[i]));
            }
        }
        // This cell has no digit left to try. Its tried set is cleared and the previous cell's
        // digit is taken off the sum, so that the previous cell can move to its next candidate.
        if (options == 0) {
            tried[depth] = 0;
            --depth;
            if (depth >= 0) {
                sum -= chosen[depth];
            }
            continue;
        }
        const DigitSet bit = PopLowest(options);
        tried[depth] = static_cast<DigitSet>(tried[depth] | bit);
        chosen[depth] = DigitOf(bit);
        sum += chosen[depth];
        ++depth;
        // The next cell starts afresh under the new choice. The test keeps the index inside the
        // array when all four places are filled.
        if (depth < m) {
            tried[depth] = 0;
        }
    }
    if (explaining_) {
        NoteCells(freeCells, m);
        note_.total = remaining;
        note_.addedRuns = cage.added;
        note_.subtractedRuns = cage.subtracted;
        note_.regionHasDigits = m < static_cast<int>(cage.cells.size());
        note_.digits = 0;
        for (int i = 0; i < m; ++i) {
            note_.digits = static_cast<DigitSet>(note_.digits | support[i]);
        }
    }
    return RestrictEach(s, freeCells, support, m);
}

// Works directly on the state it is given, so Refutes passes a copy. length starts at 1 for the
// write, and Saturate adds one for each technique pass that made progress; the pass that fails is
// not counted. A write followed by two such passes and then a contradiction has length 3.
bool Reasoner::Breaks(State& trial, int cell, DigitSet bit, Technique hardest, int& length) {
    length = 1;
    // The trial's own steps are no deductions of the player's.
    const bool explaining = std::exchange(explaining_, false);
    const bool broke =
        Write(trial, cell, bit) == Outcome::Contradiction || !Saturate(trial, hardest, &length);
    explaining_ = explaining;
    return broke;
}

// A result of false proves nothing about the digit: the techniques just ran out before reaching a
// contradiction. In that case neither the note's cells and digits nor the last chain length are
// touched.
bool Reasoner::Refutes(const State& s, int cell, DigitSet bit, Technique hardest) {
    State trial = s;
    int length = 1;
    const bool refuted = Breaks(trial, cell, bit, hardest, length);
    if (refuted) {
        NoteChain(cell, bit, length, trial);
        if (explaining_) {
            // Digits the try wrote after the tried one. If 20 cells were open before and 14 when
            // it broke, 6 were written, one of them the tried digit, so 5 were forced.
            note_.forcedDigits = std::max(0, s.unwritten - trial.unwritten - 1);
        }
    }
    return refuted;
}

// With two candidates, refuting one settles the cell, so the other is written at once.
// Consequences are followed with techniques up to CombinationFilter only, which keeps this easier
// to follow than Trial. The first refutation found is taken, by cell order and then by lowest
// digit, not the shortest one.
Outcome Reasoner::Chain(State& s, int) {
    for (int c = 0; c < puzzle_.CellCount(); ++c) {
        if (s.written[c] || CountDigits(s.cand[c]) != 2) {
            continue;
        }
        DigitSet options = s.cand[c];
        while (options) {
            const DigitSet bit = PopLowest(options);
            if (Refutes(s, c, bit, Technique::CombinationFilter)) {
                return Write(s, c, static_cast<DigitSet>(s.cand[c] & ~bit));
            }
        }
    }
    return Outcome::None;
}

// Extends Chain to cells with any number of candidates and follows each try with everything up to
// RegionSum. That limit also stops tries from nesting, as Chain and Trial lie above it. A refuted
// digit is just struck, even from a cell with two candidates; NakedSingle writes the remaining one
// later.
Outcome Reasoner::Trial(State& s, int) {
    // Cells with the fewest candidates come first, since striking one there leaves the least open.
    for (int want = 2; want <= 9; ++want) {
        for (int c = 0; c < puzzle_.CellCount(); ++c) {
            if (s.written[c] || CountDigits(s.cand[c]) != want) {
                continue;
            }
            DigitSet options = s.cand[c];
            while (options) {
                const DigitSet bit = PopLowest(options);
                if (Refutes(s, c, bit, Technique::RegionSum)) {
                    s.cand[c] = static_cast<DigitSet>(s.cand[c] & ~bit);
                    return Outcome::Progress;
                }
            }
        }
    }
    return Outcome::None;
}

const std::array<Reasoner::Step, TECHNIQUE_COUNT> Reasoner::STEPS = {
    &Reasoner::NakedSingle, &Reasoner::LastCell,      &Reasoner::UniqueCombination,
    &Reasoner::ClueDigits,  &Reasoner::RequiredDigit, &Reasoner::CombinationFilter,
    &Reasoner::NakedSubset, &Reasoner::HiddenSubset,  &Reasoner::RunArrangement,
    &Reasoner::RegionSum,   &Reasoner::Chain,         &Reasoner::Trial,
};

// Recounts digits and sum from the cells, because a failed Write may have marked the cell as
// written and stopped before it updated runWritten and runWrittenSum. Runs are checked in puzzle
// order, so the first broken one is named even if several are.
int Reasoner::BrokenRun(const State& s) const {
    DigitSet rests[MAX_COMBINATIONS];
    int freeCells[MAX_RUN_LENGTH];
    for (int r = 0; r < RunCount(); ++r) {
        const Puzzle::Run& run = puzzle_.Runs()[r];
        DigitSet seen = 0;
        int sum = 0;
        bool broken = false;
        for (const int cell : run.cells) {
            broken = broken || s.cand[cell] == 0;
            if (s.written[cell]) {
                broken = broken || (seen & s.cand[cell]) != 0;
                seen = static_cast<DigitSet>(seen | s.cand[cell]);
                sum += DigitOf(s.cand[cell]);
            }
        }
        int freeCount = 0;
        if (broken || sum > run.sum || (s.runFree[r] == 0 && sum != run.sum) ||
            PossibleRests(s, r, rests, freeCells, freeCount) == 0) {
            return r;
        }
    }
    return -1;
}

int Reasoner::ItemCount(Technique t) const {
    switch (t) {
        case Technique::NakedSingle:
            return puzzle_.CellCount();
        case Technique::RegionSum:
            return static_cast<int>(cages_.size());
        case Technique::Chain:
        case Technique::Trial:
            return 1;
        default:
            return RunCount();
    }
}

// With explaining on, starts a new note before the step runs. For techniques that work on a run it
// fills in the run, its cells and the sum still open, taken before the step changes it: a clue of
// 17 with 9 written gives 8. The subset steps then replace the cells with their own; RegionSum and
// the tries fill in theirs themselves.
Outcome Reasoner::ApplyOne(Technique t, State& s, int item) {
    const bool byRun = t != Technique::NakedSingle && t != Technique::RegionSum &&
                       t != Technique::Chain && t != Technique::Trial;
    if (explaining_) {
        note_ = Deduction{};
        note_.technique = t;
        if (byRun) {
            const Puzzle::Run& run = puzzle_.Runs()[item];
            note_.run = item;
            note_.cells = run.cells;
            note_.total = run.sum - s.runWrittenSum[item];
        }
    }
    return (this->*STEPS[static_cast<std::size_t>(t)])(s, item);
}

// Ends when all cells are written or when every technique up to the limit has been tried in a row
// without progress. It must end, since each progress removes a candidate or writes a cell. A true
// result therefore means only that no contradiction was found, not that the board is solved.
bool Reasoner::Saturate(State& s, Technique hardest, int* steps) {
    const int last = static_cast<int>(hardest);
    int t = 0;
    while (s.unwritten > 0 && t <= last) {
        const Outcome o = Apply(static_cast<Technique>(t), s, true);
        if (o == Outcome::Contradiction) {
            return false;
        }
        if (o == Outcome::Progress && steps) {
            ++*steps;
        }
        // Back to the easiest technique after any progress, so a harder one runs only when all
        // easier ones are exhausted.
        t = o == Outcome::Progress ? 0 : t + 1;
    }
    return true;
}

// Marks are taken as the cell's candidates; a cell without marks keeps all nine digits. Marks on a
// written cell are ignored. A position whose arrays do not match the cell count is refused as
// well.
bool Reasoner::FromPosition(const Position& position, State& s) {
    s = Initial();
    const int n = puzzle_.CellCount();
    if (static_cast<int>(position.written.size()) != n ||
        static_cast<int>(position.marks.size()) != n) {
        return false;
    }
    for (int c = 0; c < n; ++c) {
        const DigitSet marks = static_cast<DigitSet>(position.marks[c] & ALL_DIGITS);
        if (position.written[c] == 0 && marks != 0) {
            s.cand[c] = marks;
        }
    }
    // Digits are written after all marks are in place, so that Write can strike them from the
    // marks of neighbouring cells. In the other order the marks would put struck digits back.
    for (int c = 0; c < n; ++c) {
        const int digit = position.written[c];
        if (digit != 0 && (digit > 9 || Write(s, c, DigitBit(digit)) == Outcome::Contradiction)) {
            return false;
        }
    }
    return true;
}

// The changes between two states, in cell order; a step that writes a digit is only its
// written cells (the digit leaving the cells around it follows from it).
std::vector<Deduction::Change> ChangesBetween(const State& before, const State& after) {
    std::vector<Deduction::Change> changes;
    bool wrote = false;
    for (std::size_t c = 0; c < before.cand.size(); ++c) {
        // Checked apart from the candidates: NakedSingle writes a cell whose set held one digit
        // already, so before and after are equal there and the write would otherwise go unnoticed.
        const bool written = after.written[c] && !before.written[c];
        if (before.cand[c] != after.cand[c] || written) {
            changes.push_back({static_cast<int>(c), before.cand[c], after.cand[c], written});
            wrote = wrote || written;
        }
    }
    if (wrote) {
        std::erase_if(changes, [](const Deduction::Change& ch) { return !ch.written; });
    }
    return changes;
}

// A run no set of digits fits (a clue out of reach, more than nine cells): no solution, and
// the techniques may then take every run to hold at most nine cells.
bool HasImpossibleRun(const Puzzle& puzzle) {
    return std::any_of(puzzle.Runs().begin(), puzzle.Runs().end(), [](const Puzzle::Run& run) {
        return Combinations::For(static_cast<int>(run.cells.size()), run.sum).empty();
    });
}

// Measures how much a hint achieves. Writing a cell that had five candidates counts 4; a naked
// single counts 0, because its set does not shrink.
int RuledOut(const std::vector<Deduction::Change>& changes) {
    int count = 0;
    for (const Deduction::Change& ch : changes) {
        count += CountDigits(ch.before) - CountDigits(ch.after);
    }
    return count;
}

// Sums over regions: the cells of a block of consecutive lines (or columns), one connected
// piece of it at a time, add up to the clues of the runs along the block. The runs across
// the block then fix the total of the cells that stick out of it (outies) and of the cells
// of the block in runs that leave it (innies).
void Reasoner::BuildCages() {
    const int n = puzzle_.Size();
    const int cells = puzzle_.CellCount();
    // Cell sets already covered. A set reached again from another block is skipped, so the clues
    // recorded for a cage are those of the first block that produced it.
    std::set<std::vector<int>> seen;
    for (const Puzzle::Run& run : puzzle_.Runs()) {
        seen.insert(run.cells);  // a whole run says nothing new
    }
    auto addCage = [&](std::vector<int> cageCells, int total, std::vector<int> added,
                       std::vector<int> subtracted) {
        // Empty sets arise when every crossing run stays inside the block; they hold no cell to
        // reason about.
        if (cageCells.empty() || static_cast<int>(cageCells.size()) > MAX_CAGE_CELLS) {
            return;
        }
        std::sort(cageCells.begin(), cageCells.end());
        if (seen.insert(cageCells).second) {
            cages_.push_back(
                {std::move(cageCells), total, std::move(added), std::move(subtracted)});
        }
    };
    for (const bool byLines : {true, false}) {
        for (int first = 0; first < n; ++first) {
            for (int last = first; last < n; ++last) {
                auto inBlock = [&](int cell) {
                    const auto& c = puzzle_.Cells()[cell];
                    const int k = byLines ? c.line : c.col;
                    return k >= first && k <= last;
                };
                std::vector<int> piece(cells, -1);
                int pieces = 0;
                for (int start = 0; start < cells; ++start) {
                    if (!inBlock(start) || piece[start] >= 0) {
                        continue;
                    }
                    std::vector<int> members{start};
                    piece[start] = pieces;
                    // A flood fill in which members is both the result and the queue. It goes by
                    // index because push_back inside the loop may move the vector's storage.
                    for (std::size_t i = 0; i < members.size(); ++i) {
                        const auto& c = puzzle_.Cells()[members[i]];
                        const int around[4][2] = {{c.line - 1, c.col},
                                                  {c.line + 1, c.col},
                                                  {c.line, c.col - 1},
                                                  {c.line, c.col + 1}};
                        for (const auto& [l, k] : around) {
                            if (l < 0 || k < 0 || l >= n || k >= n) {
                                continue;
                            }
                            const int next = puzzle_.CellAt(l, k);
                            if (next >= 0 && inBlock(next) && piece[next] < 0) {
                                piece[next] = pieces;
                                members.push_back(next);
                            }
                        }
                    }
                    ++pieces;
                    // Runs along the block lie wholly inside the piece; runs across it may not.
                    int along = 0;
                    // Sets, because several cells of the piece lie in the same run and its clue
                    // must be added only once.
                    std::set<int> across;
                    std::set<int> alongRuns;
                    for (const int m : members) {
                        const auto& c = puzzle_.Cells()[m];
                        alongRuns.insert(byLines ? c.horizontalRun : c.verticalRun);
                        across.insert(byLines ? c.verticalRun : c.horizontalRun);
                    }
                    for (const int r : alongRuns) {
                        along += puzzle_.Runs()[r].sum;
                    }
                    int acrossTotal = 0;
                    int insideTotal = 0;
                    std::vector<int> outies;
                    std::vector<int> innies;
                    std::vector<int> insideRuns;
                    for (const int r : across) {
                        const Puzzle::Run& run = puzzle_.Runs()[r];
                        acrossTotal += run.sum;
                        // A crossing run whose cells are all in the block belongs wholly to this
                        // piece, since its cells are adjacent to one another.
                        const bool inside =
                            std::all_of(run.cells.begin(), run.cells.end(),
                                        [&](int c) { return piece[c] >= 0 && inBlock(c); });
                        if (inside) {
                            insideTotal += run.sum;
                            insideRuns.push_back(r);
                        }
                        for (const int c : run.cells) {
                            if (!inBlock(c)) {
                                outies.push_back(c);
                            } else if (!inside) {
                                innies.push_back(c);
                            }
                        }
                    }
                    const std::vector<int> alongList(alongRuns.begin(), alongRuns.end());
                    // The crossing runs cover the piece exactly once plus the cells sticking out,
                    // so taking away the piece's own total leaves those cells.
                    addCage(outies, acrossTotal - along,
                            std::vector<int>(across.begin(), across.end()), alongList);
                    // The crossing runs that stay inside account for part of the piece's total;
                    // what remains belongs to the cells whose crossing runs leave the block.
                    addCage(innies, along - insideTotal, alongList, insideRuns);
                }
            }
        }
    }
}

}  // namespace

// Takes one step at a time with the easiest technique that works and hands it to the observer. The
// result is false on a contradiction, when the techniques up to hardest get stuck, or when the
// observer declines a step, even if that step filled the last cell.
bool SolveByTechniques(const Puzzle& puzzle, Technique hardest, bool explain,
                       TechniqueStepObserver& observer) {
    if (HasImpossibleRun(puzzle)) {
        return false;
    }
    Reasoner reasoner(puzzle);
    reasoner.SetExplaining(explain);
    State s = reasoner.Initial();
    State before;
    Deduction deduction;
    while (s.unwritten > 0) {
        TechniqueStep step;
        bool progress = false;
        for (int t = 0; t < TECHNIQUE_COUNT; ++t) {
            const Technique technique = static_cast<Technique>(t);
            if (technique > hardest) {
                break;
            }
            if (explain) {
                // Kept only for the explanation, to find the changes afterwards; copying the whole
                // state for each technique would be wasted otherwise.
                before = s;
            }
            const Outcome o = reasoner.Apply(technique, s, false);
            if (o == Outcome::Contradiction) {
                return false;
            }
            if (o == Outcome::Progress) {
                step.technique = technique;
                const bool tries = technique == Technique::Chain || technique == Technique::Trial;
                // StepRating turns this into effort: a chain of length 3 with weight 40 rates 40 +
                // 40 * 25 * 3 / 100 = 70. Other techniques report 0.
                step.chainLength = tries ? reasoner.LastChainLength() : 0;
                if (explain) {
                    deduction = reasoner.Note();
                    deduction.changes = ChangesBetween(before, s);
                    // Points to a local that the next step fills again, so an observer that wants
                    // to keep the deduction has to copy or move it out during OnStep.
                    step.deduction = &deduction;
                }
                progress = true;
                break;
            }
        }
        if (!progress || !observer.OnStep(step)) {
            return false;
        }
    }
    Digits digits(s.cand.size());
    for (std::size_t c = 0; c < s.cand.size(); ++c) {
        digits[c] = static_cast<std::uint8_t>(DigitOf(s.cand[c]));
    }
    // Every cell is written by now; the digits are still checked against all runs and clues as a
    // whole before the board counts as solved.
    return puzzle.IsSolution(digits);
}

// Runs the techniques to a standstill and returns what each cell can still hold. Chains and trials
// are never used, whatever hardest says. An empty result means a contradiction or an impossible
// run, so callers must tell it from a list of candidates.
std::vector<DigitSet> SettledCandidates(const Puzzle& puzzle, Technique hardest) {
    if (HasImpossibleRun(puzzle)) {
        return {};
    }
    Reasoner reasoner(puzzle);
    State s = reasoner.Initial();
    if (!reasoner.Saturate(s, std::min(hardest, Technique::RegionSum))) {
        return {};
    }
    return s.cand;
}

namespace {

// NextDeduction with the puzzle's reasoner (and its regions) made once.
std::optional<Deduction> NextDeductionOf(Reasoner& reasoner, const Position& position) {
    State s;
    if (!reasoner.FromPosition(position, s) || s.unwritten == 0) {
        return std::nullopt;
    }
    reasoner.SetExplaining(true);
    // A step that makes no progress changes nothing: each is tried on `work`, which is only
    // put back after one that did.
    State work = s;
    for (int t = 0; t < TECHNIQUE_COUNT; ++t) {
        const Technique technique = static_cast<Technique>(t);
        std::optional<Deduction> best;
        int bestRuledOut = 0;
        const int items = reasoner.ItemCount(technique);
        for (int item = 0; item < items; ++item) {
            const Outcome o = reasoner.ApplyOne(technique, work, item);
            if (o == Outcome::Contradiction) {
                return std::nullopt;
            }
            if (o != Outcome::Progress) {
                continue;
            }
            std::vector<Deduction::Change> changes = ChangesBetween(s, work);
            const int ruledOut = RuledOut(changes);
            // The test for no best yet is needed besides the comparison, since a naked single
            // rules out 0 and would never exceed the starting value.
            if (!best || ruledOut > bestRuledOut) {
                best = reasoner.Note();
                best->changes = std::move(changes);
                bestRuledOut = ruledOut;
            }
            // Every item is judged from the same position, so one step's effect must not help the
            // next.
            work = s;
        }
        if (best) {
            return best;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Deduction> NextDeduction(const Puzzle& puzzle, const Position& position) {
    if (HasImpossibleRun(puzzle)) {
        return std::nullopt;
    }
    Reasoner reasoner(puzzle);
    return NextDeductionOf(reasoner, position);
}

// Shows what follows from trying a digit: the candidates after the techniques have run, with broke
// telling whether a rule was broken on the way. After a break they are the candidates at that
// moment. Invalid arguments or a contradictory position give an empty result with broke false.
std::vector<DigitSet> TriedCandidates(const Puzzle& puzzle, const Position& position, int cell,
                                      int digit, Technique hardest, bool& broke) {
    broke = false;
    if (HasImpossibleRun(puzzle) || cell < 0 || cell >= puzzle.CellCount() || digit < 1 ||
        digit > 9) {
        return {};
    }
    Reasoner reasoner(puzzle);
    State s;
    if (!reasoner.FromPosition(position, s)) {
        return {};
    }
    int length = 0;
    broke = reasoner.Breaks(s, cell, DigitBit(digit), hardest, length);
    return s.cand;
}

// Plays the puzzle from the empty board by following hints alone and returns how many it took. It
// gives -1 when the hints run out, when one writes a digit that differs from the solution, or when
// the input does not fit.
int NextStepWalk(const Puzzle& puzzle, const Digits& solution) {
    const std::size_t n = static_cast<std::size_t>(puzzle.CellCount());
    if (solution.size() != n) {
        return -1;
    }
    if (HasImpossibleRun(puzzle)) {
        return -1;
    }
    Reasoner reasoner(puzzle);
    Position position{Digits(n, 0), std::vector<DigitSet>(n, 0)};
    // Every hint rules out a candidate or writes a digit: at most nine per cell.
    const int most = 9 * puzzle.CellCount();
    // A cell can lose eight candidates and then be written, nine hints in all, so a walk beyond
    // this bound is not getting anywhere.
    for (int hints = 0; hints <= most; ++hints) {
        if (position.written == solution) {
            return hints;
        }
        const std::optional<Deduction> d = NextDeductionOf(reasoner, position);
        if (!d || d->changes.empty()) {
            return -1;
        }
        for (const Deduction::Change& change : d->changes) {
            const std::size_t c = static_cast<std::size_t>(change.cell);
            if (change.written) {
                position.written[c] = static_cast<std::uint8_t>(DigitOf(change.after));
                // The marks of neighbouring cells need no update here: FromPosition writes all
                // digits again for the next hint and strikes them from the marks then.
                position.marks[c] = 0;
                if (position.written[c] != solution[c]) {
                    return -1;
                }
            } else {
                position.marks[c] = change.after;
            }
        }
    }
    return -1;
}

}  // namespace Solver

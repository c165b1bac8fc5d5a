#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace Solver {

// A set of digits 1 to 9: digit d in bit d - 1 (the same layout as the game's pencil marks).
using DigitSet = std::uint16_t;

inline constexpr DigitSet ALL_DIGITS = 0x1FF;
inline constexpr int MAX_RUN_LENGTH = 9;
inline constexpr int MAX_RUN_SUM = 45;

constexpr DigitSet DigitBit(int digit) {
    return static_cast<DigitSet>(1u << (digit - 1));
}
constexpr int CountDigits(DigitSet set) {
    return std::popcount(static_cast<unsigned>(set));
}
constexpr bool IsSingleDigit(DigitSet set) {
    return set != 0 && (set & (set - 1)) == 0;
}
// The digit of a one-digit set.
constexpr int DigitOf(DigitSet set) {
    return std::countr_zero(static_cast<unsigned>(set)) + 1;
}
// The lowest digit of a set, removed from it.
constexpr DigitSet PopLowest(DigitSet& set) {
    const DigitSet low = static_cast<DigitSet>(set & (~set + 1));
    set = static_cast<DigitSet>(set ^ low);
    return low;
}

namespace Detail {

struct ComboEntry {
    std::uint16_t begin = 0;
    std::uint16_t count = 0;
};

struct ComboTable {
    std::array<DigitSet, 512> sets{};
    std::array<std::uint8_t, 512> sums{};
    std::array<std::array<ComboEntry, MAX_RUN_SUM + 1>, MAX_RUN_LENGTH + 1> entries{};
};

constexpr ComboTable BuildComboTable() {
    ComboTable t;
    for (unsigned m = 0; m < 512; ++m) {
        int s = 0;
        for (int d = 1; d <= 9; ++d) {
            s += (m & (1u << (d - 1))) ? d : 0;
        }
        t.sums[m] = static_cast<std::uint8_t>(s);
    }
    // Two passes over the sets (count per length and sum, then file them in mask order): few
    // enough steps for every compiler's constant-evaluation limit.
    for (unsigned m = 0; m < 512; ++m) {
        ++t.entries[std::popcount(m)][t.sums[m]].count;
    }
    std::uint16_t next = 0;
    for (auto& byLength : t.entries) {
        for (ComboEntry& e : byLength) {
            e.begin = next;
            next = static_cast<std::uint16_t>(next + e.count);
        }
    }
    std::array<std::array<std::uint16_t, MAX_RUN_SUM + 1>, MAX_RUN_LENGTH + 1> filed{};
    for (unsigned m = 0; m < 512; ++m) {
        const int length = std::popcount(m);
        const int sum = t.sums[m];
        t.sets[t.entries[length][sum].begin + filed[length][sum]++] = static_cast<DigitSet>(m);
    }
    return t;
}

inline constexpr ComboTable COMBO_TABLE = BuildComboTable();

constexpr int MostCombinations() {
    int most = 0;
    for (const auto& byLength : COMBO_TABLE.entries) {
        for (const ComboEntry& e : byLength) {
            most = e.count > most ? e.count : most;
        }
    }
    return most;
}

}  // namespace Detail

// The most combinations any (length, sum) has: room enough for a run's combinations.
inline constexpr int MAX_COMBINATIONS = Detail::MostCombinations();
static_assert(MAX_COMBINATIONS == 12);

// The table of every set of distinct digits, filed by (run length, sum): the combinations
// that can fill a run. Built at compile time.
class Combinations {
public:
    // The combinations of `length` distinct digits adding up to `sum`, in increasing mask
    // order; empty when there are none (or the length or sum is out of range).
    static constexpr std::span<const DigitSet> For(int length, int sum) {
        if (length < 0 || length > MAX_RUN_LENGTH || sum < 0 || sum > MAX_RUN_SUM) {
            return {};
        }
        const Detail::ComboEntry& e = Detail::COMBO_TABLE.entries[length][sum];
        return {Detail::COMBO_TABLE.sets.data() + e.begin, e.count};
    }
    // The digits of any, and of every, combination of (length, sum); 0 when there is none.
    static constexpr DigitSet UnionOf(int length, int sum) { return Fold(length, sum, true); }
    static constexpr DigitSet IntersectionOf(int length, int sum) {
        return Fold(length, sum, false);
    }
    static constexpr int SumOf(DigitSet set) { return Detail::COMBO_TABLE.sums[set & ALL_DIGITS]; }

    // The rests of a run: of each of its combinations `combos` (For of its length and clue) that
    // holds every digit of `fixed` (the digits written in the run), the digits it adds to them,
    // which the run's empty cells take between them. visit(rest) for each, in the order of
    // `combos`.
    template <typename Visit>
    static constexpr void ForEachRest(std::span<const DigitSet> combos, DigitSet fixed,
                                      Visit&& visit) {
        for (const DigitSet c : combos) {
            if ((c & fixed) == fixed) {
                visit(static_cast<DigitSet>(c ^ fixed));
            }
        }
    }
    // The rests that still fit the run's empty cells, whose candidates are open[0 ... count-1]
    // and, between them, `openUnion` (their union, which the caller has from gathering them):
    // each digit of the rest a candidate of one of the cells, and each cell with a candidate
    // among the rest's digits. visit(rest) for each, in the order of `combos`.
    template <typename Visit>
    static constexpr void ForEachFittingRest(std::span<const DigitSet> combos, DigitSet fixed,
                                             const DigitSet* open, int count, DigitSet openUnion,
                                             Visit&& visit) {
        ForEachRest(combos, fixed, [&](DigitSet rest) {
            if (rest & ~openUnion) {
                return;
            }
            for (int i = 0; i < count; ++i) {
                if ((open[i] & rest) == 0) {
                    return;
                }
            }
            visit(rest);
        });
    }

    // The orders of a rest over the run's m empty cells, candidates cells[0 ... m-1]: adds to
    // support[i] each digit of `rest` that cell i takes in some placement of the rest's digits,
    // one a cell, each a candidate of its cell. forward and backward are scratch tables of 512
    // entries: forward[A] when the first |A| cells can take exactly the digits A, backward[B]
    // when the last |B| can take exactly B. Subsets of `rest` come in increasing order, so
    // every subset one digit smaller is filled in before it is read.
    static constexpr void AddOrderSupport(DigitSet rest, const DigitSet* cells, int m,
                                          DigitSet* support, std::uint8_t* forward,
                                          std::uint8_t* backward) {
        for (unsigned a = 0;; a = (a - rest) & rest) {
            const int size = std::popcount(a);
            bool f = size == 0;
            bool b = size == 0;
            if (size > 0) {
                const DigitSet first = static_cast<DigitSet>(cells[size - 1] & a);
                const DigitSet last = static_cast<DigitSet>(cells[m - size] & a);
                for (unsigned bits = first; bits && !f; bits &= bits - 1) {
                    f = forward[a ^ (bits & (~bits + 1))] != 0;
                }
                for (unsigned bits = last; bits && !b; bits &= bits - 1) {
                    b = backward[a ^ (bits & (~bits + 1))] != 0;
                }
            }
            forward[a] = f ? 1 : 0;
            backward[a] = b ? 1 : 0;
            if (a == rest) {
                break;
            }
        }
        if (!forward[rest]) {
            return;
        }
        // Cell i takes d when the cells before it take some A and the cells after it the rest.
        for (unsigned a = 0; a != rest; a = (a - rest) & rest) {
            const int size = std::popcount(a);
            if (size < m && forward[a]) {
                DigitSet avail = static_cast<DigitSet>(rest & ~a & cells[size] & ~support[size]);
                while (avail) {
                    const DigitSet bit = PopLowest(avail);
                    if (backward[rest ^ a ^ bit]) {
                        support[size] = static_cast<DigitSet>(support[size] | bit);
                    }
                }
            }
        }
    }

private:
    static constexpr DigitSet Fold(int length, int sum, bool any) {
        const auto sets = For(length, sum);
        if (sets.empty()) {
            return 0;
        }
        DigitSet acc = any ? 0 : ALL_DIGITS;
        for (DigitSet s : sets) {
            acc = any ? static_cast<DigitSet>(acc | s) : static_cast<DigitSet>(acc & s);
        }
        return acc;
    }
};

}  // namespace Solver

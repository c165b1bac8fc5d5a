#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>
#include <vector>

#include "Solver/Combinations.h"

using Solver::Combinations;
using Solver::DigitSet;

namespace {

DigitSet Set(std::initializer_list<int> digits) {
    DigitSet set = 0;
    for (const int d : digits) {
        set = static_cast<DigitSet>(set | Solver::DigitBit(d));
    }
    return set;
}

std::string Text(DigitSet set) {
    std::string text = "{";
    for (int d = 1; d <= 9; ++d) {
        if (set & Solver::DigitBit(d)) {
            text += text.size() > 1 ? "," : "";
            text += std::to_string(d);
        }
    }
    return text + "}";
}

std::vector<std::string> Texts(const std::vector<DigitSet>& sets) {
    std::vector<std::string> texts;
    for (const DigitSet s : sets) {
        texts.push_back(Text(s));
    }
    return texts;
}

struct ComboCase {
    const char* name;
    int length;
    int sum;
    std::vector<DigitSet> combinations;  // in increasing mask order
};

void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

const ComboCase COMBO_CASES[] = {
    {"six_in_three", 3, 6, {Set({1, 2, 3})}},
    {"seventeen_in_two", 2, 17, {Set({8, 9})}},
    {"ten_in_three", 3, 10, {Set({2, 3, 5}), Set({1, 4, 5}), Set({1, 3, 6}), Set({1, 2, 7})}},
    {"nineteen_in_three",
     3,
     19,
     {Set({5, 6, 8}), Set({4, 7, 8}), Set({4, 6, 9}), Set({3, 7, 9}), Set({2, 8, 9})}},
    {"all_nine", 9, 45, {Set({1, 2, 3, 4, 5, 6, 7, 8, 9})}},
    {"one_cell", 1, 7, {Set({7})}},
    {"out_of_reach", 2, 18, {}},
    {"too_small", 3, 5, {}},
    {"ten_cells", 10, 45, {}},
    {"negative_sum", 2, -1, {}},
};

class CombinationsFor : public testing::TestWithParam<ComboCase> {};

TEST_P(CombinationsFor, ListsTheSetsOfTheLengthAndSumWithTheirUnionAndIntersection) {
    const ComboCase& c = GetParam();
    const auto sets = Combinations::For(c.length, c.sum);
    EXPECT_EQ(Texts({sets.begin(), sets.end()}), Texts(c.combinations));
    DigitSet any = 0;
    DigitSet every = c.combinations.empty() ? 0 : Solver::ALL_DIGITS;
    for (const DigitSet s : c.combinations) {
        any = static_cast<DigitSet>(any | s);
        every = static_cast<DigitSet>(every & s);
    }
    EXPECT_EQ(Text(Combinations::UnionOf(c.length, c.sum)), Text(any));
    EXPECT_EQ(Text(Combinations::IntersectionOf(c.length, c.sum)), Text(every));
    for (const DigitSet s : c.combinations) {
        EXPECT_EQ(Combinations::SumOf(s), c.sum) << Text(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CombinationsFor, testing::ValuesIn(COMBO_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Combinations, ForHoldsEverySetOfDistinctDigitsOnceInMaskOrder) {
    for (int length = 0; length <= Solver::MAX_RUN_LENGTH; ++length) {
        for (int sum = 0; sum <= Solver::MAX_RUN_SUM; ++sum) {
            std::vector<DigitSet> expected;
            for (unsigned m = 0; m < 512; ++m) {
                int s = 0;
                for (int d = 1; d <= 9; ++d) {
                    s += (m & Solver::DigitBit(d)) ? d : 0;
                }
                if (std::popcount(m) == length && s == sum) {
                    expected.push_back(static_cast<DigitSet>(m));
                }
            }
            const auto sets = Combinations::For(length, sum);
            EXPECT_EQ(std::vector<DigitSet>(sets.begin(), sets.end()), expected)
                << length << " cells, " << sum;
        }
    }
}

// A run of `length` cells with clue `sum`, its written digits `fixed` and its empty cells'
// candidates `open`: the rests of its combinations, and those that still fit the cells.
struct RestCase {
    const char* name;
    int length;
    int sum;
    DigitSet fixed;
    std::vector<DigitSet> open;
    std::vector<DigitSet> rests;
    std::vector<DigitSet> fitting;
};

void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

const RestCase REST_CASES[] = {
    // Nothing written, every digit open: every combination fits.
    {"six_in_three_open",
     3,
     6,
     0,
     {Solver::ALL_DIGITS, Solver::ALL_DIGITS, Solver::ALL_DIGITS},
     {Set({1, 2, 3})},
     {Set({1, 2, 3})}},
    // 19 in three cells marked {4,5,6}, {6,7,8}, {8,9}: 3 and 2 are no cell's, so {3,7,9} and
    // {2,8,9} are out.
    {"nineteen_in_three_marked",
     3,
     19,
     0,
     {Set({4, 5, 6}), Set({6, 7, 8}), Set({8, 9})},
     {Set({5, 6, 8}), Set({4, 7, 8}), Set({4, 6, 9}), Set({3, 7, 9}), Set({2, 8, 9})},
     {Set({5, 6, 8}), Set({4, 7, 8}), Set({4, 6, 9})}},
    // 19 in three with a 9 written: the rests are the combinations with 9, less the 9; 3 is
    // neither empty cell's, so {3,7} is out.
    {"nineteen_in_three_nine_written",
     3,
     19,
     Set({9}),
     {Set({4, 6, 8}), Set({2, 6, 7})},
     {Set({4, 6}), Set({3, 7}), Set({2, 8})},
     {Set({4, 6}), Set({2, 8})}},
    // Every digit of {1,2,7} is some cell's, but the last cell has none of them (and the middle
    // one none of {1,3,6}'s).
    {"a_cell_without_a_digit_of_it",
     3,
     10,
     0,
     {Set({1, 2}), Set({7}), Set({3, 6})},
     {Set({2, 3, 5}), Set({1, 4, 5}), Set({1, 3, 6}), Set({1, 2, 7})},
     {}},
    // Every cell has a digit of {1,2,3}, but 3 is none of theirs.
    {"a_digit_no_cell_takes",
     3,
     6,
     0,
     {Set({1, 2}), Set({1, 2}), Set({1, 2})},
     {Set({1, 2, 3})},
     {}},
    // Fitting is not arranging: two cells that can only take 1 still let {1,2,3} fit.
    {"fits_without_an_arrangement",
     3,
     6,
     0,
     {Set({1}), Set({1}), Set({1, 2, 3})},
     {Set({1, 2, 3})},
     {Set({1, 2, 3})}},
    // A written digit no combination holds: no rest at all.
    {"written_digit_in_no_combination", 2, 17, Set({1}), {Solver::ALL_DIGITS}, {}, {}},
    // Every cell written: the rest of the one combination with them is empty, and fits.
    {"all_written", 2, 3, Set({1, 2}), {}, {0}, {0}},
    // A combination of four that holds both written digits and fits the two cells left.
    {"twenty_in_four_two_written",
     4,
     20,
     Set({2, 9}),
     {Set({1, 3, 4, 5}), Set({4, 5, 6})},
     {Set({4, 5}), Set({3, 6}), Set({1, 8})},
     {Set({4, 5}), Set({3, 6})}},
};

class CombinationRests : public testing::TestWithParam<RestCase> {};

TEST_P(CombinationRests, AreTheCombinationsWithTheWrittenDigitsLessThoseThatFitTheCells) {
    const RestCase& c = GetParam();
    const auto combos = Combinations::For(c.length, c.sum);
    std::vector<DigitSet> rests;
    Combinations::ForEachRest(combos, c.fixed, [&](DigitSet rest) { rests.push_back(rest); });
    EXPECT_EQ(Texts(rests), Texts(c.rests));
    DigitSet openUnion = 0;
    for (const DigitSet o : c.open) {
        openUnion = static_cast<DigitSet>(openUnion | o);
    }
    std::vector<DigitSet> fitting;
    Combinations::ForEachFittingRest(combos, c.fixed, c.open.data(),
                                     static_cast<int>(c.open.size()), openUnion,
                                     [&](DigitSet rest) { fitting.push_back(rest); });
    EXPECT_EQ(Texts(fitting), Texts(c.fitting));
}

INSTANTIATE_TEST_SUITE_P(Table, CombinationRests, testing::ValuesIn(REST_CASES),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

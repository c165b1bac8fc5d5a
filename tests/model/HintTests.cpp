/*
 * Checks the table of 511 sets of different digits that can fill a run, and the search that picks
 * the sets fitting a given run. The table's contents and order are tested first, then searches for
 * one run and for two at once. The searches share one table filled a single time and handed out as
 * const, since a change in one test would reach the others.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Model/PexiloHintElement.h"

namespace {

const std::vector<PexiloHintElement>& Table() {
    static const std::vector<PexiloHintElement> table = [] {
        std::vector<PexiloHintElement> t;
        PexiloHintElement::PopulateHints(t);
        return t;
    }();
    return table;
}

std::vector<std::string> Applicable(int size, int sum, std::string_view typed) {
    std::vector<const PexiloHintElement*> horizontal;
    std::vector<const PexiloHintElement*> vertical;
    // The second query has length 0, which no set in the table has, so the vertical list has to
    // come back empty.
    CollectApplicableHints(Table(), {size, sum, typed}, {0, 0, ""}, horizontal, vertical);
    EXPECT_TRUE(vertical.empty());
    std::vector<std::string> out;
    for (const PexiloHintElement* hint : horizontal) {
        out.push_back(hint->possibleNumbers);
    }
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(HintTable, HoldsEverySetOnceInTableOrder) {
    const auto& table = Table();
    ASSERT_EQ(table.size(), 511u);
    // Number of ways to choose k of nine digits, indexed by k: 9 singles, 36 pairs, 84 triples and
    // so on.
    const int perSize[] = {0, 9, 36, 84, 126, 126, 84, 36, 9, 1};
    int counts[10] = {};
    std::set<std::string> seen;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const PexiloHintElement& e = table[i];
        int sum = 0;
        for (std::size_t j = 0; j < e.possibleNumbers.size(); ++j) {
            sum += e.possibleNumbers[j] - '0';
            if (j > 0) {
                // Strictly rising digits also rule out a repeat within a set.
                EXPECT_LT(e.possibleNumbers[j - 1], e.possibleNumbers[j]) << e.possibleNumbers;
            }
        }
        EXPECT_EQ(e.totalSum, sum) << e.possibleNumbers;
        EXPECT_EQ(e.size, static_cast<int>(e.possibleNumbers.size()));
        if (i > 0) {
            const PexiloHintElement& prev = table[i - 1];
            EXPECT_TRUE(prev.size < e.size ||
                        (prev.size == e.size && prev.possibleNumbers < e.possibleNumbers))
                << i;
        }
        ++counts[e.size];
        seen.insert(e.possibleNumbers);
    }
    EXPECT_EQ(seen.size(), 511u);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(counts[k], perSize[k]) << k;
    }
    // Rows counted from 1.
    struct Row {
        std::size_t position;
        int size, sum;
        const char* digits;
    };
    // The positions follow from the counts: 9 singles put the first pair at 10, 36 pairs put the
    // first triple at 46, and 501 sets of up to seven digits put the first of eight at 502.
    for (const Row& r :
         {Row{1, 1, 1, "1"}, Row{9, 1, 9, "9"}, Row{10, 2, 3, "12"}, Row{17, 2, 10, "19"},
          Row{18, 2, 5, "23"}, Row{45, 2, 17, "89"}, Row{46, 3, 6, "123"},
          Row{502, 8, 36, "12345678"}, Row{510, 8, 44, "23456789"}, Row{511, 9, 45, "123456789"}}) {
        const PexiloHintElement& e = table[r.position - 1];
        EXPECT_EQ(e.size, r.size);
        EXPECT_EQ(e.totalSum, r.sum);
        EXPECT_EQ(e.possibleNumbers, r.digits);
    }
}

TEST(HintTable, PopulateAppendsWithoutClearing) {
    std::vector<PexiloHintElement> twice;
    PexiloHintElement::PopulateHints(twice);
    PexiloHintElement::PopulateHints(twice);
    ASSERT_EQ(twice.size(), 1022u);
    EXPECT_EQ(twice[511].possibleNumbers, "1");
}

TEST(HintTable, FiltersByLengthClueAndTypedDigits) {
    struct Case {
        int size, sum;
        const char* typed;
        Strings expected;
    };
    // A set fits when its length and sum match and it contains the typed digits, whatever their
    // position; 0 stands for an empty cell. A typed 2 leaves just 28 out of 19, 28, 37 and 46.
    const Case cases[] = {
        {2, 10, "00", {"19", "28", "37", "46"}},
        {2, 10, "20", {"28"}},
        {2, 10, "02", {"28"}},
        {3, 6, "000", {"123"}},
        {3, 24, "000", {"789"}},
        {3, 5, "000", {}},
        {1, 3, "0", {"3"}},
        {2, 3, "11", {"12"}},  // repeats are the run status's business
        {2, 3, "30", {}},
        {9, 45, "987654321", {"123456789"}},
        {9, 45, "111111111", {"123456789"}},
        {2, 10, "5:", {}},  // a character that is no digit matches nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Applicable(c.size, c.sum, c.typed), c.expected)
            << c.size << "/" << c.sum << "/" << c.typed;
    }
}

TEST(HintTable, CollectsBothRunsInOneWalk) {
    // The lists start with null entries, so a size of 1 afterwards shows that the search drops
    // what they held.
    std::vector<const PexiloHintElement*> horizontal{nullptr};
    std::vector<const PexiloHintElement*> vertical{nullptr, nullptr};
    CollectApplicableHints(Table(), {2, 4, "00"}, {3, 7, "040"}, horizontal, vertical);
    ASSERT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(horizontal[0]->possibleNumbers, "13");
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_EQ(vertical[0]->possibleNumbers, "124");
}

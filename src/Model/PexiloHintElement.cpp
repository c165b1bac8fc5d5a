/*
 * Builds the table of digit combinations by recursion and filters it for a run. Each entry keeps
 * its digits as a bit mask as well as text, so a typed digit is tested with one bit operation.
 * CollectApplicableHints hands out pointers into the table it is given, so that table must outlive
 * them and must not be changed meanwhile.
 */
#include "Model/PexiloHintElement.h"

#include <utility>

namespace {

// "135" gives bits 1, 3 and 5, which is 42; bit 0 stays clear for digits 1 to 9.
unsigned MaskOfDigits(std::string_view digits) {
    unsigned mask = 0;
    for (const char c : digits) {
        mask |= 1u << (c - '0');
    }
    return mask;
}

// Appends every set of k distinct digits from `from` to 9, in lexicographic order.
void AppendSets(std::vector<PexiloHintElement>& destList, std::string& prefix, int prefixSum, int k,
                int from) {
    if (k == 0) {
        destList.emplace_back(prefixSum, static_cast<int>(prefix.size()), prefix);
        return;
    }
    // Stopping at 10 - k leaves enough larger digits for the rest of the set: with k = 3 the last
    // start is 7, followed by 8 and 9.
    for (int d = from; d <= 10 - k; ++d) {
        prefix.push_back(static_cast<char>('0' + d));
        AppendSets(destList, prefix, prefixSum + d, k - 1, d + 1);
        prefix.pop_back();
    }
}

}  // namespace

PexiloHintElement::PexiloHintElement(int totalSumParam, int sizeParam,
                                     std::string possibleNumbersParam)
    : totalSum(totalSumParam),
      size(sizeParam),
      possibleNumbers(std::move(possibleNumbersParam)),
      digitMask(MaskOfDigits(possibleNumbers)) {}

void PexiloHintElement::PopulateHints(std::vector<PexiloHintElement>& destList) {
    // Nine digits have 2^9 - 1 = 511 non-empty subsets, so the list grows at most once.
    destList.reserve(destList.size() + 511);
    std::string prefix;
    for (int k = 1; k <= 9; ++k) {
        AppendSets(destList, prefix, 0, k, 1);
    }
}

bool PexiloHintElement::HoldsTypedDigits(std::string_view blockTypedNumbers) const {
    for (const char c : blockTypedNumbers) {
        if (c == '0') {
            continue;
        }
        if (c < '1' || c > '9' || (digitMask & (1u << (c - '0'))) == 0) {
            return false;
        }
    }
    return true;
}

void CollectApplicableHints(const std::vector<PexiloHintElement>& table,
                            const PexiloHintQuery& horizontal, const PexiloHintQuery& vertical,
                            std::vector<const PexiloHintElement*>& horizontalHints,
                            std::vector<const PexiloHintElement*>& verticalHints) {
    horizontalHints.clear();
    verticalHints.clear();
    for (const PexiloHintElement& hint : table) {
        if (hint.IsHintApplicable(horizontal.blockSize, horizontal.blockSum,
                                  horizontal.blockTypedNumbers)) {
            horizontalHints.push_back(&hint);
        }
        if (hint.IsHintApplicable(vertical.blockSize, vertical.blockSum,
                                  vertical.blockTypedNumbers)) {
            verticalHints.push_back(&hint);
        }
    }
}

#pragma once

#include <string>
#include <string_view>
#include <vector>

// One set of distinct digits 1 to 9 with its size and sum: an entry of the table of digit
// combinations that the hints panel filters for a run.
class PexiloHintElement {
public:
    PexiloHintElement(int totalSumParam, int sizeParam, std::string possibleNumbersParam);

    // Appends the 511 entries in table order (size ascending, then the digits in
    // lexicographic order) to the list, without clearing it first.
    static void PopulateHints(std::vector<PexiloHintElement>& destList);

    // Whether this entry can fill a run of blockSize cells with clue blockSum whose cells
    // hold the pen digits blockTypedNumbers ("0" for an empty cell). Repeats are not tested.
    bool IsHintApplicable(int blockSize, int blockSum, std::string_view blockTypedNumbers) const {
        // The size and sum test rules out all but a few entries, so it stays inline.
        return blockSize == size && blockSum == totalSum && HoldsTypedDigits(blockTypedNumbers);
    }

    // Bit d set for every digit d of possibleNumbers.
    unsigned DigitMask() const { return digitMask; }

    const int totalSum;
    const int size;
    const std::string possibleNumbers;

private:
    bool HoldsTypedDigits(std::string_view blockTypedNumbers) const;

    unsigned digitMask;  // bit d set for every digit d of possibleNumbers
};

// One run asked about by the hints panel.
struct PexiloHintQuery {
    int blockSize = 0;
    int blockSum = 0;
    std::string_view blockTypedNumbers;
};

// Walks the table once and keeps, for each of the two runs, the applicable entries in table
// order. The output lists are cleared first; their capacity is reused.
void CollectApplicableHints(const std::vector<PexiloHintElement>& table,
                            const PexiloHintQuery& horizontal, const PexiloHintQuery& vertical,
                            std::vector<const PexiloHintElement*>& horizontalHints,
                            std::vector<const PexiloHintElement*>& verticalHints);

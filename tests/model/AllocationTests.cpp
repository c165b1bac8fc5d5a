// Counts heap allocations, so it lives in its own executable: it replaces operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Model/PexiloCurrentMatch.h"
#include "model/Fixtures.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The replacements pair malloc with free; the compiler cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Allocations, RunChecksAndTheSolvedTestAllocateNothing) {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(BOARD_10_A, false), 0);
    const PexiloGrid& answers = match->boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            match->SetHardNumberOfSquare(line, col, answers(line, col));
        }
    }
    const PexiloGrid& horizontal = match->boardRaw->GetHorizontalSumsArray();
    const PexiloGrid& vertical = match->boardRaw->GetVerticalSumsArray();

    const long before = allocations.load();
    int valid = 0;
    for (int line = 0; line < match->boardSize; ++line) {
        for (int col = 0; col < match->boardSize; ++col) {
            if (horizontal(line, col) > 0) {
                valid += match->CheckStatusHorizBlockStartingAt(line, col) ==
                         PexiloLineColSolutionStatus::VALID;
            }
            if (vertical(line, col) > 0) {
                valid += match->CheckStatusVertBlockStartingAt(line, col) ==
                         PexiloLineColSolutionStatus::VALID;
            }
        }
    }
    const bool solved = match->IsMatchSolved();
    const long after = allocations.load();

    EXPECT_TRUE(solved);
    EXPECT_GT(valid, 20);
    EXPECT_EQ(after - before, 0);

    // The counter itself works: a vector allocates.
    std::vector<int> probe(8);
    EXPECT_GT(allocations.load(), after);
}

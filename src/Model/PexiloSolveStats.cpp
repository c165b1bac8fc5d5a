#include "Model/PexiloSolveStats.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "Model/PexiloUtil.h"

namespace PexiloSolveStats {

std::optional<int> Median(std::vector<int> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const std::int64_t upper = values[middle];
    if (values.size() % 2 == 1) {
        return static_cast<int>(upper);
    }
    const std::int64_t lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    // In 64 bits: two large times never overflow their sum.
    const std::int64_t sum = lower + upper;
    return static_cast<int>(sum >= 0 ? (sum + 1) / 2 : -((-sum) / 2));
}

PexiloStreaks Streaks(std::vector<std::chrono::sys_days> days, std::chrono::sys_days today) {
    PexiloStreaks streaks;
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    const std::chrono::days oneDay{1};
    int run = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        run = i > 0 && days[i - 1] + oneDay == days[i] ? run + 1 : 1;
        streaks.longest = std::max(streaks.longest, run);
        if (days[i] == today || (days[i] + oneDay == today)) {
            // The later of the two, when both are there, is the one that counts: it comes last.
            streaks.current = run;
        }
    }
    return streaks;
}

PexiloDifficultyStats ForDifficulty(PexiloDifficultyType difficulty, int boardCount,
                                    std::span<const SolveRef> solves,
                                    std::span<const FinishedSaveRef> finished,
                                    std::chrono::year_month_day today) {
    PexiloDifficultyStats stats;
    stats.boardCount = boardCount;
    const auto counts = [&](PexiloDifficultyType diff, int boardNum) {
        return diff == difficulty && boardNum >= 1 && boardNum <= boardCount &&
               !PexiloUtil::IsTutorialMatch(diff, boardNum);
    };
    std::set<int> solvedBoards;
    std::set<int> boardsWithSolves;
    std::set<int> boardsWithoutNextSteps;
    std::vector<int> times;
    std::vector<std::chrono::sys_days> days;
    const auto keepBest = [&](int seconds) {
        stats.bestSecs = std::min(stats.bestSecs.value_or(seconds), seconds);
    };
    for (const SolveRef& solve : solves) {
        if (solve == nullptr || !counts(solve->diffType, solve->boardNum)) {
            continue;
        }
        solvedBoards.insert(solve->boardNum);
        boardsWithSolves.insert(solve->boardNum);
        if (solve->nextStepCount == 0) {
            boardsWithoutNextSteps.insert(solve->boardNum);
        }
        times.push_back(solve->seconds);
        days.emplace_back(solve->date);
        keepBest(solve->seconds);
    }
    for (const FinishedSaveRef& record : finished) {
        if (record == nullptr || !counts(record->diffType, record->boardNum) ||
            record->bestTimeSecs < PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
            continue;
        }
        solvedBoards.insert(record->boardNum);
        keepBest(record->bestTimeSecs);
        if (boardsWithSolves.count(record->boardNum) == 0) {
            times.push_back(record->bestTimeSecs);
            boardsWithoutNextSteps.insert(record->boardNum);  // solved before hints existed
        }
    }
    stats.solvedBoards = static_cast<int>(solvedBoards.size());
    stats.solvedWithoutNextSteps = static_cast<int>(boardsWithoutNextSteps.size());
    stats.medianSecs = Median(std::move(times));
    stats.streaks = Streaks(std::move(days), std::chrono::sys_days{today});
    return stats;
}

}  // namespace PexiloSolveStats

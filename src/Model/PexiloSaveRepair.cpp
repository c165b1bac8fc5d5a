#include "Model/PexiloSaveRepair.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "Model/PexiloUtil.h"

namespace {

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

}  // namespace

std::vector<PexiloSaveRepairPick> PlanSaveRepair(const std::vector<PexiloSaveRepairLine>& mainLines,
                                                 const std::vector<std::string>& backupIdentities,
                                                 const std::vector<bool>& likelyDropped) {
    const std::size_t backupCount = backupIdentities.size();
    // Which backup records the main file still holds, occurrence by occurrence (solves may
    // repeat), and where the first held occurrence of each identity is.
    std::map<std::string, std::size_t> inMain;
    for (const auto& line : mainLines) {
        if (!line.damaged && line.identity) {
            ++inMain[*line.identity];
        }
    }
    std::vector<bool> held(backupCount, false);
    std::vector<bool> taken(backupCount, false);
    std::map<std::string, std::size_t> heldAt;
    {
        std::map<std::string, std::size_t> seen;
        for (std::size_t j = 0; j < backupCount; ++j) {
            const std::string& id = backupIdentities[j];
            const auto count = inMain.find(id);
            if (count != inMain.end() && seen[id]++ < count->second) {
                held[j] = true;
                heldAt.emplace(id, j);
            }
        }
    }
    const auto backupIndexOf = [&](const PexiloSaveRepairLine& line) {
        if (line.damaged || !line.identity) {
            return NONE;
        }
        const auto it = heldAt.find(*line.identity);
        return it == heldAt.end() ? NONE : it->second;
    };

    std::vector<std::vector<std::size_t>> placed(mainLines.size());
    // A damaged line that still names its record takes it back.
    for (std::size_t i = 0; i < mainLines.size(); ++i) {
        const auto& line = mainLines[i];
        if (!line.damaged || !line.identity) {
            continue;
        }
        for (std::size_t j = backupCount; j-- > 0;) {
            if (!held[j] && !taken[j] && backupIdentities[j] == *line.identity) {
                taken[j] = true;
                placed[i].push_back(j);
                break;
            }
        }
    }
    // Each run of damaged lines takes back, for its lines that name nothing, what the backup
    // holds between the readable lines around it.
    for (std::size_t start = 0; start < mainLines.size();) {
        if (!mainLines[start].damaged) {
            ++start;
            continue;
        }
        std::size_t end = start;
        std::size_t unnamed = 0;
        std::size_t firstUnnamed = NONE;
        for (; end < mainLines.size() && mainLines[end].damaged; ++end) {
            if (!mainLines[end].identity) {
                ++unnamed;
                firstUnnamed = firstUnnamed == NONE ? end : firstUnnamed;
            }
        }
        if (unnamed > 0) {
            std::size_t low = NONE;  // the backup index the gap follows, NONE before the first
            for (std::size_t i = start; i-- > 0;) {
                if (const std::size_t j = backupIndexOf(mainLines[i]); j != NONE) {
                    low = j;
                    break;
                }
            }
            // The next readable line in the backup after `low`: one found before it was moved
            // to the end by a later save, and says nothing of the gap.
            std::size_t high = backupCount;
            for (std::size_t i = end; i < mainLines.size(); ++i) {
                const std::size_t j = backupIndexOf(mainLines[i]);
                if (j != NONE && (low == NONE || j > low)) {
                    high = j;
                    break;
                }
            }
            std::vector<std::size_t> candidates;
            for (std::size_t j = low == NONE ? 0 : low + 1; j < high; ++j) {
                if (!held[j] && !taken[j]) {
                    candidates.push_back(j);
                }
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](std::size_t a, std::size_t b) {
                                 const bool droppedA = a < likelyDropped.size() && likelyDropped[a];
                                 const bool droppedB = b < likelyDropped.size() && likelyDropped[b];
                                 return droppedA != droppedB ? !droppedA : a > b;
                             });
            candidates.resize(std::min(candidates.size(), unnamed));
            std::sort(candidates.begin(), candidates.end());
            for (const std::size_t j : candidates) {
                taken[j] = true;
                placed[firstUnnamed].push_back(j);
            }
        }
        start = end;
    }

    std::vector<PexiloSaveRepairPick> picks;
    picks.reserve(mainLines.size());
    for (std::size_t i = 0; i < mainLines.size(); ++i) {
        if (!mainLines[i].damaged) {
            picks.push_back({false, i});
        }
        for (const std::size_t j : placed[i]) {
            picks.push_back({true, j});
        }
    }
    return picks;
}

std::string PexiloSaveBoardIdentity(int keyInt) {
    return "board " + std::to_string(keyInt);
}

std::optional<std::string> PexiloSaveLineBoardIdentity(std::string_view line) {
    const auto field = [&line](std::size_t& at, int& value) {
        const char* first = line.data() + at;
        const char* last = line.data() + line.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr == first || ptr == last || *ptr != ';') {
            return false;
        }
        at = static_cast<std::size_t>(ptr - line.data()) + 1;
        return true;
    };
    std::size_t at = 0;
    int diffNum = 0;
    int boardNum = 0;
    if (!field(at, diffNum) || !field(at, boardNum) || diffNum < 1 ||
        diffNum > static_cast<int>(PexiloDifficultyTypeMethods::enumTypesArray.size()) ||
        boardNum < 0 || boardNum >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
        return std::nullopt;
    }
    return PexiloSaveBoardIdentity(PexiloUtil::CalculateBoardKey(
        PexiloDifficultyTypeMethods::GetTypeFromDiffNum(diffNum), boardNum));
}

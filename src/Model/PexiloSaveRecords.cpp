#include <algorithm>
#include <cstdio>
#include <optional>

#include "Engine/Log.h"
#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "Model/PexiloSolveRecord.h"
#include "Model/PexiloUtil.h"

namespace {

constexpr std::size_t MIN_SAVE_LINE_LENGTH = 6;
constexpr int MAX_SAVE_FIELDS_READ = 6;

struct SplitSaveLine {
    std::string_view fields[MAX_SAVE_FIELDS_READ];
    int fieldCount = 0;
};

SplitSaveLine SplitFields(std::string_view textLine) {
    SplitSaveLine split;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = textLine.find(';', start);
        if (split.fieldCount < MAX_SAVE_FIELDS_READ) {
            split.fields[split.fieldCount] = textLine.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
        }
        ++split.fieldCount;
        if (end == std::string_view::npos) {
            return split;
        }
        start = end + 1;
    }
}

struct SaveLineHead {
    PexiloDifficultyType diffType;
    int boardNum;
    int timeSecs;
};

// The three leading fields shared by both save lines. A field that does not parse, a
// difficulty number outside 1 to 5 or a board number a key cannot hold skips the line.
std::optional<SaveLineHead> ParseHead(const SplitSaveLine& split, std::string_view textLine) {
    std::int32_t diffNum = 0;
    std::int32_t boardNum = 0;
    std::int32_t timeSecs = 0;
    const bool parsed = PexiloUtil::TryParseInt32(split.fields[0], diffNum) &&
                        PexiloUtil::TryParseInt32(split.fields[1], boardNum) &&
                        PexiloUtil::TryParseInt32(split.fields[2], timeSecs);
    if (!parsed || diffNum < 1 || diffNum > 5 || boardNum < 0 ||
        boardNum >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
        constexpr std::size_t shown = 60;
        Engine::LogWarning("Save line skipped, bad numbers: " +
                           std::string(textLine.substr(0, shown)));
        return std::nullopt;
    }
    return SaveLineHead{PexiloDifficultyTypeMethods::GetTypeFromDiffNum(diffNum), boardNum,
                        timeSecs};
}

// The line's fields, or none (logging the count) when it has fewer than the type needs.
std::optional<SplitSaveLine> SplitChecked(std::string_view textLine, int fieldsNeeded) {
    if (textLine.size() < MIN_SAVE_LINE_LENGTH) {
        return std::nullopt;
    }
    SplitSaveLine split = SplitFields(textLine);
    if (split.fieldCount < fieldsNeeded) {
        Engine::LogWarning("Num fields wrong?! " + std::to_string(split.fieldCount));
        return std::nullopt;
    }
    return split;
}

// An optional count after the fields every version writes: none, empty, or not a count reads
// as 0, so that lines of earlier versions load as they were.
int ParseOptionalCount(const SplitSaveLine& split, int index) {
    std::int32_t count = 0;
    if (split.fieldCount <= index || !PexiloUtil::TryParseInt32(split.fields[index], count)) {
        return 0;
    }
    return std::max(count, 0);
}

// The tail after the last field every version writes: ";;;" as before, or ";count;;".
void AppendCountTail(std::string& out, int count) {
    if (count > 0) {
        out += ';';
        out += std::to_string(count);
        out += ";;";
    } else {
        out += ";;;";
    }
}

void AppendHead(std::string& out, PexiloDifficultyType diffType, int boardNum, int timeSecs) {
    out += std::to_string(PexiloDifficultyTypeMethods::GetDiffNumFromType(diffType));
    out += ';';
    out += std::to_string(boardNum);
    out += ';';
    out += std::to_string(timeSecs);
    out += ';';
}

}  // namespace

// ---- ongoing ----

PexiloDynamicBoardOngoingSaveRaw::PexiloDynamicBoardOngoingSaveRaw(
    PexiloDifficultyType refDiffType, int refBoardNum, int refCurrentMatchTime,
    std::string stringHardNumbersParam, std::string stringSoftNumbersParam, int nextStepCountParam)
    : diffType(refDiffType),
      boardNum(refBoardNum),
      keyInt(PexiloUtil::CalculateBoardKey(refDiffType, refBoardNum)),
      currentMatchTime(std::max(refCurrentMatchTime, PexiloUtil::MIN_VALID_BEST_TIME_SECS)),
      stringHardNumbers(std::move(stringHardNumbersParam)),
      stringSoftNumbers(std::move(stringSoftNumbersParam)),
      nextStepCount(std::max(nextStepCountParam, 0)),
      fullSaveString(BuildFullSaveString()) {}

std::string PexiloDynamicBoardOngoingSaveRaw::BuildFullSaveString() const {
    std::string out;
    out.reserve(32 + stringHardNumbers.size() + stringSoftNumbers.size());
    AppendHead(out, diffType, boardNum, currentMatchTime);
    out += stringHardNumbers;
    out += ';';
    out += stringSoftNumbers;
    AppendCountTail(out, nextStepCount);
    return out;
}

std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw>
PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(std::string_view textLine) {
    const std::optional<SplitSaveLine> split = SplitChecked(textLine, 5);
    if (!split) {
        return nullptr;
    }
    const std::optional<SaveLineHead> head = ParseHead(*split, textLine);
    if (!head) {
        return nullptr;
    }
    return std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        head->diffType, head->boardNum, head->timeSecs, std::string(split->fields[3]),
        std::string(split->fields[4]), ParseOptionalCount(*split, 5));
}

std::vector<int> PexiloDynamicBoardOngoingSaveRaw::BuildHardNumbersIntArray() const {
    std::vector<int> result;
    result.reserve(stringHardNumbers.size());
    for (const char c : stringHardNumbers) {
        if (c >= '0' && c <= '9') {
            result.push_back(c - '0');
        } else {
#if PEXILO_DEV_BUILD
            Engine::LogError(std::string("ERROR pen digit out of range: ") + c);
#endif
            result.push_back(0);
        }
    }
    return result;
}

std::vector<int> PexiloDynamicBoardOngoingSaveRaw::BuildSoftNumbersBitsArray() const {
    std::vector<int> result;
    std::string_view rest = stringSoftNumbers;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        std::int32_t mask = 0;
        if (!PexiloUtil::TryParseInt32(field, mask)) {
#if PEXILO_DEV_BUILD
            Engine::LogError("ERROR tryParse string to bits: " + std::string(field));
#endif
            mask = 0;
        } else if (mask < 0 || mask > 511) {
#if PEXILO_DEV_BUILD
            Engine::LogError("ERROR checking mask string to bits: " + std::string(field));
#endif
            mask = 0;
        }
        result.push_back(mask);
        if (comma == std::string_view::npos) {
            return result;
        }
        rest.remove_prefix(comma + 1);
    }
}

// ---- finished ----

PexiloDynamicBoardFinishedSaveRaw::PexiloDynamicBoardFinishedSaveRaw(
    PexiloDifficultyType diffTypeParam, int boardNumParam, int bestTimeSecsParam)
    : diffType(diffTypeParam),
      boardNum(boardNumParam),
      keyInt(PexiloUtil::CalculateBoardKey(diffTypeParam, boardNumParam)),
      bestTimeSecs(bestTimeSecsParam),
      fullSaveString(BuildFullSaveString()) {}

std::string PexiloDynamicBoardFinishedSaveRaw::BuildFullSaveString() const {
    std::string out;
    out.reserve(32);
    AppendHead(out, diffType, boardNum, bestTimeSecs);
    out += ";;";
    return out;
}

std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>
PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(std::string_view textLine) {
    const std::optional<SplitSaveLine> split = SplitChecked(textLine, 3);
    if (!split) {
        return nullptr;
    }
    const std::optional<SaveLineHead> head = ParseHead(*split, textLine);
    if (!head) {
        return nullptr;
    }
    return std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(head->diffType, head->boardNum,
                                                                     head->timeSecs);
}

std::shared_ptr<const PexiloDynamicBoardFinishedSaveRaw>
PexiloDynamicBoardFinishedSaveRaw::BuildCopyWithNewBestTime(int newBestTimeSecs) const {
    return std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(diffType, boardNum,
                                                                     newBestTimeSecs);
}

// ---- solves ----

PexiloSolveRecord::PexiloSolveRecord(PexiloDifficultyType diffTypeParam, int boardNumParam,
                                     int secondsParam, std::chrono::year_month_day dateParam,
                                     int nextStepCountParam)
    : diffType(diffTypeParam),
      boardNum(boardNumParam),
      keyInt(PexiloUtil::CalculateBoardKey(diffTypeParam, boardNumParam)),
      seconds(secondsParam),
      date(dateParam),
      nextStepCount(std::max(nextStepCountParam, 0)),
      fullSaveString(BuildFullSaveString()) {}

std::string PexiloSolveRecord::BuildFullSaveString() const {
    std::string out;
    out.reserve(32);
    AppendHead(out, diffType, boardNum, seconds);
    out += FormatDate(date);
    AppendCountTail(out, nextStepCount);
    return out;
}

bool PexiloSolveRecord::ParseDate(std::string_view text, std::chrono::year_month_day& out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    const auto digits = [&](std::size_t from, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return false;
            }
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) || year < 1) {
        return false;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) {
        return false;
    }
    out = date;
    return true;
}

std::string PexiloSolveRecord::FormatDate(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::shared_ptr<const PexiloSolveRecord> PexiloSolveRecord::BuildFromTextLine(
    std::string_view textLine) {
    const std::optional<SplitSaveLine> split = SplitChecked(textLine, 4);
    if (!split) {
        return nullptr;
    }
    const std::optional<SaveLineHead> head = ParseHead(*split, textLine);
    if (!head) {
        return nullptr;
    }
    std::chrono::year_month_day date;
    if (head->timeSecs < 0 || !ParseDate(split->fields[3], date)) {
        constexpr std::size_t shown = 60;
        Engine::LogWarning("Solve line skipped, bad time or date: " +
                           std::string(textLine.substr(0, shown)));
        return nullptr;
    }
    return std::make_shared<const PexiloSolveRecord>(head->diffType, head->boardNum, head->timeSecs,
                                                     date, ParseOptionalCount(*split, 4));
}

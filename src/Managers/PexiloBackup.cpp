#include "Managers/PexiloBackup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "Model/PexiloUtil.h"

namespace PexiloBackup {
namespace {

using nlohmann::json;

constexpr int MAX_DEPTH = 6;

constexpr std::string_view BASE64URL =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Hex8(std::uint32_t value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = DIGITS[value & 0xFu];
        value >>= 4;
    }
    return out;
}

template <typename Record>
void ReadLines(const json& section, std::vector<std::shared_ptr<const Record>>& out, int& skipped) {
    if (!section.is_array()) {
        skipped += section.is_null() ? 0 : 1;
        return;
    }
    for (const json& line : section) {
        std::shared_ptr<const Record> record;
        if (line.is_string()) {
            record = Record::BuildFromTextLine(line.get_ref<const std::string&>());
        }
        if (record != nullptr) {
            out.push_back(std::move(record));
        } else {
            ++skipped;
        }
    }
}

std::optional<std::int32_t> ToInt32(const json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? std::optional(static_cast<std::int32_t>(v))
                       : std::nullopt;
        }
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(v);
        }
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    // CRC-32 of zip and PNG (reflected polynomial 0xEDB88320), a byte at a time.
    static const std::array<std::uint32_t, 256> TABLE = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[i] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc = TABLE[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string Write(const PexiloBackupContent& content, std::string_view createdDate) {
    json lines = json::object();
    const auto put = [&lines](const char* name, const auto& records) {
        json out = json::array();
        for (const auto& record : records) {
            out.push_back(record->fullSaveString);
        }
        lines[name] = std::move(out);
    };
    put("ongoing", content.ongoing);
    put("finished", content.finished);
    put("solves", content.solves);
    lines["counters"] = json::object();
    for (const auto& [key, value] : content.counters) {
        lines["counters"][key] = value;
    }
    lines["settings"] = json::object();
    for (const auto& setting : content.settings) {
        json& slot = lines["settings"][setting.first];
        std::visit([&slot](const auto& v) { slot = v; }, setting.second);
    }
    // What the file is comes first, so that even a piece of one says it.
    nlohmann::ordered_json file;
    file["format"] = FORMAT;
    file["version"] = VERSION;
    file["created"] = std::string(createdDate);
    file["crc32"] = Hex8(Crc32(lines.dump()));
    file["content"] = lines;
    return file.dump(1) + "\n";
}

PexiloBackupRead Read(std::string_view text) {
    PexiloBackupRead result;
    const auto fail = [&result](PexiloBackupError error) {
        result.error = error;
        result.content = {};
        return result;
    };
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
        return fail(PexiloBackupError::EMPTY);
    }
    if (text.size() > MAX_BYTES) {
        return fail(PexiloBackupError::TOO_LARGE);
    }
    // A backup is four levels deep; anything deeper is dropped as it is read (its checksum
    // then fails), so that no nesting reaches the recursion of writing it out again.
    const json::parser_callback_t shallow = [](int depth, json::parse_event_t, json&) {
        return depth <= MAX_DEPTH;
    };
    const json file = json::parse(text, shallow, false);
    if (file.is_discarded()) {
        // Cut short: the start of a backup, but not the whole of one.
        return fail(text.find("\"" + std::string(FORMAT) + "\"") != std::string_view::npos
                        ? PexiloBackupError::DAMAGED
                        : PexiloBackupError::NOT_A_BACKUP);
    }
    if (!file.is_object() || !file.contains("format") || file["format"] != FORMAT) {
        return fail(PexiloBackupError::NOT_A_BACKUP);
    }
    const std::optional<std::int32_t> version =
        file.contains("version") ? ToInt32(file["version"]) : std::nullopt;
    if (!version || *version < 1) {
        return fail(PexiloBackupError::NOT_A_BACKUP);
    }
    if (*version > VERSION) {
        return fail(PexiloBackupError::NEWER_VERSION);
    }
    if (!file.contains("content") || !file["content"].is_object() || !file.contains("crc32") ||
        !file["crc32"].is_string() ||
        file["crc32"].get<std::string>() != Hex8(Crc32(file["content"].dump()))) {
        return fail(PexiloBackupError::DAMAGED);
    }
    if (file.contains("created") && file["created"].is_string()) {
        result.created = file["created"].get<std::string>();
    }
    const json& content = file["content"];
    const auto section = [&content](const char* name) {
        return content.contains(name) ? content[name] : json();
    };
    ReadLines(section("ongoing"), result.content.ongoing, result.skippedLines);
    ReadLines(section("finished"), result.content.finished, result.skippedLines);
    ReadLines(section("solves"), result.content.solves, result.skippedLines);
    if (const json counters = section("counters"); counters.is_object()) {
        for (const auto& [key, value] : counters.items()) {
            if (const std::optional<std::int32_t> v = ToInt32(value)) {
                result.content.counters[key] = *v;
            } else {
                ++result.skippedLines;
            }
        }
    }
    if (const json settings = section("settings"); settings.is_object()) {
        for (const auto& [key, value] : settings.items()) {
            if (const std::optional<std::int32_t> v = ToInt32(value)) {
                result.content.settings[key] = *v;
            } else if (value.is_string()) {
                result.content.settings[key] = value.get<std::string>();
            } else {
                ++result.skippedLines;
            }
        }
    }
    return result;
}

std::string ToCode(std::string_view fileText) {
    std::string out(CODE_PREFIX);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char ch : fileText) {
        bits = (bits << 8) | static_cast<unsigned char>(ch);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += BASE64URL[(bits >> count) & 0x3Fu];
        }
    }
    if (count > 0) {
        out += BASE64URL[(bits << (6 - count)) & 0x3Fu];
    }
    return out;
}

std::optional<std::string> FromCode(std::string_view code) {
    std::string compact;
    compact.reserve(code.size());
    for (const char ch : code) {
        if (std::isspace(static_cast<unsigned char>(ch)) == 0) {
            compact += ch;
        }
    }
    if (compact.rfind(CODE_PREFIX, 0) != 0 || compact.size() == CODE_PREFIX.size()) {
        return std::nullopt;
    }
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = CODE_PREFIX.size(); i < compact.size(); ++i) {
        const std::size_t digit = BASE64URL.find(compact[i]);
        if (digit == std::string_view::npos) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFFu);
        }
    }
    // Leftover bits are the padding of the last character: at most 4, all zero.
    if (count >= 6 || (bits & ((1u << count) - 1u)) != 0) {
        return std::nullopt;
    }
    return out;
}

}  // namespace PexiloBackup

PexiloBackupMerge PlanBackupMerge(const PexiloBackupContent& device,
                                  const PexiloBackupContent& backup, std::size_t maxOngoing) {
    PexiloBackupMerge merge;

    // Best times: the lower, of those that can be times at all.
    std::map<int, int> deviceBest;
    for (const FinishedSaveRef& f : device.finished) {
        if (f->bestTimeSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
            const auto [it, added] = deviceBest.emplace(f->keyInt, f->bestTimeSecs);
            if (!added) {
                it->second = std::min(it->second, f->bestTimeSecs);
            }
        }
    }
    std::map<int, FinishedSaveRef> bestOfBackup;
    for (const FinishedSaveRef& f : backup.finished) {
        if (f->bestTimeSecs < PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
            continue;
        }
        auto [it, added] = bestOfBackup.emplace(f->keyInt, f);
        if (!added && f->bestTimeSecs < it->second->bestTimeSecs) {
            it->second = f;
        }
    }
    for (const auto& [key, f] : bestOfBackup) {
        const auto it = deviceBest.find(key);
        if (it == deviceBest.end()) {
            merge.finished.push_back(f);
            ++merge.newBestTimes;
        } else if (f->bestTimeSecs < it->second) {
            merge.finished.push_back(f);
        }
    }

    // Unfinished matches: more seconds played wins a board both have; the rest while room lasts.
    std::map<int, int> devicePlayed;
    for (const OngoingSaveRef& o : device.ongoing) {
        auto [it, added] = devicePlayed.emplace(o->keyInt, o->currentMatchTime);
        if (!added) {
            it->second = std::max(it->second, o->currentMatchTime);
        }
    }
    std::map<int, OngoingSaveRef> longestOfBackup;
    for (const OngoingSaveRef& o : backup.ongoing) {
        auto [it, added] = longestOfBackup.emplace(o->keyInt, o);
        if (!added && o->currentMatchTime > it->second->currentMatchTime) {
            it->second = o;
        }
    }
    std::vector<OngoingSaveRef> others;
    for (const auto& [key, o] : longestOfBackup) {
        const auto it = devicePlayed.find(key);
        if (it == devicePlayed.end()) {
            others.push_back(o);
        } else if (o->currentMatchTime > it->second) {
            merge.ongoing.push_back(o);
        }
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const OngoingSaveRef& a, const OngoingSaveRef& b) {
                         return a->currentMatchTime > b->currentMatchTime;
                     });
    const std::size_t room =
        maxOngoing > devicePlayed.size() ? maxOngoing - devicePlayed.size() : 0;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (i < room) {
            merge.ongoing.push_back(others[i]);
        } else {
            ++merge.ongoingLeftOut;
        }
    }

    // Solves: the same solve has the same line; none is counted twice.
    std::set<std::string> known;
    for (const SolveRef& s : device.solves) {
        known.insert(s->fullSaveString);
    }
    for (const SolveRef& s : backup.solves) {
        if (known.insert(s->fullSaveString).second) {
            merge.solves.push_back(s);
        }
    }

    for (const auto& [key, value] : backup.counters) {
        const auto it = device.counters.find(key);
        if (value > (it == device.counters.end() ? 0 : it->second)) {
            merge.counters[key] = value;
        }
    }
    for (const auto& [key, value] : backup.settings) {
        if (!device.settings.contains(key)) {
            merge.settings[key] = value;
        }
    }
    return merge;
}

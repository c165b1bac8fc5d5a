/*
 * Gathers the device's records and preferences into a backup's content and lays a backup over
 * them. DeviceContent feeds both ways: MakeBackup writes it out as text, and Plan compares it with
 * the backup. One list, CarriedKeys, decides which preferences go out and which may come in, and
 * as what kind. Plan changes nothing; Apply does the writing and does not check keys itself, so
 * its merge should come from Plan.
 */
#include "Managers/PexiloBackupKeeper.h"

#include <array>
#include <optional>

#include "Engine/Prefs.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Model/PexiloDifficultyType.h"

namespace PexiloBackupKeeper {
namespace {

// Counters and number settings are both stored as integers but merge differently: Apply raises a
// counter to the larger value, while it writes a setting only where the device has none.
enum class Kind { NUMBER_SETTING, TEXT_SETTING, COUNTER };

struct Key {
    std::string name;
    Kind kind;
};

// The preferences a backup carries; every other key belongs to the device.
const std::vector<Key>& CarriedKeys() {
    // Built on first use and then kept, so the reference handed out stays valid and both
    // directions work from the same list.
    static const std::vector<Key> keys = [] {
        using P = PexiloPrefsManager;
        std::vector<Key> out = {
            {P::PREF_IS_SOUND_ENABLED, Kind::NUMBER_SETTING},
            {P::PREF_HINT_MODE_ENABLED, Kind::NUMBER_SETTING},
            {P::PREF_CLEAR_MARKS_ON_PLACEMENT, Kind::NUMBER_SETTING},
            {P::PREF_LAST_OPENED_BOARD_KEY, Kind::NUMBER_SETTING},
            {P::PREF_SELECTED_LANGUAGE, Kind::TEXT_SETTING},
            {P::PREF_THEME, Kind::TEXT_SETTING},
            {P::PREF_NUM_MATCHES_FINISHED, Kind::COUNTER},
        };
        // One key for each difficulty: the common prefix followed by the difficulty's own string.
        for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
            out.push_back({std::string(P::PREF_BOARD_MIDDLE_ELEM_NUMBER_) +
                               std::string(PexiloDifficultyTypeMethods::GetStringOfType(diff)),
                           Kind::NUMBER_SETTING});
        }
        return out;
    }();
    return keys;
}

// Empty for a key that is not carried. Plan relies on this: an empty optional equals none of the
// kinds, so an unknown key fails its comparisons.
std::optional<Kind> KindOf(const std::string& name) {
    for (const Key& key : CarriedKeys()) {
        if (key.name == name) {
            return key.kind;
        }
    }
    return std::nullopt;
}

}  // namespace

PexiloBackupContent DeviceContent(const PexiloSaveManager& saves, const Engine::Prefs& prefs) {
    PexiloBackupContent content;
    content.ongoing = saves.SavedOngoing();
    // The kept matches follow the saved ones in the same list; the backup's content has no
    // separate place for them.
    content.ongoing.insert(content.ongoing.end(), saves.KeptOngoing().begin(),
                           saves.KeptOngoing().end());
    content.finished = saves.SavedFinished();
    content.solves = saves.SavedSolves();
    for (const Key& key : CarriedKeys()) {
        // A preference never set is left out rather than written with a default. Otherwise a
        // restore elsewhere would store that default as if the player had chosen it.
        if (!prefs.HasKey(key.name)) {
            continue;
        }
        switch (key.kind) {
            case Kind::COUNTER:
                content.counters[key.name] = prefs.GetInt(key.name);
                break;
            case Kind::NUMBER_SETTING:
                content.settings[key.name] = prefs.GetInt(key.name);
                break;
            case Kind::TEXT_SETTING:
                content.settings[key.name] = prefs.GetString(key.name);
                break;
        }
    }
    return content;
}

std::string MakeBackup(const PexiloSaveManager& saves, const Engine::Prefs& prefs,
                       std::string_view today) {
    return PexiloBackup::Write(DeviceContent(saves, prefs), today);
}

PexiloBackupMerge Plan(const PexiloSaveManager& saves, const Engine::Prefs& prefs,
                       const PexiloBackupContent& backup) {
    // A copy is filtered, so the caller's content stays as it was read.
    PexiloBackupContent known = backup;
    std::erase_if(known.counters,
                  [](const auto& counter) { return KindOf(counter.first) != Kind::COUNTER; });
    // A setting stays only if its key is known and its value has the matching type. A number under
    // the theme's key is dropped: the kind is TEXT_SETTING but text is false, so neither pair
    // holds.
    std::erase_if(known.settings, [](const auto& setting) {
        const std::optional<Kind> kind = KindOf(setting.first);
        const bool text = std::holds_alternative<std::string>(setting.second);
        return !(kind == Kind::NUMBER_SETTING && !text) && !(kind == Kind::TEXT_SETTING && text);
    });
    return PlanBackupMerge(DeviceContent(saves, prefs), known,
                           PexiloSaveManager::KeptOngoingMatches());
}

bool Apply(const PexiloBackupMerge& merge, PexiloSaveManager& saves, Engine::Prefs& prefs) {
    // The result is kept and not acted on yet: the preferences are written even when the records
    // could not be.
    const bool recordsWritten = saves.RestoreRecords(merge);
    for (const auto& [key, value] : merge.counters) {
        // Counters only rise: with 12 here and 9 in the backup 12 stays, with 20 in the backup it
        // becomes 20. Applying the same merge twice therefore changes nothing more.
        if (value > prefs.GetInt(key)) {
            prefs.SetInt(key, value);
        }
    }
    for (const auto& [key, value] : merge.settings) {
        // A setting the device already has wins over the backup's, even one made after the merge
        // was planned.
        if (prefs.HasKey(key)) {
            continue;
        }
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            prefs.SetInt(key, *number);
        } else {
            // std::get throws if the value is not a string, so this branch relies on settings
            // being either a 32-bit integer or a string.
            prefs.SetString(key, std::get<std::string>(value));
        }
    }
    const bool prefsWritten = prefs.SaveIfChanged();
    return recordsWritten && prefsWritten;
}

}  // namespace PexiloBackupKeeper

#pragma once

#include <string>
#include <string_view>

#include "Managers/PexiloBackup.h"

namespace Engine {
class Prefs;
}
class PexiloSaveManager;

// The player's side of the data folder as a backup, and a backup laid over it. The player owns
// the saved matches, the best times, the solves, the count of solved matches and the settings;
// what belongs to the device (its first run, the earlier version's import, the rate-the-game
// questions, the count of runs, the country) is neither backed up nor restored.
namespace PexiloBackupKeeper {

// What the device holds now, as a backup carries it.
PexiloBackupContent DeviceContent(const PexiloSaveManager& saves, const Engine::Prefs& prefs);
// The backup file of what the device holds, dated `today` (yyyy-mm-dd).
std::string MakeBackup(const PexiloSaveManager& saves, const Engine::Prefs& prefs,
                       std::string_view today);
// What restoring `backup` would change here; a counter or setting the game does not know, or
// of the wrong kind, is left out.
PexiloBackupMerge Plan(const PexiloSaveManager& saves, const Engine::Prefs& prefs,
                       const PexiloBackupContent& backup);
// Writes the merge: the records through the save manager, the counters and settings into the
// preferences, saved at once. Answers whether everything was written.
bool Apply(const PexiloBackupMerge& merge, PexiloSaveManager& saves, Engine::Prefs& prefs);

}  // namespace PexiloBackupKeeper

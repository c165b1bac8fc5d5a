#include "Legacy/PexiloLegacyMigration.h"
#include "Managers/PexiloSaveManager.h"

// The import itself lives beside the reader of the earlier version's files.
void PexiloSaveManager::MigrateSavesFromOldVersion() {
    PexiloLegacyMigration(*this).MigrateSavesFromOldVersion();
}

/*
 * Carries a backup out to the player and back in again. BackUp builds the text and gives it to the
 * platform; on the way in, RestoreNewest and Update lead to OfferFile, which reads a file and
 * passes its text on to be parsed and planned into offer_. Confirm alone writes that plan to the
 * saves and preferences. The platform and the preferences are looked up from the current world at
 * each call and may be null, so the methods check them before use.
 */
#include "Managers/PexiloBackupFlow.h"

#include "Engine/Log.h"
#include "Engine/Platform.h"
#include "Engine/World.h"
#include "Managers/PexiloBackupKeeper.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloPrefsManager.h"
#include "Managers/PexiloSaveManager.h"
#include "Managers/PexiloTranslationManager.h"

namespace {

// Null both when no world is current and when the world has no platform, so callers test one
// pointer for the two cases.
Engine::Platform* ThePlatform() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world != nullptr ? world->services.platform : nullptr;
}

Engine::Prefs* ThePrefs() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world != nullptr ? world->services.prefs : nullptr;
}

// There is no default label: DAMAGED, NONE and a value without a case of its own all reach the
// text after the switch. OfferText asks only for errors other than NONE.
const char* TextOfError(PexiloBackupError error) {
    switch (error) {
        case PexiloBackupError::EMPTY:
            return PexiloBackupFlow::TEXT_RESTORE_EMPTY;
        case PexiloBackupError::TOO_LARGE:
            return PexiloBackupFlow::TEXT_RESTORE_TOO_LARGE;
        case PexiloBackupError::NOT_A_BACKUP:
            return PexiloBackupFlow::TEXT_RESTORE_NOT_A_BACKUP;
        case PexiloBackupError::NEWER_VERSION:
            return PexiloBackupFlow::TEXT_RESTORE_NEWER;
        case PexiloBackupError::DAMAGED:
        case PexiloBackupError::NONE:
            break;
    }
    return PexiloBackupFlow::TEXT_RESTORE_DAMAGED;
}

}  // namespace

// Without a translation manager the element's name stands in for its text, so there is still
// something to show.
std::string PexiloBackupFlow::Text(std::string_view name) const {
    return game_.translationManager != nullptr
               ? game_.translationManager->GetTranslatedElement(name)
               : std::string(name);
}

void PexiloBackupFlow::Tell(std::string_view name) const {
    game_.ShowToast(Text(name));
}

void PexiloBackupFlow::BackUp() {
    Engine::Platform* platform = ThePlatform();
    Engine::Prefs* prefs = ThePrefs();
    if (platform == nullptr || prefs == nullptr || game_.saveManager == nullptr) {
        Tell(TEXT_BACKUP_FAILED);
        return;
    }
    // One date string serves both the backup's content and the file's name, so the two agree even
    // if midnight passes between the steps.
    const std::string today = PexiloSolveRecord::FormatDate(game_.prefsManager->TodayLocal());
    const std::string text = PexiloBackupKeeper::MakeBackup(*game_.saveManager, *prefs, today);
    const std::optional<std::string> where =
        platform->GiveFile(std::string(FILE_PREFIX) + today + FILE_SUFFIX, text);
    if (!where) {
        Tell(TEXT_BACKUP_FAILED);
        return;
    }
    Engine::LogInfo("Backup written to " + *where);
    game_.ShowToast(
        PexiloTranslationManager::FillPlaceholder(Text(TEXT_BACKUP_WRITTEN), "path", *where));
}

void PexiloBackupFlow::RestoreNewest() {
    Engine::Platform* platform = ThePlatform();
    // True means the platform lets the player choose; the file then comes through Update, so no
    // search for the newest one may follow.
    if (platform != nullptr && platform->ChooseGivenFile()) {
        return;  // the choice comes as a given file
    }
    const std::optional<std::string> newest =
        platform != nullptr ? platform->NewestGivenFile(FILE_PREFIX, FILE_SUFFIX) : std::nullopt;
    if (!newest) {
        Tell(TEXT_RESTORE_HOW);
        return;
    }
    OfferFile(*newest);
}

void PexiloBackupFlow::OfferFile(const std::string& path) {
    Engine::Platform* platform = ThePlatform();
    // One byte more than a backup may have: a larger file is told apart without reading it all.
    const std::optional<std::string> text =
        platform != nullptr && !path.empty()
            ? platform->ReadGivenFile(path, PexiloBackup::MAX_BYTES + 1)
            : std::nullopt;
    if (!text) {
        Engine::LogWarning("Could not read the backup " + path);
        // An offer still waiting from an earlier file is dropped too; otherwise a later yes would
        // write a backup the player no longer has in mind.
        offer_.reset();
        Tell(TEXT_RESTORE_UNREADABLE);
        return;
    }
    Engine::LogInfo("Reading the backup " + path);
    OfferText(*text);
}

void PexiloBackupFlow::OfferText(std::string_view text) {
    // Dropped before the checks, so that each early return below leaves no offer waiting.
    offer_.reset();
    Engine::Prefs* prefs = ThePrefs();
    if (prefs == nullptr || game_.saveManager == nullptr) {
        Tell(TEXT_RESTORE_UNREADABLE);
        return;
    }
    const PexiloBackupRead read = PexiloBackup::Read(text);
    if (read.error != PexiloBackupError::NONE) {
        Tell(TextOfError(read.error));
        return;
    }
    // Records that cannot be read do not refuse the backup: the readable rest is still weighed.
    if (read.skippedLines > 0) {
        Engine::LogWarning("The backup has " + std::to_string(read.skippedLines) +
                           " records this version cannot read; they are left out");
    }
    // Plan takes the saves and preferences as const, so weighing a backup writes nothing to them.
    PexiloBackupMerge merge = PexiloBackupKeeper::Plan(*game_.saveManager, *prefs, read.content);
    if (merge.Empty()) {
        Tell(TEXT_RESTORE_NOTHING_NEW);
        return;
    }
    // What waits is the merge as weighed now, not the backup. Apply compares counters and settings
    // once more with what the preferences hold by then.
    offer_ = Offer{std::move(merge), read.created};
}

void PexiloBackupFlow::Update() {
    Engine::Platform* platform = ThePlatform();
    if (platform == nullptr) {
        return;
    }
    const std::vector<std::string> given = platform->TakeGivenFiles();
    if (!given.empty()) {
        OfferFile(given.back());
    }
}

std::string PexiloBackupFlow::OfferText() const {
    if (!offer_ || game_.translationManager == nullptr) {
        return "";
    }
    const PexiloTranslationManager& texts = *game_.translationManager;
    const PexiloBackupMerge& merge = offer_->merge;
    std::string out = PexiloTranslationManager::FillPlaceholder(Text(TEXT_OFFER_MADE_ON), "date",
                                                                offer_->created);
    // A count of zero gives no line: 2 best times, 0 matches and 5 solves add two lines below the
    // date.
    const auto line = [&](const char* name, std::size_t count) {
        if (count > 0) {
            out += "\n" + texts.GetCountedElement(name, static_cast<std::int64_t>(count));
        }
    };
    line(TEXT_OFFER_BEST_TIMES, merge.finished.size());
    line(TEXT_OFFER_MATCHES, merge.ongoing.size());
    line(TEXT_OFFER_SOLVES, merge.solves.size());
    line(TEXT_OFFER_LEFT_OUT, static_cast<std::size_t>(merge.ongoingLeftOut));
    // Settings and counters share a single line without a number, shown if either has something to
    // write.
    if (!merge.settings.empty() || !merge.counters.empty()) {
        out += "\n" + Text(TEXT_OFFER_SETTINGS);
    }
    return out;
}

bool PexiloBackupFlow::Confirm() {
    if (!offer_) {
        return false;
    }
    // The offer is used up before the checks, so a yes that fails must be preceded by a new offer.
    // Moving out of the optional leaves it engaged; the reset is what ends the pending offer.
    const Offer offer = std::move(*offer_);
    offer_.reset();
    Engine::Prefs* prefs = ThePrefs();
    if (prefs == nullptr || game_.saveManager == nullptr) {
        Tell(TEXT_RESTORE_INCOMPLETE);
        return false;
    }
    if (!game_.saveManager->IsFolderHeld()) {
        Tell(TEXT_RESTORE_BUSY);
        return false;
    }
    // A false answer can follow a partial write, since Apply goes on to the preferences when the
    // records fail.
    const bool written = PexiloBackupKeeper::Apply(offer.merge, *game_.saveManager, *prefs);
    Tell(written ? TEXT_RESTORE_DONE : TEXT_RESTORE_INCOMPLETE);
    return written;
}

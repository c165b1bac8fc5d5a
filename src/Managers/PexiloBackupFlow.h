#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Managers/PexiloBackup.h"

class PexiloGameManager;

// Backing up and restoring as the player sees it. A backup is made of what the device holds and
// handed to the player (on the desktop a file in the documents folder), and a toast says where.
// A backup the player gives (a file dropped onto the window, named with --restore, or the newest
// one in the documents folder) is read and weighed against the device: a bad one is refused with
// its reason; one that adds nothing says so; otherwise it waits as the offer the main menu
// shows, and only the player's yes writes it.
class PexiloBackupFlow {
public:
    // Texts (translation element names).
    static constexpr const char* TEXT_BACKUP_WRITTEN = "TextNoticeBackupWritten";  // {path}
    static constexpr const char* TEXT_BACKUP_FAILED = "TextNoticeBackupFailed";
    static constexpr const char* TEXT_RESTORE_DONE = "TextNoticeRestoreDone";
    static constexpr const char* TEXT_RESTORE_INCOMPLETE = "TextNoticeRestoreIncomplete";
    static constexpr const char* TEXT_RESTORE_NOTHING_NEW = "TextNoticeRestoreNothingNew";
    static constexpr const char* TEXT_RESTORE_HOW = "TextNoticeRestoreHow";
    static constexpr const char* TEXT_RESTORE_BUSY = "TextNoticeRestoreFolderBusy";
    static constexpr const char* TEXT_RESTORE_UNREADABLE = "TextNoticeRestoreUnreadable";
    static constexpr const char* TEXT_RESTORE_EMPTY = "TextNoticeRestoreEmpty";
    static constexpr const char* TEXT_RESTORE_TOO_LARGE = "TextNoticeRestoreTooLarge";
    static constexpr const char* TEXT_RESTORE_NOT_A_BACKUP = "TextNoticeRestoreNotABackup";
    static constexpr const char* TEXT_RESTORE_NEWER = "TextNoticeRestoreNewer";
    static constexpr const char* TEXT_RESTORE_DAMAGED = "TextNoticeRestoreDamaged";
    // The offer's lines: counted texts (".one", ".other", ...) with {n}, and the date line.
    static constexpr const char* TEXT_OFFER_MADE_ON = "TextRestoreMadeOn";  // {date}
    static constexpr const char* TEXT_OFFER_BEST_TIMES = "TextRestoreBestTimes";
    static constexpr const char* TEXT_OFFER_MATCHES = "TextRestoreMatches";
    static constexpr const char* TEXT_OFFER_SOLVES = "TextRestoreSolves";
    static constexpr const char* TEXT_OFFER_LEFT_OUT = "TextRestoreLeftOut";
    static constexpr const char* TEXT_OFFER_SETTINGS = "TextRestoreSettings";
    // What a backup file is named: pexilo-backup-yyyy-mm-dd.json.
    static constexpr const char* FILE_PREFIX = "pexilo-backup-";
    static constexpr const char* FILE_SUFFIX = ".json";

    explicit PexiloBackupFlow(PexiloGameManager& game) : game_(game) {}

    // Makes the backup and hands it to the player.
    void BackUp();
    // The settings' restore button: the newest backup in the documents folder, or how to give
    // one.
    void RestoreNewest();
    // Reads the backup file at `path`, or takes the text of one, and weighs it.
    void OfferFile(const std::string& path);
    void OfferText(std::string_view text);
    // Files the player gave since the last frame are offered (the last one given wins).
    void Update();

    struct Offer {
        PexiloBackupMerge merge;
        std::string created;
    };
    const std::optional<Offer>& PendingOffer() const { return offer_; }
    // The offer in words: when the backup was made, then what it adds, a line each.
    std::string OfferText() const;
    // The player's yes: writes the merge and tells how it went. The player's no forgets it.
    // Answers whether everything was written.
    bool Confirm();
    void Cancel() { offer_.reset(); }

private:
    std::string Text(std::string_view name) const;
    void Tell(std::string_view name) const;

    PexiloGameManager& game_;
    std::optional<Offer> offer_;
};

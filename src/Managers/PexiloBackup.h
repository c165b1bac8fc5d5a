#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Model/PexiloSaveRefs.h"

// What a player owns, carried from one device to another as one text: the unfinished matches,
// the best times, the solves, the counters and the settings.
//
// The file is JSON: {"format": "pexilo-backup", "version": 1, "created": "yyyy-mm-dd",
// "content": {"ongoing": [lines], "finished": [lines], "solves": [lines],
// "counters": {key: number}, "settings": {key: number or text}}, "crc32": "8 hex digits"}.
// The lines are the save files' own; the checksum is CRC-32 of the content written compact
// with its keys in order (nlohmann::json's dump()), so that a damaged or hand-edited file is
// told apart from a backup. Sections a later version adds are skipped by this one; only a
// change this version could not read raises the version.
struct PexiloBackupContent {
    using Value = std::variant<std::int32_t, std::string>;

    std::vector<OngoingSaveRef> ongoing;
    std::vector<FinishedSaveRef> finished;
    std::vector<SolveRef> solves;
    std::map<std::string, std::int32_t> counters;
    std::map<std::string, Value> settings;

    bool Empty() const {
        return ongoing.empty() && finished.empty() && solves.empty() && counters.empty() &&
               settings.empty();
    }
};

enum class PexiloBackupError {
    NONE,
    EMPTY,          // no text at all
    TOO_LARGE,      // longer than any backup the game writes
    NOT_A_BACKUP,   // not JSON, or not this game's backup
    NEWER_VERSION,  // a backup of a later version of the game
    DAMAGED,        // cut short, or changed since it was written (its checksum differs)
};

struct PexiloBackupRead {
    PexiloBackupError error = PexiloBackupError::NONE;
    PexiloBackupContent content;  // when error is NONE
    std::string created;          // the date the backup was made, as it says
    int skippedLines = 0;         // records that do not read (a later version's, damage)
};

namespace PexiloBackup {

inline constexpr std::string_view FORMAT = "pexilo-backup";
inline constexpr int VERSION = 1;
// No backup of the game comes near this: 7500 best times, 20 unfinished matches and years of
// solves are well under a megabyte.
inline constexpr std::size_t MAX_BYTES = 8 * 1024 * 1024;
// What the backup's code begins with, so that a code is told apart from other pasted text.
inline constexpr std::string_view CODE_PREFIX = "PXB1-";

std::string Write(const PexiloBackupContent& content, std::string_view createdDate);
PexiloBackupRead Read(std::string_view text);

// The backup file as a text code to copy and paste (CODE_PREFIX, then base64url without
// padding), and back; none for text that is no such code (spaces and line breaks in it are
// ignored, as a code pasted from a message may have them).
std::string ToCode(std::string_view fileText);
std::optional<std::string> FromCode(std::string_view code);

std::uint32_t Crc32(std::string_view bytes);

}  // namespace PexiloBackup

// What restoring a backup on a device changes there, record by record: a board's best time is
// the lower; of two unfinished matches of a board the one with more seconds played wins, and
// the board's others stay as they are; a solve is the same solve when all its fields are
// equal; a counter takes the larger value; a setting is taken only where the device has none.
struct PexiloBackupMerge {
    std::vector<FinishedSaveRef> finished;         // boards first solved, or solved faster
    int newBestTimes = 0;                          // of those, boards the device had not solved
    std::vector<OngoingSaveRef> ongoing;           // unfinished matches taken (more seconds played)
    int ongoingLeftOut = 0;                        // not taken: the device keeps only so many
    std::vector<SolveRef> solves;                  // solves the device had not recorded
    std::map<std::string, std::int32_t> counters;  // raised to these
    std::map<std::string, PexiloBackupContent::Value> settings;  // taken

    bool Empty() const {
        return finished.empty() && ongoing.empty() && solves.empty() && counters.empty() &&
               settings.empty();
    }
};

// `maxOngoing`: how many unfinished matches the device keeps; a backup's match of a board the
// device has none of is taken only while there is room, those played longest first.
PexiloBackupMerge PlanBackupMerge(const PexiloBackupContent& device,
                                  const PexiloBackupContent& backup, std::size_t maxOngoing);

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Mending a save file of which some lines are damaged from its backup, the file as it was one
// save earlier. Each record has an identity (its board for matches and best times, the whole
// line for solves). A save changes a file only in known ways: it moves one record to the end,
// appends one, or drops some (a solved board, the oldest beyond the limit), and keeps the
// order of the rest. So the records the backup holds between two readable lines of the main
// file, and that the main file lacks, are what its damaged lines there held, or were dropped:
// a gap of n damaged lines takes back at most n of them.
struct PexiloSaveRepairLine {
    bool damaged = false;
    // A readable line: its record's identity. A damaged one: the identity its first fields
    // still show, when they do.
    std::optional<std::string> identity;
};

struct PexiloSaveRepairPick {
    bool fromBackup = false;
    std::size_t index = 0;  // into the main file's lines or the backup's records
    bool operator==(const PexiloSaveRepairPick&) const = default;
};

// The records of the mended file in order: every readable main line, and at the places of
// the damaged ones the backup's records taken back. A damaged line that shows its identity
// takes that record back; in a gap of damaged lines that do not, the backup records in it
// that `likelyDropped` marks (solved since) are taken last, and the newer before the older
// (the limit drops the oldest first). likelyDropped may be empty.
std::vector<PexiloSaveRepairPick> PlanSaveRepair(const std::vector<PexiloSaveRepairLine>& mainLines,
                                                 const std::vector<std::string>& backupIdentities,
                                                 const std::vector<bool>& likelyDropped);

// The board a damaged match or best-time line names, "diffNum;boardNum;...", as the identity
// those records have; none when the line does not start so.
std::optional<std::string> PexiloSaveLineBoardIdentity(std::string_view line);
// The identity of a record of that board.
std::string PexiloSaveBoardIdentity(int keyInt);

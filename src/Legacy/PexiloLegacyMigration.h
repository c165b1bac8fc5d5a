#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Legacy/PexiloLegacyRecords.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloSaveRefs.h"

namespace Engine {
class Files;
}

// What the earlier version's files hold, as records of this version, in the order read: of
// two records of one board, the later stands. No setting of the earlier version is taken
// over (PexiloPrefsManager::MigratePrefsFromOldV1), so it holds no preference.
struct PexiloLegacyImport {
    std::vector<FinishedSaveRef> finishedRecords;  // the best times
    std::vector<OngoingSaveRef> ongoingRecords;    // the unfinished matches with real progress
    // The best-times file was read (even with no time in it): its records are written at once.
    bool hasReadScoresFile = false;
};

// The reader of the earlier version's files for the one-time import; the files stay in the
// data folder as they are. It only reads and returns what it found. The save manager adopts
// the records and marks the import done: in a preference, and in the mark file beside the
// saves, which this class reads and writes.
class PexiloLegacyMigration {
public:
    static constexpr const char* OLD_SCORES_FILE_NAME = "pexilodata.bzk";
    static constexpr std::string_view OLD_MATCH_FILE_PREFIX = "pexilo";
    static constexpr std::string_view OLD_SCORES_FILE_PREFIX = "pexilodata";
    static constexpr std::size_t OLD_SCORE_FIELD_LENGTH = 5;
    // Matches with no more time than this had no real progress.
    static constexpr int MIN_OLD_MATCH_SECS_EXCLUSIVE = 10;
    // Kept beside the save files once the import has run, so that losing the preferences
    // alone does not run it again.
    static constexpr const char* DONE_MARK_FILE_NAME = "legacy_import_done.txt";
    static constexpr const char* DONE_MARK_TEMP_NAME = "legacy_import_done_temp.txt";

    // This version's boards, by difficulty and number; none for a board it lacks.
    using StaticBoardLookup = std::function<StaticBoardRef(PexiloDifficultyType, int)>;

    PexiloLegacyMigration(Engine::Files& refFiles, StaticBoardLookup refGetStaticBoard);

    // Reads the best-times file and every old match file the data folder lists. A file that
    // cannot be read, or a folder that cannot be listed, is logged and adds nothing. Writes
    // nothing.
    PexiloLegacyImport MigrateSavesFromOldVersion();
    // Whether the mark says the import ran before; no when the folder cannot tell.
    bool HasDoneMark() const;
    // Writes the mark through a temporary file; a failure is logged.
    void WriteDoneMark();

private:
    struct OldMatchFile {
        PexiloDifficultyType diffType;
        int boardIndex;  // zero-based
    };
    // "pexilo", the difficulty digit, the board index, '.', anything; none for other names.
    static std::optional<OldMatchFile> ParseOldMatchFileName(std::string_view fileName);

    void ReadOldVerScoresFile();
    void ReadOldVerScores(PexiloDifficultyType diffType, std::string_view highscoresString);
    void ReadOldVerOngoingMatch(PexiloDifficultyType diffType, int boardIndex,
                                const std::string& saveFilename);
    void ReadOldVerOngoingMatchObj(PexiloDifficultyType diffType, int boardIndex,
                                   const SaveGameData& saveObj);
    static void LogFailedToDeserialize(std::string_view fileName, const std::exception& e);

    Engine::Files& files;
    StaticBoardLookup getStaticBoard;
    PexiloOldVerConverter converter;
    PexiloLegacyImport found;  // what the read in progress found
};

#pragma once

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Legacy/PexiloLegacyRecords.h"
#include "Model/PexiloDifficultyType.h"

class PexiloSaveManager;

// The one-time import of the earlier version's files, which stay in the data folder as they
// are: the best times become finished records and are written at once, the unfinished
// matches with real progress become ongoing records of boards that have none, and a
// preference and a mark file beside the saves mark the import done.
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

    explicit PexiloLegacyMigration(PexiloSaveManager& refSaveManager);

    void MigrateSavesFromOldVersion();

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
    bool HasDoneMark() const;
    void WriteDoneMark();

    PexiloSaveManager& saveManager;
    PexiloOldVerConverter converter;
    int importedOngoingCount = 0;
    // Boards that had records of this version before the import: the import never replaces
    // them, since they are newer than anything the earlier version kept.
    std::set<int> finishedBefore;
    std::set<int> ongoingBefore;
};

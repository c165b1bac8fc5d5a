#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloSaveRefs.h"
#include "Model/SaveFileType.h"

namespace Engine {
class DataOwnership;
class Files;
class Resources;
}  // namespace Engine
class PexiloCurrentMatch;
class PexiloPrefsManager;
class PexiloServiceReports;
struct PexiloBackupMerge;
struct PexiloLegacyImport;

// Every board and every saved match of a run. The in-memory lists and maps are the truth;
// every change to a saved match rewrites the whole file it belongs to, atomically. Failed
// writes and unreadable files go to the reports it is given; the preferences hold whether
// the earlier version's data was imported.
class PexiloSaveManager {
public:
    static constexpr const char* ONGOING_BASE_NAME = "save_ongoing";
    static constexpr const char* FINISHED_BASE_NAME = "save_finished";
    static constexpr const char* STATS_BASE_NAME = "save_stats";
    // No board needs a save line this long; a longer one is damage and is not kept.
    static constexpr std::size_t MAX_SAVE_LINE_CHARS = 64 * 1024;
    // Notices shown to the player (translation element names).
    static constexpr const char* NOTICE_SAVE_UNREADABLE = "TextNoticeSaveUnreadable";
    // Some lines of a save file were damaged; the backup gave back what it could.
    static constexpr const char* NOTICE_SAVE_REPAIRED = "TextNoticeSaveRepaired";
    static constexpr const char* NOTICE_SAVE_DISK_FULL = "TextNoticeSaveDiskFull";
    static constexpr const char* NOTICE_SAVE_BLOCKED = "TextNoticeSaveBlocked";
    static constexpr const char* NOTICE_SAVE_REFUSED = "TextNoticeSaveRefused";
    static constexpr const char* NOTICE_SAVE_FAILED = "TextNoticeSaveFailed";
    // Told each time an unfinished board is dropped to keep the ongoing list short.
    static constexpr const char* NOTICE_BOARD_DROPPED = "TextNoticeBoardDropped";

    // While `ownership` says another run of the game holds the data folder, nothing is
    // written: every change is kept in memory and, once this run holds the folder, laid over
    // what the other run left (TakeOverIfHeldNow).
    PexiloSaveManager(PexiloServiceReports& refReports, PexiloPrefsManager& refPrefs,
                      Engine::Files& refFiles, Engine::Resources& refResources,
                      const Engine::DataOwnership* refOwnership = nullptr);

    // Loads the boards, the save files, then the one-time import of the earlier version.
    // A board file holding another difficulty's board leaves its difficulty without boards;
    // throws PexiloException when no difficulty has any.
    void InitializeReadBoards();
    static std::string GetStaticBoardsFilename(PexiloDifficultyType diffType);

    StaticBoardRef GetStaticBoardData(PexiloDifficultyType refDiff, int refBoardNum) const;
    OngoingSaveRef GetSaveOngoingData(PexiloDifficultyType refDiff, int refBoardNum) const;
    FinishedSaveRef GetSaveFinishedData(PexiloDifficultyType refDiff, int refBoardNum) const;
    int GetCountOfBoardsByDiff(PexiloDifficultyType refDiffType);

    // The board's match with its saved state; a state that does not fit the board gives the
    // board fresh (and IsSavedStateUnloadable). None, logged, when there is no such board.
    std::unique_ptr<PexiloCurrentMatch> StartOrContinueSelectedMatch(PexiloDifficultyType refDiff,
                                                                     int refBoardNum);
    void SaveOngoingMatch(const OngoingSaveRef& ongoingDataRaw);
    void SaveFinishedMatch(const FinishedSaveRef& finishedDataRaw);
    // One more solve for the statistics; the tutorial's board is not recorded.
    void SaveSolve(const SolveRef& solve);
    void DeleteAllSaveFiles();
    // Lays a backup's records over the saved ones (PlanBackupMerge says which): each best time,
    // unfinished match and solve is taken only where it still wins as it is applied (a lower
    // time, more seconds played, a solve not recorded), and each file changed is then written
    // once, through the same temporary file and rename as every save. Restoring the same
    // backup again changes nothing, or completes what a kill cut short. Answers whether every
    // file changed was written.
    bool RestoreRecords(const PexiloBackupMerge& merge);
    // How many unfinished matches of loaded boards the ongoing file keeps.
    static std::size_t KeptOngoingMatches();
    // Whether the board's stored state could not be laid on it when it was opened: that
    // line stays stored until the player edits the board.
    bool IsSavedStateUnloadable(PexiloDifficultyType refDiff, int refBoardNum) const;
    // Whether this run may write the data folder.
    bool IsFolderHeld() const;
    // If this run did not hold the folder when it read the saves (or gave it up since) and
    // holds it now: reads them again, as the other run left them, lays this run's changes
    // over them and writes them. Answers whether it did. Every save calls it first; the game
    // calls it when the folder's holder changes and when a screen starts.
    bool TakeOverIfHeldNow();
    // Whether a file holds records that have not reached the disk yet.
    bool IsOngoingFileOwed() const { return ongoingFile.owed; }
    bool IsFinishedFileOwed() const { return finishedFile.owed; }
    bool IsStatsFileOwed() const { return statsFile.owed; }

    const std::vector<StaticBoardRef>& StaticBoards() const { return staticBoardsList; }
    const std::vector<OngoingSaveRef>& SavedOngoing() const { return savedOngoingList; }
    // Unfinished matches of boards that are not loaded, kept for when they are.
    const std::vector<OngoingSaveRef>& KeptOngoing() const { return keptOngoingList; }
    const std::vector<FinishedSaveRef>& SavedFinished() const { return savedFinishedList; }
    // Every recorded solve, oldest first.
    const std::vector<SolveRef>& SavedSolves() const { return savedSolvesList; }

    // The one-time import of the earlier version's data: what its reader finds is adopted
    // where this version has nothing newer, written, and the import marked done.
    void MigrateSavesFromOldVersion();

private:
    void ReadAllSaveFilesToMemory();
    // Every saved record out of memory, the boards kept.
    void ClearRecordsInMemory();
    void ClearLeftoverTempFiles();
    // One change to the saved records; those made while another run held the folder are kept,
    // in order, to lay over that run's files.
    struct Change {
        // The Restored kinds come from a backup: a record taken only where it wins, and a
        // best time that leaves the board's unfinished match alone.
        enum class Kind {
            Ongoing,
            Finished,
            Solve,
            DeleteAll,
            OngoingRestored,
            FinishedRestored,
            SolveRestored
        };
        Kind kind;
        OngoingSaveRef ongoing;
        FinishedSaveRef finished;
        SolveRef solve;
    };
    // Applies the change to memory, keeps it while the folder is held elsewhere, and writes.
    void SaveChange(const Change& change);
    // laidOver: replayed over another run's files, where a better best time already there stays.
    void ApplyChange(const Change& change, bool laidOver);
    void ReadAllStaticBoardsToMemory();
    std::vector<StaticBoardRef> ReadStaticBoardsFileOfDiff(PexiloDifficultyType diffType);
    void AddReadStaticBoards(std::vector<StaticBoardRef> readBoards);
    void ReadAllOngoingMatchesToMemory();
    void ReadAllFinishedMatchesToMemory();
    void ReadAllSolvesToMemory();
    static std::string GetOngoingMatchesFileName(SaveFileType fileType);
    static std::string GetFinishedMatchesFileName(SaveFileType fileType);
    static std::string GetStatsFileName(SaveFileType fileType);
    void AddOngoingMatch(const OngoingSaveRef& refOngoingMatch);
    void AddFinishedMatch(const FinishedSaveRef& refFinishedMatch);
    void RemoveOngoingMatch(const OngoingSaveRef& entryToRemove);
    void DeleteOngoingMatchFromMem(PexiloDifficultyType diffType, int boardNum);
    // One save file: its names, and what reading it left owed to the next write.
    struct SaveFile {
        std::string mainName;
        std::string tempName;
        std::string prevName;
        std::string errorCode;
        // The main file exists but could not be read: it is set aside, never overwritten.
        bool mainUnreadable = false;
        // Memory holds records the file lacks: written at the next save of any kind.
        bool owed = false;
    };
    template <class Record, class Add, class LikelyDropped>
    void ReadSaveFile(SaveFile& file, Add add, LikelyDropped likelyDropped);
    // Writes every file that is owed: the finished one first, then the solves, then the
    // ongoing one.
    void WriteOwedFiles();
    // Each answers whether the file reached the disk; a failure is reported, not thrown.
    bool WriteOngoingMatchesFileNow();
    bool WriteFinishedMatchesFileNow();
    bool WriteStatsFileNow();
    // Commits the text; a failure is reported, told to the player and leaves the file owed.
    bool WriteSaveFile(SaveFile& file, const std::string& text);
    void CommitSaveFile(SaveFile& file, const std::string& text);
    // Moves an unreadable main file to a name of its own, so no write replaces it.
    void SetAsideUnreadable(SaveFile& file);
    // Adds the import's best times to boards with no finished record and its matches to
    // boards with no ongoing record (as they were before), then writes what it added.
    void AdoptLegacyImport(const PexiloLegacyImport& found);

    std::vector<StaticBoardRef> staticBoardsList;
    std::vector<OngoingSaveRef> savedOngoingList;
    std::vector<FinishedSaveRef> savedFinishedList;
    std::vector<SolveRef> savedSolvesList;
    // Unfinished matches of boards not loaded now (a board file damaged or missing): written
    // back unchanged, first, at every save, outside the limit; read again once the board is.
    std::vector<OngoingSaveRef> keptOngoingList;
    std::map<int, StaticBoardRef> staticBoardsMap;
    std::map<int, OngoingSaveRef> savedOngoingMap;
    std::map<int, FinishedSaveRef> savedFinishedMap;
    std::array<int, 5> cachedBoardsCount{};
    SaveFile ongoingFile;
    SaveFile finishedFile;
    SaveFile statsFile;
    // Solved boards whose finished record has not reached the disk yet, with the ongoing
    // record each had then: that record stays until the finished file is written.
    std::map<int, OngoingSaveRef> ongoingAwaitingFinished;
    // Boards whose stored state could not be laid on them when opened.
    std::set<int> unloadableOngoingKeys;
    std::vector<Change> heldChanges;
    bool readWithoutFolder = false;  // the saves were read while another run held the folder
    PexiloServiceReports& reports;
    PexiloPrefsManager& prefsManager;
    Engine::Files& files;
    Engine::Resources& resources;
    const Engine::DataOwnership* ownership;
};

/*
 * Keeps the player's unfinished matches, best times and solves in memory and in three text files
 * of one record per line, next to the fixed boards loaded from the resources. Boards are read
 * first, then the save files, because a saved match is sorted by whether its board is loaded. A
 * save first checks who holds the folder, then changes memory and marks the touched files as owed,
 * and last writes the owed ones. While another run holds the folder, changes wait in heldChanges
 * and are laid over the files read again once the folder comes back. A write goes to a temporary
 * file first and keeps the old main file as the backup that reading falls back on.
 */
#include "Managers/PexiloSaveManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "Engine/DataOwnership.h"
#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Managers/PexiloBackup.h"
#include "Managers/PexiloServiceReports.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloException.h"
#include "Model/PexiloSaveRepair.h"
#include "Model/PexiloUtil.h"

namespace {

// These three sizes only reserve memory in JoinLines. A longer record is still written whole; the
// text just grows once more.
constexpr std::size_t ONGOING_CHARS_PER_RECORD = 300;
constexpr std::size_t FINISHED_CHARS_PER_RECORD = 30;
constexpr std::size_t SOLVE_CHARS_PER_RECORD = 30;
// Shorter lines of a board file are passed over without a log entry, which covers blank lines and
// the empty piece after the last line end.
constexpr std::size_t MIN_BOARD_LINE_CHARS = 6;

// The enum value is used directly as the index into cachedBoardsCount, so that array needs a slot
// for each difficulty value.
std::size_t DiffIndex(PexiloDifficultyType diffType) {
    return static_cast<std::size_t>(diffType);
}

// Writes the records of first before those of records. For unfinished matches this puts the ones
// waiting for their board at the front of the file, so if their board loads again they come back
// as the oldest and are the first to be trimmed.
template <class Ref>
std::string JoinLines(const std::vector<Ref>& records, std::size_t charsPerRecord,
                      const std::vector<Ref>& first = {}) {
    std::string text;
    text.reserve((first.size() + records.size()) * charsPerRecord);
    for (const auto* list : {&first, &records}) {
        for (const auto& record : *list) {
            text += record->fullSaveString;
            text += '\n';
        }
    }
    // An empty list is one line end: a file of no bytes at all is taken for damage.
    if (text.empty()) {
        text = "\n";
    }
    return text;
}

// How a record is known across a file and its backup: matches and best times by their board,
// solves by their whole line. A damaged line of a board's record may still show the board.
std::string IdentityOf(const PexiloDynamicBoardOngoingSaveRaw& record) {
    return PexiloSaveBoardIdentity(record.keyInt);
}
std::string IdentityOf(const PexiloDynamicBoardFinishedSaveRaw& record) {
    return PexiloSaveBoardIdentity(record.keyInt);
}
std::string IdentityOf(const PexiloSolveRecord& record) {
    return record.fullSaveString;
}
std::optional<std::string> DamagedLineIdentity(const PexiloDynamicBoardOngoingSaveRaw*,
                                               std::string_view line) {
    return PexiloSaveLineBoardIdentity(line);
}
std::optional<std::string> DamagedLineIdentity(const PexiloDynamicBoardFinishedSaveRaw*,
                                               std::string_view line) {
    return PexiloSaveLineBoardIdentity(line);
}
std::optional<std::string> DamagedLineIdentity(const PexiloSolveRecord*, std::string_view) {
    return std::nullopt;  // the same board may be solved many times
}

// What one save file held: its parsed records in file order, and how it was read.
template <class Record>
struct SaveFileContents {
    // Read means only that the bytes were obtained: the file may still be empty or hold nothing
    // but damaged lines. Unreadable means that asking for the file or reading it threw.
    enum class State { Missing, Unreadable, Read };
    State state = State::Missing;
    std::vector<std::shared_ptr<const Record>> records;
    // Every line that is not empty, readable or damaged, in file order; the n-th readable
    // one is records[n].
    std::vector<PexiloSaveRepairLine> lines;
    std::size_t damagedLines = 0;
    std::size_t bytes = 0;  // 0 for a file with no content at all (truncated or damaged)
};

// A failing file does not throw from here: it is logged and told through the state, so the caller
// can go on to the backup. A line that gives no record is counted as damaged and does not stop the
// lines after it.
template <class Record>
SaveFileContents<Record> ReadContents(Engine::Files& files, const std::string& name) {
    SaveFileContents<Record> contents;
    std::vector<std::uint8_t> bytes;
    try {
        if (!files.Exists(name)) {
            return contents;
        }
        bytes = files.ReadAllBytes(name);
    } catch (const std::exception& e) {
        Engine::LogError("Reading " + name + " failed: " + e.what());
        contents.state = SaveFileContents<Record>::State::Unreadable;
        return contents;
    }
    contents.state = SaveFileContents<Record>::State::Read;
    contents.bytes = bytes.size();
    // Split in place: an over-long line is never copied.
    const std::string_view text = Engine::WithoutByteOrderMark(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Engine::ForEachLine(text, [&](std::string_view line) {
        // An empty line is neither a record nor damage. A file of just one line end therefore
        // gives 1 byte, no lines and no damage, which ReadSaveFile takes as an empty list.
        if (line.empty()) {
            return;
        }
        std::shared_ptr<const Record> record;
        // An over-long line is not parsed at all. It leaves record null and so counts as damaged
        // below, and only its first 60 characters reach the log.
        if (line.size() > PexiloSaveManager::MAX_SAVE_LINE_CHARS) {
            Engine::LogError("Save line skipped in " + name + ", " + std::to_string(line.size()) +
                             " characters: " + std::string(line.substr(0, 60)));
        } else {
            record = Record::BuildFromTextLine(line);
        }
        if (record != nullptr) {
            // The identity is taken before the record is moved into the list; after the move the
            // pointer would be null.
            contents.lines.push_back({false, IdentityOf(*record)});
            contents.records.push_back(std::move(record));
        } else {
            // The null pointer only picks the overload for this record type and is not followed.
            // The start of the line, at most 32 characters, is all that is searched for the board.
            contents.lines.push_back({true, DamagedLineIdentity(static_cast<const Record*>(nullptr),
                                                                line.substr(0, 32))});
            ++contents.damagedLines;
        }
    });
    return contents;
}

// The cause of a failed write, as the player is told it.
const char* NoticeForFailure(const std::exception& e) {
    // An exception that is not a FileError counts as error number 0 and gets the general notice,
    // as does a number not listed here. A FileError with ENOSPC, for example, gives the disk-full
    // notice.
    const auto* fileError = dynamic_cast<const Engine::FileError*>(&e);
    switch (fileError != nullptr ? fileError->ErrorNumber() : 0) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return PexiloSaveManager::NOTICE_SAVE_DISK_FULL;
        case EISDIR:
        case ENOTDIR:
        case ENOTEMPTY:
        case EEXIST:
            return PexiloSaveManager::NOTICE_SAVE_BLOCKED;
        case EACCES:
        case EPERM:
        case EROFS:
        case EBUSY:
            return PexiloSaveManager::NOTICE_SAVE_REFUSED;
        default:
            return PexiloSaveManager::NOTICE_SAVE_FAILED;
    }
}

// Must list each notice that NoticeForFailure can return, since a successful write clears exactly
// these. One left out would stay on show after saving works again.
const char* const ALL_WRITE_NOTICES[] = {
    PexiloSaveManager::NOTICE_SAVE_DISK_FULL, PexiloSaveManager::NOTICE_SAVE_BLOCKED,
    PexiloSaveManager::NOTICE_SAVE_REFUSED, PexiloSaveManager::NOTICE_SAVE_FAILED};

}  // namespace

// Only the names and error codes of the three files are set here. Nothing is read until
// InitializeReadBoards, and a null refOwnership makes the folder count as held.
PexiloSaveManager::PexiloSaveManager(PexiloServiceReports& refReports, PexiloPrefsManager& refPrefs,
                                     Engine::Files& refFiles, Engine::Resources& refResources,
                                     const Engine::DataOwnership* refOwnership)
    : reports(refReports),
      prefsManager(refPrefs),
      files(refFiles),
      resources(refResources),
      ownership(refOwnership) {
    ongoingFile = {GetOngoingMatchesFileName(SaveFileType::MAIN_FILE),
                   GetOngoingMatchesFileName(SaveFileType::TEMP_WRITE),
                   GetOngoingMatchesFileName(SaveFileType::PREV_FILE),
                   "ERROR_WRITE_ONGOING_MATCHES"};
    finishedFile = {GetFinishedMatchesFileName(SaveFileType::MAIN_FILE),
                    GetFinishedMatchesFileName(SaveFileType::TEMP_WRITE),
                    GetFinishedMatchesFileName(SaveFileType::PREV_FILE),
                    "ERROR_WRITE_FINISHED_MATCHES"};
    statsFile = {GetStatsFileName(SaveFileType::MAIN_FILE),
                 GetStatsFileName(SaveFileType::TEMP_WRITE),
                 GetStatsFileName(SaveFileType::PREV_FILE), "ERROR_WRITE_STATS"};
}

std::string PexiloSaveManager::GetStaticBoardsFilename(PexiloDifficultyType diffType) {
    std::string name(PexiloDifficultyTypeMethods::GetStringOfType(diffType));
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "boards_" + name;
}

// The suffix alone tells the main, temporary and backup files apart. The name has to end in the
// four characters \".txt\", which SetAsideUnreadable cuts off by length.
std::string PexiloSaveManager::GetOngoingMatchesFileName(SaveFileType fileType) {
    return std::string(ONGOING_BASE_NAME) + std::string(PexiloUtil::GetFilenameSuffix(fileType)) +
           ".txt";
}

std::string PexiloSaveManager::GetFinishedMatchesFileName(SaveFileType fileType) {
    return std::string(FINISHED_BASE_NAME) + std::string(PexiloUtil::GetFilenameSuffix(fileType)) +
           ".txt";
}

std::string PexiloSaveManager::GetStatsFileName(SaveFileType fileType) {
    return std::string(STATS_BASE_NAME) + std::string(PexiloUtil::GetFilenameSuffix(fileType)) +
           ".txt";
}

// A second call does nothing once boards are loaded. If no board at all can be read, the exception
// leaves from here before any save file is touched.
void PexiloSaveManager::InitializeReadBoards() {
    if (!staticBoardsList.empty()) {
        return;
    }
    // The boards must be in memory before the saves: AddOngoingMatch looks each match's board up,
    // and with no boards loaded it would put all matches on the waiting list.
    ReadAllStaticBoardsToMemory();
    readWithoutFolder = !IsFolderHeld();
    if (!readWithoutFolder) {
        ClearLeftoverTempFiles();
    }
    ReadAllSaveFilesToMemory();
    // The import writes: it waits until this run holds the folder.
    if (!readWithoutFolder) {
        MigrateSavesFromOldVersion();
    }
}

void PexiloSaveManager::ReadAllSaveFilesToMemory() {
    // Best times first: mending a damaged ongoing file asks which boards were solved.
    ReadAllFinishedMatchesToMemory();
    ReadAllOngoingMatchesToMemory();
    ReadAllSolvesToMemory();
}

void PexiloSaveManager::ClearLeftoverTempFiles() {
    // A run that ended in the middle of a save leaves its temporary file; the next write
    // would replace it anyway, but a stale one must not sit there to be mistaken for news.
    for (const SaveFile* file : {&ongoingFile, &finishedFile, &statsFile}) {
        // Each file has its own try, so one that cannot be removed does not keep the others from
        // being cleared.
        try {
            files.Delete(file->tempName);
        } catch (const std::exception& e) {
            Engine::LogWarning(std::string("Leftover temporary file not removed: ") + e.what());
        }
    }
}

// Without an ownership object there is no other run to share with, so the folder counts as held.
bool PexiloSaveManager::IsFolderHeld() const {
    return ownership == nullptr || ownership->IsHeld();
}

// Notes whether the folder was lost or gained since the last call. Only a gain does work: memory
// is emptied, the files are read again, waiting changes are applied and written, and the answer is
// true. It is false both when the folder is still missing and when it was held all along.
bool PexiloSaveManager::TakeOverIfHeldNow() {
    if (!IsFolderHeld()) {
        // Given up to another run (a browser tab): what this run holds is no longer the
        // folder's truth, and comes back over what that run leaves.
        readWithoutFolder = true;
        return false;
    }
    if (!readWithoutFolder) {
        return false;
    }
    // Has to be cleared before the end of this method, because WriteOwedFiles returns at once
    // while it is set.
    readWithoutFolder = false;
    ClearRecordsInMemory();
    for (SaveFile* file : {&ongoingFile, &finishedFile, &statsFile}) {
        // Both flags describe the files as this run last knew them. Reading again and applying the
        // waiting changes set them afresh where needed.
        file->mainUnreadable = false;
        file->owed = false;
    }
    ClearLeftoverTempFiles();
    ReadAllSaveFilesToMemory();
    // The list is moved out and then cleared, since a moved-from vector is valid but not certain
    // to be empty. A change left in it would be applied again at a later takeover.
    std::vector<Change> changes = std::move(heldChanges);
    heldChanges.clear();
    // A run that could ask for the folder (a browser tab) was covered while it lacked it: what
    // it saved then is only its old screen saved again, older than what the holder left.
    if (ownership != nullptr && ownership->CanAskForFolder()) {
        changes.clear();
    }
    Engine::LogInfo("Saves read again as the other copy of the game left them; this run's " +
                    std::to_string(changes.size()) + " changes laid over them");
    for (const Change& change : changes) {
        ApplyChange(change, true);
    }
    // The import was passed over at the start if the folder was not held then, so it gets its turn
    // here, before the owed files are written.
    MigrateSavesFromOldVersion();
    WriteOwedFiles();
    return true;
}

// Changes memory and marks files as owed, but writes nothing: the caller follows with
// WriteOwedFiles. laidOver is true only for changes that waited while another run held the folder.
void PexiloSaveManager::ApplyChange(const Change& change, bool laidOver) {
    switch (change.kind) {
        case Change::Kind::Ongoing:
            // The new record takes the place of a state that could not be loaded, so the board is
            // no longer marked as having one.
            unloadableOngoingKeys.erase(change.ongoing->keyInt);
            AddOngoingMatch(change.ongoing);
            ongoingFile.owed = true;
            break;
        case Change::Kind::Finished: {
            // Laid over another run's files: that run may have solved the board faster
            // meanwhile, and the better time stays. Otherwise the record is taken as it comes.
            FinishedSaveRef record = change.finished;
            // With both times valid, a waiting solve of 120 seconds meeting 95 seconds in the
            // files keeps the 95. For an ordinary save laidOver is false and the new record
            // replaces the old even when it is slower, so callers must pass the record they want
            // kept.
            const auto it = savedFinishedMap.find(record->keyInt);
            if (laidOver && it != savedFinishedMap.end() &&
                it->second->bestTimeSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS &&
                it->second->bestTimeSecs < record->bestTimeSecs) {
                record = it->second;
            }
            AddFinishedMatch(record);
            // The board's unfinished record goes only once the finished one is on disk.
            const auto ongoing = savedOngoingMap.find(record->keyInt);
            // Remembers the very record that is stored now, or null if there is none.
            // WriteFinishedMatchesFileNow compares pointers, so a match saved on this board in the
            // meantime is a different record and stays.
            ongoingAwaitingFinished[record->keyInt] =
                ongoing != savedOngoingMap.end() ? ongoing->second : nullptr;
            finishedFile.owed = true;
            break;
        }
        case Change::Kind::Solve:
            savedSolvesList.push_back(change.solve);
            statsFile.owed = true;
            break;
        case Change::Kind::DeleteAll:
            ClearRecordsInMemory();
            // ClearRecordsInMemory leaves this set alone, so deleting everything has to empty it
            // separately.
            unloadableOngoingKeys.clear();
            ongoingFile.owed = finishedFile.owed = statsFile.owed = true;
            break;
        case Change::Kind::OngoingRestored: {
            const int key = change.ongoing->keyInt;
            // Starts at -1 so that a restored match with 0 seconds played still gets in where
            // nothing is stored. With 300 seconds stored, a restored match of 250 or 300 is left
            // out and one of 310 replaces it.
            int played = -1;
            if (const auto it = savedOngoingMap.find(key); it != savedOngoingMap.end()) {
                played = it->second->currentMatchTime;
            }
            // Matches whose board is not loaded are missing from savedOngoingMap, so they are
            // searched for here. Otherwise an older restored match could replace one of them.
            for (const OngoingSaveRef& kept : keptOngoingList) {
                if (kept->keyInt == key) {
                    played = std::max(played, kept->currentMatchTime);
                }
            }
            if (change.ongoing->currentMatchTime > played) {
                unloadableOngoingKeys.erase(key);
                AddOngoingMatch(change.ongoing);
                ongoingFile.owed = true;
            }
            break;
        }
        case Change::Kind::FinishedRestored: {
            const auto it = savedFinishedMap.find(change.finished->keyInt);
            // An equal time counts as beaten, so the stored record stays and no write is owed. A
            // stored time below the valid minimum beats nothing, and a restored one below it is
            // not taken.
            const bool beaten = it != savedFinishedMap.end() &&
                                it->second->bestTimeSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS &&
                                it->second->bestTimeSecs <= change.finished->bestTimeSecs;
            if (!beaten && change.finished->bestTimeSecs >= PexiloUtil::MIN_VALID_BEST_TIME_SECS) {
                AddFinishedMatch(change.finished);
                finishedFile.owed = true;
            }
            break;
        }
        case Change::Kind::SolveRestored:
            // Two solves are the same when their whole lines match, so restoring the same backup
            // twice adds nothing the second time.
            if (std::none_of(savedSolvesList.begin(), savedSolvesList.end(),
                             [&change](const SolveRef& solve) {
                                 return solve->fullSaveString == change.solve->fullSaveString;
                             })) {
                savedSolvesList.push_back(change.solve);
                statsFile.owed = true;
            }
            break;
    }
}

std::size_t PexiloSaveManager::KeptOngoingMatches() {
    // The file is trimmed below the limit before it is written.
    return static_cast<std::size_t>(PexiloUtil::MAX_ONGOING_SAVED_MATCHES - 1);
}

// Applies the records in memory one by one and writes once at the end. It answers true only if
// this run holds the folder and no file is still owed; on false the accepted records are in memory
// but not all on disk.
bool PexiloSaveManager::RestoreRecords(const PexiloBackupMerge& merge) {
    TakeOverIfHeldNow();
    std::vector<Change> changes;
    for (const FinishedSaveRef& record : merge.finished) {
        changes.push_back({Change::Kind::FinishedRestored, nullptr, record, nullptr});
    }
    for (const OngoingSaveRef& record : merge.ongoing) {
        changes.push_back({Change::Kind::OngoingRestored, record, nullptr, nullptr});
    }
    for (const SolveRef& record : merge.solves) {
        changes.push_back({Change::Kind::SolveRestored, nullptr, nullptr, record});
    }
    for (const Change& change : changes) {
        // laidOver can be false because the three restored kinds compare with the stored records
        // themselves.
        ApplyChange(change, false);
        if (readWithoutFolder) {
            heldChanges.push_back(change);
        }
    }
    WriteOwedFiles();
    return !readWithoutFolder && !ongoingFile.owed && !finishedFile.owed && !statsFile.owed;
}

void PexiloSaveManager::ReadAllStaticBoardsToMemory() {
    for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
        try {
            // Boards are added only after their whole file was read, so a file that throws adds
            // none of its boards.
            AddReadStaticBoards(ReadStaticBoardsFileOfDiff(diff));
        } catch (const PexiloException& e) {
            // A file of the wrong boards leaves its difficulty unplayable, not the game.
            Engine::LogError("Boards of " +
                             std::string(PexiloDifficultyTypeMethods::GetStringOfType(diff)) +
                             " not loaded: " + e.what());
        }
    }
    // Single difficulties may be missing, but with no board at all there is nothing to play, and
    // this exception is not caught here.
    if (staticBoardsList.empty()) {
        throw PexiloException("No boards could be read");
    }
}

std::vector<StaticBoardRef> PexiloSaveManager::ReadStaticBoardsFileOfDiff(
    PexiloDifficultyType diffType) {
    std::vector<StaticBoardRef> boards;
    const std::optional<std::string> text = resources.LoadText(GetStaticBoardsFilename(diffType));
    if (!text) {
        Engine::LogError("Board file missing: " + GetStaticBoardsFilename(diffType));
        return boards;
    }
    std::size_t start = 0;
    // The last line needs no line end. In a text of 10 characters without one, end becomes 10 and
    // start 11, which ends the loop.
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        const std::string_view line(text->data() + start, end - start);
        start = end + 1;
        if (line.size() < MIN_BOARD_LINE_CHARS) {
            continue;
        }
        StaticBoardRef board;
        try {
            board = PexiloStaticBoardRaw::BuildFromTextLine(line, false);
        } catch (const PexiloException& e) {
            // Board files are game data: a bad line is a fault of ours, logged and skipped.
            Engine::LogError(std::string("Bad board line skipped: ") + e.what());
            continue;
        }
        // A well-formed line of another difficulty means the file itself is the wrong one. The
        // throw drops the boards read so far, unlike a malformed line, which costs only itself.
        if (board->diffType != diffType) {
            throw PexiloException(
                "ERROR reading boards - Diff not expected: " +
                std::string(PexiloDifficultyTypeMethods::GetStringOfType(diffType)));
        }
        boards.push_back(std::move(board));
    }
    return boards;
}

void PexiloSaveManager::AddReadStaticBoards(std::vector<StaticBoardRef> readBoards) {
    // The list thus runs by difficulty and, within it, by board number. If a number occurs twice
    // the file order is kept, and the map ends up with the later board.
    std::stable_sort(readBoards.begin(), readBoards.end(),
                     [](const auto& a, const auto& b) { return a->boardNum < b->boardNum; });
    for (auto& board : readBoards) {
        // The map takes its copy first, as the next line moves the pointer away.
        staticBoardsMap[board->keyInt] = board;
        staticBoardsList.push_back(std::move(board));
    }
}

// Reads the main file; its backup serves when the main file cannot be read, or is missing,
// empty or without a readable record while the backup has records. A main file with some
// damaged lines keeps its readable ones and takes back from the backup what those lines held.
// A damaged main file is set aside at the next write, never overwritten.
template <class Record, class Add, class LikelyDropped>
void PexiloSaveManager::ReadSaveFile(SaveFile& file, Add add, LikelyDropped likelyDropped) {
    using Contents = SaveFileContents<Record>;
    Contents chosen = ReadContents<Record>(files, file.mainName);
    if (chosen.state == Contents::State::Unreadable) {
        file.mainUnreadable = true;
        reports.ShowNotice(NOTICE_SAVE_UNREADABLE);
    }
    // A file of one empty line is an empty list saved on purpose; no bytes at all, or lines
    // of which none reads, are damage.
    const bool mainLacksRecords = chosen.state != Contents::State::Read || chosen.bytes == 0 ||
                                  (!chosen.lines.empty() && chosen.records.empty());
    if (mainLacksRecords) {
        Contents backup = ReadContents<Record>(files, file.prevName);
        // Reached with damaged lines only when none of the main file's lines could be read, so the
        // whole file is to be set aside. A missing or zero-byte main file has no damaged lines and
        // leaves nothing to keep.
        if (chosen.damagedLines > 0) {
            file.mainUnreadable = true;
            reports.ShowNotice(NOTICE_SAVE_UNREADABLE);
        }
        // If the backup has no records either, the lists start empty and nothing is owed, so the
        // files stay as they are until a save.
        if (!backup.records.empty()) {
            Engine::LogWarning("Save records of " + file.mainName + " restored from " +
                               file.prevName + ": " + std::to_string(backup.records.size()));
            chosen = std::move(backup);
            // The main file lacks them: the next save of any kind writes them back.
            file.owed = true;
        }
    } else if (chosen.damagedLines > 0) {
        const Contents backup = ReadContents<Record>(files, file.prevName);
        // Both lists run parallel to backup.records, so an index in the repair plan means the same
        // record in all three. dropped marks backup records that the main file may lack on
        // purpose.
        std::vector<std::string> backupIdentities;
        std::vector<bool> dropped;
        for (const auto& record : backup.records) {
            backupIdentities.push_back(IdentityOf(*record));
            dropped.push_back(likelyDropped(*record));
        }
        std::vector<std::shared_ptr<const Record>> mended;
        std::size_t takenBack = 0;
        // Turns a line's position into its record's position. For the lines readable, damaged,
        // readable it becomes 0, 0, 1; the middle 0 is only a filler, so picks from the main file
        // must name readable lines.
        std::vector<std::size_t> recordOfLine(chosen.lines.size(), 0);
        for (std::size_t i = 0, n = 0; i < chosen.lines.size(); ++i) {
            recordOfLine[i] = chosen.lines[i].damaged ? 0 : n++;
        }
        for (const auto& pick : PlanSaveRepair(chosen.lines, backupIdentities, dropped)) {
            // The index counts records for a backup pick but lines for a main-file pick. In the
            // example above, main-file index 2 gives records[1].
            if (pick.fromBackup) {
                mended.push_back(backup.records[pick.index]);
                ++takenBack;
            } else {
                mended.push_back(chosen.records[recordOfLine[pick.index]]);
            }
        }
        Engine::LogWarning(file.mainName + " has " + std::to_string(chosen.damagedLines) +
                           " damaged lines; records taken back from " + file.prevName + ": " +
                           std::to_string(takenBack));
        chosen.records = std::move(mended);
        file.mainUnreadable = true;
        file.owed = true;
        reports.ShowNotice(NOTICE_SAVE_REPAIRED);
    }
    // Goes through the same add methods as a save, so if a board occurs twice in a match or
    // best-time file, the later line wins.
    for (const auto& record : chosen.records) {
        add(record);
    }
}

void PexiloSaveManager::ReadAllOngoingMatchesToMemory() {
    // An unfinished board whose best time is on record may have been solved since the backup.
    ReadSaveFile<PexiloDynamicBoardOngoingSaveRaw>(
        ongoingFile, [this](const OngoingSaveRef& record) { AddOngoingMatch(record); },
        [this](const PexiloDynamicBoardOngoingSaveRaw& record) {
            return savedFinishedMap.count(record.keyInt) > 0;
        });
}

// No best time counts as dropped on purpose, since AddFinishedMatch takes one out only to put
// another in its place.
void PexiloSaveManager::ReadAllFinishedMatchesToMemory() {
    ReadSaveFile<PexiloDynamicBoardFinishedSaveRaw>(
        finishedFile, [this](const FinishedSaveRef& record) { AddFinishedMatch(record); },
        [](const PexiloDynamicBoardFinishedSaveRaw&) { return false; });
}

void PexiloSaveManager::ReadAllSolvesToMemory() {
    ReadSaveFile<PexiloSolveRecord>(
        statsFile, [this](const SolveRef& record) { savedSolvesList.push_back(record); },
        [](const PexiloSolveRecord&) { return false; });
}

int PexiloSaveManager::GetCountOfBoardsByDiff(PexiloDifficultyType refDiffType) {
    int& cached = cachedBoardsCount[DiffIndex(refDiffType)];
    // Zero doubles as not counted yet, so a count asked for before the boards are loaded does not
    // stick. A difficulty without boards is counted again on each call.
    if (cached == 0) {
        cached = static_cast<int>(
            std::count_if(staticBoardsList.begin(), staticBoardsList.end(),
                          [refDiffType](const auto& b) { return b->diffType == refDiffType; }));
    }
    return cached;
}

StaticBoardRef PexiloSaveManager::GetStaticBoardData(PexiloDifficultyType refDiff,
                                                     int refBoardNum) const {
    const auto it = staticBoardsMap.find(PexiloUtil::CalculateBoardKey(refDiff, refBoardNum));
    if (it == staticBoardsMap.end()) {
#if PEXILO_DEV_BUILD
        Engine::LogDebug("Static board not found: " +
                         std::string(PexiloDifficultyTypeMethods::GetStringOfType(refDiff)) +
                         " / " + std::to_string(refBoardNum));
#endif
        return nullptr;
    }
    return it->second;
}

OngoingSaveRef PexiloSaveManager::GetSaveOngoingData(PexiloDifficultyType refDiff,
                                                     int refBoardNum) const {
    // Tutorial matches are not saved by the Save methods below, so none is looked up here either.
    if (PexiloUtil::IsTutorialMatch(refDiff, refBoardNum)) {
        return nullptr;
    }
    const auto it = savedOngoingMap.find(PexiloUtil::CalculateBoardKey(refDiff, refBoardNum));
    return it == savedOngoingMap.end() ? nullptr : it->second;
}

FinishedSaveRef PexiloSaveManager::GetSaveFinishedData(PexiloDifficultyType refDiff,
                                                       int refBoardNum) const {
    if (PexiloUtil::IsTutorialMatch(refDiff, refBoardNum)) {
        return nullptr;
    }
    const auto it = savedFinishedMap.find(PexiloUtil::CalculateBoardKey(refDiff, refBoardNum));
    return it == savedFinishedMap.end() ? nullptr : it->second;
}

std::unique_ptr<PexiloCurrentMatch> PexiloSaveManager::StartOrContinueSelectedMatch(
    PexiloDifficultyType refDiff, int refBoardNum) {
    const StaticBoardRef board = GetStaticBoardData(refDiff, refBoardNum);
    if (board == nullptr) {
        // No such board: no half-built match.
        Engine::LogError("StartOrContinueSelectedMatch: no board " +
                         std::string(PexiloDifficultyTypeMethods::GetStringOfType(refDiff)) +
                         " / " + std::to_string(refBoardNum));
        return nullptr;
    }
    const OngoingSaveRef ongoing = GetSaveOngoingData(refDiff, refBoardNum);
    const FinishedSaveRef finished = GetSaveFinishedData(refDiff, refBoardNum);
    // 0 stands for a board with no best time yet.
    const int previousBest = finished != nullptr ? finished->bestTimeSecs : 0;
    std::unique_ptr<PexiloCurrentMatch> match =
        PexiloCurrentMatch::BuildFromStatic(board, previousBest);
    try {
        // The pointer is null for a board without a saved match, so the load has to accept null.
        match->LoadMatchStateFromSave(ongoing.get());
    } catch (const std::exception& e) {
        // A saved state that does not fit its board: play the board fresh rather than not at all.
        // Its line stays stored until the player edits the board.
        Engine::LogError(std::string("Saved state not loaded: ") + e.what());
        unloadableOngoingKeys.insert(board->keyInt);
        // The match is built anew because the failed load may have changed part of the first one.
        match = PexiloCurrentMatch::BuildFromStatic(board, previousBest);
    }
    return match;
}

bool PexiloSaveManager::IsSavedStateUnloadable(PexiloDifficultyType refDiff,
                                               int refBoardNum) const {
    return unloadableOngoingKeys.count(PexiloUtil::CalculateBoardKey(refDiff, refBoardNum)) > 0;
}

// Keeps at most one record per board across the two lists and the map. A match saved again moves
// to the end, so the front of savedOngoingList is the one saved longest ago, which is what the
// trimming relies on.
void PexiloSaveManager::AddOngoingMatch(const OngoingSaveRef& refOngoingMatch) {
    DeleteOngoingMatchFromMem(refOngoingMatch->diffType, refOngoingMatch->boardNum);
    std::erase_if(keptOngoingList, [&](const OngoingSaveRef& kept) {
        return kept->keyInt == refOngoingMatch->keyInt;
    });
    if (staticBoardsMap.count(refOngoingMatch->keyInt) == 0) {
        // A board file damaged or missing now: the match waits, as it is, for its board.
        Engine::LogWarning(
            "Save of a board not loaded kept as it is: " +
            std::string(PexiloDifficultyTypeMethods::GetStringOfType(refOngoingMatch->diffType)) +
            " " + std::to_string(refOngoingMatch->boardNum));
        keptOngoingList.push_back(refOngoingMatch);
        return;
    }
    savedOngoingList.push_back(refOngoingMatch);
    savedOngoingMap[refOngoingMatch->keyInt] = refOngoingMatch;
}

void PexiloSaveManager::AddFinishedMatch(const FinishedSaveRef& refFinishedMatch) {
    const auto it = savedFinishedMap.find(refFinishedMatch->keyInt);
    if (it != savedFinishedMap.end()) {
        // A copy of the pointer is needed: erasing the map entry destroys the one in the map,
        // while the list still has to be searched for it.
        const FinishedSaveRef old = it->second;
        savedFinishedMap.erase(it);
        savedFinishedList.erase(
            std::remove(savedFinishedList.begin(), savedFinishedList.end(), old),
            savedFinishedList.end());
    }
    savedFinishedList.push_back(refFinishedMatch);
    savedFinishedMap[refFinishedMatch->keyInt] = refFinishedMatch;
}

void PexiloSaveManager::RemoveOngoingMatch(const OngoingSaveRef& entryToRemove) {
    savedOngoingList.erase(
        std::remove(savedOngoingList.begin(), savedOngoingList.end(), entryToRemove),
        savedOngoingList.end());
    const auto it = savedOngoingMap.find(entryToRemove->keyInt);
    // The map entry goes only if it is this same record, so removing an old record cannot take out
    // a newer one of the same board.
    if (it != savedOngoingMap.end() && it->second == entryToRemove) {
        savedOngoingMap.erase(it);
    }
}

void PexiloSaveManager::DeleteOngoingMatchFromMem(PexiloDifficultyType diffType, int boardNum) {
    const auto it = savedOngoingMap.find(PexiloUtil::CalculateBoardKey(diffType, boardNum));
    if (it != savedOngoingMap.end()) {
        const OngoingSaveRef record = it->second;
        RemoveOngoingMatch(record);
    }
}

// A null record or a tutorial match is ignored without a log entry, here and in the two methods
// below.
void PexiloSaveManager::SaveOngoingMatch(const OngoingSaveRef& ongoingDataRaw) {
    if (ongoingDataRaw == nullptr ||
        PexiloUtil::IsTutorialMatch(ongoingDataRaw->diffType, ongoingDataRaw->boardNum)) {
        return;
    }
    SaveChange({Change::Kind::Ongoing, ongoingDataRaw, nullptr, nullptr});
}

void PexiloSaveManager::SaveFinishedMatch(const FinishedSaveRef& finishedDataRaw) {
    if (finishedDataRaw == nullptr ||
        PexiloUtil::IsTutorialMatch(finishedDataRaw->diffType, finishedDataRaw->boardNum)) {
        return;
    }
    SaveChange({Change::Kind::Finished, nullptr, finishedDataRaw, nullptr});
}

void PexiloSaveManager::SaveSolve(const SolveRef& solve) {
    if (solve == nullptr || PexiloUtil::IsTutorialMatch(solve->diffType, solve->boardNum)) {
        return;
    }
    SaveChange({Change::Kind::Solve, nullptr, nullptr, solve});
}

// The files are not removed but written with empty lists, each a single line end. Reading takes
// that as empty on purpose, so the records in the backup do not come back at the next start.
void PexiloSaveManager::DeleteAllSaveFiles() {
    Engine::LogInfo("Deleting all save files");
    SaveChange({Change::Kind::DeleteAll, nullptr, nullptr, nullptr});
}

void PexiloSaveManager::SaveChange(const Change& change) {
    // Must come before the change is applied: a takeover empties memory and reads the files again,
    // which would lose a change made just before.
    TakeOverIfHeldNow();  // also notes a folder given up
    ApplyChange(change, false);
    // The change is already in memory, so this run shows it, and it is also kept to be applied
    // again after the folder is taken over.
    if (readWithoutFolder) {
        heldChanges.push_back(change);
    }
    WriteOwedFiles();
}

void PexiloSaveManager::ClearRecordsInMemory() {
    savedOngoingList.clear();
    savedOngoingMap.clear();
    keptOngoingList.clear();
    savedFinishedList.clear();
    savedFinishedMap.clear();
    savedSolvesList.clear();
    ongoingAwaitingFinished.clear();
}

// The best times must be written before the unfinished matches. Writing them removes the solved
// boards' matches and marks that file as owed, which the last check then sees. A run that ends in
// between leaves a solved board in both files rather than in neither.
void PexiloSaveManager::WriteOwedFiles() {
    if (readWithoutFolder) {
        return;  // another run holds the folder: everything waits in memory
    }
    if (finishedFile.owed) {
        WriteFinishedMatchesFileNow();
    }
    if (statsFile.owed) {
        WriteStatsFileNow();
    }
    if (ongoingFile.owed) {
        WriteOngoingMatchesFileNow();
    }
}

bool PexiloSaveManager::WriteOngoingMatchesFileNow() {
    // A file from outside may hold any number of matches: trim them all, not a few per write.
    int removed = 0;
    // Stops one below the limit: with a limit of 100, say, 103 matches lose the 4 oldest and 99
    // stay. Matches waiting for their board are not counted and not trimmed.
    while (static_cast<int>(savedOngoingList.size()) >= PexiloUtil::MAX_ONGOING_SAVED_MATCHES) {
        // Copied, not referenced, because the removal shifts the list and the record is still
        // needed for the notice.
        const OngoingSaveRef oldest = savedOngoingList.front();
        RemoveOngoingMatch(oldest);
        ++removed;
        // The player's progress on that board is gone: say which board it was.
        reports.ShowBoardNotice(NOTICE_BOARD_DROPPED, oldest->diffType, oldest->boardNum);
    }
    if (removed >= 9) {
        Engine::LogError("ERROR deleting old ongoing matches?");
    }
    return WriteSaveFile(ongoingFile,
                         JoinLines(savedOngoingList, ONGOING_CHARS_PER_RECORD, keptOngoingList));
}

bool PexiloSaveManager::WriteFinishedMatchesFileNow() {
    // On failure the unfinished records and the list of those waiting stay as they are, so a later
    // successful write can still remove them.
    if (!WriteSaveFile(finishedFile, JoinLines(savedFinishedList, FINISHED_CHARS_PER_RECORD))) {
        return false;
    }
#if PEXILO_DEV_BUILD
    Engine::LogDebug("WriteFinishedMatchesFileNow - saved matches: " +
                     std::to_string(savedFinishedList.size()));
#endif
    // The solved boards' finished records are on disk: their unfinished records may go now,
    // unless the board was saved again since.
    if (!ongoingAwaitingFinished.empty()) {
        for (const auto& [key, record] : ongoingAwaitingFinished) {
            const auto it = savedOngoingMap.find(key);
            if (record != nullptr && it != savedOngoingMap.end() && it->second == record) {
                RemoveOngoingMatch(record);
            }
        }
        // Cleared even for records that were not removed: those boards were saved again or had no
        // match, and nothing more is due for them.
        ongoingAwaitingFinished.clear();
        ongoingFile.owed = true;
    }
    return true;
}

bool PexiloSaveManager::WriteStatsFileNow() {
    return WriteSaveFile(statsFile, JoinLines(savedSolvesList, SOLVE_CHARS_PER_RECORD));
}

// Failures end here as a report, a notice and the answer false. The file stays owed, so the next
// save of any kind tries it again with the records of that moment.
bool PexiloSaveManager::WriteSaveFile(SaveFile& file, const std::string& text) {
    try {
        CommitSaveFile(file, text);
    } catch (const std::exception& e) {
        file.owed = true;
        reports.ReportError(file.errorCode, e);
        reports.ShowNotice(NoticeForFailure(e));
        return false;
    }
    file.owed = false;
    for (const char* notice : ALL_WRITE_NOTICES) {
        reports.ClearNotice(notice);
    }
    return true;
}

// The new text is complete in the temporary file before the main file is replaced, so a failed
// write leaves the old main file in place. After a damaged main file was set aside there is none
// to replace, so the plain move is used and the backup stays untouched.
void PexiloSaveManager::CommitSaveFile(SaveFile& file, const std::string& text) {
    if (file.mainUnreadable) {
        SetAsideUnreadable(file);
    }
    files.Delete(file.tempName);
    files.WriteAllText(file.tempName, text);
    if (files.Exists(file.mainName)) {
        files.Replace(file.tempName, file.mainName, file.prevName);
    } else {
        files.Move(file.tempName, file.mainName);
    }
}

void PexiloSaveManager::SetAsideUnreadable(SaveFile& file) {
    if (files.Exists(file.mainName)) {
        // Cuts off \".txt\" to build the new name. For a main file \"x.txt\" the names tried are
        // \"x_unreadable.txt\", \"x_unreadable_2.txt\", \"x_unreadable_3.txt\" and so on, so files
        // set aside earlier are kept.
        const std::string base = file.mainName.substr(0, file.mainName.size() - 4) + "_unreadable";
        std::string aside = base + ".txt";
        for (int n = 2; files.Exists(aside); ++n) {
            aside = base + "_" + std::to_string(n) + ".txt";
        }
        files.Move(file.mainName, aside);
        Engine::LogWarning("Unreadable " + file.mainName + " kept as " + aside);
    }
    // Cleared only after the move. If the move throws, the flag stays set and CommitSaveFile ends
    // before writing, so the damaged file is not replaced and the next write tries to set it aside
    // again.
    file.mainUnreadable = false;
}

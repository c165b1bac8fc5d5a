#include "Managers/PexiloSaveManager.h"

#include <algorithm>
#include <cctype>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Managers/PexiloGameManager.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloException.h"
#include "Model/PexiloUtil.h"

namespace {

constexpr std::size_t ONGOING_CHARS_PER_RECORD = 300;
constexpr std::size_t FINISHED_CHARS_PER_RECORD = 30;
constexpr std::size_t MIN_BOARD_LINE_CHARS = 6;

std::size_t DiffIndex(PexiloDifficultyType diffType) {
    return static_cast<std::size_t>(diffType);
}

template <class Ref>
std::string JoinLines(const std::vector<Ref>& records, std::size_t charsPerRecord) {
    std::string text;
    text.reserve(records.size() * charsPerRecord);
    for (const auto& record : records) {
        text += record->fullSaveString;
        text += '\n';
    }
    return text;
}

// Parses every line of a main save file, in order; a missing file holds no records, and a
// file that cannot be read is logged and leaves the records read so far.
template <class Record, class Add>
void ReadSaveFile(Engine::Files& files, const std::string& name, Add add) {
    try {
        if (!files.Exists(name)) {
            return;
        }
        for (const std::string& line : files.ReadAllLines(name)) {
            if (auto record = Record::BuildFromTextLine(line)) {
                add(record);
            }
        }
    } catch (const std::exception& e) {
        Engine::LogError("Reading " + name + " failed: " + e.what());
    }
}

}  // namespace

PexiloSaveManager::PexiloSaveManager(PexiloGameManager& refGameManager, Engine::Files& refFiles,
                                     Engine::Resources& refResources)
    : gameManager(refGameManager), files(refFiles), resources(refResources) {}

std::string PexiloSaveManager::GetStaticBoardsFilename(PexiloDifficultyType diffType) {
    std::string name(PexiloDifficultyTypeMethods::GetStringOfType(diffType));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "boards_" + name;
}

std::string PexiloSaveManager::GetOngoingMatchesFileName(SaveFileType fileType) {
    return std::string(ONGOING_BASE_NAME) + std::string(PexiloUtil::GetFilenameSuffix(fileType)) +
           ".txt";
}

std::string PexiloSaveManager::GetFinishedMatchesFileName(SaveFileType fileType) {
    return std::string(FINISHED_BASE_NAME) + std::string(PexiloUtil::GetFilenameSuffix(fileType)) +
           ".txt";
}

void PexiloSaveManager::InitializeReadBoards() {
    if (!staticBoardsList.empty()) {
        return;
    }
    ReadAllStaticBoardsToMemory();
    ReadAllOngoingMatchesToMemory();
    ReadAllFinishedMatchesToMemory();
    MigrateSavesFromOldVersion();
}

void PexiloSaveManager::ReadAllStaticBoardsToMemory() {
    for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
        AddReadStaticBoards(ReadStaticBoardsFileOfDiff(diff));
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
    std::stable_sort(readBoards.begin(), readBoards.end(),
                     [](const auto& a, const auto& b) { return a->boardNum < b->boardNum; });
    for (auto& board : readBoards) {
        staticBoardsMap[board->keyInt] = board;
        staticBoardsList.push_back(std::move(board));
    }
}

void PexiloSaveManager::ReadAllOngoingMatchesToMemory() {
    ReadSaveFile<PexiloDynamicBoardOngoingSaveRaw>(
        files, GetOngoingMatchesFileName(SaveFileType::MAIN_FILE),
        [this](const OngoingSaveRef& record) { AddOngoingMatch(record); });
}

void PexiloSaveManager::ReadAllFinishedMatchesToMemory() {
    ReadSaveFile<PexiloDynamicBoardFinishedSaveRaw>(
        files, GetFinishedMatchesFileName(SaveFileType::MAIN_FILE),
        [this](const FinishedSaveRef& record) { AddFinishedMatch(record); });
}

int PexiloSaveManager::GetCountOfBoardsByDiff(PexiloDifficultyType refDiffType) {
    int& cached = cachedBoardsCount[DiffIndex(refDiffType)];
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

void PexiloSaveManager::StartOrContinueSelectedMatch() {
    const PexiloDifficultyType diff = gameManager.selectedDiff;
    const int boardNum = gameManager.selectedBoardNum;
    const StaticBoardRef board = GetStaticBoardData(diff, boardNum);
    if (board == nullptr) {
        // No such board: leave no half-built match behind.
        Engine::LogError("StartOrContinueSelectedMatch: no board " +
                         std::string(PexiloDifficultyTypeMethods::GetStringOfType(diff)) + " / " +
                         std::to_string(boardNum));
        gameManager.currentMatch.reset();
        return;
    }
    const OngoingSaveRef ongoing = GetSaveOngoingData(diff, boardNum);
    const FinishedSaveRef finished = GetSaveFinishedData(diff, boardNum);
    const int previousBest = finished != nullptr ? finished->bestTimeSecs : 0;
    gameManager.currentMatch = PexiloCurrentMatch::BuildFromStatic(board, previousBest);
    try {
        gameManager.currentMatch->LoadMatchStateFromSave(ongoing.get());
    } catch (const std::exception& e) {
        // A saved state that does not fit its board: play the board fresh rather than not at all.
        Engine::LogError(std::string("Saved state not loaded: ") + e.what());
        gameManager.currentMatch = PexiloCurrentMatch::BuildFromStatic(board, previousBest);
    }
}

void PexiloSaveManager::AddOngoingMatch(const OngoingSaveRef& refOngoingMatch) {
    DeleteOngoingMatchFromMem(refOngoingMatch->diffType, refOngoingMatch->boardNum);
    if (refOngoingMatch->boardNum > GetCountOfBoardsByDiff(refOngoingMatch->diffType)) {
        Engine::LogError("ERROR ignoring save of boardNum: " +
                         std::to_string(refOngoingMatch->boardNum));
        return;
    }
    savedOngoingList.push_back(refOngoingMatch);
    savedOngoingMap[refOngoingMatch->keyInt] = refOngoingMatch;
}

void PexiloSaveManager::AddFinishedMatch(const FinishedSaveRef& refFinishedMatch) {
    const auto it = savedFinishedMap.find(refFinishedMatch->keyInt);
    if (it != savedFinishedMap.end()) {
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

void PexiloSaveManager::SaveOngoingMatch(const OngoingSaveRef& ongoingDataRaw) {
    if (ongoingDataRaw == nullptr ||
        PexiloUtil::IsTutorialMatch(ongoingDataRaw->diffType, ongoingDataRaw->boardNum)) {
        return;
    }
    AddOngoingMatch(ongoingDataRaw);
    WriteOngoingMatchesFileNow();
}

void PexiloSaveManager::SaveFinishedMatch(const FinishedSaveRef& finishedDataRaw) {
    if (finishedDataRaw == nullptr ||
        PexiloUtil::IsTutorialMatch(finishedDataRaw->diffType, finishedDataRaw->boardNum)) {
        return;
    }
    AddFinishedMatch(finishedDataRaw);
    WriteFinishedMatchesFileNow();
    DeleteOngoingMatchFromMem(finishedDataRaw->diffType, finishedDataRaw->boardNum);
    WriteOngoingMatchesFileNow();
}

void PexiloSaveManager::DeleteAllSaveFiles() {
    Engine::LogInfo("Deleting all save files");
    savedOngoingList.clear();
    savedOngoingMap.clear();
    savedFinishedList.clear();
    savedFinishedMap.clear();
    WriteFinishedMatchesFileNow();
    WriteOngoingMatchesFileNow();
}

bool PexiloSaveManager::WriteOngoingMatchesFileNow() {
    // A file from outside may hold any number of matches: trim them all, not a few per write.
    int removed = 0;
    while (static_cast<int>(savedOngoingList.size()) >= PexiloUtil::MAX_ONGOING_SAVED_MATCHES) {
        const OngoingSaveRef oldest = savedOngoingList.front();
        RemoveOngoingMatch(oldest);
        ++removed;
    }
    if (removed >= 9) {
        Engine::LogError("ERROR deleting old ongoing matches?");
    }
    try {
        CommitSaveFile(JoinLines(savedOngoingList, ONGOING_CHARS_PER_RECORD),
                       GetOngoingMatchesFileName(SaveFileType::MAIN_FILE),
                       GetOngoingMatchesFileName(SaveFileType::TEMP_WRITE),
                       GetOngoingMatchesFileName(SaveFileType::PREV_FILE));
        return true;
    } catch (const std::exception& e) {
        gameManager.ReportError("ERROR_WRITE_ONGOING_MATCHES", e);
        return false;
    }
}

bool PexiloSaveManager::WriteFinishedMatchesFileNow() {
    try {
        CommitSaveFile(JoinLines(savedFinishedList, FINISHED_CHARS_PER_RECORD),
                       GetFinishedMatchesFileName(SaveFileType::MAIN_FILE),
                       GetFinishedMatchesFileName(SaveFileType::TEMP_WRITE),
                       GetFinishedMatchesFileName(SaveFileType::PREV_FILE));
    } catch (const std::exception& e) {
        gameManager.ReportError("ERROR_WRITE_FINISHED_MATCHES", e);
        return false;
    }
#if PEXILO_DEV_BUILD
    Engine::LogDebug("WriteFinishedMatchesFileNow - saved matches: " +
                     std::to_string(savedFinishedList.size()));
#endif
    return true;
}

void PexiloSaveManager::CommitSaveFile(const std::string& text, const std::string& mainName,
                                       const std::string& tempName, const std::string& prevName) {
    files.Delete(tempName);
    files.WriteAllText(tempName, text);
    if (files.Exists(mainName)) {
        files.Replace(tempName, mainName, prevName);
    } else {
        files.Move(tempName, mainName);
    }
}

/*
 * Imports the earlier version's best times and unfinished matches as raw save records.
 * MigrateSavesFromOldVersion reads the scores file first, then goes through the folder listing,
 * and both paths append to the shared member found, which is handed to the caller at the end. A
 * file whose content cannot be read or converted is logged and skipped, and the import goes on.
 * The done mark stands apart: the import neither checks nor writes it, so that is left to the
 * caller.
 */
#include "Legacy/PexiloLegacyMigration.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Legacy/NrbfReader.h"
#include "Model/PexiloUtil.h"

namespace {

// Empty text, signs and spaces all fail, so a number parsed after this test cannot be negative.
bool IsDecimalDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty text counts as all zeros, because all_of is true for an empty range.
bool IsAllZeros(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

std::string DiffName(PexiloDifficultyType diffType) {
    return std::string(PexiloDifficultyTypeMethods::GetStringOfType(diffType));
}

// Both callers pass the result on as a temporary, and its strings and objects die with it, so
// whatever ReadFrom returns must hold copies, not pointers into the Document.
Nrbf::Document ReadDocument(Engine::Files& files, const std::string& name) {
    const std::vector<std::uint8_t> bytes = files.ReadAllBytes(name);
    return Nrbf::Document::Read(bytes);
}

}  // namespace

PexiloLegacyMigration::PexiloLegacyMigration(Engine::Files& refFiles,
                                             StaticBoardLookup refGetStaticBoard)
    : files(refFiles), getStaticBoard(std::move(refGetStaticBoard)) {}

PexiloLegacyImport PexiloLegacyMigration::MigrateSavesFromOldVersion() {
    // Clears what an earlier call may have left behind if it ended in an exception.
    found = {};
    ReadOldVerScoresFile();

    std::vector<std::string> names;
    try {
        names = files.List();
    } catch (const std::exception& e) {
        // Nothing listed, nothing to import; the import is still marked done.
        Engine::LogWarning(std::string("LoadGame(): Failed to list the data folder (Reason: ") +
                           e.what() + ")");
    }
    for (const std::string& name : names) {
        // The second test keeps a scores file that also begins with the match prefix away from the
        // name parser and its warning.
        if (!name.starts_with(OLD_MATCH_FILE_PREFIX) || name.starts_with(OLD_SCORES_FILE_PREFIX)) {
            continue;
        }
        const std::optional<OldMatchFile> oldMatch = ParseOldMatchFileName(name);
        if (!oldMatch) {
            Engine::LogWarning("LoadGame(): Skipping a file whose name is not an old match's: " +
                               name);
            continue;
        }
        ReadOldVerOngoingMatch(oldMatch->diffType, oldMatch->boardIndex, name);
    }
    return std::exchange(found, {});
}

// A failed look answers false, the same as no mark at all.
bool PexiloLegacyMigration::HasDoneMark() const {
    try {
        return files.Exists(DONE_MARK_FILE_NAME);
    } catch (const std::exception& e) {
        Engine::LogWarning(std::string("Cannot look for the import mark: ") + e.what());
        return false;
    }
}

void PexiloLegacyMigration::WriteDoneMark() {
    try {
        // Clears a leftover of an interrupted attempt. The mark gets its final name only by the
        // move, after the write has succeeded.
        files.Delete(DONE_MARK_TEMP_NAME);
        files.WriteAllText(DONE_MARK_TEMP_NAME, "done\n");
        files.Move(DONE_MARK_TEMP_NAME, DONE_MARK_FILE_NAME);
    } catch (const std::exception& e) {
        // The preference still marks the import; a second one would only add records.
        Engine::LogWarning(std::string("Could not write the import mark: ") + e.what());
    }
}

// Expects the prefix, one difficulty character, the board index and a dot; what follows the first
// dot is ignored. After the prefix, "312.x" gives difficulty 3 and index 12.
std::optional<PexiloLegacyMigration::OldMatchFile> PexiloLegacyMigration::ParseOldMatchFileName(
    std::string_view fileName) {
    const std::size_t diffPos = OLD_MATCH_FILE_PREFIX.size();
    const std::size_t indexPos = diffPos + 1;
    const std::size_t dot = fileName.find('.');
    if (!fileName.starts_with(OLD_MATCH_FILE_PREFIX) || dot == std::string_view::npos ||
        dot <= indexPos) {
        return std::nullopt;
    }
    const std::string_view indexText = fileName.substr(indexPos, dot - indexPos);
    std::int32_t boardIndex = 0;
    if (!IsDecimalDigits(indexText) || !PexiloUtil::TryParseInt32(indexText, boardIndex) ||
        boardIndex + 1 >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
        return std::nullopt;  // a board number this large would alias another difficulty's key
    }
    // The difficulty character is not tested for being a digit: 'a' would give 49, and
    // ReadFromOldVerInt is relied on to refuse unknown numbers with out_of_range.
    try {
        return OldMatchFile{PexiloDifficultyTypeMethods::ReadFromOldVerInt(fileName[diffPos] - '0'),
                            boardIndex};
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

void PexiloLegacyMigration::ReadOldVerScoresFile() {
    const std::string name = OLD_SCORES_FILE_NAME;
    if (!files.Exists(name)) {
        return;
    }
    HighScores::SaveData saveData;
    try {
        saveData = HighScores::SaveData::ReadFrom(ReadDocument(files, name));
    } catch (const std::exception& e) {
        LogFailedToDeserialize(name, e);
        return;
    }
    using D = PexiloDifficultyType;
    ReadOldVerScores(D::EASY, saveData.easyScores);
    ReadOldVerScores(D::MEDIUM, saveData.mediumScores);
    ReadOldVerScores(D::HARD, saveData.hardScores);
    ReadOldVerScores(D::EXTREME, saveData.extremeScores);
    ReadOldVerScores(D::CHALLENGING, saveData.challengingScores);
    // Reached only when the file existed and was deserialized; single fields that failed to parse
    // do not prevent it.
    found.hasReadScoresFile = true;
}

// The string is a row of fixed-width fields whose position gives the board number. With
// five-character fields, "notok00042" holds nothing for board 1 and 42 for board 2 (5 / 5 + 1). An
// incomplete field at the end is ignored.
void PexiloLegacyMigration::ReadOldVerScores(PexiloDifficultyType diffType,
                                             std::string_view highscoresString) {
    if (highscoresString.size() < OLD_SCORE_FIELD_LENGTH) {
        return;
    }
    for (std::size_t pos = 0; pos + OLD_SCORE_FIELD_LENGTH <= highscoresString.size();
         pos += OLD_SCORE_FIELD_LENGTH) {
        const int boardNum = static_cast<int>(pos / OLD_SCORE_FIELD_LENGTH) + 1;
        // Board numbers only grow along the string, so the first one too large ends the loop with
        // a single warning.
        if (boardNum >= PexiloUtil::BOARD_KEY_DIFFICULTY_STEP) {
            // Would alias another difficulty's board key; the old layout had 1500 boards.
            Engine::LogWarning("Ignoring best times beyond board " + std::to_string(boardNum - 1));
            return;
        }
        const std::string_view field = highscoresString.substr(pos, OLD_SCORE_FIELD_LENGTH);
        // Tested before parsing, or every board without a time would log a failed parse.
        if (field == "notok") {
            continue;
        }
        std::int32_t bestTime = 0;
        if (!PexiloUtil::TryParseInt32(field, bestTime)) {
            Engine::LogWarning("Failed parsing: " + std::string(field));
            continue;
        }
        found.finishedRecords.push_back(std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(
            diffType, boardNum, bestTime));
    }
}

void PexiloLegacyMigration::ReadOldVerOngoingMatch(PexiloDifficultyType diffType, int boardIndex,
                                                   const std::string& saveFilename) {
    if (!files.Exists(saveFilename)) {
        return;
    }
    // Also catches the out_of_range errors of the conversion below, so one bad match does not stop
    // the others.
    try {
        const SaveGameData saveObj = SaveGameData::ReadFrom(ReadDocument(files, saveFilename));
        ReadOldVerOngoingMatchObj(diffType, boardIndex, saveObj);
    } catch (const std::exception& e) {
        LogFailedToDeserialize(saveFilename, e);
    }
}

void PexiloLegacyMigration::ReadOldVerOngoingMatchObj(PexiloDifficultyType diffType, int boardIndex,
                                                      const SaveGameData& saveObj) {
    // A match with nothing entered in pen or pencil is dropped without a warning.
    if (IsAllZeros(saveObj.penSaved) && IsAllZeros(saveObj.pencilSaved)) {
        return;
    }
    // The upper bound is exclusive because 2147483648 is exact as a float but too large for an
    // int; the next lower float, 2147483520, fits.
    const float playedSecs = saveObj.restartTime;
    // Truncation is defined only inside the 32-bit range; NaN fails both tests.
    if (!(playedSecs >= -2147483648.0f && playedSecs < 2147483648.0f)) {
        throw std::out_of_range("restartTime " + std::to_string(playedSecs) +
                                " is not a number of seconds");
    }
    // The fraction goes before the comparison: with a limit of 10, 10.9 seconds becomes 10 and is
    // dropped, while 11.0 is kept.
    const int matchTime = static_cast<int>(playedSecs);
    if (matchTime <= MIN_OLD_MATCH_SECS_EXCLUSIVE) {
        return;
    }
    // File names count boards from 0, records from 1.
    const int boardNum = boardIndex + 1;
    const StaticBoardRef board = getStaticBoard(diffType, boardNum);
    if (board == nullptr) {
        throw std::out_of_range("no board " + DiffName(diffType) + " " + std::to_string(boardNum) +
                                " in this version");
    }
    // Must come before the two conversions, which both read the answer array.
    board->GetArraysOrParseIfNeeded();
    std::string hardNumbers =
        converter.OldVerConvertToPenString(saveObj.penSaved, board->GetAnswerNumbersArray());
    std::string softNumbers =
        converter.OldVerConvertToPencilCSV(saveObj.pencilSaved, board->GetAnswerNumbersArray());
    // Added only once both conversions have succeeded, so an exception leaves no partial record in
    // found.
    found.ongoingRecords.push_back(std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        diffType, boardNum, matchTime, std::move(hardNumbers), std::move(softNumbers)));
}

void PexiloLegacyMigration::LogFailedToDeserialize(std::string_view fileName,
                                                   const std::exception& e) {
    Engine::LogWarning("LoadGame(): Failed to deserialize a file " + std::string(fileName) +
                       " (Reason: " + e.what() + ")");
}

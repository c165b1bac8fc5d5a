/*
 * Checks how best times and half-played matches in the old binary files become this version's save
 * records. Old files, either stored samples or ones built with OldMatch and OldScores, are put
 * into the in-memory data folder; the first call to Game() then runs the import, and the tests
 * compare the save lists, the written files and the log. The first test proves the builders
 * against the stored samples, and the later ones lean on that. Files must be planted before Game()
 * is called, and a preference flag and a mark file keep the import from running twice.
 */
#include <gtest/gtest.h>

#include "managers/OldFiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Legacy/PexiloLegacyMigration.h"
#include "Model/PexiloUtil.h"
#include "managers/GameFixture.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;

namespace {

const std::filesystem::path LEGACY_DATA =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "legacy";

// Opened in binary mode so that no byte is changed on the way. A missing sample is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then gets an
// empty string.
std::string ReadFixture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 1500 fields of "notok" with some boards' fields replaced.
std::string Scores(const std::map<int, std::string>& fields) {
    std::string text;
    // Each field is five characters wide, so a replacement must be too, or the boards after it
    // shift. Board 3 starts at position 10, and the whole text has 7500 characters.
    for (int board = 1; board <= 1500; ++board) {
        const auto it = fields.find(board);
        text += it != fields.end() ? it->second : "notok";
    }
    return text;
}

// An old text of the given length, '0' but at the given positions.
std::string Old(std::size_t length, const std::map<std::size_t, char>& set = {}) {
    std::string text(length, '0');
    for (const auto& [pos, c] : set) {
        text[pos] = c;
    }
    return text;
}

// The soft numbers of the fixture board's 60 playable cells: 0 but at the given cells.
std::string Masks(const std::map<int, int>& masks) {
    std::string csv;
    // A mask has bit n - 1 set for pencil digit n, so digits 1 and 3 give 1 + 4 = 5 and digit 9
    // gives 256. The index counts playable cells only, line by line from the top.
    for (int i = 0; i < 60; ++i) {
        const auto it = masks.find(i);
        csv += (i > 0 ? "," : "") + std::to_string(it != masks.end() ? it->second : 0);
    }
    return csv;
}

std::string Zeros(std::size_t n) {
    return std::string(n, '0');
}

// An ongoing save line: "diff;board;seconds", then the pen and the pencil strings.
std::string Line(const std::string& head, const std::string& hard, const std::string& soft) {
    return head + ";" + hard + ";" + soft + ";;;\n";
}

// Builds the text that the save file should have from the records in memory, so one expected
// string serves to check both.
std::string OngoingLines(const std::vector<OngoingSaveRef>& records) {
    std::string text;
    for (const auto& r : records) {
        text += r->fullSaveString + "\n";
    }
    return text;
}

// The game on a data folder the earlier version left behind.
struct LegacyFixture : GameFixture {
    // Made before the test body can call Game(), so it catches what the import logs during
    // start-up.
    LogCapture log;

    // The old data holds a match of HARD board 18, and the base fixture has only two HARD boards.
    // A match whose board is unknown is not imported.
    LegacyFixture() { resources.texts["boards_hard"] = BoardFile("HARD", 20); }

    // Has to run before the first Game(), because the import happens while the game manager is
    // built.
    void PlantOldDataFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(LEGACY_DATA / "olddata")) {
            files.files[entry.path().filename().string()] = ReadFixture(entry.path());
        }
    }

    bool Logged(std::string_view part) const {
        return std::any_of(log.lines.begin(), log.lines.end(), [part](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    // Used to leave out prefs.json, which changes from run to run, when the rest of the folder
    // must stay exactly as it was.
    std::map<std::string, std::string, std::less<>> FilesBut(std::string_view skipped) const {
        auto copy = files.files;
        copy.erase(std::string(skipped));
        return copy;
    }
};

}  // namespace

// The other tests build their old files with the same two types, so a mismatch here takes away the
// ground under their results.
TEST(LegacyMigration, OldFilesBuiltHereAreByteForByteWhatMonoWrites) {
    const OldMatch game{2.5f, "pencil-grid", "pen-grid", true, 42, 3, false, true};
    EXPECT_EQ(game.Bytes(), ReadFixture(LEGACY_DATA / "savegame.bin"));
    const OldMatch shared{-0.125f, "", "", false, 300, 4, true, false};
    EXPECT_EQ(shared.Bytes(), ReadFixture(LEGACY_DATA / "savegame_shared.bin"));
    const OldScores scores{"10,20,30", "5", "", "", std::nullopt};
    EXPECT_EQ(scores.Bytes(), ReadFixture(LEGACY_DATA / "highscores.bin"));

    // Full-size texts, from the generated data folder.
    const OldMatch match{125.7f,
                         Old(1000, {{141, '1'}, {143, '1'}, {160, '1'}, {999, '1'}}),
                         Old(100, {{0, '9'}, {11, '6'}, {12, '3'}, {15, '4'}}),
                         true,
                         7,
                         2,
                         true,
                         false};
    EXPECT_EQ(match.Bytes(), ReadFixture(LEGACY_DATA / "olddata" / "pexilo00.dat"));
    // The five texts belong to EASY, MEDIUM, HARD, CHALLENGING and EXTREME, but the last is read
    // before the fourth. So 00200 gives 5;1;200 ahead of 4;1;30 and 4;2;40, which come from
    // 000300004099 without its last two characters.
    const OldScores full{Scores({{1, "00123"}, {3, "00045"}}),
                         Scores({{2, "00300"}, {1500, "01500"}}),
                         Scores({{1, "12a45"}, {2, "00077"}}), "000300004099", "00200"};
    EXPECT_EQ(full.Bytes(), ReadFixture(LEGACY_DATA / "olddata" / "pexilodata.bzk"));
}

TEST(LegacyMigration, ImportsAnOldDataFolderOnceAndKeepsItsOwnSaves) {
    LegacyFixture f;
    f.PlantOldDataFolder();
    // Copied before this version's own saves are added, so the check further down covers the old
    // files alone.
    const auto oldFiles = f.files.files;
    f.files.files["save_ongoing.txt"] = "2;1;40;10;0,3;;;\n";
    f.files.files["save_finished.txt"] = "1;1;50;;;\n1;9;70;;;\n";

    f.Game();

    // Best times in the order EASY, MEDIUM, HARD, EXTREME, CHALLENGING; this version's record
    // of a board is newer and stays; board numbers are not checked.
    const std::string finished =
        "1;1;50;;;\n1;9;70;;;\n1;3;45;;;\n2;2;300;;;\n2;1500;1500;;;\n3;2;77;;;\n"
        "5;1;200;;;\n4;1;30;;;\n4;2;40;;;\n";
    // EASY board 1 keeps its 50 although the old file says 123, and board 3 is added behind the
    // existing records. The bad HARD field 12a45 costs only its own board; the 77 of the next one
    // still arrives.
    EXPECT_EQ(f.File("save_finished.txt"), finished);
    EXPECT_TRUE(f.Logged("Failed parsing: 12a45"));
    EXPECT_EQ(f.Logged("Migrate best time: Diff[EASY] Board[3] BestTime[45]"),
              PEXILO_DEV_BUILD != 0);

    // Matches with progress, in listing order; of two files for one board the later wins.
    const std::string ongoing =
        "2;1;40;10;0,3;;;\n" + Line("1;1;125", "6304" + Zeros(56), Masks({{2, 5}, {59, 256}})) +
        Line("1;2;60", "2" + Zeros(59), Masks({})) + Line("1;6;11", Zeros(60), Masks({{0, 16}})) +
        Line("3;18;300", Zeros(58) + "46", Masks({}));
    // The 125.7 s of EASY board 1 are cut to 125. Its pen digits 6, 3 and 4 are at positions 11,
    // 12 and 15, which are playable cells 0, 1 and 3, hence 6304; the 9 at position 0 is on a cell
    // that is not playable and is dropped.
    EXPECT_EQ(OngoingLines(f.Saves().SavedOngoing()), ongoing);
    EXPECT_EQ(f.File("save_ongoing.txt"), ongoing);
    // The backup holds the list as it was before the import, so the player's own match is still
    // there on its own.
    EXPECT_EQ(f.File("save_ongoing_prev.txt"), "2;1;40;10;0,3;;;\n");
    EXPECT_TRUE(
        f.Logged("LoadGame(): Failed to deserialize a file pexilo06.dat (Reason: the file "
                 "holds HighScores+SaveData, not SaveGameData)"));
    EXPECT_TRUE(
        f.Logged("LoadGame(): Failed to deserialize a file pexilo1999.dat (Reason: no "
                 "board MEDIUM 1000 in this version)"));
    EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
    for (const auto& [name, bytes] : oldFiles) {
        EXPECT_EQ(f.File(name), bytes) << "old files stay as they are: " << name;
    }

    // The next run reads what the import wrote and imports nothing, even a new old file.
    const auto afterImport = f.FilesBut("prefs.json");
    // This match has enough time and a pen digit and belongs to EASY board 11, which exists, so a
    // second import would pick it up and change the list.
    f.files.files["pexilo010.dat"] = OldMatch{100.0f, Old(1000), Old(100, {{11, '1'}})}.Bytes();
    // Emptied so that a LoadGame() line found after the restart could only come from the second
    // run.
    f.log.lines.clear();
    f.Restart();
    EXPECT_EQ(OngoingLines(f.Saves().SavedOngoing()), ongoing);
    EXPECT_EQ(f.Saves().SavedFinished().size(), 9u);
    auto expected = afterImport;
    expected["pexilo010.dat"] = f.files.files["pexilo010.dat"];
    EXPECT_EQ(f.FilesBut("prefs.json"), expected);
    EXPECT_FALSE(f.Logged("LoadGame()"));
}

// The reader alone: everything the old files hold, in the order read, even what the save
// manager would not adopt (two files of one board); it writes nothing, and a second read
// finds the same.
TEST(LegacyMigration, TheReaderReturnsWhatTheOldFilesHoldAndWritesNothing) {
    LegacyFixture f;
    f.PlantOldDataFolder();
    const auto before = f.files.files;
    // Takes the place of the game's board list: boards up to 25 exist in each difficulty, and a
    // null result means there is no such board. HARD 18 is found this way, while MEDIUM 1000 is
    // not.
    PexiloLegacyMigration reader(f.files, [](PexiloDifficultyType diff, int boardNum) {
        const std::string name(PexiloDifficultyTypeMethods::GetStringOfType(diff));
        return boardNum <= 25
                   ? PexiloStaticBoardRaw::BuildFromTextLine(
                         name + ";" + std::to_string(boardNum) + ";10;" + FIXTURE_SOLUTION + ";;;",
                         false)
                   : nullptr;
    });

    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        const PexiloLegacyImport found = reader.MigrateSavesFromOldVersion();
        EXPECT_TRUE(found.hasReadScoresFile);
        std::vector<std::string> finished;
        for (const auto& record : found.finishedRecords) {
            finished.push_back(record->fullSaveString);
        }
        EXPECT_EQ(finished, (std::vector<std::string>{"1;1;123;;;", "1;3;45;;;", "2;2;300;;;",
                                                      "2;1500;1500;;;", "3;2;77;;;", "5;1;200;;;",
                                                      "4;1;30;;;", "4;2;40;;;"}));
        std::vector<std::pair<int, int>> ongoing;  // board key, seconds
        for (const auto& record : found.ongoingRecords) {
            ongoing.emplace_back(record->keyInt, record->currentMatchTime);
        }
        const auto key = [](D diff, int board) {
            return PexiloUtil::CalculateBoardKey(diff, board);
        };
        // EASY board 2 appears twice, with 50 and 60 s, because the reader passes on both files
        // and leaves the choice to the save manager. Likewise the old best time of 123 is still in
        // the list above.
        EXPECT_EQ(ongoing, (std::vector<std::pair<int, int>>{{key(D::EASY, 1), 125},
                                                             {key(D::EASY, 2), 50},
                                                             {key(D::EASY, 2), 60},
                                                             {key(D::EASY, 6), 11},
                                                             {key(D::HARD, 18), 300}}));
        EXPECT_EQ(f.files.files, before);
    }
    // Two full reads leave no mark. Writing it is a separate step, so the caller decides when the
    // import counts as done.
    EXPECT_FALSE(reader.HasDoneMark());
    reader.WriteDoneMark();
    EXPECT_TRUE(reader.HasDoneMark());
    EXPECT_EQ(f.File(PexiloLegacyMigration::DONE_MARK_FILE_NAME), "done\n");
}

TEST(LegacyMigration, BestTimeTexts) {
    struct Case {
        std::optional<std::string> easyScores;
        std::string finishedFile;
        std::string logged;
    };
    // Each text is cut into fields of five: 000070000899 gives 00007, 00008 and a rest of two. A
    // text of four characters has no full field and gives nothing, like a null one, and a field of
    // notok is passed over without a warning.
    const std::vector<Case> cases{
        {"00123notok00045", "1;1;123;;;\n1;3;45;;;\n", ""},
        {"00000", "1;1;0;;;\n", ""},                   // a time of 0 is kept; it counts as unsolved
        {"000070000899", "1;1;7;;;\n1;2;8;;;\n", ""},  // the last 2 characters are ignored
        {"1234", "\n", ""},                            // an empty list is written as one empty line
        {"notok12a45", "\n", "Failed parsing: 12a45"},
        {std::nullopt, "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.easyScores.value_or("null"));
        LegacyFixture f;
        f.files.files["pexilodata.bzk"] = OldScores{c.easyScores}.Bytes();
        f.Game();
        EXPECT_EQ(f.File("save_finished.txt"), c.finishedFile);  // written even when empty
        if (!c.logged.empty()) {
            EXPECT_TRUE(f.Logged(c.logged));
        }
        // A best times file alone brings no matches, so the list of ongoing matches is not even
        // written.
        EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");
    }
}

TEST(LegacyMigration, UnreadableBestTimesFileImportsNoTimesButTheMatches) {
    const std::string mono = ReadFixture(LEGACY_DATA / "olddata" / "pexilodata.bzk");
    // Three ways to fail: a real file cut in half, a sound stream that holds the wrong type, and
    // bytes that are no such stream at all.
    const std::vector<std::pair<std::string, std::string>> cases{
        {mono.substr(0, mono.size() / 2), "truncated stream: a string needs 7500 bytes"},
        {OldMatch{}.Bytes(), "the file holds SaveGameData, not HighScores+SaveData"},
        {"BZK!", "not a binary object stream: no header record"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        LegacyFixture f;
        f.files.files["pexilodata.bzk"] = bytes;
        // A good match next to the bad file shows that the import carries on after the failure.
        f.files.files["pexilo00.dat"] = OldMatch{50.0f, Old(1000), Old(100, {{11, '1'}})}.Bytes();
        f.Game();
        EXPECT_TRUE(
            f.Logged("LoadGame(): Failed to deserialize a file pexilodata.bzk (Reason: " + reason));
        EXPECT_TRUE(f.Saves().SavedFinished().empty());
        // Unlike an empty but readable file, which leaves one empty line, an unreadable one writes
        // no list.
        EXPECT_EQ(f.File("save_finished.txt"), "<missing>");
        ASSERT_EQ(f.Saves().SavedOngoing().size(), 1u);
        // The flag is set in spite of the failure, so the next run does not try the same file
        // again.
        EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
    }
}

TEST(LegacyMigration, OldMatchConversions) {
    struct Case {
        const char* what;
        OldMatch match;
        std::string line;  // the imported record's line; empty: nothing imported
        std::string warning;
    };
    const auto progress = Old(100, {{11, '5'}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A match needs more than 10.5 s and at least one usable pen or pencil mark. In the last cell,
    // positions 991, 995 and 999 are digits 1, 5 and 9 and give 1 + 16 + 256 = 273, while 990 is
    // digit 0 and counts for nothing. A pencil text of 999 characters leaves that cell's group of
    // ten incomplete, so its mark at 998 is lost but the one at 111 stays. Cell 52 is the first
    // playable one beyond a pen text of 50.
    const std::vector<Case> cases{
        {"8.9 s", {8.9f, Old(1000), progress}, "", ""},
        {"10.5 s", {10.5f, Old(1000), progress}, "", ""},
        {"negative time", {-50.0f, Old(1000), progress}, "", ""},
        {"11 s",
         {11.0f, Old(1000), progress},
         "1;1;11;5" + Zeros(59) + ";" + Masks({}) + ";;;",
         ""},
        {"no progress", {500.0f, Old(1000), Old(100)}, "", ""},
        {"pen characters no cell holds, which would break the save line",
         {500.0f, Old(1000), Old(100, {{11, '5'}, {12, ';'}, {15, '\n'}, {16, 'x'}, {18, '\0'}})},
         "1;1;500;5" + Zeros(59) + ";" + Masks({}) + ";;;",
         ""},
        {"empty texts", {500.0f, "", ""}, "", ""},
        {"marks of the last cell",
         {500.0f, Old(1000, {{990, '1'}, {991, '1'}, {995, '1'}, {999, '1'}}), Old(100)},
         "1;1;500;" + Zeros(60) + ";" + Masks({{59, 1 + 16 + 256}}) + ";;;",
         ""},
        {"last group incomplete",
         {500.0f, Old(999, {{111, '1'}, {998, '1'}}), Old(100)},
         "1;1;500;" + Zeros(60) + ";" + Masks({{0, 1}}) + ";;;",
         ""},
        {"short pen text",
         {500.0f, Old(1000), Old(50, {{11, '5'}})},
         "",
         "(Reason: penSaved holds 50 characters, cell 52 needs more)"},
        {"pen null",
         {500.0f, Old(1000), std::nullopt},
         "",
         "(Reason: SaveGameData.penSaved holds null, not a string)"},
        {"NaN time", {nan, Old(1000), progress}, "", "is not a number of seconds"},
        {"huge time", {1e10f, Old(1000), progress}, "", "is not a number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegacyFixture f;
        f.files.files["pexilo00.dat"] = c.match.Bytes();
        f.Game();
        EXPECT_EQ(OngoingLines(f.Saves().SavedOngoing()), c.line.empty() ? "" : c.line + "\n");
        // When nothing is imported the file is not created at all, which differs from writing an
        // empty list.
        EXPECT_EQ(f.File("save_ongoing.txt"), c.line.empty() ? "<missing>" : c.line + "\n");
        // Matches that are too short or have no progress are left out silently; a warning is kept
        // for files whose content cannot be used.
        if (c.warning.empty()) {
            EXPECT_FALSE(f.Logged("LoadGame()"));
        } else {
            EXPECT_TRUE(f.Logged("LoadGame(): Failed to deserialize a file pexilo00.dat"));
            EXPECT_TRUE(f.Logged(c.warning));
        }
    }
}

TEST(LegacyMigration, OldGridOverBoardsOfOtherSizes) {
    LegacyFixture f;
    // A board of 12 x 12 whose first line and first column are not playable, which leaves 11 x 11
    // = 121 playable cells.
    std::string big = "EASY;2;12;" + std::string(12, 'x');
    for (int line = 1; line < 12; ++line) {
        big += "x98765432198";
    }
    f.resources.texts["boards_easy"] =
        "EASY;1;6;xxxxxxxx13xxx98xxxx85x31xx4192xx32xx;;;\n" + big + ";;;\n";
    const std::string match =
        OldMatch{100.0f, Old(1000, {{112, '1'}}), Old(100, {{11, '7'}})}.Bytes();
    // The same bytes go to both boards, so the different outcomes come from the board size alone.
    // The index in the name counts from 0: 00 is EASY board 1 and 01 is board 2.
    f.files.files["pexilo00.dat"] = match;
    f.files.files["pexilo01.dat"] = match;
    f.Game();
    EXPECT_TRUE(
        f.Logged("LoadGame(): Failed to deserialize a file pexilo00.dat (Reason: the old "
                 "10 x 10 grid leaves a board of size 6)"));
    // On a larger board the old grid covers its top left 9 x 9 playable cells only.
    ASSERT_EQ(f.Saves().SavedOngoing().size(), 1u);
    const auto& record = *f.Saves().SavedOngoing()[0];
    EXPECT_EQ(record.boardNum, 2);
    // The strings cover 81 cells and not the board's 121, so the record ends where the old grid
    // did. Position 112 is digit 2 of the first playable cell, which gives the mask 2, and 81
    // values need 80 commas.
    EXPECT_EQ(record.stringHardNumbers, "7" + Zeros(80));
    EXPECT_EQ(record.stringSoftNumbers.substr(0, 4), "2,0,");
    EXPECT_EQ(std::count(record.stringSoftNumbers.begin(), record.stringSoftNumbers.end(), ','),
              80);
}

TEST(LegacyMigration, OldMatchFileNames) {
    LegacyFixture f;
    struct Case {
        std::string name;
        std::optional<std::pair<D, int>> imported;
        bool logged;  // skipped with a warning
    };
    // After pexilo comes one digit for the difficulty, from 0 for EASY to 4 for EXTREME, and then
    // the board index from 0. So 217 is HARD board 18, and 40007 is EXTREME board 8 with its
    // leading zeros ignored. What follows the first dot does not matter. A name with another
    // beginning, in case too, is passed over without a warning, and so is pexilodata_old.bzk.
    const std::vector<Case> cases{
        {"pexilo217.dat", std::pair{D::HARD, 18}, false},
        {"pexilo01.dat.bak", std::pair{D::EASY, 2}, false},
        {"pexilo40007.x", std::pair{D::EXTREME, 8}, false},
        {"pexilo3", std::nullopt, true},
        {"pexilo3.dat", std::nullopt, true},
        {"pexilo.dat", std::nullopt, true},
        {"pexilo31a.dat", std::nullopt, true},
        {"pexilo3-1.dat", std::nullopt, true},
        {"pexilo51.dat", std::nullopt, true},
        {"pexiloX1.dat", std::nullopt, true},
        {"pexilo099999.dat", std::nullopt, true},  // board 100000 would alias MEDIUM 0's key
        {"pexilodata_old.bzk", std::nullopt, false},
        {"Pexilo01.dat", std::nullopt, false},
        {"apexilo01.dat", std::nullopt, false},
    };
    // The base fixture has two EXTREME boards, too few for board 8 in the table.
    f.resources.texts["boards_extreme"] = BoardFile("EXTREME", 10);
    const std::string match = OldMatch{100.0f, Old(1000), Old(100, {{11, '3'}})}.Bytes();
    for (const Case& c : cases) {
        // All names hold the same valid match, so whether one is imported depends on its name
        // alone.
        f.files.files[c.name] = match;
    }
    f.Game();
    std::set<std::pair<D, int>> imported;
    for (const auto& record : f.Saves().SavedOngoing()) {
        imported.emplace(record->diffType, record->boardNum);
    }
    std::set<std::pair<D, int>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.imported) {
            expected.insert(*c.imported);
        }
        EXPECT_EQ(
            f.Logged("LoadGame(): Skipping a file whose name is not an old match's: " + c.name),
            c.logged);
    }
    EXPECT_EQ(imported, expected);
    // A name that does not fit is refused before the file is read, so no file gets as far as a
    // content error.
    EXPECT_FALSE(f.Logged("Failed to deserialize"));
}

TEST(LegacyMigration, RunsOnlyOnceAndNeedsNoOldFiles) {
    {  // The flag already set: the old files are not read.
        LegacyFixture f;
        // Set before the first Game(), as the flag is looked at while the game manager is built.
        f.prefs->SetInt(PexiloPrefsManager::PREF_HAS_MIGRATED_SAVES_FROM_OLDVER, 1);
        f.PlantOldDataFolder();
        f.Game();
        EXPECT_TRUE(f.Saves().SavedOngoing().empty());
        EXPECT_TRUE(f.Saves().SavedFinished().empty());
        EXPECT_EQ(f.File("save_finished.txt"), "<missing>");
        EXPECT_FALSE(f.Logged("Failed parsing"));
    }
    {  // No old files: nothing is imported or written, and the flag is set.
        LegacyFixture f;
        f.Game();
        EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
        EXPECT_EQ(f.File("save_finished.txt"), "<missing>");
        EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");
    }
}

TEST(LegacyMigration, MoreOldMatchesThanTheListKeepsImportTheLast19) {
    LegacyFixture f;
    const std::string match = OldMatch{100.0f, Old(1000), Old(100, {{11, '1'}})}.Bytes();
    // 25 EASY and 8 HARD matches make 33 for a list that keeps 19, so the 14 read first are pushed
    // out.
    for (int index = 0; index < 25; ++index) {
        f.files.files["pexilo0" + std::to_string(index) + ".dat"] = match;  // EASY
    }
    for (int index = 0; index < 8; ++index) {
        f.files.files["pexilo2" + std::to_string(index) + ".dat"] = match;  // HARD
    }
    f.Game();
    const auto& list = f.Saves().SavedOngoing();
    // Names with 0 after pexilo sort before those with 2, so all eight HARD matches stay, and the
    // last of them, index 7, is board 8.
    ASSERT_EQ(list.size(), 19u);
    // Listed by name, the HARD files come last.
    EXPECT_EQ(list.back()->keyInt, PexiloUtil::CalculateBoardKey(D::HARD, 8));
    const std::string written = f.File("save_ongoing.txt");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 19);
}

TEST(LegacyMigration, FileFaultsDoNotStopTheStartUp) {
    {  // A full disk: the saves are reported, the imported records stay in memory.
        LegacyFixture f;
        f.PlantOldDataFolder();
        f.files.writeBudget = 0;
        f.Game();
        // All eight best times and four matches are there although neither file could be written;
        // the two EASY 2 files count as one match.
        EXPECT_EQ(f.Saves().SavedFinished().size(), 8u);
        EXPECT_EQ(f.Saves().SavedOngoing().size(), 4u);
        EXPECT_TRUE(f.Logged("ERROR_WRITE_FINISHED_MATCHES"));
        EXPECT_TRUE(f.Logged("ERROR_WRITE_ONGOING_MATCHES"));
        EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
    }
    {  // A folder that cannot be listed.
        LegacyFixture f;
        f.files.folderMissing = true;
        f.Game();
        EXPECT_TRUE(f.Logged("LoadGame(): Failed to list the data folder (Reason: "));
        // Even when the folder cannot be listed the import counts as done and is not tried again.
        EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
    }
}

// The earlier version's data is imported once, and never over this version's newer records:
// not when the preferences are lost, nor when the import's mark is lost as well.
TEST(LegacyMigration, NeverOverwritesNewerData) {
    LegacyFixture f;
    f.files.files["pexilodata.bzk"] = OldScores{"00123notok00045"}.Bytes();
    f.files.files["pexilo00.dat"] =
        OldMatch{100.0f, Old(1000), Old(100, {{11, '6'}, {12, '3'}})}.Bytes();
    f.Game();
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;123;;;\n1;3;45;;;\n");
    EXPECT_EQ(f.File(PexiloLegacyMigration::DONE_MARK_FILE_NAME), "done\n");
    EXPECT_EQ(f.File("legacy_import_done_temp.txt"), "<missing>");
    // Newer play of this version.
    f.Saves().SaveFinishedMatch(std::make_shared<const PexiloDynamicBoardFinishedSaveRaw>(
        PexiloDifficultyType::EASY, 1, 80));
    f.Saves().SaveOngoingMatch(std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
        PexiloDifficultyType::EASY, 1, 500, "10", "0,3"));
    // Taken after the newer play, so they hold 80 s for EASY board 1 where the old file has 123,
    // and 500 s of play where the old match has 100.
    const std::string finished = f.File("save_finished.txt");
    const std::string ongoing = f.File("save_ongoing.txt");

    // Both the preferences and their backup must go, or the flag could be read back. Restart()
    // would not do here, because it saves the preferences first.
    f.files.files.erase("prefs.json");
    f.files.files.erase("prefs_prev.json");
    f.ResetPrefs();
    PexiloGameManager::DestroyInstance();
    // Only the mark file is left to tell that the import was done, and the flag has to be set
    // again from it.
    EXPECT_TRUE(f.Game().prefsManager->HasMigratedSavesFromOldVer());
    EXPECT_EQ(f.File("save_finished.txt"), finished);

    f.files.files.erase("prefs.json");
    f.files.files.erase("prefs_prev.json");
    // With the mark gone as well, nothing records the earlier import and the old files are read
    // again. The newer records survive because a board that already has one is not replaced.
    f.files.files.erase(PexiloLegacyMigration::DONE_MARK_FILE_NAME);
    f.ResetPrefs();
    PexiloGameManager::DestroyInstance();
    f.Game();
    EXPECT_EQ(f.Saves().GetSaveFinishedData(PexiloDifficultyType::EASY, 1)->bestTimeSecs, 80);
    EXPECT_EQ(f.Saves().GetSaveFinishedData(PexiloDifficultyType::EASY, 3)->bestTimeSecs, 45);
    EXPECT_EQ(f.Saves().GetSaveOngoingData(PexiloDifficultyType::EASY, 1)->fullSaveString,
              "1;1;500;10;0,3;;;");
    // The old match of EASY board 1 meets an existing record and is left out, so the file stays
    // the same to the byte.
    EXPECT_EQ(f.File("save_ongoing.txt"), ongoing);
}

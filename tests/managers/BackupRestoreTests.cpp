// A data folder backed up and restored: into a fresh folder, into one with its own newer
// progress, twice, and after a restore cut short.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "Managers/PexiloBackupKeeper.h"
#include "Managers/PexiloPrefsManager.h"
#include "managers/GameFixture.h"

using D = PexiloDifficultyType;
using P = PexiloPrefsManager;

namespace {

std::set<std::string> LinesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.insert(line);
    }
    return lines;
}

// A device with progress in every file: two unfinished matches, two best times, two solves,
// its count of solved matches, settings, and what belongs to the device alone.
std::string BackUpAPlayedDevice() {
    GameFixture a;
    a.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3, 200));
    a.Saves().SaveOngoingMatch(Ongoing(D::EASY, 4, 50));
    a.Saves().SaveFinishedMatch(Finished(D::EASY, 1, 100));
    a.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 2, 300));
    a.Saves().SaveSolve(Solved(D::EASY, 1, 100, 2026, 12, 30));
    a.Saves().SaveSolve(Solved(D::MEDIUM, 2, 300, 2026, 12, 31));
    a.prefs->SetInt(P::PREF_NUM_MATCHES_FINISHED, 5);
    a.prefs->SetString(P::PREF_THEME, "dark");
    a.prefs->SetInt(P::PREF_IS_SOUND_ENABLED, 0);
    a.prefs->SetInt(P::PREF_NUM_TIMES_ASKED_RATE, 2);
    a.prefs->SetInt(P::PREF_NUMBER_OF_EXECUTIONS, 40);
    return PexiloBackupKeeper::MakeBackup(a.Saves(), *a.prefs, "2027-01-03");
}

PexiloBackupContent Read(const std::string& backup) {
    const PexiloBackupRead read = PexiloBackup::Read(backup);
    EXPECT_EQ(read.error, PexiloBackupError::NONE);
    return read.content;
}

}  // namespace

TEST(BackupRestore, IntoAFreshFolderEverythingThePlayerOwnsArrivesAndNothingOfTheDevice) {
    const std::string backup = BackUpAPlayedDevice();
    GameFixture b;
    b.Game();
    const std::int32_t runs = b.prefs->GetInt(P::PREF_NUMBER_OF_EXECUTIONS, -1);
    const PexiloBackupMerge merge = PexiloBackupKeeper::Plan(b.Saves(), *b.prefs, Read(backup));
    EXPECT_EQ(merge.newBestTimes, 2);
    ASSERT_TRUE(PexiloBackupKeeper::Apply(merge, b.Saves(), *b.prefs));

    b.Restart();  // as the next run reads the folder
    EXPECT_EQ(LinesOf(b.File("save_ongoing.txt")),
              (std::set<std::string>{"1;3;200;10;0,3;;;", "1;4;50;10;0,3;;;"}));
    EXPECT_EQ(LinesOf(b.File("save_finished.txt")),
              (std::set<std::string>{"1;1;100;;;", "2;2;300;;;"}));
    EXPECT_EQ(LinesOf(b.File("save_stats.txt")),
              (std::set<std::string>{"1;1;100;2026-12-30;;;", "2;2;300;2026-12-31;;;"}));
    EXPECT_EQ(b.prefs->GetInt(P::PREF_NUM_MATCHES_FINISHED), 5);
    EXPECT_EQ(b.prefs->GetString(P::PREF_THEME), "dark");
    EXPECT_EQ(b.prefs->GetInt(P::PREF_IS_SOUND_ENABLED, 1), 0);
    EXPECT_FALSE(b.prefs->HasKey(P::PREF_NUM_TIMES_ASKED_RATE));
    EXPECT_GE(b.prefs->GetInt(P::PREF_NUMBER_OF_EXECUTIONS, -1), runs);  // this device's count
    EXPECT_LT(b.prefs->GetInt(P::PREF_NUMBER_OF_EXECUTIONS, -1), 40);

    // The same backup again: nothing left to take, nothing written.
    const std::string finished = b.File("save_finished.txt");
    EXPECT_TRUE(PexiloBackupKeeper::Plan(b.Saves(), *b.prefs, Read(backup)).Empty());
    EXPECT_EQ(b.File("save_finished.txt"), finished);
}

TEST(BackupRestore, IntoAFolderWithItsOwnNewerProgressEachRecordKeepsTheBetterOne) {
    const std::string backup = BackUpAPlayedDevice();
    GameFixture c;
    c.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3, 400));        // played longer here: stays
    c.Saves().SaveOngoingMatch(Ongoing(D::EASY, 4, 10));         // shorter: the backup's wins
    c.Saves().SaveOngoingMatch(Ongoing(D::HARD, 1, 30));         // only here: stays
    c.Saves().SaveFinishedMatch(Finished(D::EASY, 1, 80));       // faster here: stays
    c.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 2, 400));    // slower: the backup's wins
    c.Saves().SaveSolve(Solved(D::EASY, 1, 100, 2026, 12, 30));  // the same solve as the backup's
    c.Saves().SaveSolve(Solved(D::EASY, 1, 80, 2027, 1, 2));
    c.prefs->SetInt(P::PREF_NUM_MATCHES_FINISHED, 9);  // larger here: stays
    c.prefs->SetString(P::PREF_THEME, "light");        // the device's setting stays

    ASSERT_TRUE(PexiloBackupKeeper::Apply(
        PexiloBackupKeeper::Plan(c.Saves(), *c.prefs, Read(backup)), c.Saves(), *c.prefs));
    c.Restart();
    EXPECT_EQ(LinesOf(c.File("save_ongoing.txt")),
              (std::set<std::string>{"1;3;400;10;0,3;;;", "1;4;50;10;0,3;;;", "3;1;30;10;0,3;;;"}));
    EXPECT_EQ(LinesOf(c.File("save_finished.txt")),
              (std::set<std::string>{"1;1;80;;;", "2;2;300;;;"}));
    EXPECT_EQ(LinesOf(c.File("save_stats.txt")),
              (std::set<std::string>{"1;1;100;2026-12-30;;;", "1;1;80;2027-01-02;;;",
                                     "2;2;300;2026-12-31;;;"}));
    EXPECT_EQ(c.prefs->GetInt(P::PREF_NUM_MATCHES_FINISHED), 9);
    EXPECT_EQ(c.prefs->GetString(P::PREF_THEME), "light");
    EXPECT_EQ(c.prefs->GetInt(P::PREF_IS_SOUND_ENABLED, 1), 0);  // none here: the backup's
}

// A restore whose writes stop part way (the disk full after the first file, as a kill between
// two files leaves it) loses nothing, and restoring again completes it.
TEST(BackupRestore, ARestoreCutShortIsCompletedByRestoringAgain) {
    const std::string backup = BackUpAPlayedDevice();
    GameFixture d;
    d.Saves().SaveOngoingMatch(Ongoing(D::HARD, 1, 30));
    d.files.writeBudget = 40;
    EXPECT_FALSE(PexiloBackupKeeper::Apply(
        PexiloBackupKeeper::Plan(d.Saves(), *d.prefs, Read(backup)), d.Saves(), *d.prefs));
    d.files.writeBudget.reset();
    EXPECT_NE(LinesOf(d.File("save_ongoing.txt")).count("3;1;30;10;0,3;;;"), 0u);

    PexiloGameManager::DestroyInstance();  // killed: the next run reads what reached the disk
    d.ResetPrefs();
    ASSERT_TRUE(PexiloBackupKeeper::Apply(
        PexiloBackupKeeper::Plan(d.Saves(), *d.prefs, Read(backup)), d.Saves(), *d.prefs));
    d.Restart();
    EXPECT_EQ(LinesOf(d.File("save_ongoing.txt")),
              (std::set<std::string>{"1;3;200;10;0,3;;;", "1;4;50;10;0,3;;;", "3;1;30;10;0,3;;;"}));
    EXPECT_EQ(LinesOf(d.File("save_finished.txt")),
              (std::set<std::string>{"1;1;100;;;", "2;2;300;;;"}));
    EXPECT_EQ(LinesOf(d.File("save_stats.txt")).size(), 2u);
}

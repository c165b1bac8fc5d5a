#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Managers/Testing/RecordingReports.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloUtil.h"
#include "managers/GameFixture.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;

TEST(SaveManager, LoadsEveryBoardSortedByDifficultyAndNumber) {
    GameFixture f;
    const auto& boards = f.Saves().StaticBoards();
    ASSERT_EQ(boards.size(), 25u + 3 + 2 + 2 + 2);
    EXPECT_EQ(boards[0]->diffType, D::EASY);
    EXPECT_EQ(boards[0]->boardNum, 1);
    EXPECT_EQ(boards[24]->boardNum, 25);
    EXPECT_EQ(boards[25]->diffType, D::MEDIUM);
    EXPECT_FALSE(boards[0]->IsParsed());  // grids wait for the first match
    EXPECT_EQ(f.Saves().GetCountOfBoardsByDiff(D::MEDIUM), 3);
    EXPECT_EQ(f.Saves().GetStaticBoardData(D::HARD, 2)->keyInt, 200002);
    EXPECT_EQ(f.Saves().GetStaticBoardData(D::HARD, 3), nullptr);
    EXPECT_EQ(PexiloSaveManager::GetStaticBoardsFilename(D::CHALLENGING), "boards_challenging");
    f.Saves().InitializeReadBoards();  // a second call changes nothing
    EXPECT_EQ(f.Saves().StaticBoards().size(), 34u);
}

TEST(SaveManager, BoardOfAnotherDifficultyLeavesOnlyItsFileUnloaded) {
    GameFixture f;
    f.resources.texts["boards_hard"] += std::string("EASY;9;10;") + FIXTURE_SOLUTION + ";;;\n";
    LogCapture log;
    EXPECT_EQ(f.Saves().GetCountOfBoardsByDiff(D::HARD), 0);
    EXPECT_EQ(f.Saves().GetStaticBoardData(D::HARD, 1), nullptr);
    EXPECT_EQ(f.Saves().GetStaticBoardData(D::EASY, 9)->diffType, D::EASY);  // the file's own
    EXPECT_EQ(f.Saves().GetCountOfBoardsByDiff(D::MEDIUM), 3);
    EXPECT_EQ(f.Saves().StaticBoards().size(), 25u + 3 + 2 + 2);
    EXPECT_TRUE(
        log.Contains("Boards of HARD not loaded: ERROR reading boards - Diff not expected: HARD"));
}

TEST(SaveManager, NoReadableBoardAtAllStopsTheStart) {
    GameFixture f;
    for (const char* name : {"boards_easy", "boards_medium", "boards_hard"}) {
        f.resources.texts.erase(name);  // missing
    }
    f.resources.texts["boards_challenging"] =
        "HARD;1;10;" + std::string(FIXTURE_SOLUTION) + ";;;\n";
    f.resources.texts["boards_extreme"] = "EXTREME;1;10;x1;;;;;;;;;;;;;;;\n";  // no clue
    try {
        f.Game();
        ADD_FAILURE() << "started";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No boards could be read");
    }
    EXPECT_EQ(PexiloGameManager::INSTANCE, nullptr);
}

TEST(SaveManager, FirstSaveMovesLaterSavesKeepThePreviousFile) {
    GameFixture f;
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3));
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;3;60;10;0,3;;;\n");
    EXPECT_EQ(f.File("save_ongoing_prev.txt"), "<missing>");
    EXPECT_EQ(f.File("save_ongoing_temp.txt"), "<missing>");
    f.Saves().SaveOngoingMatch(Ongoing(D::MEDIUM, 2));
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;3;60;10;0,3;;;\n2;2;60;10;0,3;;;\n");
    EXPECT_EQ(f.File("save_ongoing_prev.txt"), "1;3;60;10;0,3;;;\n");
    // Saving a board again moves it to the end without growing the list.
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3, 90));
    EXPECT_EQ(f.File("save_ongoing.txt"), "2;2;60;10;0,3;;;\n1;3;90;10;0,3;;;\n");
    // The tutorial board and a missing record are never saved.
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 0));
    f.Saves().SaveOngoingMatch(nullptr);
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 0, 50));
    EXPECT_EQ(f.Saves().SavedOngoing().size(), 2u);
    EXPECT_EQ(f.File("save_finished.txt"), "<missing>");
}

TEST(SaveManager, TwentiethMatchPushesOutTheOldest) {
    GameFixture f;
    for (int board = 1; board <= 19; ++board) {
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, board));
    }
    ASSERT_EQ(f.Saves().SavedOngoing().size(), 19u);
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 20));
    const auto& list = f.Saves().SavedOngoing();
    ASSERT_EQ(list.size(), 19u);
    EXPECT_EQ(list.front()->boardNum, 2);
    EXPECT_EQ(list.back()->boardNum, 20);
    EXPECT_EQ(f.Saves().GetSaveOngoingData(D::EASY, 1), nullptr);
    EXPECT_EQ(f.File("save_ongoing.txt").rfind("1;2;60", 0), 0u);
}

TEST(SaveManager, ASaveKeepsTheNewestNineteenHoweverManyTheFileHeld) {
    GameFixture f;
    std::string lines;
    for (int board = 1; board <= 25; ++board) {
        lines += "1;" + std::to_string(board) + ";60;10;0,3;;;\n";
    }
    for (const D diff : {D::MEDIUM, D::HARD, D::CHALLENGING, D::EXTREME}) {
        for (int board = 1; board <= 2; ++board) {
            lines += std::to_string(PexiloDifficultyTypeMethods::GetDiffNumFromType(diff)) + ";" +
                     std::to_string(board) + ";60;10;0,3;;;\n";
        }
    }
    f.files.files["save_ongoing.txt"] = lines;  // 33 matches, more than any save writes
    ASSERT_EQ(f.Saves().SavedOngoing().size(), 33u);
    f.Saves().SaveOngoingMatch(Ongoing(D::MEDIUM, 3));
    const auto& list = f.Saves().SavedOngoing();
    ASSERT_EQ(list.size(), 19u);
    EXPECT_EQ(list.front()->keyInt, PexiloUtil::CalculateBoardKey(D::EASY, 16));
    EXPECT_EQ(list.back()->keyInt, PexiloUtil::CalculateBoardKey(D::MEDIUM, 3));
    const std::string written = f.File("save_ongoing.txt");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 19);
}

TEST(SaveManager, SolvingWritesTheBestTimeThenDropsTheOngoingMatch) {
    GameFixture f;
    f.Saves().SaveOngoingMatch(Ongoing(D::HARD, 1));
    f.Saves().SaveFinishedMatch(Finished(D::HARD, 1, 307));
    EXPECT_EQ(f.File("save_finished.txt"), "3;1;307;;;\n");
    EXPECT_EQ(f.File("save_ongoing.txt"), "\n");
    EXPECT_EQ(f.Saves().GetSaveOngoingData(D::HARD, 1), nullptr);
    f.Saves().SaveFinishedMatch(Finished(D::HARD, 1, 400));  // the record is taken as it comes
    EXPECT_EQ(f.Saves().GetSaveFinishedData(D::HARD, 1)->bestTimeSecs, 400);
    EXPECT_EQ(f.Saves().SavedFinished().size(), 1u);
}

TEST(SaveManager, StartUpReadsSavesSkippingWhatDoesNotFit) {
    GameFixture f;
    f.files.files["save_ongoing.txt"] =
        "1;4;70;10;0,3;;;\r\n"
        "2;150;80;10;0,3;;;\n"  // MEDIUM has 3 boards: kept for later
        "garbage line\n"
        "x;1;1;1;1;;;\n"
        "1;5;50;12;0,0;;;\r"
        "1;4;75;20;0,1;;;\n";  // the same board again: the later line wins, at its place
    f.files.files["save_finished.txt"] = "1;3;307\n4;2;99;;;\n\n5;;9;;;\n";
    LogCapture log;
    auto& saves = f.Saves();
    ASSERT_EQ(saves.SavedOngoing().size(), 2u);
    EXPECT_EQ(saves.SavedOngoing()[0]->boardNum, 5);
    EXPECT_EQ(saves.SavedOngoing()[1]->currentMatchTime, 75);
    EXPECT_TRUE(log.Contains("Save of a board not loaded kept as it is: MEDIUM 150"));
    EXPECT_EQ(saves.GetSaveOngoingData(D::MEDIUM, 150), nullptr);
    ASSERT_EQ(saves.SavedFinished().size(), 2u);
    EXPECT_EQ(saves.GetSaveFinishedData(D::CHALLENGING, 2)->bestTimeSecs, 99);
    // The damaged lines are gone from the file at the next save, the file that held them is
    // kept aside, and the line of the board not loaded is written back as it was.
    saves.SaveOngoingMatch(Ongoing(D::EASY, 9));
    EXPECT_EQ(f.File("save_ongoing.txt"),
              "2;150;80;10;0,3;;;\n1;5;50;12;0,0;;;\n1;4;75;20;0,1;;;\n1;9;60;10;0,3;;;\n");
    EXPECT_NE(f.File("save_ongoing_unreadable.txt"), "<missing>");
}

TEST(SaveManager, StartsOrContinuesTheSelectedMatch) {
    GameFixture f;
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 2, 120));
    std::string pen(60, '0');
    pen.replace(0, 2, "63");
    std::string pencil = "5";
    for (int i = 1; i < 60; ++i) {
        pencil += ",0";
    }
    f.Saves().SaveOngoingMatch(
        std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(D::EASY, 2, 95, pen, pencil));
    std::unique_ptr<PexiloCurrentMatch> match = f.Saves().StartOrContinueSelectedMatch(D::EASY, 2);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->previousBestTime, 120);
    EXPECT_EQ(match->totalMatchSeconds, 95.0f);
    EXPECT_EQ(match->GetHardNumbers()(1, 1), 6);
    EXPECT_EQ(match->GetHardNumbers()(1, 2), 3);

    match = f.Saves().StartOrContinueSelectedMatch(D::EASY, 3);  // never played
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->previousBestTime, 0);
    EXPECT_EQ(match->BuildHardNumbersString(), std::string(60, '0'));

    EXPECT_EQ(f.Saves().StartOrContinueSelectedMatch(D::EASY, 99), nullptr);  // no such board

    // The game manager's selection becomes its current match; no board leaves none.
    PexiloGameManager& game = f.Game();
    game.selectedDiff = D::EASY;
    game.selectedBoardNum = 2;
    game.StartOrContinueSelectedMatch();
    ASSERT_NE(game.currentMatch, nullptr);
    EXPECT_EQ(game.currentMatch->totalMatchSeconds, 95.0f);
    game.selectedBoardNum = 99;
    game.StartOrContinueSelectedMatch();
    EXPECT_EQ(game.currentMatch, nullptr);
}

// A failed write reports its code, keeps every record in memory and the main file as it was;
// the next save writes it all.
TEST(SaveManager, FailedWritesLoseNothing) {
    struct Fault {
        const char* name;
        void (*inject)(Engine::MemoryFiles&);
        void (*clear)(Engine::MemoryFiles&);
    };
    const Fault faults[] = {
        {"full disk", [](Engine::MemoryFiles& m) { m.writeBudget = 10; },
         [](Engine::MemoryFiles& m) { m.writeBudget.reset(); }},
        {"refused replace", [](Engine::MemoryFiles& m) { m.failRename = true; },
         [](Engine::MemoryFiles& m) { m.failRename = false; }},
        {"missing folder", [](Engine::MemoryFiles& m) { m.folderMissing = true; },
         [](Engine::MemoryFiles& m) { m.folderMissing = false; }},
    };
    for (const Fault& fault : faults) {
        GameFixture f;
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
        f.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 1, 50));
        const std::string ongoingBefore = f.File("save_ongoing.txt");
        const std::string finishedBefore = f.File("save_finished.txt");
        fault.inject(f.files);
        LogCapture log;
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 2));
        f.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 2, 60));
        fault.clear(f.files);
        EXPECT_EQ(f.File("save_ongoing.txt"), ongoingBefore) << fault.name;
        EXPECT_EQ(f.File("save_finished.txt"), finishedBefore) << fault.name;
        bool ongoingReported = false;
        bool finishedReported = false;
        for (const std::string& line : log.lines) {
            ongoingReported |= line.rfind("ReportError: ERROR_WRITE_ONGOING_MATCHES / ", 0) == 0;
            finishedReported |= line.rfind("ReportError: ERROR_WRITE_FINISHED_MATCHES / ", 0) == 0;
        }
        EXPECT_TRUE(ongoingReported) << fault.name;
        EXPECT_TRUE(finishedReported) << fault.name;
        EXPECT_EQ(f.Saves().SavedOngoing().size(), 2u) << fault.name;
        EXPECT_EQ(f.Saves().SavedFinished().size(), 2u) << fault.name;

        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3));
        f.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 3, 70));
        EXPECT_EQ(f.File("save_ongoing.txt"),
                  "1;1;60;10;0,3;;;\n1;2;60;10;0,3;;;\n1;3;60;10;0,3;;;\n")
            << fault.name;
        EXPECT_EQ(f.File("save_finished.txt"), "2;1;50;;;\n2;2;60;;;\n2;3;70;;;\n") << fault.name;
    }
}

TEST(SaveManager, DeletingAllSavesEmptiesBothFilesAndKeepsTheBoards) {
    GameFixture f;
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 2, 50));
    f.Saves().DeleteAllSaveFiles();
    EXPECT_EQ(f.File("save_ongoing.txt"), "\n");
    EXPECT_EQ(f.File("save_finished.txt"), "\n");
    EXPECT_EQ(f.Saves().StaticBoards().size(), 34u);
    EXPECT_EQ(f.Restart().saveManager->SavedOngoing().size(), 0u);
}

// The save manager on its own, handed only its files, game data, preferences and a sink:
// what the player must be told reaches that sink, and no game manager is started.
TEST(SaveManager, WorksWithoutTheGameManagerReportingToTheSinkItIsGiven) {
    GameFixture f;
    f.files.files["save_finished.txt"] = "1;2;50;;;\n";
    f.files.unreadable.insert("save_finished.txt");
    f.files.files["save_finished_prev.txt"] = "1;2;60;;;\n";
    PexiloPrefsManager prefs(*f.prefs, "EN");
    RecordingReports reports;
    PexiloSaveManager saves(reports, prefs, f.files, f.resources);
    saves.InitializeReadBoards();
    EXPECT_EQ(saves.GetSaveFinishedData(D::EASY, 2)->bestTimeSecs, 60);
    EXPECT_EQ(reports.shownNotices,
              std::vector<std::string>{PexiloSaveManager::NOTICE_SAVE_UNREADABLE});
    EXPECT_TRUE(prefs.HasMigratedSavesFromOldVer());  // nothing to import, marked done

    reports.shownNotices.clear();
    f.files.writeBudget = 3;
    saves.SaveOngoingMatch(Ongoing(D::EASY, 1));
    ASSERT_EQ(reports.errors.size(), 2u);  // the owed finished file first, then the ongoing
    EXPECT_EQ(reports.errors[0].errorCode, "ERROR_WRITE_FINISHED_MATCHES");
    EXPECT_EQ(reports.errors[1].errorCode, "ERROR_WRITE_ONGOING_MATCHES");
    EXPECT_EQ(reports.shownNotices,
              (std::vector<std::string>{PexiloSaveManager::NOTICE_SAVE_DISK_FULL,
                                        PexiloSaveManager::NOTICE_SAVE_DISK_FULL}));
    EXPECT_TRUE(reports.clearedNotices.empty());

    f.files.writeBudget.reset();
    saves.SaveOngoingMatch(Ongoing(D::EASY, 3));
    EXPECT_EQ(reports.errors.size(), 2u);
    // Each file that reached the disk takes every write notice away.
    EXPECT_EQ(reports.clearedNotices.size(), 2u * 4);
    EXPECT_EQ(f.File("save_finished.txt"), "1;2;60;;;\n");
    EXPECT_EQ(f.File("save_finished_unreadable.txt"), "1;2;50;;;\n");
    EXPECT_EQ(PexiloGameManager::INSTANCE, nullptr);
}

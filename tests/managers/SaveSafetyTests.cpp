// What the save manager does with damaged, unreadable and unwritable save files: the
// player's records are never lost, and the player is told once when saving fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "Managers/PexiloTranslationManager.h"
#include "managers/GameFixture.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;

namespace {

template <class Ref>
std::string Lines(const std::vector<Ref>& records) {
    std::string out;
    for (const auto& record : records) {
        out += record->fullSaveString + "\n";
    }
    return out;
}

const char* const NOTICE_TEXTS =
    "TextNoticeSaveUnreadable;;;unreadable\n"
    "TextNoticeSaveDiskFull;;;disk full\n"
    "TextNoticeSaveBlocked;;;blocked\n"
    "TextNoticeSaveRefused;;;refused\n"
    "TextNoticeSaveFailed;;;failed\n"
    "TextNoticeSaveRepaired;;;repaired\n";

// The game manager with the notices' texts, its first screen started.
struct NoticeFixture : GameFixture {
    NoticeFixture() { resources.texts["lang_EN"] = NOTICE_TEXTS; }
    PexiloGameManager& Started() {
        PexiloGameManager& game = Game();
        game.InitializeOnScreenStart();
        return game;
    }
    std::string Toast() { return Game().currentShowingToastText.value_or("<none>"); }
};

}  // namespace

// Which records a run starts with, for main and backup files as phones and desktops leave
// them. The same rules hold for every kind of save file: {a} and {b} stand for a record line
// of the kind, {long} for a line longer than any board needs.
TEST(SaveSafety, MainFileOrItsBackup) {
    struct Case {
        const char* name;
        std::optional<std::string> main;
        bool mainUnreadable;
        std::optional<std::string> prev;
        std::string loaded;
    };
    const Case cases[] = {
        {"a good main file wins over its backup", "{a}", false, "{b}", "{a}"},
        {"main file missing", std::nullopt, false, "{b}", "{b}"},
        {"main file of no bytes", "", false, "{b}", "{b}"},
        {"no readable record in the main file", "garbage\n1;x;y\n", false, "{b}", "{b}"},
        {"an empty list saved on purpose", "\n", false, "{b}", ""},
        {"main file unreadable", "{a}", true, "{b}", "{b}"},
        {"main file unreadable, no backup", "{a}", true, std::nullopt, ""},
        {"byte-order mark", "\xEF\xBB\xBF{a}", false, "{b}", "{a}"},
        {"an over-long line is skipped", "{long}{a}", false, "{a}", "{a}"},
        {"a damaged line takes back what only the backup holds", "{a}garbage\n", false, "{b}",
         "{a}{b}"},
    };
    enum class Kind { Ongoing, Finished, Solves };
    for (const Case& c : cases) {
        for (const Kind kind : {Kind::Ongoing, Kind::Finished, Kind::Solves}) {
            const char* const kindNames[] = {" (ongoing)", " (finished)", " (solves)"};
            SCOPED_TRACE(std::string(c.name) + kindNames[static_cast<int>(kind)]);
            const auto expand = [kind](std::string text) {
                const char* const a[] = {"1;1;60;10;0,3;;;\n", "1;1;60;;;\n",
                                         "1;1;60;2025-03-01;;;\n"};
                const char* const b[] = {"1;2;70;10;0,3;;;\n", "1;2;70;;;\n",
                                         "1;2;70;2025-03-02;;;\n"};
                const std::pair<std::string, std::string> tokens[] = {
                    {"{a}", a[static_cast<int>(kind)]},
                    {"{b}", b[static_cast<int>(kind)]},
                    {"{long}", "1;3;80;" + std::string(70 * 1024, '0') + ";0;;;\n"}};
                for (const auto& [token, line] : tokens) {
                    for (std::size_t at; (at = text.find(token)) != std::string::npos;) {
                        text.replace(at, token.size(), line);
                    }
                }
                return text;
            };
            const char* const bases[] = {"save_ongoing", "save_finished", "save_stats"};
            const std::string base = bases[static_cast<int>(kind)];
            const auto loadedOf = [kind](PexiloSaveManager& saves) {
                switch (kind) {
                    case Kind::Ongoing:
                        return Lines(saves.SavedOngoing());
                    case Kind::Finished:
                        return Lines(saves.SavedFinished());
                    case Kind::Solves:
                        break;
                }
                return Lines(saves.SavedSolves());
            };
            GameFixture f;
            if (c.main) {
                f.files.files[base + ".txt"] = expand(*c.main);
            }
            if (c.mainUnreadable) {
                f.files.unreadable.insert(base + ".txt");
            }
            if (c.prev) {
                f.files.files[base + "_prev.txt"] = expand(*c.prev);
            }
            LogCapture log;
            EXPECT_EQ(loadedOf(f.Saves()), expand(c.loaded));
            if (c.main && c.main->find("{long}") != std::string::npos) {
                const std::string skipped = "Save line skipped in " + base + ".txt, 71692 chara";
                EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                                        [&](const auto& l) { return l.rfind(skipped, 0) == 0; }));
            }
            // What was loaded survives the next save and the run after it.
            std::string added;
            switch (kind) {
                case Kind::Ongoing:
                    f.Saves().SaveOngoingMatch(Ongoing(D::MEDIUM, 1));
                    added = "2;1;60;10;0,3;;;\n";
                    break;
                case Kind::Finished:
                    f.Saves().SaveFinishedMatch(Finished(D::MEDIUM, 1, 9));
                    added = "2;1;9;;;\n";
                    break;
                case Kind::Solves:
                    f.Saves().SaveSolve(Solved(D::MEDIUM, 1, 9, 2025, 4, 1));
                    added = "2;1;9;2025-04-01;;;\n";
                    break;
            }
            EXPECT_EQ(loadedOf(*f.Restart().saveManager), expand(c.loaded) + added);
        }
    }
}

// An unreadable file is never overwritten: the first write sets it aside under a name of
// its own, and a second unreadable file later gets another name.
TEST(SaveSafety, UnreadableFileIsSetAsideNotOverwritten) {
    NoticeFixture f;
    f.files.files["save_ongoing.txt"] = "1;1;60;10;0,3;;;\n";
    f.files.files["save_ongoing_prev.txt"] = "1;2;60;10;0,3;;;\n";
    f.files.unreadable.insert("save_ongoing.txt");
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3));
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 4));
    EXPECT_EQ(f.File("save_ongoing_unreadable.txt"), "1;1;60;10;0,3;;;\n");
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;2;60;10;0,3;;;\n1;3;60;10;0,3;;;\n1;4;60;10;0,3;;;\n");
    // The player hears of it once, when the first screen has the texts.
    EXPECT_EQ(f.Toast(), "<none>");
    f.Game().InitializeOnScreenStart();
    EXPECT_EQ(f.Toast(), "unreadable");

    f.files.unreadable.insert("save_ongoing.txt");
    f.Restart();
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 5));
    EXPECT_EQ(f.File("save_ongoing_unreadable.txt"), "1;1;60;10;0,3;;;\n");
    EXPECT_EQ(f.File("save_ongoing_unreadable_2.txt"),
              "1;2;60;10;0,3;;;\n1;3;60;10;0,3;;;\n1;4;60;10;0,3;;;\n");
    // Its backup held one save less: the board saved last is what that run could not read.
    EXPECT_EQ(Lines(f.Saves().SavedOngoing()),
              "1;2;60;10;0,3;;;\n1;3;60;10;0,3;;;\n1;5;60;10;0,3;;;\n");
}

// A solve whose best time cannot be written keeps the board's progress, on disk and in
// memory, until the best time is on disk; the next save of any kind writes it.
TEST(SaveSafety, FailedBestTimeWriteKeepsTheProgress) {
    GameFixture f;
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 2));
    f.files.writeBudget = 5;  // a full disk
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 1, 99));
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;1;60;10;0,3;;;\n1;2;60;10;0,3;;;\n");
    EXPECT_NE(f.Saves().GetSaveOngoingData(D::EASY, 1), nullptr);
    EXPECT_TRUE(f.Saves().IsFinishedFileOwed());

    // Closed now, the next run still has the progress.
    EXPECT_EQ(f.Restart().saveManager->SavedOngoing().size(), 2u);
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 1, 99));
    f.files.writeBudget.reset();
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 2, 70));
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;99;;;\n");
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;2;70;10;0,3;;;\n");
    EXPECT_FALSE(f.Saves().IsFinishedFileOwed());
    EXPECT_FALSE(f.Saves().IsOngoingFileOwed());
}

// A solved board played again before its best time reached the disk keeps the new progress.
TEST(SaveSafety, ReplayedBoardKeepsItsNewProgressWhenTheBestTimeLands) {
    GameFixture f;
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
    f.files.failRename = true;
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 1, 99));
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1, 15));
    f.files.failRename = false;
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1, 20));
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;99;;;\n");
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;1;20;10;0,3;;;\n");
}

// A solve whose line cannot be written waits in memory, told like any failed save, and the
// next save of any kind writes it; an unreadable statistics file is set aside, never
// overwritten, and its backup's solves carry on.
TEST(SaveSafety, SolvesFollowTheSaveFilesRules) {
    NoticeFixture f;
    f.Started();
    f.Saves().SaveSolve(Solved(D::EASY, 1, 60, 2025, 3, 1));
    f.files.writeBudget = 5;  // a full disk
    f.Saves().SaveSolve(Solved(D::EASY, 2, 70, 2025, 3, 2));
    EXPECT_TRUE(f.Saves().IsStatsFileOwed());
    EXPECT_EQ(f.File("save_stats.txt"), "1;1;60;2025-03-01;;;\n");
    EXPECT_EQ(f.Toast(), "disk full");
    EXPECT_EQ(f.Saves().SavedSolves().size(), 2u);

    f.files.writeBudget.reset();
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3));
    EXPECT_FALSE(f.Saves().IsStatsFileOwed());
    EXPECT_EQ(f.File("save_stats.txt"), "1;1;60;2025-03-01;;;\n1;2;70;2025-03-02;;;\n");
    EXPECT_EQ(f.File("save_stats_prev.txt"), "1;1;60;2025-03-01;;;\n");
    EXPECT_EQ(f.Toast(), "<none>");

    f.files.unreadable.insert("save_stats.txt");
    PexiloGameManager& next = f.Restart();
    EXPECT_EQ(Lines(next.saveManager->SavedSolves()), "1;1;60;2025-03-01;;;\n");
    next.saveManager->SaveSolve(Solved(D::HARD, 1, 80, 2025, 3, 3));
    EXPECT_EQ(f.File("save_stats_unreadable.txt"), "1;1;60;2025-03-01;;;\n1;2;70;2025-03-02;;;\n");
    EXPECT_EQ(f.File("save_stats.txt"), "1;1;60;2025-03-01;;;\n3;1;80;2025-03-03;;;\n");
}

// Saving the twentieth unfinished board drops the oldest, and the player is told which one,
// each time: a notice that carries the board's name is news of its own.
TEST(SaveSafety, ADroppedUnfinishedBoardIsToldByName) {
    NoticeFixture f;
    f.resources.texts["lang_EN"] +=
        "TextTransDiffEasy;;;Easy\nTextTransDiffMedium;;;Medium\n"
        "TextMatchTitleShort;;;{difficulty} {number}\n"
        "TextNoticeBoardDropped;;;{board} was dropped ({board})\n";
    for (int board = 1; board <= 19; ++board) {
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, board));
    }
    EXPECT_EQ(f.Toast(), "<none>");
    f.Saves().SaveOngoingMatch(Ongoing(D::MEDIUM, 1));
    // Before the texts are loaded it waits for the first screen.
    EXPECT_EQ(f.Toast(), "<none>");
    f.Started();
    EXPECT_EQ(f.Toast(), "Easy 1 was dropped (Easy 1)");
    f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 20));
    EXPECT_EQ(f.Toast(), "Easy 2 was dropped (Easy 2)");
    // Saving a board already in the list drops nothing.
    f.Game().ResetCurrentToast();
    f.Saves().SaveOngoingMatch(Ongoing(D::MEDIUM, 1, 90));
    EXPECT_EQ(f.Toast(), "<none>");
    EXPECT_EQ(f.Saves().SavedOngoing().size(), 19u);
}

// One toast per cause and run, in the game's words; a save that succeeds takes it away.
TEST(SaveSafety, FailedSavesAreToldOncePerCause) {
    struct Case {
        const char* name;
        void (*inject)(Engine::MemoryFiles&);
        const char* toast;
    };
    const Case cases[] = {
        {"full disk", [](Engine::MemoryFiles& m) { m.writeBudget = 3; }, "disk full"},
        {"refused replace", [](Engine::MemoryFiles& m) { m.failRename = true; }, "refused"},
        {"missing folder", [](Engine::MemoryFiles& m) { m.folderMissing = true; }, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeFixture f;
        f.Started();
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
        c.inject(f.files);
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 2));
        EXPECT_EQ(f.Toast(), c.toast);
        f.Game().ResetCurrentToast();
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 3));
        EXPECT_EQ(f.Toast(), "<none>");  // not again in this run
        f.files.writeBudget.reset();
        f.files.failRename = false;
        f.files.folderMissing = false;
        f.Game().ShowNotice(PexiloSaveManager::NOTICE_SAVE_BLOCKED);
        EXPECT_EQ(f.Toast(), "blocked");
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 4));
        EXPECT_EQ(f.Toast(), "<none>");
        EXPECT_EQ(f.Saves().SavedOngoing().size(), 4u);
    }
}

// Counters stop at the int range: no overflow, no negative count.
TEST(SaveSafety, CountersSaturate) {
    GameFixture f;
    const int max = std::numeric_limits<std::int32_t>::max();
    for (const char* key :
         {"PREF_NUMBER_OF_EXECUTIONS", "PREF_NUM_MATCHES_FINISHED", "PREF_NUM_TIMES_ASKED_RATE"}) {
        f.prefs->SetInt(key, max);
    }
    PexiloPrefsManager& prefs = *f.Game().prefsManager;
    f.Game().InitializeOnScreenStart();
    prefs.IncrementNumberOfMatchesFinished();
    prefs.SetAskedRateTheGameNow();
    EXPECT_EQ(f.prefs->GetInt("PREF_NUMBER_OF_EXECUTIONS"), max);
    EXPECT_EQ(prefs.GetNumMatchesFinished(), max);
    EXPECT_EQ(prefs.GetNumTimesAskedForRate(), max);
}

// On a real disk: a directory where the save file goes is told as something in the way, and
// the records wait in memory until it is gone.
TEST(SaveSafety, ADirectoryInTheWayOnDisk) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pexilo_inway_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "save_ongoing.txt");
    {
        NoticeFixture f;
        Engine::DiskFiles disk(dir.string());
        f.world->services.files = &disk;
        f.Started();
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
        EXPECT_EQ(f.Toast(), "blocked");
        EXPECT_TRUE(f.Saves().IsOngoingFileOwed());
        fs::remove(dir / "save_ongoing.txt");
        f.Saves().SaveFinishedMatch(Finished(D::EASY, 2, 30));
        EXPECT_EQ(f.Toast(), "<none>");
        EXPECT_EQ(disk.ReadAllLines("save_ongoing.txt"),
                  std::vector<std::string>{"1;1;60;10;0,3;;;"});
        PexiloGameManager::DestroyInstance();
    }
    fs::remove_all(dir);
}

// A board file that is damaged or missing leaves its boards unplayable, but their unfinished
// matches wait, written back unchanged at every save and outside the limit, until the file
// is good again.
TEST(SaveSafety, MatchesOfBoardsNotLoadedWaitForTheirBoards) {
    struct Case {
        const char* what;
        void (*breakFile)(std::map<std::string, std::string, std::less<>>&);
    };
    const Case cases[] = {
        {"noise", [](auto& t) { t["boards_hard"] = "\x01\x7f#noise;;;\n;;;;;;;\n"; }},
        {"another difficulty's line on top",
         [](auto& t) {
             t["boards_hard"] =
                 "EASY;9;10;" + std::string(FIXTURE_SOLUTION) + ";;;\n" + t["boards_hard"];
         }},
        {"deleted", [](auto& t) { t.erase("boards_hard"); }},
        // The file holds fewer boards than the save names.
        {"a shorter file", [](auto& t) { t["boards_hard"] = BoardFile("HARD", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        f.Saves().SaveOngoingMatch(Ongoing(D::HARD, 2, 75));
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, 1));
        const std::string hardLine = "3;2;75;10;0,3;;;\n";
        const std::string goodBoards = f.resources.texts["boards_hard"];

        c.breakFile(f.resources.texts);
        PexiloSaveManager& broken = *f.Restart().saveManager;
        EXPECT_EQ(broken.GetSaveOngoingData(D::HARD, 2), nullptr);
        ASSERT_EQ(broken.KeptOngoing().size(), 1u);
        // Nineteen boards the game shows: the one it cannot show does not count, nor go.
        for (int board = 2; board <= 20; ++board) {
            broken.SaveOngoingMatch(Ongoing(D::EASY, board));
        }
        EXPECT_EQ(broken.SavedOngoing().size(), 19u);
        EXPECT_EQ(f.File("save_ongoing.txt").rfind(hardLine + "1;2;60;", 0), 0u);
        broken.DeleteAllSaveFiles();
        EXPECT_EQ(f.File("save_ongoing.txt"), "\n");  // a reset means every record
        f.files.files["save_ongoing.txt"] = hardLine;

        f.resources.texts["boards_hard"] = goodBoards;
        PexiloSaveManager& mended = *f.Restart().saveManager;
        ASSERT_NE(mended.GetSaveOngoingData(D::HARD, 2), nullptr);
        EXPECT_EQ(mended.GetSaveOngoingData(D::HARD, 2)->currentMatchTime, 75);
        EXPECT_TRUE(mended.KeptOngoing().empty());
    }
}

// A main file with damaged lines keeps what it can read and takes back from its backup only
// what those lines held: not a board solved since, nor one the limit dropped. The file is
// kept aside, its backup stays as it was, and the player hears of it once.
TEST(SaveSafety, DamagedLinesAreTakenBackFromTheBackup) {
    NoticeFixture f;
    for (int board = 1; board <= 4; ++board) {
        f.Saves().SaveOngoingMatch(Ongoing(D::EASY, board, 60 + board));
    }
    f.Saves().SaveFinishedMatch(Finished(D::EASY, 2, 99));  // solved: gone from the main file
    const std::string backup = f.File("save_ongoing_prev.txt");
    ASSERT_EQ(backup, "1;1;61;10;0,3;;;\n1;2;62;10;0,3;;;\n1;3;63;10;0,3;;;\n1;4;64;10;0,3;;;\n");
    // Board 3's line damaged past recognition, and board 4's with its start still readable.
    f.files.files["save_ongoing.txt"] = "1;1;61;10;0,3;;;\n\x93\xff#~;\n1;4;6\x01x;0,3\n";

    PexiloGameManager& game = f.Restart();
    EXPECT_EQ(Lines(game.saveManager->SavedOngoing()),
              "1;1;61;10;0,3;;;\n1;3;63;10;0,3;;;\n1;4;64;10;0,3;;;\n");
    EXPECT_TRUE(game.saveManager->IsOngoingFileOwed());
    game.InitializeOnScreenStart();
    EXPECT_EQ(f.Toast(), "repaired");
    game.ResetCurrentToast();

    game.saveManager->SaveOngoingMatch(Ongoing(D::EASY, 5));
    EXPECT_EQ(f.File("save_ongoing_unreadable.txt"),
              "1;1;61;10;0,3;;;\n\x93\xff#~;\n1;4;6\x01x;0,3\n");
    EXPECT_EQ(f.File("save_ongoing_prev.txt"), backup);
    EXPECT_EQ(f.File("save_ongoing.txt"),
              "1;1;61;10;0,3;;;\n1;3;63;10;0,3;;;\n1;4;64;10;0,3;;;\n1;5;60;10;0,3;;;\n");
    EXPECT_EQ(f.Toast(), "<none>");
    // Mended once: the next run reads a good file and says nothing.
    PexiloGameManager& next = f.Restart();
    next.InitializeOnScreenStart();
    EXPECT_EQ(f.Toast(), "<none>");
    EXPECT_EQ(next.saveManager->SavedOngoing().size(), 4u);
}

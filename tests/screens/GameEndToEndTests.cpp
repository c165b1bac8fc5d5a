// A new player's road through the real game with the shipped boards, headless: solving
// boards by tapping cells and keys, the star and the best time on the tile, and the rate
// question after the fourth solved board.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "Model/PexiloUtil.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

// The solution text of an EASY board of the shipped file.
std::string EasySolution(int boardNum) {
    std::ifstream in(std::string(PEXILO_SOURCE_DIR) + "/assets/boards/boards_easy.txt");
    const std::string prefix = "EASY;" + std::to_string(boardNum) + ";10;";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size(), 100);
        }
    }
    return {};
}

// Opens a board from the board selection, writes every solution digit, and waits for the
// star to bring the player back.
std::string SolveBoardScript(int boardNum) {
    const std::string solution = EasySolution(boardNum);
    std::string script = "tap BoardElem_" + std::to_string(boardNum) + "\nwait 0.2\n";
    script += "expect-scene SceneMatch\n";
    for (int i = 0; i < 100; ++i) {
        if (solution[static_cast<std::size_t>(i)] == 'x') {
            continue;
        }
        script += "tap PSq_" + std::to_string(i / 10) + "_" + std::to_string(i % 10) + "\n";
        script += std::string("tap Key") + solution[static_cast<std::size_t>(i)] + "\n";
    }
    script += "wait 5\nexpect-scene SceneSelectBoards\nwait 2.5\n";
    return script;
}

// Writes every solution digit of an EASY board by keyboard alone: from the first playable
// cell, where the match starts, the arrows go to each playable cell in turn by a shortest
// way (an arrow goes to the next playable cell that way, over cells without digits, and
// stays at the edge), then the digit. Empty when some cell cannot be reached.
std::string SolveByKeysScript(const std::string& solution) {
    const int size = 10;
    const auto playable = [&](int cell) {
        return cell >= 0 && solution[static_cast<std::size_t>(cell)] != 'x';
    };
    struct Arrow {
        const char* name;
        int dLine, dCol;
    };
    const Arrow arrows[] = {{"up", -1, 0}, {"down", 1, 0}, {"left", 0, -1}, {"right", 0, 1}};
    const auto step = [&](int cell, const Arrow& a) {
        for (int line = cell / size + a.dLine, col = cell % size + a.dCol;
             line >= 0 && col >= 0 && line < size && col < size; line += a.dLine, col += a.dCol) {
            if (playable(line * size + col)) {
                return line * size + col;
            }
        }
        return cell;
    };
    std::string script;
    int at = static_cast<int>(solution.find_first_not_of('x'));
    for (int target = 0; target < size * size; ++target) {
        if (!playable(target)) {
            continue;
        }
        // Breadth first from where the selection is; each cell remembers the arrow into it.
        std::vector<int> from(size * size, -1);
        std::vector<const char*> via(size * size, nullptr);
        std::queue<int> open;
        from[static_cast<std::size_t>(at)] = at;
        open.push(at);
        while (!open.empty() && from[static_cast<std::size_t>(target)] < 0) {
            const int cell = open.front();
            open.pop();
            for (const Arrow& a : arrows) {
                const int next = step(cell, a);
                if (from[static_cast<std::size_t>(next)] < 0) {
                    from[static_cast<std::size_t>(next)] = cell;
                    via[static_cast<std::size_t>(next)] = a.name;
                    open.push(next);
                }
            }
        }
        if (from[static_cast<std::size_t>(target)] < 0) {
            return {};
        }
        std::vector<const char*> way;
        for (int cell = target; cell != at; cell = from[static_cast<std::size_t>(cell)]) {
            way.push_back(via[static_cast<std::size_t>(cell)]);
        }
        for (auto it = way.rbegin(); it != way.rend(); ++it) {
            script += std::string("key ") + *it + "\n";
        }
        script += std::string("key ") + solution[static_cast<std::size_t>(target)] + "\n";
        at = target;
    }
    return script;
}

class GameEndToEnd : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pexilo_game_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& script, std::string& output) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const ProcessResult run = RunProcess(
            "env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                " --headless --window 1080x1920 --assets " + std::string(PEXILO_SOURCE_DIR) +
                "/assets --data-dir " + (dir / "data").string() + " --script " + file.string(),
            dir / "out.txt");
        output = run.output;
        return run.status;
    }

    std::map<std::string, nlohmann::json> Dump(const fs::path& file) {
        std::map<std::string, nlohmann::json> byPath;
        const nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        for (const auto& o : doc["objects"]) {
            byPath[o["path"]] = o;
        }
        return byPath;
    }

    std::string TileText(std::map<std::string, nlohmann::json>& tree, int board,
                         const std::string& part) {
        const auto& o =
            tree["Canvas/PageArea/Tiles/BoardElem_" + std::to_string(board) + "/Tile/" + part];
        return o["components"][0].value("text", std::string("<none>"));
    }
};

}  // namespace

TEST_F(GameEndToEnd, SolvedBoardShowsItsStarAndBestTime) {
    ASSERT_EQ(EasySolution(1).size(), 100u);
    const fs::path dump = dir / "boards.json";
    std::string output;
    const int status = Run(
        "expect-scene SceneMainMenu\ntap ButtonEasy\nwait 0.2\nexpect-scene SceneSelectBoards\n" +
            SolveBoardScript(1) + "dump " + dump.string() + "\n",
        output);
    ASSERT_EQ(status, 0) << output;

    std::ifstream finished(dir / "data" / "save_finished.txt");
    std::string line;
    std::getline(finished, line);
    ASSERT_EQ(line.rfind("1;1;", 0), 0u) << line;  // EASY board 1
    const int best = std::stoi(line.substr(4));
    EXPECT_GE(best, PexiloUtil::MIN_VALID_BEST_TIME_SECS);

    auto tree = Dump(dump);
    const auto& star = tree["Canvas/PageArea/Tiles/BoardElem_1/Tile/SolvedStar"];
    EXPECT_EQ(star["activeInHierarchy"], true);
    EXPECT_EQ(TileText(tree, 1, "BestTime"), PexiloUtil::FormatHoursMinutesSecondsString(best));
    EXPECT_EQ(tree["Canvas/PageArea/Tiles/BoardElem_2/Tile/SolvedStar"]["activeInHierarchy"],
              false);
    // No rate question after one solved board.
    EXPECT_EQ(tree["Canvas/Panels/PanelRateTheGame"]["activeInHierarchy"], false);
}

TEST_F(GameEndToEnd, RateQuestionComesAfterTheFourthSolvedBoard) {
    std::string script = "tap ButtonEasy\nwait 0.2\n";
    for (int board = 1; board <= 3; ++board) {
        script += SolveBoardScript(board) + "expect-active PanelRateTheGame false\n";
    }
    script += SolveBoardScript(4) + "expect-active PanelRateTheGame true\n";
    script += "tap ButtonRateLater\nframes 30\nexpect-active PanelRateTheGame false\n";
    std::string output;
    EXPECT_EQ(Run(script, output), 0) << output;
}

TEST_F(GameEndToEnd, HalfDoneBoardIsBackInTheNextRun) {
    const std::string solution = EasySolution(2);
    ASSERT_EQ(solution.size(), 100u);
    const std::size_t first = solution.find_first_not_of('x');
    const std::string cell = "PSq_" + std::to_string(first / 10) + "_" + std::to_string(first % 10);
    const char digit = solution[first];
    std::string output;
    ASSERT_EQ(Run("tap ButtonEasy\nwait 0.2\ntap BoardElem_2\nwait 0.2\ntap " + cell + "\ntap Key" +
                      digit + "\nwait 0.3\ntap ButtonBack\nexpect-scene SceneSelectBoards\n",
                  output),
              0)
        << output;

    const fs::path dump = dir / "boards.json";
    ASSERT_EQ(Run("tap ButtonEasy\nwait 0.2\ndump " + dump.string() +
                      "\ntap BoardElem_2\nwait 0.2\n" + "expect-text Canvas/Bkg/GridArea/GridFg/" +
                      cell + "/PlaySquare/Digit " + digit + "\n",
                  output),
              0)
        << output;
    auto tree = Dump(dump);
    EXPECT_EQ(tree["Canvas/PageArea/Tiles/BoardElem_2/Tile/Unsolved"]["activeInHierarchy"], true);
    EXPECT_EQ(tree["Canvas/PageArea/Tiles/BoardElem_2/Tile/SolvedStar"]["activeInHierarchy"],
              false);
}

// Quitting in the middle of a match keeps it, whichever way the game is ended: a script's
// quit, or SIGTERM (as a desktop session or the system ends the game), long before the
// periodic save.
TEST_F(GameEndToEnd, QuittingKeepsTheMatchBeingPlayed) {
    const std::string solution = EasySolution(3);
    ASSERT_EQ(solution.size(), 100u);
    const std::size_t first = solution.find_first_not_of('x');
    const std::string play = "tap ButtonEasy\nwait 0.2\ntap BoardElem_3\nwait 0.2\ntap PSq_" +
                             std::to_string(first / 10) + "_" + std::to_string(first % 10) +
                             "\ntap Key" + solution[first] + "\n";
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "quit");
        fs::remove_all(dir / "data");
        const fs::path ready = dir / "ready.png";
        fs::remove(ready);
        std::string output;
        if (signal) {
            const fs::path file = dir / "script.txt";
            std::ofstream(file) << play << "screenshot " << ready.string() << "\nwait 100000\n";
            // The game runs in the background until the screenshot shows the digit is in.
            const std::string game = "env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                                     " --headless --window 540x960 --assets " +
                                     std::string(PEXILO_SOURCE_DIR) + "/assets --data-dir " +
                                     (dir / "data").string() + " --script " + file.string();
            const ProcessResult run = RunProcess(
                "sh -c '" + game + " & pid=$!; n=0; while [ ! -f " + ready.string() +
                    " ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done; kill -TERM $pid; "
                    "wait $pid'",
                dir / "out.txt");
            ASSERT_EQ(run.status, 0) << run.output;
        } else {
            ASSERT_EQ(Run(play + "quit\n", output), 0) << output;
        }
        std::ifstream saved(dir / "data" / "save_ongoing.txt");
        std::string line;
        std::getline(saved, line);
        ASSERT_EQ(line.rfind("1;3;", 0), 0u) << line;
        const std::size_t pen = line.find(';', 4) + 1;
        EXPECT_EQ(line[pen], solution[first]) << line;
    }
}

// No touch at all: Return on the main menu opens EASY, Return on the board selection its first
// board, and arrows and digits solve it.
TEST_F(GameEndToEnd, BoardOpenedAndSolvedByKeyboardAlone) {
    const std::string keys = SolveByKeysScript(EasySolution(1));
    ASSERT_FALSE(keys.empty()) << "a cell of EASY 1 out of the arrows' reach";
    const fs::path dump = dir / "boards.json";
    std::string output;
    const int status =
        Run("expect-scene SceneMainMenu\nkey return\nwait 0.2\n"
            "expect-scene SceneSelectBoards\nkey return\nwait 0.2\n"
            "expect-scene SceneMatch\n" +
                keys +
                "wait 0.5\nexpect-active Canvas/Bkg/GridArea/BigStar true\n"
                "wait 5\nexpect-scene SceneSelectBoards\nwait 2.5\ndump " +
                dump.string() + "\n",
            output);
    ASSERT_EQ(status, 0) << output;

    std::ifstream finished(dir / "data" / "save_finished.txt");
    std::string line;
    std::getline(finished, line);
    EXPECT_EQ(line.rfind("1;1;", 0), 0u) << line;  // EASY board 1
    auto tree = Dump(dump);
    EXPECT_EQ(tree["Canvas/PageArea/Tiles/BoardElem_1/Tile/SolvedStar"]["activeInHierarchy"], true);
}

// Undo and redo by the keypad's buttons and by keys in a real match; the board is saved as
// the steps left it, comes back so after leaving, and its history starts empty again.
TEST_F(GameEndToEnd, UndoAndRedoByButtonsAndKeysAndTheBoardComesBackAsLeft) {
    const std::string grid = "Canvas/Bkg/GridArea/GridFg/";
    const auto digit = [&](const char* cell) { return grid + cell + "/PlaySquare/Digit"; };
    const std::string mark5 = grid + "PSq_2_4/PlaySquare/Pencil/P5";
    const fs::path dump = dir / "match.json";
    std::string output;
    const int status =
        Run("expect-scene SceneMainMenu\ntap ButtonEasy\nwait 0.2\ntap BoardElem_1\nwait 0.2\n"
            "expect-scene SceneMatch\n"
            "tap PSq_1_4\ntap Key3\ntap PSq_1_5\nkey 7\ntap PSq_2_4\nkey shift+5\n"
            "expect-active " +
                mark5 +
                " true\n"
                "tap ButtonUndo\nexpect-active " +
                mark5 +
                " false\n"
                "key ctrl+z\nexpect-active " +
                digit("PSq_1_5") +
                " false\n"
                "key ctrl+y\nexpect-text " +
                digit("PSq_1_5") +
                " 7\n"
                "tap ButtonRedo\nexpect-active " +
                mark5 +
                " true\n"
                "key ctrl+z\nkey ctrl+shift+z\nexpect-active " +
                mark5 +
                " true\n"
                "tap PSq_2_5\nkey 4\nexpect-text " +
                digit("PSq_2_5") +
                " 4\n"
                "tap ButtonUndo\nexpect-active " +
                digit("PSq_2_5") +
                " false\n"
                "tap ButtonBack\nwait 0.2\nexpect-scene SceneSelectBoards\n"
                "tap BoardElem_1\nwait 0.2\nexpect-scene SceneMatch\n"
                "expect-text " +
                digit("PSq_1_4") + " 3\nexpect-text " + digit("PSq_1_5") +
                " 7\n"
                "expect-active " +
                mark5 + " true\nexpect-active " + digit("PSq_2_5") +
                " false\n"
                "dump " +
                dump.string() + "\nquit\n",
            output);
    ASSERT_EQ(status, 0) << output;

    auto tree = Dump(dump);
    const std::string keypad = "Canvas/Bkg/ControlsArea/Keypad/";
    for (const char* button : {"ButtonUndo", "ButtonRedo"}) {
        const auto& components = tree[keypad + button]["components"];
        bool found = false;
        for (const auto& component : components) {
            if (component.contains("interactable")) {
                found = true;
                EXPECT_EQ(component["interactable"], false) << button;  // a new visit's history
            }
        }
        EXPECT_TRUE(found) << button;
    }
    std::ifstream ongoing(dir / "data" / "save_ongoing.txt");
    std::string line;
    std::getline(ongoing, line);
    // EASY 1: its first playable cells are (1,4), (1,5), (2,3), (2,4).
    EXPECT_EQ(line.rfind("1;1;", 0), 0u) << line;
    EXPECT_NE(line.find(";3700"), std::string::npos) << line;
}

// Finding a board with the shipped 1500: the page number, the go-to panel by touch and by
// keys, the first unsolved board after solving the first one, and the page kept for the next
// run.
TEST_F(GameEndToEnd, FindingABoardByPageNumberGoToAndFirstUnsolved) {
    const std::string page = "Canvas/PageArea/ButtonPageNumber/PageNumber";
    std::string output;
    ASSERT_EQ(
        Run("tap ButtonEasy\nwait 0.2\nexpect-text " + page + " 1 / 63\n" +
                "tap ButtonPageNext\nexpect-text " + page + " 2 / 63\n" +
                "tap ButtonPageNumber\nexpect-active PanelGoTo true\n"
                "tap GoKey7\ntap GoKey3\ntap GoKey4\nexpect-text EntryText 734\n"
                "tap GoKeyGo\nexpect-active PanelGoTo false\nexpect-text " +
                page +
                " 31 / 63\nexpect-text Canvas/PageArea/Tiles/BoardElem_14/Tile/BoardNum 734\n" +
                "expect-active Canvas/PageArea/Tiles/BoardElem_14/Tile/KeyFocus true\n"
                "key g\nkey 1\nkey 5\nkey 0\nkey 0\nkey return\nexpect-text " +
                page + " 63 / 63\nkey home\nexpect-text " + page + " 1 / 63\n" +
                SolveBoardScript(1) + "tap ButtonPageNext\nexpect-text " + page +
                " 2 / 63\ntap ButtonFirstUnsolved\nexpect-text " + page +
                " 1 / 63\nexpect-active Canvas/PageArea/Tiles/BoardElem_2/Tile/KeyFocus true\n"
                "key end\nquit\n",
            output),
        0)
        << output;
    // The page is the remembered middle board: the next run opens on the last page.
    ASSERT_EQ(Run("tap ButtonEasy\nwait 0.2\nexpect-text " + page + " 63 / 63\n", output), 0)
        << output;
}

// A solve lands in save_stats.txt with its time and today's date, and the statistics panel
// shows it; a best time of an earlier version counts too.
TEST_F(GameEndToEnd, StatisticsOfASolvedBoard) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "save_finished.txt") << "1;9;400;;;\n";
    const fs::path dump = dir / "stats.json";
    std::string output;
    ASSERT_EQ(Run("tap ButtonEasy\nwait 0.2\n" + SolveBoardScript(1) +
                      "tap ButtonStats\nexpect-active PanelStats true\ndump " + dump.string() +
                      "\nkey escape\nexpect-active PanelStats false\n"
                      "expect-scene SceneSelectBoards\n",
                  output),
              0)
        << output;

    std::ifstream stats(dir / "data" / "save_stats.txt");
    std::string line;
    std::getline(stats, line);
    ASSERT_EQ(line.rfind("1;1;", 0), 0u) << line;
    const int seconds = std::stoi(line.substr(4));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    EXPECT_EQ(line, "1;1;" + std::to_string(seconds) + ";" + today + ";;;");

    auto tree = Dump(dump);
    const auto value = [&](const std::string& row) {
        return tree["Canvas/Panels/PanelStats/" + row + "/Value"]["components"][0].value(
            "text", std::string("<none>"));
    };
    EXPECT_EQ(value("RowSolved"), "2 / 1500");
    EXPECT_EQ(value("RowBest"),
              PexiloUtil::FormatHoursMinutesSecondsString(std::min(seconds, 400)));
    EXPECT_EQ(value("RowMedian"),
              PexiloUtil::FormatHoursMinutesSecondsString((seconds + 400 + 1) / 2));
    EXPECT_EQ(value("RowCurrentStreak"), "1 day");
    EXPECT_EQ(value("RowLongestStreak"), "1 day");
}

// Continue on the main menu opens the board played last, in this run and the next; solved,
// it is gone.
TEST_F(GameEndToEnd, ContinueOpensTheBoardPlayedLast) {
    const std::string solution = EasySolution(2);
    ASSERT_EQ(solution.size(), 100u);
    const std::size_t first = solution.find_first_not_of('x');
    const std::string cell = "PSq_" + std::to_string(first / 10) + "_" + std::to_string(first % 10);
    const std::string digit = "Canvas/Bkg/GridArea/GridFg/" + cell + "/PlaySquare/Digit";
    std::string output;
    ASSERT_EQ(Run("expect-active ButtonContinue false\ntap ButtonEasy\nwait 0.2\n"
                  "tap BoardElem_2\nwait 0.2\ntap " +
                      cell + "\ntap Key" + solution[first] +
                      "\ntap ButtonBack\nwait 0.2\ntap ButtonReturn\nwait 0.2\n"
                      "expect-active ButtonContinue true\nexpect-text TextContinueBoard Easy 2\n"
                      "tap ButtonContinue\nwait 0.2\nexpect-scene SceneMatch\n"
                      "expect-text " +
                      digit + " " + solution[first] + "\nquit\n",
                  output),
              0)
        << output;

    std::string solve = SolveBoardScript(2);
    solve.replace(0, solve.find('\n') + 1, "");  // Continue opens it, not its tile
    ASSERT_EQ(Run("expect-text TextContinueBoard Easy 2\ntap ButtonContinue\nwait 0.2\n" + solve +
                      "tap ButtonReturn\nwait 0.2\nexpect-active ButtonContinue false\n",
                  output),
              0)
        << output;
}

// Nineteen boards in progress, and a twentieth played: the oldest is dropped and the toast
// on board selection names it.
TEST_F(GameEndToEnd, TheDroppedUnfinishedBoardIsNamedInAToast) {
    std::ofstream ongoing(
        (fs::create_directories(dir / "data"), dir / "data" / "save_ongoing.txt"));
    for (int board = 1; board <= 19; ++board) {
        const std::string solution = EasySolution(board);
        const auto cells = static_cast<std::size_t>(
            std::count_if(solution.begin(), solution.end(), [](char c) { return c != 'x'; }));
        std::string pencil = "0";
        for (std::size_t i = 1; i < cells; ++i) {
            pencil += ",0";
        }
        ongoing << "1;" << board << ";60;" << std::string(cells, '0') << ";" << pencil << ";;;\n";
    }
    ongoing.close();
    const std::string solution = EasySolution(20);
    const std::size_t first = solution.find_first_not_of('x');
    std::string output;
    ASSERT_EQ(Run("tap ButtonEasy\nwait 0.2\nexpect-active "
                  "Canvas/PageArea/Tiles/BoardElem_1/Tile/Unsolved true\n"
                  "tap BoardElem_20\nwait 0.2\ntap PSq_" +
                      std::to_string(first / 10) + "_" + std::to_string(first % 10) + "\ntap Key" +
                      solution[first] +
                      "\ntap ButtonBack\nwait 0.2\nexpect-scene SceneSelectBoards\n"
                      "expect-active Canvas/Toast/ToastPanel true\n"
                      "expect-text ToastText Easy 1 was dropped: only the 19 boards played last "
                      "are kept in progress.\n"
                      "expect-active Canvas/PageArea/Tiles/BoardElem_1/Tile/Unsolved false\n"
                      "expect-active Canvas/PageArea/Tiles/BoardElem_20/Tile/Unsolved true\n",
                  output),
              0)
        << output;
}

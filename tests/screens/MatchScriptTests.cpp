// The match screen in the real app, driven by scripts: the game's frame loop, renderer and
// input path, at the phone and tablet shapes the screen is laid out for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "screens/MatchAppRun.h"

namespace fs = std::filesystem;

namespace {

// Where a run keeps its files: PEXILO_MATCH_SHOTS when set (to look at the screenshots),
// else a temporary folder removed afterwards.
struct RunFolder {
    fs::path path;
    bool keep = false;
    explicit RunFolder(const std::string& name) {
        if (const char* shots = std::getenv("PEXILO_MATCH_SHOTS")) {
            path = fs::path(shots) / name;
            keep = true;
        } else {
            path = fs::temp_directory_path() /
                   ("pexilo_match_" + std::to_string(::getpid()) + "_" + name);
        }
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~RunFolder() {
        if (!keep) {
            fs::remove_all(path);
        }
    }
};

// Runs the game itself, headless on the screen tests' game data, with a script of ours.
int RunGame(const fs::path& dir, const std::string& scriptName, const std::string& extra = "") {
    const std::string command = std::string(PEXILO_GAME_EXE) +
                                " --headless --window 1080x1920 --assets " + PEXILO_SOURCE_DIR +
                                "/tests/data/game --data-dir " + (dir / "data").string() +
                                " --script " + (MatchAppRun::ScriptsDir() / scriptName).string() +
                                " " + extra + " > " + (dir / "out.txt").string() + " 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadFile(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

}  // namespace

TEST(MatchGame, StartedWithoutABoardGoesToTheMainMenu) {
    RunFolder folder("no_match");
    EXPECT_EQ(RunGame(folder.path, "match_without_match.txt", "--scene SceneMatch"), 0)
        << ReadFile(folder.path / "out.txt");
}

TEST(MatchGame, ABoardFromTheMenusIsPlayedLeftAndContinued) {
    RunFolder folder("play_and_return");
    ASSERT_EQ(RunGame(folder.path, "match_play_and_return.txt"), 0)
        << ReadFile(folder.path / "out.txt");
    const std::string saved = ReadFile(folder.path / "data" / "save_ongoing.txt");
    EXPECT_NE(saved.find(";65" + std::string(58, '0') + ";"), std::string::npos) << saved;
}

TEST(MatchScript, EditsAndPanelsWorkAtPhoneAndTabletShapes) {
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{1080, 1920}, Case{1080, 2400}, Case{1536, 2048}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        RunFolder folder("look_" + size);
        MatchAppRun run;
        run.workDir = folder.path;
        run.width = c.width;
        run.height = c.height;
        EXPECT_EQ(run.Run(MatchAppRun::ReadScript("match_look.txt")), 0);
        EXPECT_TRUE(fs::exists(folder.path / "match_edited.png"));
    }
}

TEST(MatchScript, TheLastDigitEndsTheMatchWithTheStar) {
    RunFolder folder("finish");
    // A continued match of EASY board 1 with every answer but the last cell's.
    std::string pen;
    for (const char* line : {"x63x347x76", "x91x781x28", "x154xx2635", "xx678x379x", "xx81x54x18",
                             "x943x963xx", "x8927xx972", "x27x154x34", "x72x423x4"}) {
        for (const char* c = line; *c != '\0'; ++c) {
            if (*c != 'x') {
                pen += *c;
            }
        }
    }
    pen += '0';
    std::string pencil = "0";
    for (std::size_t i = 1; i < pen.size(); ++i) {
        pencil += ",0";
    }
    fs::create_directories(folder.path / "data");
    std::ofstream(folder.path / "data" / "save_ongoing.txt")
        << "1;1;100;" << pen << ";" << pencil << ";;;\n";
    MatchAppRun run;
    run.workDir = folder.path;
    EXPECT_EQ(run.Run(MatchAppRun::ReadScript("match_finish.txt")), 0);
    EXPECT_EQ(ReadFile(folder.path / "data" / "save_finished.txt"), "1;1;100;;;\n");
}

// Android may start the game's main again in a process whose last run has ended (the activity
// destroyed, the process kept): the second run must start clean and continue the saved match.
TEST(MatchScript, ASecondRunInTheSameProcessContinuesTheMatchTheFirstLeft) {
    RunFolder folder("second_run");
    MatchAppRun run;
    run.workDir = folder.path;
    const std::string digit = "Canvas/Bkg/GridArea/GridFg/PSq_1_1/PlaySquare/Digit";
    EXPECT_EQ(
        run.Run("frames 2\ntap PSq_1_1\ntap Key6\nexpect-text " + digit + " 6\nwait 0.3\nquit\n"),
        0);
    EXPECT_EQ(run.Run("frames 2\nexpect-text " + digit + " 6\ntap PSq_1_2\ntap Key5\nquit\n"), 0);
    const std::string saved = ReadFile(folder.path / "data" / "save_ongoing.txt");
    EXPECT_NE(saved.find(";65"), std::string::npos) << saved;
}

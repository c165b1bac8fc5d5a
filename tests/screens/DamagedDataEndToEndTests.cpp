// The real game, headless, on a copy of the shipped game data with damaged board files: a
// file of the wrong boards leaves only its difficulty out; with no board at all the game
// cannot start, says so and ends with status 3; so it does without the assets folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

const fs::path SHIPPED = fs::path(PEXILO_SOURCE_DIR) / "assets";
const char* const BOARD_FILES[] = {"boards_easy.txt", "boards_medium.txt", "boards_hard.txt",
                                   "boards_challenging.txt", "boards_extreme.txt"};

std::string FirstLineOf(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class DamagedDataEndToEnd : public ::testing::Test {
protected:
    fs::path dir;
    fs::path assets;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pexilo_damaged_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        assets = dir / "assets";
        fs::create_directories(assets / "boards");
        for (const auto& entry : fs::directory_iterator(SHIPPED)) {
            if (entry.path().filename() != "boards") {
                fs::create_symlink(entry.path(), assets / entry.path().filename());
            }
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Board files as given; the shipped file for every one not given, none for an empty text.
    void Boards(const std::map<std::string, std::string>& damaged) {
        for (const char* name : BOARD_FILES) {
            const auto it = damaged.find(name);
            if (it == damaged.end()) {
                fs::create_symlink(SHIPPED / "boards" / name, assets / "boards" / name);
            } else if (!it->second.empty()) {
                std::ofstream(assets / "boards" / name) << it->second;
            }
        }
    }

    ProcessResult Run(const std::string& script) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        return RunProcess("env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                              " --headless --assets " + assets.string() + " --data-dir " +
                              (dir / "data").string() + " --script " + file.string(),
                          dir / "out.txt");
    }
};

}  // namespace

TEST_F(DamagedDataEndToEnd, ABoardFileOfAnotherDifficultyLeavesOnlyThatDifficultyOut) {
    Boards({{"boards_easy.txt", FirstLineOf(SHIPPED / "boards" / "boards_medium.txt") + "\n"}});
    const ProcessResult run =
        Run("expect-scene SceneMainMenu\n"
            "tap ButtonEasy\nwait 0.2\nexpect-scene SceneMainMenu\n"  // faded, goes nowhere
            "tap ButtonMedium\nwait 0.2\nexpect-scene SceneSelectBoards\n"
            "expect-active BoardElem_1 true\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(
                  "Boards of EASY not loaded: ERROR reading boards - Diff not expected: EASY"),
              std::string::npos)
        << run.output;
}

TEST_F(DamagedDataEndToEnd, NoReadableBoardEndsTheRunWithStatus3AndSaysWhy) {
    std::map<std::string, std::string> damaged;
    for (const char* name : BOARD_FILES) {
        damaged[name] = "";  // missing
    }
    damaged["boards_hard.txt"] = "HARD;1;4;1xxxxxxxxxxxxxxx;;;\n";  // refused: no clue
    damaged["boards_extreme.txt"] = FirstLineOf(SHIPPED / "boards" / "boards_easy.txt") + "\n";
    Boards(damaged);
    const ProcessResult run = Run("expect-scene SceneMainMenu\nwait 1\n");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("The game cannot start: No boards could be read"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Exception in"), std::string::npos) << run.output;
}

TEST_F(DamagedDataEndToEnd, AMissingAssetsFolderEndsTheRunWithStatus3AndNamesIt) {
    fs::remove_all(assets);
    const ProcessResult run = Run("expect-scene SceneMainMenu\n");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("No assets folder found; looked for " + assets.string()),
              std::string::npos)
        << run.output;
}

// The real game, headless, driven by the scripts in scripts/ on a fresh data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

using RunResult = ProcessResult;

// Runs the game executable as a child process, once per script, and judges it by its exit status
// and by the preferences file it leaves behind. Each test gets its own folder, made before it and
// deleted after it. Runs within one test share that folder's data, so a second run starts from
// what the first one saved.
class MenuEndToEnd : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("pexilo_menu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run skips TearDown, and its process id can come round again, so leftovers go
        // first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& scriptName) {
        const std::string source = PEXILO_SOURCE_DIR;
        // No analytics endpoint: the run stays off the network.
        return RunProcess("env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                              " --headless --window 1080x1920 --assets " + source +
                              "/tests/data/game --data-dir " + (dir / "data").string() +
                              " --script " + source + "/tests/screens/scripts/" + scriptName,
                          dir / "out.txt");
    }

    // A missing file reads as an empty string, so the searches below fail instead of throwing.
    std::string Prefs() {
        std::stringstream text;
        text << std::ifstream(dir / "data" / "prefs.json").rdbuf();
        return text.str();
    }
};

}  // namespace

TEST_F(MenuEndToEnd, MainMenuToEasyBoardsAndBack) {
    const RunResult run = Run("menu_easy_and_back.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(MenuEndToEnd, BackKeyOnEachScreen) {
    const RunResult run = Run("menu_back_keys.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    // The main menu's back key wrote the preferences before the game went to the background.
    EXPECT_NE(Prefs().find("PREF_NUMBER_OF_EXECUTIONS"), std::string::npos) << Prefs();
}

TEST_F(MenuEndToEnd, BoardTileOpensTheMatchScreen) {
    if (!fs::exists(fs::path(PEXILO_SOURCE_DIR) / "assets/scenes/SceneMatch.json")) {
        GTEST_SKIP() << "no match screen design yet";
    }
    const RunResult run = Run("menu_tile_to_match.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(MenuEndToEnd, PageAndSoundSwitchAreKeptForTheNextRun) {
    const RunResult first = Run("menu_page_next.txt");
    // Stops here on failure, since the second run relies on the preferences saved by the first.
    ASSERT_EQ(first.status, 0) << first.output;
    // Checked on disk between the runs, which tells a failed save from a failed load.
    EXPECT_NE(Prefs().find("\"PREF_BOARD_MIDDLE_ELEM_NUMBER_EASY\": 30"), std::string::npos)
        << Prefs();
    const RunResult second = Run("menu_page_kept.txt");
    EXPECT_EQ(second.status, 0) << second.output;
}

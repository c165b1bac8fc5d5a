// The real game, headless: from the main menu through every tutorial page and back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(TutorialEndToEnd, MainMenuThroughAllPagesAndBack) {
    const fs::path dir =
        fs::temp_directory_path() / ("pexilo_tutorial_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string source = PEXILO_SOURCE_DIR;
    const fs::path log = dir / "out.txt";
    // No analytics endpoint: the run stays off the network.
    const std::string command =
        "env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
        " --headless --window 1080x1920 --assets " + source + "/tests/data/game --data-dir " +
        (dir / "data").string() + " --script " + source +
        "/tests/screens/scripts/tutorial_all_pages.txt > " + log.string() + " 2>&1";
    const int raw = std::system(command.c_str());
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output.str();
    // The example match is never saved.
    EXPECT_FALSE(fs::exists(dir / "data" / "save_ongoing.txt")) << output.str();
    fs::remove_all(dir);
}

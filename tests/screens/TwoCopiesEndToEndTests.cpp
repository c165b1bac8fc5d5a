// The real game started while another process holds its data folder: it plays, says on every
// screen that it saves nothing, and leaves every file as it was; once the folder is free, the
// next run saves as always.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::stringstream text;
        text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        contents[entry.path().filename().string()] = text.str();
    }
    return contents;
}

const char* const BANNER = "FolderBanner/FolderBannerPanel/FolderBannerText";

}  // namespace

TEST(TwoCopiesEndToEnd, ACopyStartedBesideAnotherSavesNothingAndSaysSoOnEveryScreen) {
    const fs::path dir =
        fs::temp_directory_path() / ("pexilo_twocopies_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "save_ongoing.txt") << "1;3;61;10;0,3;;;\n";
    // A digit on board 1 and back to board selection; while the folder is held, the banner
    // is checked on each screen.
    const auto play = [&](bool held) {
        const std::string banner = held ? std::string("expect-active ") + BANNER + " true\n" : "";
        std::string text = "expect-scene SceneMainMenu\n";
        if (held) {
            text += std::string("expect-text ") + BANNER +
                    " Pexilo is open in another window. What you do here is saved only once "
                    "that window is closed.\n";
        }
        text += "tap ButtonEasy\nframes 2\n" + banner +
                "tap BoardElem_1\nexpect-scene SceneMatch\nwait 0.3\n" + banner +
                "tap PSq_1_4\ntap Key6\nwait 0.3\ntap ButtonBack\n"
                "expect-scene SceneSelectBoards\nframes 2\n";
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << text;
        return RunProcess("env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                              " --headless --assets " + PEXILO_SOURCE_DIR + "/assets --data-dir " +
                              (dir / "data").string() + " --script " + script.string(),
                          dir / "out.txt");
    };

    // Another copy holds the folder (this test, as the game would: an advisory lock).
    const int holder = ::open((dir / "data" / "data_folder.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const auto before = FolderContents(dir / "data");
    const ProcessResult second = play(true);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("is in use by another copy of the game"), std::string::npos)
        << second.output;
    EXPECT_EQ(FolderContents(dir / "data"), before);

    // The holder has ended: the same play is saved.
    ::close(holder);
    const ProcessResult alone = play(false);
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_EQ(FolderContents(dir / "data")["save_ongoing.txt"].rfind("1;3;61;10;0,3;;;\n1;1;", 0),
              0u);
    fs::remove_all(dir);
}

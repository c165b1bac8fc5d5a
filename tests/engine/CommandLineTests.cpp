#include "Engine/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::AppOptions;
using Engine::ParseCommandLine;

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, EveryOptionLandsInItsField) {
    std::string error;
    const std::optional<AppOptions> none = ParseCommandLine({}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_EQ(none->windowWidth, 540);
    EXPECT_EQ(none->windowHeight, 960);
    EXPECT_DOUBLE_EQ(none->fixedStep, 1.0 / 60.0);

    const std::optional<AppOptions> all =
        ParseCommandLine({"--headless", "--window", "1080x1920", "--scene", "SceneMatch",
                          "--assets", "a dir", "--data-dir", "/tmp/d", "--script", "s.txt",
                          "--fixed-step", "0.05", "--stats", "--restore", "backup.pexilo"},
                         error);
    ASSERT_TRUE(all) << error;
    EXPECT_TRUE(all->headless);
    EXPECT_EQ(all->windowWidth, 1080);
    EXPECT_EQ(all->windowHeight, 1920);
    EXPECT_EQ(all->scene, "SceneMatch");
    EXPECT_EQ(all->assetsDir, "a dir");
    EXPECT_EQ(all->dataDir, "/tmp/d");
    EXPECT_EQ(all->scriptFile, "s.txt");
    EXPECT_DOUBLE_EQ(all->fixedStep, 0.05);
    EXPECT_TRUE(all->stats);
    EXPECT_EQ(all->restoreFile, "backup.pexilo");
}

TEST(CommandLine, ABadLineSaysWhatIsWrong) {
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "--scene"}, "--scene needs a value"},
        {{"--window"}, "--window needs a value"},
        {{"--restore"}, "--restore needs a value"},
        {{"--window", "540"}, "--window needs WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "540x960px"}, "--window needs WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "15x960"}, "--window needs WIDTHxHEIGHT, e.g. 540x960"},
        {{"--window", "540x8193"}, "--window needs WIDTHxHEIGHT, e.g. 540x960"},
        {{"--fixed-step", "0"}, "--fixed-step needs seconds between 0 and 1"},
        {{"--fixed-step", "1.5"}, "--fixed-step needs seconds between 0 and 1"},
        {{"--fixed-step", "fast"}, "--fixed-step needs seconds between 0 and 1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, TheUsageNamesTheProgramWithItsSecondLineUnderTheFirstOption) {
    EXPECT_EQ(Engine::CommandLineUsage("demo"),
              "usage: demo [--headless] [--window WxH] [--scene NAME] [--assets DIR]\n"
              "            [--data-dir DIR] [--script FILE] [--fixed-step S] [--stats]\n"
              "            [--restore BACKUP]\n");
}

}  // namespace

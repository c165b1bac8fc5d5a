// Runs the engine's demo executable headless with scripts, as the end-to-end tests of the
// game do with the game itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Engine/Renderer.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

using RunResult = ProcessResult;

// Gives a test its own directory for the script, the program's data and its output, created in
// SetUp and deleted in TearDown.
class ScriptTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in different
        // processes out of each other's files.
        dir = fs::temp_directory_path() /
              ("pexilo_script_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a directory of this
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the script to a file, runs the demo on it and waits for the result. The data
    // directory lies within the test's own, so nothing saved by another test can change the
    // outcome.
    RunResult RunScript(const std::string& script, const std::string& extra = "") {
        const fs::path file = dir / "script.txt";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely written before the program opens it.
        std::ofstream(file) << script;
        return RunProcess(std::string(PEXILO_DEMO_EXE) +
                              " --headless --window 540x960 --data-dir " + (dir / "data").string() +
                              " --script " + file.string() + " " + extra,
                          dir / "out.txt");
    }
};

}  // namespace

// The program ends with 0 when the script succeeds, 1 when an expectation is not met and 2 when
// the script itself is wrong.
TEST_F(ScriptTest, ExitStatusTellsSuccessUnmetExpectationAndScriptError) {
    struct Case {
        const char* script;
        int status;
        const char* output;  // part of what is printed
    };
    // An empty output matches anything, so those cases check the status alone. In the second one,
    // quit ends the script before an expectation that would fail, hence status 0. An object can be
    // given by path or by bare name, but a name must belong to one object only.
    const Case cases[] = {
        {"expect-scene SceneTest\ntap Canvas/Buttons/Add\nexpect-text Label items 1\n", 0, ""},
        {"# a comment\n\nframes 3  # trailing comment\nquit\nexpect-scene Nowhere\n", 0, ""},
        {"tap Add\nexpect-text Label items 9\n", 1,
         "line 2: expect-text failed: expected \"items 9\", actual \"items 1\""},
        {"expect-active Canvas/List false\n", 1, "expected false, actual true"},
        {"expect-scene SceneOther\n", 1, "expected SceneOther, actual SceneTest"},
        {"jump 3\n", 2, "script line 1: unknown command 'jump'"},
        {"frames\n", 2, "script line 1: wrong number of arguments for 'frames'"},
        {"frames two\n", 2, "'two' is not a number"},
        {"key f13\n", 2, "unknown key 'f13'"},
        {"window closed\n", 2, "script line 1: unknown window event 'closed'"},
        {"frames 1\nkey alt+z\n", 2, "script line 2: unknown modifier 'alt' in key 'alt+z'"},
        {"frames 1\ntap Canvas/Nothing\n", 2, "script line 2: no such object 'Canvas/Nothing'"},
        {"tap Caption\n", 2, "no such object 'Caption' (or the name is not unique)"},
        {"screenshot /nonexistent/dir/x.png\n", 2, "cannot write screenshot"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunScript(c.script);
        EXPECT_EQ(run.status, c.status) << c.script << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << c.script << run.output;
    }
}

TEST_F(ScriptTest, KeysDragsAndSceneChanges) {
    // Modifiers are reported in a fixed order, so shift+ctrl+z comes back as ctrl+shift+z. The
    // small move from 860 1560 to 870 1570 stays on Key7 and still clicks it. The later "items 1"
    // also proves that the drag which began on Add had added nothing.
    const RunResult run = RunScript(
        "key 5\nexpect-text Label key 5\n"
        "key shift+5\nexpect-text Label key shift+5\n"
        "key shift+ctrl+z\nexpect-text Label key ctrl+shift+z\n"
        "key back\nexpect-text Label back\n"
        // A drag from Add to Key7 is no click on either.
        "drag 220 1560 860 1560 0.3\nexpect-text Label back\n"
        "press-at 860 1560\nmove-to 870 1570\nrelease\nexpect-text Label pressed 7\n"
        "press Add\nwait 0.6\nrelease\nexpect-text Label items 1\n"
        "wait 0.5\ntap Other\nexpect-scene SceneOther\nexpect-text Title Other\n");
    EXPECT_EQ(run.status, 0) << run.output;
}

// The app is in the background while the system says so or its window is hidden or
// minimised, and back when every one of them is over; the game hears each change once.
TEST_F(ScriptTest, WindowEventsSendTheAppToTheBackgroundAndBack) {
    // The key lines put a marker into the label: if the game were told of the background a second
    // time, "key 1" or "key 2" would be overwritten. The last line does the same for the
    // foreground, with three events that change nothing.
    const RunResult run = RunScript(
        "frames 2\nexpect-text Label ready\n"
        "window hidden\nexpect-text Label background\n"
        "key 1\nwindow minimized\nexpect-text Label key 1\n"
        "window shown\nexpect-text Label key 1\n"  // still minimised
        "window restored\nexpect-text Label foreground\n"
        "window background\nexpect-text Label background\n"
        "key 2\nwindow background\nexpect-text Label key 2\n"
        "window foreground\nexpect-text Label foreground\n"
        "key 3\nwindow shown\nwindow restored\nwindow foreground\nexpect-text Label key 3\n");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(ScriptTest, DumpDescribesTheTree) {
    const fs::path dump = dir / "tree.json";
    const RunResult run =
        RunScript("tap Add\ntap Clear\nframes 2\ntap Add\ndump " + dump.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json doc = nlohmann::json::parse(std::ifstream(dump));
    EXPECT_EQ(doc["scene"], "SceneTest");
    EXPECT_EQ(doc["canvas"], nlohmann::json::array({1080.0, 1920.0}));
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& o : doc["objects"]) {
        byPath[o["path"]] = o;
    }
    ASSERT_TRUE(byPath.count("Canvas/List/Item"));  // the cleared item is gone, one new
    EXPECT_EQ(byPath["Canvas/List/Item/Caption"]["components"][0]["text"], "item 1");
    const auto& key = byPath["Canvas/Buttons/Key7"];
    EXPECT_EQ(key["activeInHierarchy"], true);
    EXPECT_EQ(key["components"][1]["type"], "Button");
    EXPECT_EQ(key["components"][1]["handler"], "HandleClickKey");
    EXPECT_EQ(key["components"][1]["argument"], 7);
    EXPECT_EQ(key["rect"][2], 300.0);  // the grid's cell width
    // What the caption was drawn at, in canvas units: a window half the canvas draws it at
    // half the size in pixels. A single line's height is its glyphs': a digit's, about 0.7
    // of the size.
    const auto& caption = byPath["Canvas/Buttons/Key7/Caption"]["components"][0];
    EXPECT_EQ(caption["drawnFontSize"], 72.0);
    EXPECT_GT(caption["drawnSize"][0].get<float>(), 0.0f);
    EXPECT_LE(caption["drawnSize"][0].get<float>(), 300.0f);
    EXPECT_GT(caption["drawnSize"][1].get<float>(), 0.6f * 72.0f);
    EXPECT_LT(caption["drawnSize"][1].get<float>(), 0.8f * 72.0f);
    EXPECT_EQ(byPath["Canvas/Label"]["components"][0]["text"], "items 1");
}

// The test scene looks as it did when the golden image was made (software renderer, so the
// pixels are the same on every machine); a small tolerance absorbs rounding.
TEST_F(ScriptTest, ScreenshotMatchesTheGoldenImage) {
    const fs::path shot = dir / "shot.png";
    const RunResult run =
        RunScript("tap Add\ntap Add\nframes 2\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const Engine::ImageDifference diff = Engine::ComparePngs(
        shot.string(), std::string(PEXILO_TEST_DATA_DIR) + "/golden/SceneTest.png", 8);
    // The pixel count is only worth reading once the two images could be compared at all.
    ASSERT_TRUE(diff.comparable);
    // A 540x960 window has 518400 pixels, so 50 is less than one in ten thousand.
    EXPECT_LE(diff.differingPixels, 50u) << "max difference " << diff.maxDifference;
}

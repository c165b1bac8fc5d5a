// The match screen's comforts in the real game, headless, on an EASY board 1 of a known shape
// (tests/data/boards/, in place of the shipped file's): auto
// candidates, marks cleared by a pen digit, the highlight, the error and valid-run cues, the
// selection ring beside the marks, the pause and the clock in the background, readable text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Engine/Renderer.h"
#include "support/AssetsOverlay.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

// That EASY board 1, line by line from the top:
//   xxxxxxxxxx / x12xxxxxxx / x29xxxx98x / xx528xx21x / xxx97581xx / xxxx937xxx / ...
// (1,1) (1,2) make 3 across, (2,1) (2,2) 11; down (1,1) (2,1) make 3, (1,2) (2,2) (3,2) 16.
const std::string OPEN_BOARD_1 =
    "tap ButtonEasy\nwait 0.2\ntap BoardElem_1\nwait 0.2\nexpect-scene SceneMatch\n";
const std::string GRID = "Canvas/Bkg/GridArea/GridFg/";

std::string CellPath(int line, int col, const std::string& part = "") {
    return GRID + "PSq_" + std::to_string(line) + "_" + std::to_string(col) + "/PlaySquare" +
           (part.empty() ? "" : "/" + part);
}
std::string MarkPath(int line, int col, int digit) {
    return CellPath(line, col, "Pencil/P" + std::to_string(digit));
}
std::string ExpectMarks(int line, int col, const std::vector<int>& shown) {
    std::string script;
    for (int d = 1; d <= 9; ++d) {
        const bool on = std::find(shown.begin(), shown.end(), d) != shown.end();
        script += "expect-active " + MarkPath(line, col, d) + (on ? " true\n" : " false\n");
    }
    return script;
}

class ComfortEndToEnd : public ::testing::Test {
protected:
    fs::path dir;
    fs::path assets;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pexilo_comfort_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        assets = AssetsWithBoards(
            fs::path(PEXILO_SOURCE_DIR) / "assets", dir / "assets",
            {{"boards_easy.txt",
              fs::path(PEXILO_SOURCE_DIR) / "tests/data/boards/boards_easy_comfort.txt"}});
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game on a fresh data folder; the exit status, with its output on failure.
    int Run(const std::string& script, std::string& output,
            const std::string& window = "1080x1920") {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const ProcessResult run =
            RunProcess("env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
                           " --headless --window " + window + " --assets " + assets.string() +
                           " --data-dir " + (dir / "data").string() + " --script " + file.string(),
                       dir / "out.txt");
        output = run.output;
        return run.status;
    }

    struct Tree {
        nlohmann::json canvas;
        std::map<std::string, nlohmann::json> byPath;

        // The data of an object's first component of that type.
        const nlohmann::json& Component(const std::string& path, const std::string& type) {
            for (const auto& c : byPath.at(path)["components"]) {
                if (c["type"] == type) {
                    return c;
                }
            }
            throw std::runtime_error("no " + type + " on " + path);
        }
        bool Cue(int line, int col, const char* cue) {
            return Component(CellPath(line, col), "PexiloMatchPlaySquareScript")[cue];
        }
        std::string Text(const std::string& path) { return Component(path, "Text")["text"]; }
        // An object's rectangle in the pixels of a screenshot as large as the canvas.
        struct Pixels {
            int x0, y0, x1, y1;
        };
        Pixels PixelsOf(const std::string& path) {
            const auto& r = byPath.at(path)["rect"];
            const double height = canvas[1];
            const double x = r[0], y = r[1], w = r[2], h = r[3];
            return {static_cast<int>(x), static_cast<int>(height - (y + h)),
                    static_cast<int>(x + w + 0.999), static_cast<int>(height - y + 0.999)};
        }
    };
    Tree Dump(const fs::path& file) {
        Tree tree;
        const nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        tree.canvas = doc["canvas"];
        for (const auto& o : doc["objects"]) {
            tree.byPath[o["path"]] = o;
        }
        return tree;
    }
};

}  // namespace

TEST_F(ComfortEndToEnd, TheAutoButtonFillsACellOrTheBoardAndAnUndoTakesEachBack) {
    // (2,1): 11 across allows 2 to 9, 3 down 1 or 2: only the 2. (9,9): 8 across in two
    // (1 7, 2 6, 3 5), 4 down in two (1 3).
    const std::string script = OPEN_BOARD_1 + "tap " + CellPath(2, 1) + "\ntap ButtonAuto\n" +
                               ExpectMarks(2, 1, {2}) + "key ctrl+z\n" + ExpectMarks(2, 1, {}) +
                               "tap " + CellPath(1, 2) + "\nkey c\n" + ExpectMarks(1, 2, {1, 2}) +
                               // A hold of the button: every empty cell at once, as one step.
                               "press ButtonAuto\nwait 0.7\nrelease\n" + ExpectMarks(2, 1, {2}) +
                               ExpectMarks(9, 9, {1, 3}) + "key ctrl+z\n" + ExpectMarks(2, 1, {}) +
                               ExpectMarks(1, 2, {1, 2}) + "key shift+c\n" +
                               ExpectMarks(2, 1, {2}) + "key ctrl+z\nkey ctrl+z\n" +
                               ExpectMarks(1, 2, {}) + "quit\n";
    std::string output;
    EXPECT_EQ(Run(script, output), 0) << output;
}

TEST_F(ComfortEndToEnd, APenDigitTakesItsMarksFromItsRunsAndAnUndoBringsThemBack) {
    // (2,2)'s runs: (2,1) across, (1,2) and (3,2) down; (3,3) lies in neither.
    std::string script = OPEN_BOARD_1;
    for (const char* cell : {"PSq_2_1", "PSq_1_2", "PSq_3_2", "PSq_3_3", "PSq_2_2"}) {
        script += "tap " + GRID + cell + "/PlaySquare\nkey shift+9\n";
    }
    script += "key 9\n";  // on (2,2)
    for (const auto& [line, col, kept] : std::vector<std::tuple<int, int, bool>>{
             {2, 1, false}, {1, 2, false}, {3, 2, false}, {3, 3, true}}) {
        script += "expect-active " + MarkPath(line, col, 9) + (kept ? " true\n" : " false\n");
    }
    script += "key ctrl+z\n";
    for (const char* cell : {"PSq_2_1", "PSq_1_2", "PSq_3_2", "PSq_3_3"}) {
        script += "expect-active " + GRID + cell + "/PlaySquare/Pencil/P9 true\n";
    }
    std::string output;
    EXPECT_EQ(Run(script + "quit\n", output), 0) << output;
}

TEST_F(ComfortEndToEnd, TheHighlightAndTheCuesFollowTheSelectionAndTheMoves) {
    const fs::path first = dir / "first.json";
    const fs::path second = dir / "second.json";
    const fs::path third = dir / "third.json";
    const auto write = [](int line, int col, char digit) {
        return "tap " + CellPath(line, col) + "\nkey " + std::string(1, digit) + "\n";
    };
    // 9s at (1,1) (over 3 across), (4,4), (2,1) (a repeat down) and (2,2) (a repeat across).
    const std::string script =
        OPEN_BOARD_1 + write(1, 1, '9') + write(4, 4, '9') + write(2, 1, '9') + write(2, 2, '9') +
        "expect-active " + CellPath(2, 2, "Digit/WrongBar") + " true\nexpect-active " +
        CellPath(4, 4, "Digit/WrongBar") + " false\ndump " + first.string() +
        "\nkey ctrl+z\ndump " + second.string() + "\n" +
        // 1 + 2 make 3 across and 1 + 2 make 3 down: two valid runs, with their check marks.
        write(1, 1, '1') + write(1, 2, '2') + write(2, 1, '2') + "expect-active " +
        CellPath(1, 1, "ValidCheck") + " true\nexpect-active " + CellPath(1, 1, "Digit/WrongBar") +
        " false\ndump " + third.string() + "\nquit\n";
    std::string output;
    ASSERT_EQ(Run(script, output), 0) << output;

    Tree tree = Dump(first);  // (2,2) holds 9 and is selected
    for (const auto& [line, col] :
         std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {1, 2}, {3, 2}}) {
        EXPECT_TRUE(tree.Cue(line, col, "selectedRun")) << line << col;
    }
    EXPECT_FALSE(tree.Cue(1, 1, "selectedRun"));
    EXPECT_FALSE(tree.Cue(3, 3, "selectedRun"));
    for (const auto& [line, col] : std::vector<std::pair<int, int>>{{1, 1}, {4, 4}, {2, 1}}) {
        EXPECT_TRUE(tree.Cue(line, col, "sameDigit")) << line << col;
    }
    EXPECT_FALSE(tree.Cue(2, 2, "sameDigit"));  // the selected cell itself
    EXPECT_FALSE(tree.Cue(3, 3, "sameDigit"));
    for (const auto& [line, col] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}}) {
        EXPECT_TRUE(tree.Cue(line, col, "wrong")) << line << col;
    }
    EXPECT_FALSE(tree.Cue(4, 4, "wrong"));

    tree = Dump(second);  // the 9 at (2,2) taken back: it is empty, nothing holds its digit
    EXPECT_FALSE(tree.Cue(1, 1, "sameDigit"));
    EXPECT_FALSE(tree.Cue(4, 4, "sameDigit"));
    EXPECT_TRUE(tree.Cue(2, 1, "selectedRun"));
    EXPECT_TRUE(tree.Cue(2, 1, "wrong"));  // still a repeat down with (1,1)

    tree = Dump(third);
    for (const auto& [line, col] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}}) {
        EXPECT_TRUE(tree.Cue(line, col, "validRun")) << line << col;
        EXPECT_FALSE(tree.Cue(line, col, "wrong")) << line << col;
    }
    EXPECT_FALSE(tree.Cue(2, 2, "validRun"));
}

// The screenshots of a whole pulse of the ring: inside the pencil areas of the selected cell
// and of its neighbours no pixel takes the ring's blue, which is all around the cell.
TEST_F(ComfortEndToEnd, TheSelectionRingStaysOutOfThePencilMarks) {
    // (2,2): playable neighbours (1,1) (1,2) (2,1) (3,2) (3,3); each gets every mark.
    std::string script = OPEN_BOARD_1;
    for (const auto& [line, col] :
         std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {3, 2}, {3, 3}, {2, 2}}) {
        script += "tap " + CellPath(line, col) + "\n";
        for (int d = 1; d <= 9; ++d) {
            script += "key shift+" + std::to_string(d) + "\n";
        }
    }
    const fs::path tree = dir / "tree.json";
    script += "wait 0.5\ndump " + tree.string() + "\n";
    for (int shot = 0; shot < 6; ++shot) {
        script += "wait 0.25\nscreenshot " +
                  (dir / ("ring" + std::to_string(shot) + ".png")).string() + "\n";
    }
    std::string output;
    ASSERT_EQ(Run(script + "quit\n", output), 0) << output;

    Tree t = Dump(tree);
    // A ring pixel: the ring's blue over the cell, far bluer than the grey marks or the tints.
    const auto ringLike = [](const std::array<std::uint8_t, 4>& p) { return p[2] - p[0] > 45; };
    for (int shot = 0; shot < 6; ++shot) {
        const auto image =
            Engine::LoadPng((dir / ("ring" + std::to_string(shot) + ".png")).string());
        ASSERT_TRUE(image.has_value());
        const auto count = [&](const Tree::Pixels& r) {
            int n = 0;
            for (int y = r.y0; y < r.y1; ++y) {
                for (int x = r.x0; x < r.x1; ++x) {
                    n += ringLike(image->At(x, y));
                }
            }
            return n;
        };
        EXPECT_GT(count(t.PixelsOf("Canvas/Bkg/GridArea/SquareSelection")), 400) << shot;
        for (const auto& [line, col] :
             std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {3, 2}, {3, 3}, {2, 2}}) {
            EXPECT_EQ(count(t.PixelsOf(CellPath(line, col, "Pencil"))), 0)
                << "shot " << shot << ", cell " << line << "," << col;
        }
    }
}

// The pause hides the board (the paused screen is the same whatever the board holds, once the
// board's toast is gone) and holds the clock, as the background and a hidden or minimised
// window do.
TEST_F(ComfortEndToEnd, PauseAndTheBackgroundHoldTheClockAndThePauseHidesTheBoard) {
    const auto shot = [&](const char* name) { return (dir / name).string(); };
    const auto dump = [&](const char* name) { return "dump " + shot(name) + "\n"; };
    const std::string script =
        OPEN_BOARD_1 + "wait 2.5\n" + dump("a.json") + "tap ButtonPause\n" +
        "expect-active Canvas/Panels/PanelPause true\nwait 0.3\nscreenshot " +
        shot("paused_empty.png") + "\nwait 10\nkey 5\nkey p\n" +
        "expect-active Canvas/Panels/PanelPause false\n" + dump("b.json") + "tap " +
        CellPath(1, 1) + "\nkey 1\ntap " + CellPath(2, 2) +
        "\nkey shift+c\nwait 6\nkey p\nwait 0.3\n" + "screenshot " + shot("paused_played.png") +
        "\nkey escape\n" +
        "expect-active Canvas/Panels/PanelPause false\nexpect-scene SceneMatch\n" + dump("c.json") +
        "window hidden\nwait 10\nwindow shown\nwindow minimized\nwait 10\nwindow restored\n"
        "window background\nwait 10\nwindow foreground\n" +
        dump("d.json") + "wait 1.2\n" + dump("e.json") + "quit\n";
    std::string output;
    ASSERT_EQ(Run(script, output), 0) << output;

    const auto clock = [&](const char* file) {
        return Dump(dir / file).Text("Canvas/Bkg/ControlsArea/ToolsRow/ButtonPause/Clock");
    };
    EXPECT_EQ(clock("a.json"), "00:00:02");
    EXPECT_EQ(clock("b.json"), "00:00:02");       // ten seconds paused
    EXPECT_EQ(clock("c.json"), clock("d.json"));  // thirty seconds away
    EXPECT_NE(clock("d.json"), clock("e.json"));
    Tree b = Dump(dir / "b.json");
    // The 5 typed while paused wrote nothing.
    EXPECT_FALSE(b.byPath.at(CellPath(1, 1, "Digit"))["activeInHierarchy"]);
    EXPECT_TRUE(
        Engine::ComparePngs(shot("paused_empty.png"), shot("paused_played.png"), 0).Matches());
}

// At a 540-pixel-wide window: pencil marks of 21 pixels and clues of 22 or more.
TEST_F(ComfortEndToEnd, MarksAndCluesAreLargeEnoughAtASmallWindow) {
    const fs::path tree = dir / "tree.json";
    std::string output;
    ASSERT_EQ(Run(OPEN_BOARD_1 + "tap " + CellPath(2, 2) + "\nkey shift+c\ndump " + tree.string() +
                      "\nscreenshot " + (dir / "small.png").string() + "\nquit\n",
                  output, "540x960"),
              0)
        << output;
    Tree t = Dump(tree);
    const double pixelsPerUnit = 540.0 / t.canvas[0].get<double>();
    for (int d = 1; d <= 9; ++d) {
        EXPECT_GE(t.Component(MarkPath(2, 2, d), "Text")["fontSize"].get<double>() * pixelsPerUnit,
                  21.0);
    }
    // The clue cell left of (1,1): 3 across.
    const std::string clue = GRID + "SSq_1_0/SumSquare/Across";
    EXPECT_EQ(t.Text(clue), "3");
    EXPECT_GE(t.Component(clue, "Text")["fontSize"].get<double>() * pixelsPerUnit, 22.0);
    EXPECT_TRUE(fs::exists(dir / "small.png"));
}

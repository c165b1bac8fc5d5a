// The hint button in the real game, headless, on the shipped boards: from an empty board, two
// presses of N a step (show, then carry out) solve it, with one hint shown before leaving and
// continuing the match. The star, the best time and the solve with its hint count follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloDifficultyType.h"
#include "Session/PexiloMatchSession.h"
#include "session/SessionFixtures.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

struct Band {
    const char* name;    // in the board file and the board line
    const char* file;    // boards_<file>.txt
    const char* button;  // on the main menu
    int diffNum;
};

const Band BANDS[] = {{"EASY", "easy", "ButtonEasy", 1},
                      {"MEDIUM", "medium", "ButtonMedium", 2},
                      {"HARD", "hard", "ButtonHard", 3},
                      {"CHALLENGING", "challenging", "ButtonChallenging", 4},
                      {"EXTREME", "extreme", "ButtonExtreme", 5}};

void PrintTo(const Band& band, std::ostream* os) {
    *os << band.name;
}

std::string BoardLine(const Band& band, int boardNum) {
    std::ifstream in(std::string(PEXILO_SOURCE_DIR) + "/assets/boards/boards_" + band.file +
                     ".txt");
    const std::string prefix = std::string(band.name) + ";" + std::to_string(boardNum) + ";";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return {};
}

// The hint steps from the empty board to the solution, as the game takes them (a pen digit
// clears its marks from its runs, the default); -1 when the hints do not get there.
int NextSteps(const std::string& line) {
    auto match = PexiloCurrentMatch::BuildFromStatic(
        PexiloStaticBoardRaw::BuildFromTextLine(line, false), 0);
    RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
    PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0.0f);
    session.SetClearsMarksOnPlacement(true);
    for (int steps = 1; steps < 1000; ++steps) {
        if (session.PressNextStep().step->kind == PexiloNextStep::Kind::NONE ||
            !session.PressNextStep().applied) {
            return -1;
        }
        if (session.IsEnded()) {
            return steps;
        }
    }
    return -1;
}

class NextStepEndToEnd : public testing::TestWithParam<Band> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pexilo_next_step_" + std::to_string(::getpid()) + "_" + GetParam().file);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_P(NextStepEndToEnd, TwoPressesAStepSolveTheFirstBoardsAndTheSolveCountsTheHints) {
    const Band& band = GetParam();
    int steps[3] = {};
    std::string script = "frames 3\ntap " + std::string(band.button) + "\nwait 0.2\n";
    for (int board = 1; board <= 2; ++board) {
        steps[board] = NextSteps(BoardLine(band, board));
        ASSERT_GT(steps[board], 0) << band.name << " " << board;
        const std::string tile = "tap BoardElem_" + std::to_string(board) + "\nwait 0.2\n";
        // One hint shown, then away and back: the count stays with the match.
        script += tile + "expect-scene SceneMatch\nkey n\nexpect-active HintSentence true\n";
        script += "key back\nwait 0.2\nexpect-scene SceneSelectBoards\n" + tile;
        for (int i = 0; i < steps[board]; ++i) {
            script += "key n\nkey n\n";
        }
        script += "wait 5\nexpect-scene SceneSelectBoards\nwait 2.5\n";
    }
    script += "dump " + (dir / "tree.json").string() + "\nquit\n";
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << script;
    const ProcessResult run = RunProcess(
        "env -u PEXILO_ANALYTICS_URL " + std::string(PEXILO_GAME_EXE) +
            " --headless --window 540x960 --assets " + std::string(PEXILO_SOURCE_DIR) +
            "/assets --data-dir " + (dir / "data").string() + " --script " + file.string(),
        dir / "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;

    // Each solve counts the hint shown before leaving, shown again on coming back, and one a step.
    std::ifstream stats(dir / "data" / "save_stats.txt");
    std::ifstream finished(dir / "data" / "save_finished.txt");
    std::string line;
    for (int board = 1; board <= 2; ++board) {
        const std::string head = std::to_string(band.diffNum) + ";" + std::to_string(board) + ";";
        ASSERT_TRUE(std::getline(stats, line)) << board;
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(";" + std::to_string(steps[board] + 1) + ";;")) << line;
        ASSERT_TRUE(std::getline(finished, line)) << board;
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    }
    const nlohmann::json tree = nlohmann::json::parse(std::ifstream(dir / "tree.json"));
    int stars = 0;
    for (const auto& o : tree["objects"]) {
        const std::string path = o["path"];
        if (path.ends_with("/Tile/SolvedStar") && o["activeInHierarchy"] == true) {
            ++stars;
            EXPECT_TRUE(path.find("BoardElem_1/") != std::string::npos ||
                        path.find("BoardElem_2/") != std::string::npos)
                << path;
        }
    }
    EXPECT_EQ(stars, 2);
}

INSTANTIATE_TEST_SUITE_P(Bands, NextStepEndToEnd, testing::ValuesIn(BANDS),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.file); });

}  // namespace

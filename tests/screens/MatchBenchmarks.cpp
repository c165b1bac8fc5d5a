// Figures of the match screen, measured and printed, never asserted. Disabled in the test
// run; on a player build:
//   build/release/tests/screens_tests --gtest_also_run_disabled_tests
//                                     --gtest_filter='MatchBenchmark*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Engine/Renderer.h"
#include "screens/MatchAppRun.h"
#include "screens/MatchFixture.h"

using match_test::Answer;
using match_test::MatchFixture;

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

// The whole work of one keypad press: the pen digit, the validation pass over the board
// (with wrong runs pulsing), the hints of both runs and the cell's refresh.
TEST(MatchBenchmark, DISABLED_KeypadPress) {
    MatchFixture f;
    f.Open();
    std::vector<std::pair<int, int>> cells;
    for (int line = 0; line < 10; ++line) {
        for (int col = 0; col < 10; ++col) {
            if (Answer(line, col) > 0) {
                cells.emplace_back(line, col);
            }
        }
    }
    constexpr int PRESSES = 20000;
    double total = 0.0;
    for (int i = 0; i < PRESSES; ++i) {
        const auto [line, col] = cells[static_cast<std::size_t>(i) % cells.size()];
        f.Screen().SetSelectedSquareClicked(line, col);
        // Every press changes the digit, so every press runs the pass.
        const int digit = 1 + (i / static_cast<int>(cells.size()) + line + col) % 9;
        const Clock::time_point start = Clock::now();
        f.Screen().HandleClickKeypadNumber(digit);
        total += MicrosSince(start);
        if (i % 600 == 0) {
            f.Step();  // let routines run and end now and then, as frames would
        }
    }
    std::printf("keypad press: %.2f us mean over %d presses\n", total / PRESSES, PRESSES);
}

// From a board tile's press (the match is built and the scene asked for) to the first frame
// of the match screen, and to the first frame that shows the board, including rendering.
TEST(MatchBenchmark, DISABLED_TileTapToFirstFrames) {
    MatchFixture f;
    f.Boot();
    Engine::OffscreenTarget target(1080, 1920);
    Engine::Renderer renderer(target.GetRenderer(), f.assets);
    Engine::DrawList list;
    const auto frame = [&] {
        f.Step();
        f.world->BuildDrawList(list);
        renderer.Draw(list);
    };
    for (const char* run : {"cold", "warm"}) {
        f.world->LoadScene("Elsewhere");
        frame();
        const Clock::time_point tap = Clock::now();
        f.game->selectedDiff = PexiloDifficultyType::EASY;
        f.game->selectedBoardNum = 1;
        f.game->StartOrContinueSelectedMatch();
        f.world->LoadScene("SceneMatch");
        frame();
        const double screen = MicrosSince(tap);
        frame();
        const double board = MicrosSince(tap);
        std::printf("tile tap (%s): first frame %.2f ms, first frame with the board %.2f ms\n", run,
                    screen / 1000.0, board / 1000.0);
    }
}

// CPU time of the headless game's frames on the match screen, ten seconds with a pulsing
// marker, a running clock and wrong digits pulsing now and then (the app's --stats).
TEST(MatchBenchmark, DISABLED_FrameTimeOnTheMatchScreen) {
    MatchAppRun run;
    run.workDir = std::filesystem::temp_directory_path() /
                  ("pexilo_match_bench_" + std::to_string(::getpid()));
    run.stats = true;
    run.Run("frames 3\ntap PSq_1_1\ntap Key9\ntap PSq_1_2\ntap Key9\nwait 10\n");
    std::filesystem::remove_all(run.workDir);
}

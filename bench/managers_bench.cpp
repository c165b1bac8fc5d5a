// Game service timings: start-up loading of all boards and saves (with and without the
// one-time import of the earlier version), and saving a match.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "Engine/Files.h"
#include "Engine/Log.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Engine/Testing/MemoryResources.h"
#include "Engine/World.h"
#include "Legacy/NrbfReader.h"
#include "Legacy/PexiloLegacyRecords.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloSaveManager.h"
#include "managers/OldFiles.h"

namespace {

// 100 characters for the 10 x 10 size that BoardFile writes beside it: 40 x's and 60 digits. The
// 60 is also the number of digits and of pencil values in OngoingLine, so a change of this text
// must be followed there.
constexpr const char* SOLUTION =
    "xxxxxxxxxxx63x347x76x91x781x28x154xx2635xx678x379xxx81x54x18x943x963xxx8927xx972x27x154x34"
    "x72x423x46";
// Sets the generated records as well as the board files, so each finished or solved record built
// from it names a board that exists.
constexpr int BOARDS_PER_FILE = 1500;

// Takes the log lines and drops them, so that printing them is not part of the measured times.
class QuietSink final : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

// Every line repeats the same solution and only the number changes, so the cost of a load depends
// on the number of lines and not on which board is read. With "HARD" the first line starts
// "HARD;1;10;".
std::string BoardFile(const char* diff) {
    std::string text;
    for (int n = 1; n <= BOARDS_PER_FILE; ++n) {
        text += std::string(diff) + ";" + std::to_string(n) + ";10;" + SOLUTION + ";;;\n";
    }
    return text;
}

// Builds one save line with 60 pen digits and 60 comma-separated pencil values. The first value is
// written before the loop, which starts at 1 and adds the other 59, so there is no comma at either
// end.
std::string OngoingLine(int diffNum, int board) {
    std::string pencil = "0";
    for (int i = 1; i < 60; ++i) {
        pencil += ",17";
    }
    return std::to_string(diffNum) + ";" + std::to_string(board) + ";321;" + std::string(60, '5') +
           ";" + pencil + ";;;";
}

// Holds the services that the game manager runs on. The order of the members matters: they are
// built from top to bottom and destroyed in reverse, so the files outlive the prefs made from
// them, and the quiet sink outlives everything else.
struct Game {
    QuietSink quiet;
    // Runs before the members below are built, so their log lines are already dropped. The sink
    // that was set before is kept for the destructor to put back.
    Engine::LogSink* previous = Engine::SetLogSink(&quiet);
    Engine::World world;
    Engine::MemoryResources resources;
    std::unique_ptr<Engine::Files> files;
    std::unique_ptr<Engine::Prefs> prefs;

    explicit Game(std::unique_ptr<Engine::Files> f) : files(std::move(f)) {
        for (const char* d : {"easy", "medium", "hard", "challenging", "extreme"}) {
            std::string upper = d;
            for (char& c : upper) {
                // Holds only for the letters a to z, which is all these names contain. The
                // resource key keeps the small letters while the lines carry the capitals:
                // "boards_easy" holds lines that start with "EASY".
                c = static_cast<char>(c - 'a' + 'A');
            }
            resources.texts[std::string("boards_") + d] = BoardFile(upper.c_str());
        }
        resources.texts["lang_EN"] = "TextTitle;;;Pexilo\n";
        prefs = std::make_unique<Engine::Prefs>(*files);
        // Marks the import as done, so that the other benchmarks start up without it.
        // BM_StartUpWithTheImport replaces these prefs to get rid of the mark.
        prefs->SetInt("PREF_HAS_MIGRATED_SAVES_FROM_OLDVER", 1);
        // These are plain pointers to objects that Game owns. Whoever replaces one of the objects
        // must set its pointer again.
        world.services = {&resources, files.get(), prefs.get(), nullptr, nullptr};
    }
    ~Game() {
        // The manager goes first, while the services it was started with still exist: the members
        // are destroyed only after this body. Benchmarks that have already destroyed the manager
        // reach this call a second time.
        PexiloGameManager::DestroyInstance();
        Engine::SetLogSink(previous);
    }
};

// Five board files of 1500 boards, 19 ongoing and 7500 finished records.
void BM_StartUpLoading(benchmark::State& state) {
    auto memory = std::make_unique<Engine::MemoryFiles>();
    std::string ongoing;
    for (int b = 1; b <= 19; ++b) {
        // b % 5 spreads the boards over difficulties 1 to 5: board 1 goes to 2, board 4 to 5 and
        // board 5 to 1. The board numbers differ, so no two lines are for the same match.
        ongoing += OngoingLine(1 + b % 5, b) + "\n";
    }
    std::string finished;
    for (int d = 1; d <= 5; ++d) {
        for (int b = 1; b <= BOARDS_PER_FILE; ++b) {
            finished += std::to_string(d) + ";" + std::to_string(b) + ";" +
                        std::to_string(100 + b) + ";;;\n";
        }
    }
    // The files are filled before the move below, which leaves this pointer empty.
    memory->files["save_ongoing.txt"] = ongoing;
    memory->files["save_finished.txt"] = finished;
    Game game(std::move(memory));
    for (auto _ : state) {
        PexiloGameManager& gm = PexiloGameManager::GetInstanceOrInitialize();
        benchmark::DoNotOptimize(gm.saveManager->SavedFinished().size());
        state.PauseTiming();
        // Without this the next pass would get the living instance back and time no loading at
        // all. The clock is stopped so that only the start-up counts.
        PexiloGameManager::DestroyInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpLoading)->Unit(benchmark::kMillisecond);

// Saving one ongoing match with 18 others in the file, through the real disk with its syncs.
void BM_SaveOngoingMatchToDisk(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "pexilo_bench_saves";
    // Removes what an interrupted run may have left, so that the file starts with no records.
    std::filesystem::remove_all(folder);
    Game game(std::make_unique<Engine::DiskFiles>(folder.string()));
    PexiloSaveManager& saves = *PexiloGameManager::GetInstanceOrInitialize().saveManager;
    for (int b = 1; b <= 18; ++b) {
        saves.SaveOngoingMatch(
            PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(OngoingLine(2, b)));
    }
    // Difficulty 3 is not among the 18 records above, which are all of difficulty 2. The first
    // pass therefore saves a new match, and later passes save that same match again.
    const auto record = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(OngoingLine(3, 7));
    for (auto _ : state) {
        saves.SaveOngoingMatch(record);
    }
    state.counters["records"] = static_cast<double>(saves.SavedOngoing().size());
    // Comes after the count, because saves refers to an object of the manager, and before the
    // folder is removed, so that no manager is left working on deleted files.
    PexiloGameManager::DestroyInstance();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOngoingMatchToDisk)->Unit(benchmark::kMicrosecond);

// The earlier version's best-times file: five texts of 1500 five-character fields.
void BM_ReadOldBestTimesFile(benchmark::State& state) {
    OldScores scores;
    // emplace makes each text present and empty, and the pointers let one loop fill all five.
    std::string* texts[] = {&scores.easy.emplace(), &scores.medium.emplace(),
                            &scores.hard.emplace(), &scores.challenging.emplace(),
                            &scores.extreme.emplace()};
    for (int d = 0; d < 5; ++d) {
        for (int board = 1; board <= 1500; ++board) {
            char field[8];
            // The values run from 5 to 4004, so the zero padding gives exactly five characters:
            // board 1 of the first text is 1 * 3 + 5, written "00008". With the closing null that
            // is six of the eight bytes.
            std::snprintf(field, sizeof field, "%05d", (board * (d + 3)) % 4000 + 5);
            *texts[d] += board % 7 == 0 ? "notok" : field;
        }
    }
    const std::string bytes = scores.Bytes();
    std::size_t total = 0;
    for (auto _ : state) {
        const Nrbf::Document doc = Nrbf::Document::Read(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        const HighScores::SaveData data = HighScores::SaveData::ReadFrom(doc);
        // Adding up a size from each pass keeps the parsed data in use, so the compiler cannot
        // drop the work.
        total += data.extremeScores.size();
    }
    benchmark::DoNotOptimize(total);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadOldBestTimesFile)->Unit(benchmark::kMicrosecond);

// The start-up that runs the one-time import: the best-times file of 5 x 1500 fields and 19
// old matches, over this version's saves of half the boards (which the import leaves alone).
void BM_StartUpWithTheImport(benchmark::State& state) {
    OldScores scores;
    std::string* texts[] = {&scores.easy.emplace(), &scores.medium.emplace(),
                            &scores.hard.emplace(), &scores.challenging.emplace(),
                            &scores.extreme.emplace()};
    for (std::string* text : texts) {
        for (int board = 1; board <= BOARDS_PER_FILE; ++board) {
            char field[8];
            std::snprintf(field, sizeof field, "%05d", board % 4000 + 5);
            *text += field;
        }
    }
    std::map<std::string, std::string, std::less<>> folder;
    folder["pexilodata.bzk"] = scores.Bytes();
    // Serialised once and stored under all 19 names, since only the file name differs between the
    // old matches.
    const std::string match =
        OldMatch{200.0f, std::string(1000, '0'), std::string(11, '0') + std::string(89, '4')}
            .Bytes();
    for (int index = 0; index < 19; ++index) {
        // The numbers are even and follow a fixed 0: index 0 gives "pexilo00.dat" and index 18
        // gives "pexilo036.dat".
        folder["pexilo0" + std::to_string(index * 2) + ".dat"] = match;
    }
    std::string finished;
    std::string ongoing;
    // Odd boards of difficulty 1 only, 1 to 1499, which makes 750 records. The ongoing loop below
    // does the same for boards 1 to 19 and adds 10.
    for (int b = 1; b <= BOARDS_PER_FILE; b += 2) {
        finished += "1;" + std::to_string(b) + ";" + std::to_string(100 + b) + ";;;\n";
    }
    for (int b = 1; b <= 19; b += 2) {
        ongoing += OngoingLine(1, b) + "\n";
    }
    folder["save_finished.txt"] = finished;
    folder["save_ongoing.txt"] = ongoing;

    auto memory = std::make_unique<Engine::MemoryFiles>();
    // Taken before the move. The object stays at its address when the owner changes, so the loop
    // can still refill the files that Game holds.
    Engine::MemoryFiles& files = *memory;
    Game game(std::move(memory));
    std::size_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass must begin with the folder as it was before the import, so the files are put
        // back first and the prefs are then built over them. No manager is alive here, as the last
        // pass destroyed its own.
        files.files = folder;
        game.prefs = std::make_unique<Engine::Prefs>(files);
        // The assignment above destroyed the old prefs, so the pointer from Game's constructor no
        // longer points to a living object.
        game.world.services.prefs = game.prefs.get();
        state.ResumeTiming();
        PexiloGameManager& gm = PexiloGameManager::GetInstanceOrInitialize();
        // Counts all records after the start-up, those already in the saves included, and not just
        // the imported ones.
        imported = gm.saveManager->SavedFinished().size() + gm.saveManager->SavedOngoing().size();
        state.PauseTiming();
        PexiloGameManager::DestroyInstance();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(imported);
}
BENCHMARK(BM_StartUpWithTheImport)->Unit(benchmark::kMillisecond);

}  // namespace

// The solves of a player who solved every board of every difficulty twice: 15000 lines.
std::string ManySolves() {
    std::string text;
    for (int round = 0; round < 2; ++round) {
        for (int d = 1; d <= 5; ++d) {
            for (int b = 1; b <= BOARDS_PER_FILE; ++b) {
                char line[48];
                // The seconds stay within 100 to 999 and differ between the rounds: board 1 gets
                // 137, then 148. Days stop at 28, so the date exists in every month. The longest
                // line has 25 characters and fits the buffer.
                std::snprintf(line, sizeof line, "%d;%d;%d;2025-%02d-%02d;;;\n", d, b,
                              100 + (b * 37 + round * 11) % 900, 1 + b % 12, 1 + b % 28);
                text += line;
            }
        }
    }
    return text;
}

// One record for each of the 7500 boards, with times from 100 to 999 that repeat after 900 boards:
// board 899 has 999 and board 900 has 100 again.
std::string AllFinished() {
    std::string finished;
    for (int d = 1; d <= 5; ++d) {
        for (int b = 1; b <= BOARDS_PER_FILE; ++b) {
            finished += std::to_string(d) + ";" + std::to_string(b) + ";" +
                        std::to_string(100 + b % 900) + ";;;\n";
        }
    }
    return finished;
}

// The statistics panel's figures of one difficulty, over 15000 solves and 7500 best times.
void BM_DifficultyStatistics(benchmark::State& state) {
    auto memory = std::make_unique<Engine::MemoryFiles>();
    memory->files["save_finished.txt"] = AllFinished();
    memory->files["save_stats.txt"] = ManySolves();
    Game game(std::move(memory));
    // Started once outside the loop, so that loading the 15000 solves is not part of the figure.
    PexiloGameManager& gm = PexiloGameManager::GetInstanceOrInitialize();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gm.GetDifficultyStats(PexiloDifficultyType::HARD).medianSecs);
    }
    state.counters["solves"] = static_cast<double>(gm.saveManager->SavedSolves().size());
    PexiloGameManager::DestroyInstance();
}
BENCHMARK(BM_DifficultyStatistics)->Unit(benchmark::kMicrosecond);

// The start-up of that player: boards, 7500 best times and 15000 solves.
void BM_StartUpLoadingWithManySolves(benchmark::State& state) {
    auto memory = std::make_unique<Engine::MemoryFiles>();
    memory->files["save_finished.txt"] = AllFinished();
    memory->files["save_stats.txt"] = ManySolves();
    Game game(std::move(memory));
    for (auto _ : state) {
        PexiloGameManager& gm = PexiloGameManager::GetInstanceOrInitialize();
        benchmark::DoNotOptimize(gm.saveManager->SavedSolves().size());
        state.PauseTiming();
        PexiloGameManager::DestroyInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpLoadingWithManySolves)->Unit(benchmark::kMillisecond);

// One more solve written through the real disk, with its syncs, over 15000 in the file.
void BM_SaveSolveToDisk(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "pexilo_bench_solves";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // Its own scope ends this disk object before Game opens the same folder. The solves are
        // written before the manager starts, so that they are there for it to load.
        Engine::DiskFiles disk(folder.string());
        disk.WriteAllText("save_stats.txt", ManySolves());
    }
    Game game(std::make_unique<Engine::DiskFiles>(folder.string()));
    PexiloSaveManager& saves = *PexiloGameManager::GetInstanceOrInitialize().saveManager;
    const auto solve = PexiloSolveRecord::BuildFromTextLine("3;7;321;2025-06-01;;;");
    for (auto _ : state) {
        saves.SaveSolve(solve);
    }
    // Read after the last save and before the folder is removed. It gives the size the file ended
    // with, not the size it had at the start.
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "save_stats.txt"));
    PexiloGameManager::DestroyInstance();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveSolveToDisk)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

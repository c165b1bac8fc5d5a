/*
 * Drives a recorder over in-memory files and hand-moved clocks, and checks what reaches the files
 * and when. Events go in through LogEvent, wait in memory, and are written after enough events,
 * enough time, a direct WritePending or at destruction; the tests then read the files back as JSON
 * lines. They also cover the size limits on disk and in memory, failed writes that are tried
 * again, and calls from a second thread. The recorder refers to the fixture's files and clocks, so
 * each test declares the fixture first and it outlives the recorder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Testing/MemoryFiles.h"
#include "Managers/AnalyticsRecorder.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

const std::string FILE_NAME(AnalyticsRecorder::FILE_NAME);
const std::string PREV_NAME(AnalyticsRecorder::PREV_NAME);
const std::string TEMP_NAME(AnalyticsRecorder::TEMP_NAME);

// An in-memory data folder and clocks that move only when told.
struct RecorderFixture {
    Engine::MemoryFiles files;
    std::chrono::steady_clock::time_point now{};
    // 2024-01-02T03:04:05.006Z
    std::chrono::system_clock::time_point wallTime{std::chrono::seconds(1704164645) + 6ms};

    // Both clocks read the fixture's fields at the moment of the call, so a test moves time by
    // changing now. They hold this, so the fixture must not be moved or destroyed while a recorder
    // uses the options. With flushEveryEvents at 1 an event is written at once; tests of buffering
    // raise it.
    AnalyticsRecorderOptions Options() {
        AnalyticsRecorderOptions options;
        options.flushEveryEvents = 1;
        options.wallClock = [this] { return wallTime; };
        options.clock = [this] { return now; };
        return options;
    }

    // A missing file reads as no lines, so a test fails on its comparison and not on the read.
    std::vector<std::string> Lines(const std::string& name) {
        return files.Exists(name) ? files.ReadAllLines(name) : std::vector<std::string>{};
    }
    // Parsing throws on a line that is not whole JSON, and at() throws when the name is absent, so
    // reading the names also checks the form of the lines.
    std::vector<std::string> Names(const std::string& name) {
        std::vector<std::string> names;
        for (const std::string& line : Lines(name)) {
            names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        }
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(AnalyticsRecorder, RecordsOneJsonLinePerEvent) {
    RecorderFixture f;
    AnalyticsRecorder recorder(f.files, f.Options());
    recorder.LogEvent("SCREEN_MAIN_MENU", {});
    // Quotes and a line break stay inside the line; a UTF-8 sequence cut short is replaced.
    recorder.LogEvent("ERROR__X", {{"extrainfo", std::string("say \"hi\"\nnow caf\xC3")}});
    recorder.LogEvent("LEVEL", {{"n", std::int32_t{-7}}});

    const auto lines = f.Lines(FILE_NAME);
    ASSERT_EQ(lines.size(), 3u);
    // The whole line is compared, which fixes the key order and the three digits of milliseconds:
    // 6 ms must come out as .006.
    EXPECT_EQ(lines[0],
              R"({"name":"SCREEN_MAIN_MENU","params":{},"time":"2024-01-02T03:04:05.006Z"})");
    const auto error = nlohmann::json::parse(lines[1]);
    // The lone byte C3 opens a two-byte sequence that never ends. It becomes U+FFFD, whose UTF-8
    // bytes are EF BF BD.
    EXPECT_EQ(error.at("params").at("extrainfo"), "say \"hi\"\nnow caf\xEF\xBF\xBD");
    const auto level = nlohmann::json::parse(lines[2]);
    EXPECT_TRUE(level.at("params").at("n").is_number_integer());
    EXPECT_EQ(level.at("params").at("n"), -7);
    EXPECT_FALSE(f.files.Exists(TEMP_NAME));
}

TEST(AnalyticsRecorder, WritesAfterEnoughEventsOrEnoughTimeAndAtTheEnd) {
    RecorderFixture f;
    auto options = f.Options();
    options.flushEveryEvents = 4;
    options.flushInterval = 30s;
    {
        AnalyticsRecorder recorder(f.files, options);
        for (const char* name : {"A", "B", "C"}) {
            recorder.LogEvent(name, {});
        }
        // The count also covers construction, so creating a recorder must not touch the data
        // folder either.
        EXPECT_EQ(f.files.operationCount, 0);  // waiting in memory
        recorder.LogEvent("D", {});
        EXPECT_EQ(f.Names(FILE_NAME), (Names{"A", "B", "C", "D"}));

        // E starts a new batch at the time of the last write. At 29 s E and F are below both
        // limits; at exactly 30 s G is only the third waiting event, so the write can come from
        // nothing but the interval, whose end counts as reached.
        recorder.LogEvent("E", {});
        f.now += 29s;
        recorder.LogEvent("F", {});
        EXPECT_EQ(f.Names(FILE_NAME).size(), 4u);
        f.now += 1s;
        recorder.LogEvent("G", {});
        EXPECT_EQ(f.Names(FILE_NAME), (Names{"A", "B", "C", "D", "E", "F", "G"}));

        // H is below both limits, so its appearance after the block comes from the destructor's
        // write.
        recorder.LogEvent("H", {});
        EXPECT_EQ(recorder.PendingCount(), 1u);
    }
    EXPECT_EQ(f.Names(FILE_NAME), (Names{"A", "B", "C", "D", "E", "F", "G", "H"}));
}

TEST(AnalyticsRecorder, KeepsTheNewestEventsInTwoBoundedFiles) {
    RecorderFixture f;
    auto options = f.Options();
    options.maxFileBytes = 400;  // five lines of about 75 bytes
    // Adding 100 keeps the names equally long, and with the fixed clock the lines too. A line
    // takes 67 bytes with its line break, so five take 335 and a sixth would make 402, past the
    // limit of 400.
    const auto name = [](int i) { return "EVENT_" + std::to_string(100 + i); };
    // Reads the previous file before the current one, as it holds the older events, and counts
    // back from the newest. With last at 19 and ten names, the first must be number 10, so a gap,
    // a repeat or a wrong order shows up.
    const auto expectNewestInOrder = [&](int last) {
        ASSERT_LE(f.files.files[FILE_NAME].size(), options.maxFileBytes);
        ASSERT_LE(f.files.files[PREV_NAME].size(), options.maxFileBytes);
        Names all = f.Names(PREV_NAME);
        for (const std::string& n : f.Names(FILE_NAME)) {
            all.push_back(n);
        }
        ASSERT_GE(all.size(), 5u);
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i], name(last - static_cast<int>(all.size() - 1 - i)));
        }
    };
    {
        AnalyticsRecorder recorder(f.files, options);
        for (int i = 0; i < 20; ++i) {
            recorder.LogEvent(name(i), {});
        }
        expectNewestInOrder(19);
        // An event too large for any file is dropped, not written.
        recorder.LogEvent("HUGE", {{"extrainfo", std::string(500, 'x')}});
        // The payload alone is 500 bytes against a limit of 400. The drop is counted, and the
        // check after it shows that no older event was pushed out.
        EXPECT_EQ(recorder.DroppedCount(), 1u);
        expectNewestInOrder(19);
    }
    // The next run goes on after what is on disk.
    AnalyticsRecorder next(f.files, options);
    next.LogEvent(name(20), {});
    expectNewestInOrder(20);
    EXPECT_FALSE(f.files.Exists(TEMP_NAME));
}

TEST(AnalyticsRecorder, FailedWritesKeepTheFileAndTheEventsAndAreLoggedOnce) {
    struct Case {
        std::string label;
        std::function<void(Engine::MemoryFiles&)> fault;
    };
    const std::vector<Case> table{
        {"full disk", [](Engine::MemoryFiles& m) { m.writeBudget = 10; }},
        {"refused rename", [](Engine::MemoryFiles& m) { m.failRename = true; }},
        {"missing folder", [](Engine::MemoryFiles& m) { m.folderMissing = true; }},
    };
    for (const Case& c : table) {
        RecorderFixture f;
        auto options = f.Options();
        options.flushInterval = 30s;
        {
            AnalyticsRecorder previousRun(f.files, options);
            previousRun.LogEvent("BEFORE", {});
        }
        const std::string before = f.files.files[FILE_NAME];

        // The fault meets the first write, which also reads what is on disk.
        AnalyticsRecorder recorder(f.files, options);
        c.fault(f.files);
        // Capture starts after the first run and the set-up, so the single line expected below
        // belongs to the failing writes.
        LogCapture log;
        recorder.LogEvent("A", {});  // fails, then waits for the interval to try again
        recorder.LogEvent("B", {});
        f.now += 30s;
        recorder.LogEvent("C", {});
        // This is the third failed try, after A at once and C at 30 s. It must add no second log
        // line and lose none of the three waiting events.
        EXPECT_FALSE(recorder.WritePending()) << c.label;
        EXPECT_EQ(log.lines.size(), 1u) << c.label;
        EXPECT_EQ(f.files.files[FILE_NAME], before) << c.label;
        EXPECT_EQ(recorder.PendingCount(), 3u) << c.label;

        f.files.writeBudget.reset();
        f.files.failRename = false;
        f.files.folderMissing = false;
        // No time has passed since the last failure, so a direct call does not wait for the
        // interval as LogEvent does.
        EXPECT_TRUE(recorder.WritePending()) << c.label;
        EXPECT_EQ(f.Names(FILE_NAME), (Names{"BEFORE", "A", "B", "C"})) << c.label;
        EXPECT_FALSE(f.files.Exists(TEMP_NAME)) << c.label;
    }
}

TEST(AnalyticsRecorder, EventsWaitingForAFailedWriteAreBounded) {
    RecorderFixture f;
    auto options = f.Options();
    options.maxPendingEvents = 3;
    AnalyticsRecorder recorder(f.files, options);
    f.files.folderMissing = true;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        recorder.LogEvent(name, {});
    }
    // Five events against room for three: the oldest, A and B, give way and are counted as
    // dropped, while C, D and E stay in order.
    EXPECT_EQ(recorder.PendingCount(), 3u);
    EXPECT_EQ(recorder.DroppedCount(), 2u);
    f.files.folderMissing = false;
    EXPECT_TRUE(recorder.WritePending());
    EXPECT_EQ(f.Names(FILE_NAME), (Names{"C", "D", "E"}));
}

// Another thread's events (the dependency check's completion) never touch the files there.
TEST(AnalyticsRecorder, EventsFromAnotherThreadWaitForTheCreatorsWrite) {
    RecorderFixture f;
    AnalyticsRecorder recorder(f.files, f.Options());
    // Starts as true so that the false expected below can only come from the worker's own call.
    // The join makes it fit to read here.
    bool writtenThere = true;
    std::thread other([&] {
        recorder.LogEvent("FROM_WORKER", {});
        recorder.LogEvent("FROM_WORKER_TOO", {});
        writtenThere = recorder.WritePending();
    });
    other.join();
    EXPECT_FALSE(writtenThere);
    EXPECT_EQ(f.files.operationCount, 0);
    EXPECT_EQ(recorder.PendingCount(), 2u);
    // One event from the creating thread is enough to write, and it takes the worker's two waiting
    // events along, ahead of its own.
    recorder.LogEvent("FROM_MAIN", {});
    EXPECT_EQ(f.Names(FILE_NAME), (Names{"FROM_WORKER", "FROM_WORKER_TOO", "FROM_MAIN"}));
}

/*
 * Drives AnalyticsCollector over real loopback sockets and checks what arrives, what is dropped
 * and who is kept waiting. LoopbackCollector parses and stores each POST on a server thread and
 * can stall its answer or choose its status; SilentPort lets a client connect but sends nothing
 * back. The test thread and the server's handlers share one mutex and one condition variable, so
 * tests wait for a number of arrivals instead of sleeping, then compare the event names batch by
 * batch. The last test puts the collector behind PexiloAnalyticsManager, with a file recorder as
 * second service.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Managers/AnalyticsCollector.h"
#include "Managers/AnalyticsRecorder.h"
#include "Managers/PexiloAnalyticsManager.h"
#include "Managers/PexiloGameManager.h"
#include "managers/GameFixture.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// Long enough for any loaded machine; the tests never measure time.
constexpr auto PATIENCE = 30s;

// An analytics collector on 127.0.0.1 that keeps every request it is sent. It can hold
// requests unanswered, and answer with given statuses before the usual 200.
class LoopbackCollector {
public:
    struct Request {
        std::string contentType;
        nlohmann::json body;
    };

    // The route is registered and the port bound before the thread starts, so Url() is already
    // right when the constructor returns.
    LoopbackCollector() {
        // An idle kept-open connection occupies a server thread for at most this one second, which
        // keeps the join in the destructor short.
        server_.set_keep_alive_timeout(1);
        server_.Post("/events", [this](const httplib::Request& in, httplib::Response& out) {
            // Held for the whole handler except while waiting below, so storing a request and
            // taking a status are each one step to the tests.
            std::unique_lock lock(mutex_);
            // With exceptions off, a body that is not JSON becomes a discarded value instead of a
            // throw on the server thread, and the request still counts as arrived.
            requests_.push_back({in.get_header_value("Content-Type"),
                                 nlohmann::json::parse(in.body, nullptr, false)});
            // Signalled before the wait below, so a test can see that a request has arrived while
            // its answer is still held.
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
            out.status = 200;
            // Looked at after the hold ends, so statuses set during a hold still apply. Each
            // request uses up one; with none left the answer stays 200.
            if (!statuses_.empty()) {
                out.status = statuses_.front();
                statuses_.pop_front();
            }
        });
        // Gives the port the system picked, or a negative number on failure, which Bound()
        // reports.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    // Release must come first: a handler still waiting on the hold would keep its server thread
    // busy, and the join would not return.
    ~LoopbackCollector() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    bool Bound() const { return port_ > 0; }

    // Replaces what is left of an earlier list rather than adding to it, so an unused status
    // cannot leak into the next case.
    void AnswerWith(std::deque<int> statuses) {
        std::lock_guard lock(mutex_);
        statuses_ = std::move(statuses);
    }
    // Stalls handlers that have not yet passed their wait; the request is stored all the same.
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

    // Waits until that many requests have arrived; false if they did not.
    bool WaitForRequests(std::size_t count) {
        // Counts from the server's construction and is not reset, so successive waits ask for
        // running totals: 1, then 2. Returns at once if enough have already come.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE, [&] { return requests_.size() >= count; });
    }
    // Waits until that many events have arrived, over all requests.
    bool WaitForEvents(std::size_t count) {
        // Suits tests that care about the events rather than about how many requests carried them.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE, [&] { return EventCountLocked() >= count; });
    }

    // A copy, so the caller can inspect it without the lock while more requests arrive.
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The event names of each request.
    std::vector<Names> Batches() {
        // Takes no lock here, because Requests() does and std::mutex cannot be locked twice by one
        // thread. An empty batch gives an empty list; a body without "events" makes at() throw.
        std::vector<Names> batches;
        for (const Request& request : Requests()) {
            Names names;
            for (const auto& event : request.body.at("events")) {
                names.push_back(event.at("name").get<std::string>());
            }
            batches.push_back(names);
        }
        return batches;
    }

private:
    // The caller must hold mutex_, as the wait predicate does. Bodies without "events", unparsable
    // ones included, add nothing.
    std::size_t EventCountLocked() const {
        std::size_t count = 0;
        for (const Request& request : requests_) {
            if (request.body.contains("events")) {
                count += request.body.at("events").size();
            }
        }
        return count;
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    // Guards requests_, statuses_ and holding_, which the handlers and the test thread both touch.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
    std::deque<int> statuses_;
    bool holding_ = false;
};

// A loopback port that takes connections and never answers, or none at all once closed.
class SilentPort {
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back.
    // Nobody calls accept: the kernel completes connections into the backlog, and a client that
    // sends a request then waits for nothing.
    SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The chain stops at the first failure and leaves port_ at -1; a socket that was opened is
        // still closed by the destructor.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { Close(); }

    // From now on connections are refused.
    void Close() {
        // Makes a second call harmless, since the destructor also comes here after an explicit
        // Close. port_ is kept, so Url() still names the closed port.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    bool Bound() const { return port_ > 0; }

private:
    int fd_;
    int port_ = -1;
};

// Options that send without delay and retry within milliseconds, so that tests wait on arrivals
// and not on timers. Tests override single fields.
AnalyticsCollectorOptions QuickOptions() {
    AnalyticsCollectorOptions options;
    options.batchDelay = 0ms;
    options.retryDelayMin = 10ms;
    options.retryDelayMax = 20ms;
    options.shutdownGrace = PATIENCE;  // delivers all it can before it goes
    // A fixed clock makes event times exact: 1704164645 seconds after the epoch is
    // 2024-01-02T03:04:05Z, which the batch test expects.
    options.wallClock = [] { return std::chrono::system_clock::time_point(1704164645s); };
    return options;
}

// Runs fn on another thread and waits for it. One that is still held after the patience
// fails the test at once: waiting on would only hang the run.
template <typename Fn>
bool ReturnsInTime(Fn fn) {
    // Shared with the thread, because the waiting side may return as soon as the future is ready,
    // while set_value is still finishing on the promise.
    auto finished = std::make_shared<std::promise<void>>();
    auto done = finished->get_future();
    // Detached, since joining a held call would hang just as the call does.
    std::thread([fn = std::move(fn), finished]() mutable {
        fn();
        finished->set_value();
    }).detach();
    if (done.wait_for(PATIENCE) != std::future_status::ready) {
        ADD_FAILURE() << "the call is still held";
        // _Exit runs no destructors and flushes no streams, so the failure text has to be pushed
        // out by hand first.
        std::fflush(stdout);
        std::_Exit(1);
    }
    return true;
}

// Turns the callback form of the check into a blocking call. A timeout fails the test and gives
// ClientFailure, a status no case here expects.
AnalyticsStatus CheckStatus(AnalyticsCollector& collector) {
    std::promise<AnalyticsStatus> result;
    auto status = result.get_future();
    collector.CheckDependenciesAsync([&](AnalyticsStatus s) { result.set_value(s); });
    if (status.wait_for(PATIENCE) != std::future_status::ready) {
        ADD_FAILURE() << "the check did not complete";
        return AnalyticsStatus::ClientFailure;
    }
    return status.get();
}

}  // namespace

// Shows three ways a batch leaves. With a limit of 3, E0 to E2 go as a full batch, E3 and E4 go on
// Flush, and E5 goes when the collector is destroyed.
TEST(AnalyticsCollector, PostsEventsInJsonBatches) {
    LoopbackCollector server;
    ASSERT_TRUE(server.Bound());
    auto options = QuickOptions();
    options.maxBatchEvents = 3;
    options.batchDelay = 1h;  // only a full batch, Flush or the end send
    {
        AnalyticsCollector collector(server.Url(), options);
        collector.LogEvent("E0", {{"n", std::int32_t{5}}});
        collector.LogEvent("E1", {{"extrainfo", std::string("disk \"full\"")}});
        collector.LogEvent("E2", {});
        collector.LogEvent("E3", {});
        collector.LogEvent("E4", {});
        // Arrival before Flush proves that the full batch left by itself, as the delay is an hour.
        ASSERT_TRUE(server.WaitForRequests(1));
        collector.Flush();
        // E5 is logged only after this arrival, so it cannot join the batch of E3 and E4.
        ASSERT_TRUE(server.WaitForRequests(2));
        collector.LogEvent("E5", {});
    }  // the end delivers the rest
    ASSERT_EQ(server.Batches(), (std::vector<Names>{{"E0", "E1", "E2"}, {"E3", "E4"}, {"E5"}}));

    const auto requests = server.Requests();
    EXPECT_EQ(requests[0].contentType, "application/json");
    const auto& first = requests[0].body;
    EXPECT_EQ(first.at("dropped"), 0);
    EXPECT_EQ(first.at("events")[0].at("params").at("n"), 5);
    // Checked apart from the value, because the JSON library finds 5 and 5.0 equal.
    EXPECT_TRUE(first.at("events")[0].at("params").at("n").is_number_integer());
    EXPECT_EQ(first.at("events")[1].at("params").at("extrainfo"), "disk \"full\"");
    // An event without parameters carries an empty object, not null or a missing key.
    EXPECT_EQ(first.at("events")[2].at("params"), nlohmann::json::object());
    EXPECT_EQ(first.at("events")[2].at("time"), "2024-01-02T03:04:05.000Z");
}

TEST(AnalyticsCollector, CheckTellsWhetherTheEndpointAnswers) {
    LoopbackCollector server;
    SilentPort silent;
    SilentPort closed;
    ASSERT_TRUE(server.Bound() && silent.Bound() && closed.Bound());
    // Bound first and closed afterwards, so the case has a real port number on which nothing
    // listens any more.
    closed.Close();
    struct Case {
        std::string label;
        std::string endpoint;
        int answer;
        AnalyticsStatus expected;
        std::string name;
    };
    const std::vector<Case> table{
        {"no endpoint", "", 0, AnalyticsStatus::NotConfigured, "NotConfigured"},
        {"answers 204", server.Url(), 204, AnalyticsStatus::Available, "Available"},
        {"answers 500", server.Url(), 500, AnalyticsStatus::Rejected, "Rejected"},
        {"answers 404", server.Url(), 404, AnalyticsStatus::Rejected, "Rejected"},
        {"closed port", closed.Url(), 0, AnalyticsStatus::Unreachable, "Unreachable"},
        {"never answers", silent.Url(), 0, AnalyticsStatus::Unreachable, "Unreachable"},
        {"not http", "ftp://127.0.0.1:9/events", 0, AnalyticsStatus::InvalidEndpoint,
         "InvalidEndpoint"},
    };
    for (const Case& c : table) {
        // The 0 in some rows is a filler: those endpoints do not lead to this server, and the next
        // row replaces it.
        server.AnswerWith({c.answer});
        auto options = QuickOptions();
        // Lets the row that gets no answer end as Unreachable long before CheckStatus gives up.
        options.requestTimeout = 500ms;
        AnalyticsCollector collector(c.endpoint, options);
        const AnalyticsStatus status = CheckStatus(collector);
        EXPECT_EQ(status, c.expected) << c.label;
        EXPECT_STREQ(AnalyticsStatusName(status), c.name.c_str()) << c.label;
    }
    // The check posts an empty batch, so it takes the same road as the events.
    const auto requests = server.Requests();
    // Just the 204, 500 and 404 rows reach the server. Exactly three requests also means that a
    // failed check is not retried.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, nlohmann::json::parse(R"({"events":[],"dropped":0})"));
}

// While E0 is stuck in flight, E1 to E10 meet a queue of 4: the six oldest, E1 to E6, are dropped
// and E7 to E10 remain.
TEST(AnalyticsCollector, FullQueueDropsTheOldestAndReportsTheCount) {
    LoopbackCollector server;
    ASSERT_TRUE(server.Bound());
    auto options = QuickOptions();
    options.maxQueuedEvents = 4;
    AnalyticsCollector collector(server.Url(), options);
    // Must precede the first event, or E0 could be answered before the queue fills.
    server.Hold();
    collector.LogEvent("E0", {});
    ASSERT_TRUE(server.WaitForRequests(1));  // the worker is busy with E0
    for (int i = 1; i <= 10; ++i) {
        collector.LogEvent("E" + std::to_string(i), {});
    }
    // The event in flight is not counted as queued, so this is 4 and not 5.
    EXPECT_EQ(collector.QueuedCount(), 4u);
    EXPECT_EQ(collector.DroppedCount(), 6u);
    server.Release();
    ASSERT_TRUE(server.WaitForEvents(5));
    EXPECT_EQ(server.Batches(), (std::vector<Names>{{"E0"}, {"E7", "E8", "E9", "E10"}}));
    // The loss is reported in the next batch to leave, here the second request.
    EXPECT_EQ(server.Requests()[1].body.at("dropped"), 6);
}

// The statuses trace the run: KEPT gets 503 twice and is sent again until 200, REFUSED gets 400
// and is given up, and AFTER finds the list empty and gets 200.
TEST(AnalyticsCollector, FailedBatchIsRetriedAndRefusedOneDropped) {
    LoopbackCollector server;
    ASSERT_TRUE(server.Bound());
    server.AnswerWith({503, 503, 200, 400});
    AnalyticsCollector collector(server.Url(), QuickOptions());
    collector.LogEvent("KEPT", {});
    // Waiting for the third arrival before logging again keeps each event in a batch of its own.
    ASSERT_TRUE(server.WaitForRequests(3));
    collector.LogEvent("REFUSED", {});
    ASSERT_TRUE(server.WaitForRequests(4));
    collector.LogEvent("AFTER", {});
    ASSERT_TRUE(server.WaitForRequests(5));
    EXPECT_EQ(server.Batches(),
              (std::vector<Names>{{"KEPT"}, {"KEPT"}, {"KEPT"}, {"REFUSED"}, {"AFTER"}}));
    EXPECT_EQ(server.Requests()[4].body.at("dropped"), 1);  // the refused one
    EXPECT_EQ(collector.DroppedCount(), 1u);
}

// A server that holds its answer, or a port that never answers, never holds the caller:
// logging, flushing, checking and the end all return while the other side still waits.
TEST(AnalyticsCollector, SlowOrDeadServerNeverHoldsTheCaller) {
    LoopbackCollector server;
    ASSERT_TRUE(server.Bound());
    server.Hold();
    auto options = QuickOptions();
    // Replaces the long grace from QuickOptions, with which the destructor could itself use up the
    // patience while the answer is held.
    options.shutdownGrace = 100ms;
    auto collector = std::make_unique<AnalyticsCollector>(server.Url(), options);
    collector->LogEvent("E0", {});
    ASSERT_TRUE(server.WaitForRequests(1));
    bool checked = false;
    EXPECT_TRUE(ReturnsInTime([&] {
        collector->LogEvent("E1", {});
        collector->Flush();
        collector->CheckDependenciesAsync([&](AnalyticsStatus) { checked = true; });
    }));
    // The destructor is the call being timed here, so it runs on the helper thread too.
    EXPECT_TRUE(ReturnsInTime([&] { collector.reset(); }));
    EXPECT_FALSE(checked);  // a check cut short by the end completes no more

    SilentPort silent;
    ASSERT_TRUE(silent.Bound());
    // Far beyond the patience, so a return in time cannot be owed to a network timeout.
    options.connectTimeout = 1h;
    options.requestTimeout = 1h;
    collector = std::make_unique<AnalyticsCollector>(silent.Url(), options);
    EXPECT_TRUE(ReturnsInTime([&] {
        collector->LogEvent("E0", {});
        collector->Flush();
    }));
    EXPECT_TRUE(ReturnsInTime([&] { collector.reset(); }));
}

// The environment belongs to the whole process, so the variable is removed at the end for the sake
// of later tests.
TEST(AnalyticsCollector, EndpointFromTheEnvironmentWins) {
    ::setenv(AnalyticsCollector::ENDPOINT_VARIABLE, "http://127.0.0.1:9/events", 1);
    EXPECT_EQ(AnalyticsCollector::ConfiguredEndpoint(), "http://127.0.0.1:9/events");
    ::setenv(AnalyticsCollector::ENDPOINT_VARIABLE, "", 1);  // set but empty: none
    EXPECT_EQ(AnalyticsCollector::ConfiguredEndpoint(), "");
    ::unsetenv(AnalyticsCollector::ENDPOINT_VARIABLE);
}

// The main menu's use: a successful check opens the first service; a failed one is reported
// from the worker thread and recorded by the second.
TEST(AnalyticsCollector, DependencyCheckDecidesWhatTheManagerSendsWhere) {
    LoopbackCollector server;
    SilentPort closed;
    ASSERT_TRUE(server.Bound() && closed.Bound());
    closed.Close();
    // Each round has a fresh game, but the server is shared, so its requests add up over both
    // rounds.
    for (const bool reachable : {true, false}) {
        GameFixture f;
        PexiloGameManager& game = f.Game();
        game.analyticsManager = std::make_unique<PexiloAnalyticsManager>(
            game.FIREBASE_INITIALIZED, *game.prefsManager,
            std::make_unique<AnalyticsCollector>(reachable ? server.Url() : closed.Url(),
                                                 QuickOptions()),
            std::make_unique<AnalyticsRecorder>(f.files));
        std::promise<void> completed;
        game.analyticsManager->CheckDependenciesAsync([&](AnalyticsStatus status) {
            if (status == AnalyticsStatus::Available) {
                game.FIREBASE_INITIALIZED = true;
            } else {
                game.ReportError("ERR_FIREBASE_FAILED_INIT");
            }
            // Set last, so the flag or the error report is complete before the test thread goes
            // on.
            completed.set_value();
        });
        ASSERT_EQ(completed.get_future().wait_for(PATIENCE), std::future_status::ready);
        EXPECT_EQ(game.FIREBASE_INITIALIZED.load(), reachable);

        game.analyticsManager->SendEvent(PexiloAnalyticsEvent::SCREEN_MAIN_MENU);
        // Makes the recorder write its lines, which are read back from the file next.
        game.analyticsManager->Flush();
        Names recorded;
        for (const std::string& line : f.files.ReadAllLines(AnalyticsRecorder::FILE_NAME)) {
            recorded.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        }
        if (reachable) {
            ASSERT_TRUE(server.WaitForEvents(1));
            // The last batch, because the first one is the empty batch posted by the check.
            EXPECT_EQ(server.Batches().back(), Names{"SCREEN_MAIN_MENU"});
            EXPECT_EQ(recorded, Names{"SCREEN_MAIN_MENU"});
        } else {
            // The error comes first, as it was reported during the check. The flag stayed false,
            // so the collector was given neither event.
            EXPECT_EQ(recorded, (Names{"ERROR__ERR_FIREBASE_FAILED_INIT", "SCREEN_MAIN_MENU"}));
        }
    }
    EXPECT_EQ(server.Batches().size(), 2u);  // the check, then the one event
}

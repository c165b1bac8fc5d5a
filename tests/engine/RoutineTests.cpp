#include "Engine/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"

using Engine::CallHandle;
using Engine::NextFrame;
using Engine::Routine;
using Engine::RoutineHandle;
using Engine::RoutineScheduler;
using Engine::WaitForSeconds;
using Engine::WaitUntil;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

using Trace = std::vector<std::string>;

Routine Wait(Trace* trace, std::string name, float seconds) {
    trace->push_back(name + " start");
    co_await WaitForSeconds{seconds};
    trace->push_back(name + " end");
}

Routine EveryFrame(Trace* trace, std::string name) {
    for (int frame = 1;; ++frame) {
        co_await NextFrame{};
        trace->push_back(name + std::to_string(frame));
    }
}

Routine Every(Trace* trace, std::string name, float seconds) {
    for (int count = 1;; ++count) {
        co_await WaitForSeconds{seconds};
        trace->push_back(name + std::to_string(count));
    }
}

Routine Frames(Trace* trace, std::string name, int frames) {
    trace->push_back(name + " start");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    trace->push_back(name + " end");
}

Routine StopsOnFrame(Trace* trace, std::string name, RoutineHandle* target, int frame) {
    for (int f = 1;; ++f) {
        co_await NextFrame{};
        trace->push_back(name + std::to_string(f));
        if (f == frame) {
            target->Stop();
        }
    }
}

Routine Throws(Trace* trace, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    trace->push_back("throwing");
    throw std::runtime_error("boom");
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineHandle Start(Routine routine, const void* owner = nullptr) {
        return scheduler.Start(std::move(routine), owner);
    }
    std::function<void()> Record(std::string name) {
        return [this, name] { trace.push_back(name); };
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            scheduler.Tick(FRAME);
        }
    }
    // Coroutine frames alive beyond those that existed before the test.
    std::size_t FramesAlive() const { return Routine::LiveFrameCount() - framesBefore; }

    const std::size_t framesBefore = Routine::LiveFrameCount();
    RoutineScheduler scheduler;
    Trace trace;
};

struct WaitCase {
    float seconds;
    float step;
    int ticks;
};

// How long a loop with nothing to draw may wait: until the first routine or call is due.
TEST(RoutineWaits, TheNextDueTimeIsTheFirstWaitOrCallToEnd) {
    RoutineScheduler scheduler;
    EXPECT_EQ(scheduler.NextDueIn(), std::nullopt);
    Trace trace;
    scheduler.Start(Wait(&trace, "long", 2.0f), nullptr);
    scheduler.Invoke([] {}, 0.5f, nullptr);
    ASSERT_TRUE(scheduler.NextDueIn().has_value());
    EXPECT_NEAR(*scheduler.NextDueIn(), 0.5, 1e-6);
    scheduler.Tick(0.6f);  // the call ran
    EXPECT_NEAR(*scheduler.NextDueIn(), 1.4, 1e-5);
    scheduler.Tick(1.5f);  // the routine ended
    EXPECT_EQ(scheduler.NextDueIn(), std::nullopt);
}

TEST(RoutineWaits, WaitsAndCallsAreDueOnTheFirstTickThatReachesTheirTime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const WaitCase cases[] = {
        {0.1f, FRAME, 6},   {0.5f, FRAME, 30}, {1.0f, FRAME, 60}, {0.101f, FRAME, 7},
        {FRAME, FRAME, 1},  {0.0f, FRAME, 1},  {-1.0f, FRAME, 1}, {nan, FRAME, 1},
        {0.2f, 1.0f, 1},     // one long frame covers a short wait
        {0.3f, 0.1f, 3},     // three float tenths fall short of 0.3f by rounding only
        {0.1f, 0.0999f, 2},  // a real shortfall is not rounded away
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s in steps of " << c.step << " s");
        RoutineScheduler scheduler;
        Trace trace;
        bool called = false;
        scheduler.Start(Wait(&trace, "wait", c.seconds), nullptr);
        scheduler.Invoke([&called] { called = true; }, c.seconds, nullptr);
        ASSERT_EQ(trace, Trace{"wait start"});
        ASSERT_FALSE(called);

        int routineTick = 0;
        int callTick = 0;
        for (int tick = 1; tick <= c.ticks + 2; ++tick) {
            scheduler.Tick(c.step);
            if (routineTick == 0 && trace.size() == 2) {
                routineTick = tick;
            }
            if (callTick == 0 && called) {
                callTick = tick;
            }
        }
        EXPECT_EQ(routineTick, c.ticks);
        EXPECT_EQ(callTick, c.ticks);
    }
}

TEST_F(RoutineTest, RoutinesResumeOncePerTickInTheOrderTheyWereStarted) {
    Start(Wait(&trace, "a", 0.2f));
    Start(Wait(&trace, "b", 0.05f));  // due first, started second
    Start(EveryFrame(&trace, "c"));
    Start(Every(&trace, "d", 0.1f));
    EXPECT_EQ(trace, (Trace{"a start", "b start"}));

    scheduler.Tick(0.5f);
    EXPECT_EQ(trace, (Trace{"a start", "b start", "a end", "b end", "c1", "d1"}));

    // A long frame is no credit: each wait counts from when it began.
    trace.clear();
    Step(5);
    EXPECT_EQ(trace, (Trace{"c2", "c3", "c4", "c5", "c6"}));
    Step();
    EXPECT_EQ(trace, (Trace{"c2", "c3", "c4", "c5", "c6", "c7", "d2"}));
}

Routine Spawner(RoutineScheduler* scheduler, Trace* trace) {
    co_await NextFrame{};
    trace->push_back("spawning");
    scheduler->Start(Wait(trace, "spawned", 0.0f), nullptr);
    trace->push_back("spawner goes on");
}

TEST_F(RoutineTest, ARoutineStartedDuringATickRunsAtOnceButResumesOnTheNextTick) {
    Start(Spawner(&scheduler, &trace));
    Step();
    EXPECT_EQ(trace, (Trace{"spawning", "spawned start", "spawner goes on"}));
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    Step();
    EXPECT_EQ(trace.back(), "spawned end");
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(FramesAlive(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunAfterRoutinesByDueTimeThenCreation) {
    scheduler.Invoke(Record("0.3"), 0.3f, nullptr);
    scheduler.Invoke(Record("first 0.1"), 0.1f, nullptr);
    scheduler.Invoke(Record("second 0.1"), 0.1f, nullptr);
    scheduler.Invoke(Record("0"), 0.0f, nullptr);
    scheduler.Invoke(Record("1.0"), 1.0f, nullptr);
    Start(Wait(&trace, "routine", 0.3f));
    trace.clear();

    scheduler.Tick(0.5f);
    EXPECT_EQ(trace, (Trace{"routine end", "0", "first 0.1", "second 0.1", "0.3"}));
    EXPECT_EQ(scheduler.PendingCallCount(), 1u);
}

TEST_F(RoutineTest, ACallMadeByARunningCallWaitsForTheNextTick) {
    std::function<void()> again = [this, &again] {
        trace.push_back("call");
        scheduler.Invoke(again, 0.0f, nullptr);
    };
    scheduler.Invoke(again, 0.0f, nullptr);
    Step();
    EXPECT_EQ(trace, Trace{"call"});
    Step();
    EXPECT_EQ(trace, (Trace{"call", "call"}));
    EXPECT_EQ(scheduler.PendingCallCount(), 1u);
}

TEST_F(RoutineTest, HandlesStopAndCancelAndStaySafeOnceDone) {
    RoutineHandle waiting = Start(Wait(&trace, "waiting", 0.1f));
    RoutineHandle quick = Start(Wait(&trace, "quick", 0.0f));
    CallHandle cancelled = scheduler.Invoke(Record("cancelled"), 0.0f, nullptr);
    CallHandle kept = scheduler.Invoke(Record("kept"), 0.0f, nullptr);
    EXPECT_TRUE(waiting.IsRunning());
    EXPECT_TRUE(cancelled.IsPending());
    EXPECT_EQ(FramesAlive(), 2u);

    waiting.Stop();
    cancelled.Cancel();
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_FALSE(cancelled.IsPending());
    EXPECT_EQ(FramesAlive(), 1u);
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.PendingCallCount(), 1u);

    Step(10);
    EXPECT_EQ(trace, (Trace{"waiting start", "quick start", "quick end", "kept"}));
    EXPECT_FALSE(quick.IsRunning());
    EXPECT_FALSE(kept.IsPending());
    EXPECT_EQ(FramesAlive(), 0u);

    // Again, and on what already finished: nothing happens.
    waiting.Stop();
    quick.Stop();
    cancelled.Cancel();
    kept.Cancel();
    RoutineHandle().Stop();
    CallHandle().Cancel();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(scheduler.PendingCallCount(), 0u);
}

TEST_F(RoutineTest, StoppingByOwnerEndsOnlyThatOwnersRoutinesAndCalls) {
    const int destroyed = 0;
    const int hidden = 0;
    const int bystander = 0;
    for (const void* owner : {&destroyed, &hidden, &bystander}) {
        const std::string name = owner == &destroyed ? "destroyed"
                                 : owner == &hidden  ? "hidden"
                                                     : "bystander";
        Start(EveryFrame(&trace, name), owner);
        Start(EveryFrame(&trace, name), owner);
        scheduler.Invoke(Record(name + " call"), 0.05f, owner);
    }
    Step();
    trace.clear();

    scheduler.StopAll(&destroyed);
    scheduler.StopRoutines(&hidden);  // its calls still run
    EXPECT_EQ(scheduler.RunningCount(), 2u);
    EXPECT_EQ(scheduler.PendingCallCount(), 2u);
    EXPECT_EQ(FramesAlive(), 2u);
    Step(3);
    EXPECT_EQ(trace, (Trace{"bystander2", "bystander2", "bystander3", "bystander3", "hidden call",
                            "bystander call", "bystander4", "bystander4"}));

    scheduler.Clear();
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(scheduler.PendingCallCount(), 0u);
    EXPECT_EQ(FramesAlive(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopAnotherOneAheadOrBehindItInTheSameTick) {
    RoutineHandle a;
    RoutineHandle b;
    a = Start(StopsOnFrame(&trace, "a", &b, 1));  // stops b before b's turn
    b = Start(EveryFrame(&trace, "b"));
    Start(StopsOnFrame(&trace, "c", &a, 2));  // stops a after a's turn
    Step(3);
    EXPECT_EQ(trace, (Trace{"a1", "c1", "a2", "c2", "c3"}));
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(scheduler.RunningCount(), 1u);
}

Routine StopsItself(Trace* trace, RoutineHandle* self) {
    co_await NextFrame{};
    self->Stop();
    trace->push_back(self->IsRunning() ? "still running" : "stopped, going on to its wait");
    co_await NextFrame{};
    trace->push_back("resumed after stopping");
}

Routine StopsItsOwner(RoutineScheduler* scheduler, Trace* trace, const void* owner) {
    co_await NextFrame{};
    scheduler->StopAll(owner);
    trace->push_back("owner stopped");
    co_await NextFrame{};
    trace->push_back("resumed after stopping");
}

// Stopping from inside a child stops the whole chain.
Routine StopsItsOwnerFromAChild(RoutineScheduler* scheduler, Trace* trace, const void* owner) {
    co_await StopsItsOwner(scheduler, trace, owner);
    trace->push_back("parent resumed after stopping");
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndItsOwnersRoutines) {
    RoutineHandle self;
    self = Start(StopsItself(&trace, &self));
    Step(2);
    EXPECT_EQ(trace, Trace{"stopped, going on to its wait"});
    EXPECT_EQ(FramesAlive(), 0u);

    trace.clear();
    const int owner = 0;
    const int other = 0;
    Start(EveryFrame(&trace, "before"), &owner);
    Start(StopsItsOwnerFromAChild(&scheduler, &trace, &owner), &owner);
    Start(EveryFrame(&trace, "after"), &owner);
    Start(EveryFrame(&trace, "other"), &other);
    scheduler.Invoke(Record("owner's call"), 0.0f, &owner);
    Step(2);
    EXPECT_EQ(trace, (Trace{"before1", "owner stopped", "other1", "other2"}));
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.PendingCallCount(), 0u);
    EXPECT_EQ(FramesAlive(), 1u);
}

// Stops a routine when the frame that holds it is destroyed.
struct StopOnExit {
    RoutineHandle* target;
    ~StopOnExit() { target->Stop(); }
};

Routine HoldsGuard(RoutineHandle* target) {
    const StopOnExit guard{target};
    for (;;) {
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StoppingByOwnerReachesEveryRoutineWhenADestroyedFrameStopsAnother) {
    const int owner = 0;
    RoutineHandle other = Start(EveryFrame(&trace, "other"));
    Start(HoldsGuard(&other), &owner);
    Start(EveryFrame(&trace, "owned"), &owner);
    scheduler.StopRoutines(&owner);
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    EXPECT_EQ(FramesAlive(), 0u);
    Step();
    EXPECT_TRUE(trace.empty());
}

Routine TicksItsScheduler(RoutineScheduler* scheduler, Trace* trace) {
    for (;;) {
        trace->push_back("ticking");
        scheduler->Tick(FRAME);
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, TickFromInsideARoutineIsRefused) {
    LogCapture log;
    Start(TicksItsScheduler(&scheduler, &trace));
    Step();
    EXPECT_EQ(trace, (Trace{"ticking", "ticking"}));
    const std::string refused =
        "RoutineScheduler::Tick called from inside a routine or a delayed call";
    EXPECT_EQ(log.lines, (Trace{refused, refused}));
    EXPECT_DOUBLE_EQ(scheduler.Now(), FRAME);
}

Routine Middle(Trace* trace) {
    co_await Frames(trace, "inner", 1);
    trace->push_back("middle end");
}

Routine Parent(Trace* trace) {
    trace->push_back("parent start");
    co_await Frames(trace, "instant", 0);
    co_await Frames(trace, "child", 2);
    co_await Middle(trace);
    trace->push_back("parent end");
}

TEST_F(RoutineTest, AChildRunsInsideItsParentWhichGoesOnInTheTickTheChildEnds) {
    RoutineHandle parent = Start(Parent(&trace));
    EXPECT_EQ(trace, (Trace{"parent start", "instant start", "instant end", "child start"}));
    Step();
    EXPECT_EQ(trace.size(), 4u);
    Step();
    EXPECT_EQ(trace, (Trace{"parent start", "instant start", "instant end", "child start",
                            "child end", "inner start"}));
    EXPECT_EQ(FramesAlive(), 3u);  // parent, middle, inner
    Step();
    EXPECT_EQ(trace.back(), "parent end");
    EXPECT_EQ(trace.size(), 9u);
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_EQ(FramesAlive(), 0u);
}

TEST_F(RoutineTest, StoppingAParentDestroysTheChildItWaitsOn) {
    RoutineHandle parent = Start(Parent(&trace));
    Step(2);
    ASSERT_EQ(FramesAlive(), 3u);
    parent.Stop();
    EXPECT_EQ(FramesAlive(), 0u);
    Step(3);
    EXPECT_EQ(trace.back(), "inner start");
}

Routine CatchesChild(Trace* trace) {
    try {
        co_await Throws(trace, 1);
    } catch (const std::runtime_error& e) {
        trace->push_back(std::string("caught ") + e.what());
    }
    co_await NextFrame{};
    trace->push_back("went on");
}

Routine LetsChildThrow(Trace* trace) {
    co_await Throws(trace, 1);
    trace->push_back("never");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyTheRoutineItEscapes) {
    LogCapture log;
    RoutineHandle atStart = Start(Throws(&trace, 0));
    EXPECT_FALSE(atStart.IsRunning());
    EXPECT_EQ(log.lines, Trace{"Routine ended by an exception: boom"});
    trace.clear();

    Start(EveryFrame(&trace, "bystander"));
    Start(CatchesChild(&trace));
    RoutineHandle uncaught = Start(LetsChildThrow(&trace));
    scheduler.Invoke([] { throw std::runtime_error("call boom"); }, 0.0f, nullptr);
    scheduler.Invoke([] { throw 7; }, 0.0f, nullptr);
    scheduler.Invoke(Record("later call"), 0.0f, nullptr);
    Step(2);

    EXPECT_EQ(trace, (Trace{"bystander1", "throwing", "caught boom", "throwing", "later call",
                            "bystander2", "went on"}));
    EXPECT_EQ(log.lines,
              (Trace{"Routine ended by an exception: boom", "Routine ended by an exception: boom",
                     "Delayed call ended by an exception: call boom",
                     "Delayed call ended by an exception: unknown exception"}));
    EXPECT_FALSE(uncaught.IsRunning());
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(FramesAlive(), 1u);
}

TEST_F(RoutineTest, AnUnstartedRoutineNeverRunsAndDiesWithItsObject) {
    {
        Routine first = Wait(&trace, "first", 0.0f);
        Routine second = Wait(&trace, "second", 0.0f);
        EXPECT_EQ(FramesAlive(), 2u);
        first = std::move(second);  // frees the first frame
        EXPECT_EQ(FramesAlive(), 1u);
        Routine moved = std::move(first);
        EXPECT_FALSE(Start(std::move(first)).IsRunning());  // moved-from: nothing to run
        EXPECT_EQ(scheduler.RunningCount(), 0u);
        EXPECT_EQ(FramesAlive(), 1u);
    }
    EXPECT_EQ(FramesAlive(), 0u);
    EXPECT_TRUE(trace.empty());
}

TEST(RoutineSchedulerLifetime, DestroyingTheSchedulerFreesEverythingAndQuietsItsHandles) {
    const std::size_t framesBefore = Routine::LiveFrameCount();
    Trace trace;
    auto captured = std::make_shared<int>(0);
    RoutineHandle routine;
    CallHandle call;
    {
        RoutineScheduler scheduler;
        routine = scheduler.Start(Parent(&trace), nullptr);
        scheduler.Start(EveryFrame(&trace, "forever"), nullptr);
        call = scheduler.Invoke([captured] {}, 10.0f, nullptr);
        scheduler.Tick(FRAME);
        scheduler.Tick(FRAME);
        EXPECT_EQ(Routine::LiveFrameCount() - framesBefore, 4u);
        EXPECT_EQ(captured.use_count(), 2);
    }
    EXPECT_EQ(Routine::LiveFrameCount(), framesBefore);
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_FALSE(call.IsPending());
    routine.Stop();
    call.Cancel();
}

TEST(RoutineSchedulerLifetime, TheInstalledSchedulerServesUntilItIsDestroyed) {
    RoutineScheduler* const previous = Engine::SetScheduler(nullptr);
    RoutineScheduler& fallback = Engine::Scheduler();
    {
        RoutineScheduler app;
        Engine::SetScheduler(&app);
        EXPECT_EQ(&Engine::Scheduler(), &app);
    }
    EXPECT_EQ(&Engine::Scheduler(), &fallback);
    Engine::SetScheduler(previous);
}

// ---- WaitUntil and Tween ----

// Awaits the wait, then notes what it gave and the Tick it went on in (0: within Start).
Routine AwaitsUntil(WaitUntil wait, const int* tick, Trace* trace) {
    const bool held = co_await std::move(wait);
    trace->push_back((held ? "held at " : "gave up at ") + std::to_string(*tick));
}

struct WaitUntilCase {
    const char* what;
    int holdsFrom;  // the first Tick at which the predicate holds; -1: never
    float timeout;
    float interval;
    std::string outcome;
    std::vector<int> looks;  // the Ticks at which the predicate was looked at
};

TEST(RoutineWaitUntil, GoesOnAtTheFirstLookThatHoldsOrOnceTheTimeoutHasPassed) {
    const float forever = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const WaitUntilCase cases[] = {
        {"holding at once does not suspend", 0, 1.0f, 0.0f, "held at 0", {0}},
        {"holding later", 3, 1.0f, 0.0f, "held at 3", {0, 1, 2, 3}},
        {"never holding", -1, 0.05f, 0.0f, "gave up at 3", {0, 1, 2, 3}},
        {"holding as the time runs out", 3, 0.05f, 0.0f, "held at 3", {0, 1, 2, 3}},
        {"looks spaced by the interval", 2, 1.0f, 0.1f, "held at 6", {0, 6}},
        {"the timeout between two looks", -1, 0.25f, 0.1f, "gave up at 15", {0, 6, 12, 15}},
        {"no timeout", 300, forever, 1.0f, "held at 300", {0, 60, 120, 180, 240, 300}},
        {"no time", -1, 0.0f, 0.0f, "gave up at 0", {0}},
        {"a negative timeout", -1, -1.0f, 0.0f, "gave up at 0", {0}},
        {"a NaN timeout", -1, nan, 0.0f, "gave up at 0", {0}},
        {"no time, holding at once", 0, 0.0f, 0.0f, "held at 0", {0}},
    };
    for (const WaitUntilCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoutineScheduler scheduler;
        Trace trace;
        std::vector<int> looks;
        int tick = 0;
        const auto holds = [&] {
            looks.push_back(tick);
            return c.holdsFrom >= 0 && tick >= c.holdsFrom;
        };
        scheduler.Start(AwaitsUntil(WaitUntil{holds, c.timeout, c.interval}, &tick, &trace),
                        nullptr);
        while (trace.empty() && tick < 400) {
            ++tick;
            scheduler.Tick(FRAME);
        }
        EXPECT_EQ(trace, Trace{c.outcome});
        EXPECT_EQ(looks, c.looks);
        EXPECT_EQ(scheduler.RunningCount(), 0u);
    }
}

Routine CatchesWhatTheWaitThrows(Trace* trace, const int* tick) {
    try {
        co_await WaitUntil{[tick]() -> bool {
            if (*tick == 2) {
                throw std::runtime_error("predicate boom");
            }
            return false;
        }};
    } catch (const std::runtime_error& e) {
        trace->push_back(std::string("caught ") + e.what() + " at " + std::to_string(*tick));
    }
}

TEST_F(RoutineTest, AStoppedOrFailingWaitUntilEndsItsLooking) {
    int tick = 0;
    int looks = 0;
    RoutineHandle waiting = Start(AwaitsUntil(WaitUntil{[&looks] {
                                                  ++looks;
                                                  return false;
                                              }},
                                              &tick, &trace));
    Step(2);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(FramesAlive(), 2u);  // the routine and the child that looks
    waiting.Stop();
    EXPECT_EQ(FramesAlive(), 0u);
    Step(2);
    EXPECT_EQ(looks, 3);
    EXPECT_TRUE(trace.empty());

    Start(CatchesWhatTheWaitThrows(&trace, &tick));
    for (tick = 1; tick <= 3; ++tick) {
        Step();
    }
    EXPECT_EQ(trace, Trace{"caught predicate boom at 2"});
    EXPECT_EQ(FramesAlive(), 0u);
}

// Awaits a tween, noting each t with its Tick, then the Tick it went on in (0: within Start).
Routine AwaitsTween(float seconds, const int* tick, std::vector<std::pair<int, float>>* calls,
                    int* wentOnAt) {
    co_await Engine::Tween(seconds, [tick, calls](float t) { calls->emplace_back(*tick, t); });
    *wentOnAt = *tick;
}

struct TweenCase {
    const char* what;
    float seconds;
    float step;
    std::vector<float> values;  // one a Tick from the start
};

TEST(RoutineTween, GoesFromZeroOnceATickToExactlyOneAndTheAwaitingRoutineGoesOnThen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TweenCase cases[] = {
        {"six frames", 0.1f, FRAME, {0.0f, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f}},
        {"steps that fall short by rounding only", 0.3f, 0.1f, {0.0f, 1 / 3.0f, 2 / 3.0f, 1.0f}},
        {"a step that does not divide the time", 0.25f, 0.1f, {0.0f, 0.4f, 0.8f, 1.0f}},
        {"one long frame", 0.25f, 1.0f, {0.0f, 1.0f}},
        {"no time", 0.0f, FRAME, {1.0f}},
        {"a negative time", -1.0f, FRAME, {1.0f}},
        {"a NaN time", nan, FRAME, {1.0f}},
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoutineScheduler scheduler;
        std::vector<std::pair<int, float>> calls;
        int tick = 0;
        int wentOnAt = -1;
        scheduler.Start(AwaitsTween(c.seconds, &tick, &calls, &wentOnAt), nullptr);
        for (tick = 1; tick <= 10; ++tick) {
            scheduler.Tick(c.step);
        }
        ASSERT_EQ(calls.size(), c.values.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].first, static_cast<int>(i));
            EXPECT_FLOAT_EQ(calls[i].second, c.values[i]) << "call " << i;
        }
        EXPECT_EQ(calls.back().second, 1.0f);
        EXPECT_EQ(wentOnAt, calls.back().first);
    }
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include "Engine/Coroutine.h"

// Routines: game logic spread over frames, written as C++20 coroutines.
//
//     Engine::Routine Blink() {
//         for (;;) {
//             image->enabled = !image->enabled;
//             co_await Engine::WaitForSeconds{0.1f};
//         }
//     }
//     Engine::Scheduler().Start(Blink(), this);
//
// A routine starts suspended and does nothing until it is given to a RoutineScheduler,
// which runs it at once up to its first wait and then resumes it from Tick. Inside a routine
// only these can be awaited: WaitForSeconds, NextFrame, WaitUntil and another Routine (run
// as a child, such as a Tween). Everything here belongs to the main thread.
namespace Engine {

// Resumes on the first Tick at which the scheduler's clock has moved on by at least
// `seconds` since the wait began. Zero or less (or NaN) resumes on the next Tick.
struct WaitForSeconds {
    float seconds = 0.0f;
};

// Resumes on the next Tick.
struct NextFrame {};

// Resumes once the predicate holds, or once `timeout` seconds have passed without it; the
// co_await gives true when the predicate held, false when the time ran out:
//
//     if (!co_await Engine::WaitUntil{[this] { return ready; }, 1.5f}) { ... gave up ... }
//
// The predicate is looked at when the wait begins (a wait that holds then does not suspend,
// nor does one without time: a timeout of zero or less, or NaN), then on every Tick, or
// `interval` seconds after the last look when that is above zero, and on the Tick the timeout
// is reached. At each look the predicate comes first: one that holds as the time runs out
// counts as held. An exception from the predicate goes on in the awaiting routine.
struct WaitUntil {
    std::function<bool()> predicate;
    float timeout = std::numeric_limits<float>::infinity();
    float interval = 0.0f;
};

class Routine;
class RoutineScheduler;

namespace detail {
// The scheduler's clock, as a routine reads it: co_await ReadClock{} gives RoutineScheduler::Now.
struct ReadClock {};
// Goes on looking at a WaitUntil's predicate after its first look; `held` gets the answer.
Routine LookUntil(const WaitUntil& wait, bool& held);
}  // namespace detail

// The coroutine return type. Move-only; it owns its frame until a scheduler takes it, so a
// routine that is never started is destroyed with this object without having run.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Coroutine frames alive in the process, for tests and statistics.
    static std::size_t LiveFrameCount();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) noexcept : handle_(handle) {}

    Handle handle_;
};

struct Routine::promise_type {
    // The scheduler runs the outermost routine of a chain; a child records its wait there.
    promise_type* root = this;
    // On the root: the scheduler that runs the chain (set when it is started).
    RoutineScheduler* scheduler = nullptr;
    // Where the chain is suspended: the innermost routine that is waiting.
    std::coroutine_handle<> leaf;
    // Seconds of the wait the chain is suspended in.
    double waitSeconds = 0.0;
    // The parent awaiting this routine, none for the outermost one.
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
#if PEXILO_NO_TAIL_CALLS
    // Without tail calls a child is run by a plain resume from its parent's await: these
    // tell whether it ended within that resume, so the parent goes on there, not twice.
    bool inFirstResume = false;
    bool endedInFirstResume = false;
#endif

    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept {
        return {};
    }
    auto final_suspend() const noexcept {
        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            // A finished child hands control straight back to its parent, in the same Tick.
#if PEXILO_NO_TAIL_CALLS
            void await_suspend(Handle self) const noexcept {
                promise_type& promise = self.promise();
                if (promise.inFirstResume) {
                    promise.endedInFirstResume = true;
                } else if (promise.continuation) {
                    promise.continuation.resume();
                }
            }
#else
            std::coroutine_handle<> await_suspend(Handle self) const noexcept {
                std::coroutine_handle<> parent = self.promise().continuation;
                return parent ? parent : std::noop_coroutine();
            }
#endif
            void await_resume() const noexcept {}
        };
        return Awaiter{};
    }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept {
        exception = std::current_exception();
    }

    struct WaitAwaiter {
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self) const noexcept {
            self.promise().root->leaf = self;
            self.promise().root->waitSeconds = seconds;
        }
        void await_resume() const noexcept {}
    };

    // Holds the child so that the child's frame dies with the parent's.
    struct ChildAwaiter {
        Routine child;
        bool await_ready() const noexcept { return !child.handle_; }
#if PEXILO_NO_TAIL_CALLS
        bool await_suspend(Handle parent) const noexcept {
            promise_type& promise = child.handle_.promise();
            promise.root = parent.promise().root;
            promise.continuation = parent;
            promise.inFirstResume = true;
            Handle(child.handle_).resume();
            promise.inFirstResume = false;
            // A child that ended at once lets the parent go on without suspending.
            return !promise.endedInFirstResume;
        }
#else
        std::coroutine_handle<> await_suspend(Handle parent) const noexcept {
            promise_type& promise = child.handle_.promise();
            promise.root = parent.promise().root;
            promise.continuation = parent;
            return child.handle_;
        }
#endif
        // A child's exception goes on in the parent, which may catch it.
        void await_resume() const {
            if (child.handle_ && child.handle_.promise().exception) {
                std::rethrow_exception(child.handle_.promise().exception);
            }
        }
    };

    // Looks once at once; while the predicate does not hold, a child goes on looking.
    struct WaitUntilAwaiter {
        WaitUntil wait;
        bool held = false;
        ChildAwaiter looking{};
        bool await_ready() {
            held = wait.predicate();
            return held || !(wait.timeout > 0.0f);
        }
        auto await_suspend(Handle parent) {
            looking.child = detail::LookUntil(wait, held);
            return looking.await_suspend(parent);
        }
        bool await_resume() const {
            looking.await_resume();
            return held;
        }
    };

    // Resumes the routine at once with the clock's reading.
    struct ClockAwaiter {
        double now = 0.0;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle self) noexcept;
        double await_resume() const noexcept { return now; }
    };

    WaitAwaiter await_transform(WaitForSeconds wait) const noexcept {
        return {wait.seconds > 0.0f ? static_cast<double>(wait.seconds) : 0.0};
    }
    WaitAwaiter await_transform(NextFrame) const noexcept {
        return {0.0};
    }
    ChildAwaiter await_transform(Routine&& child) const noexcept {
        return {std::move(child)};
    }
    WaitUntilAwaiter await_transform(WaitUntil wait) const {
        return {std::move(wait)};
    }
    ClockAwaiter await_transform(detail::ReadClock) const noexcept {
        return {};
    }
};

inline Routine Routine::promise_type::get_return_object() noexcept {
    Handle self = Handle::from_promise(*this);
    leaf = self;
    return Routine(self);
}

// Calls apply(t) on every Tick while `seconds` pass on the scheduler's clock, t being the share
// of the time passed: 0 at once, and exactly 1 on the Tick that reaches the time, when the
// tween ends (a routine awaiting it goes on in that Tick). A duration of zero or less (or NaN)
// calls apply(1) at once and ends without waiting.
//
//     co_await Engine::Tween(0.5f, [image](float t) { image->color.a = t; });
Routine Tween(float seconds, std::function<void(float)> apply);

// Refers to a started routine. Copyable; every operation is safe once the routine has
// finished or been stopped, and once its scheduler is gone.
class RoutineHandle {
public:
    RoutineHandle() = default;

    // True from Start until the routine finishes or is stopped.
    bool IsRunning() const;
    // Destroys the routine's frame (and its children's). A routine that stops itself goes
    // on to its next wait, and is destroyed there.
    void Stop();

private:
    friend class RoutineScheduler;
    RoutineHandle(std::weak_ptr<RoutineScheduler*> scheduler, std::uint64_t id)
        : scheduler_(std::move(scheduler)), id_(id) {}

    std::weak_ptr<RoutineScheduler*> scheduler_;
    std::uint64_t id_ = 0;
};

// Refers to a delayed call; safe in the same ways as RoutineHandle.
class CallHandle {
public:
    CallHandle() = default;

    // True until the call has run or been cancelled.
    bool IsPending() const;
    void Cancel();

private:
    friend class RoutineScheduler;
    CallHandle(std::weak_ptr<RoutineScheduler*> scheduler, std::uint64_t id)
        : scheduler_(std::move(scheduler)), id_(id) {}

    std::weak_ptr<RoutineScheduler*> scheduler_;
    std::uint64_t id_ = 0;
};

// Owns the running routines and the delayed calls, and the clock their waits count. The app
// owns one and installs it (SetScheduler); tests make their own and tick it by hand.
// Each routine and call has an owner, usually the component that made it: the owner ends its
// own with StopAll when it is destroyed, or with StopRoutines when it is hidden.
class RoutineScheduler {
public:
    // Waits and calls are due this close to their time, so that six frames of 1/60 s
    // make 0.1 s even after rounding.
    static constexpr double TIME_EPSILON = 1e-5;

    RoutineScheduler();
    // Destroys every routine frame and every pending call.
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. An empty routine gives an empty handle.
    RoutineHandle Start(Routine routine, const void* owner);
    // Runs fn once, on the first Tick at which at least `seconds` have passed.
    CallHandle Invoke(std::function<void()> fn, float seconds, const void* owner);

    // Advances the clock by deltaTime, resumes the routines whose wait is over in the order
    // they were started, then runs the calls that are due by due time and creation. Routines
    // started and calls made during this Tick's own phase wait for the next Tick.
    void Tick(float deltaTime);
    // Moves the clock on without resuming anything: the app does this at the start of a
    // frame, so that waits begun during the frame count from the frame's own time, and
    // calls Tick(0) later in the frame.
    void AdvanceClock(float deltaTime) {
        now_ += deltaTime > 0.0f ? static_cast<double>(deltaTime) : 0.0;
    }

    // Stops every routine and cancels every call of one owner.
    void StopAll(const void* owner);
    // Stops every routine of one owner; its calls still run.
    void StopRoutines(const void* owner);
    // Stops every routine and cancels every call.
    void Clear();

    // Seconds counted by Tick so far.
    double Now() const { return now_; }
    std::size_t RunningCount() const;
    std::size_t PendingCallCount() const;
    // Seconds of the clock until the first routine or call is due (0 or less: at the next
    // Tick); none when nothing waits.
    std::optional<double> NextDueIn() const;

private:
    friend class RoutineHandle;
    friend class CallHandle;

    struct Entry {
        Routine::Handle routine;  // empty once finished or stopped
        const void* owner;
        std::uint64_t id;
        double resumeAt;
        bool resuming;       // its code is on the stack: it cannot be destroyed yet
        bool stopRequested;  // stopped while resuming: destroyed at its next wait
    };
    struct Call {
        std::function<void()> fn;  // empty once run or cancelled
        const void* owner;
        std::uint64_t id;
        double dueAt;
    };
    // Entries and calls are removed only when no Tick, Start or Stop is under way, so that
    // indices held by those stay valid whatever the code they run does.
    class BusyScope;

    bool IsDue(double time) const { return now_ + TIME_EPSILON >= time; }
    Entry* FindEntry(std::uint64_t id);
    Call* FindCall(std::uint64_t id);
    void Resume(std::size_t index);
    void StopEntry(Entry& entry);
    void CancelCall(Call& call);
    void RunDueCalls();
    void Compact();

    std::shared_ptr<RoutineScheduler*> self_;  // handles watch it to see the scheduler is alive
    std::vector<Entry> entries_;               // by id, that is in start order
    std::vector<Call> calls_;                  // by id
    std::uint64_t nextEntryId_ = 1;
    std::uint64_t nextCallId_ = 1;
    double now_ = 0.0;
    int busy_ = 0;
};

// The app's scheduler, which components use to start routines and delayed calls. The app
// installs the one it owns for as long as it runs; a test may install its own. Destroying the
// installed scheduler uninstalls it. With none installed this is a process-wide default.
RoutineScheduler& Scheduler();
// Installs a scheduler (nullptr: back to the default); returns the one installed before.
RoutineScheduler* SetScheduler(RoutineScheduler* scheduler);

}  // namespace Engine

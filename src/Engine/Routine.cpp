#include "Engine/Routine.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "Engine/Log.h"

namespace Engine {
namespace {

std::atomic<std::size_t> liveFrames{0};
RoutineScheduler* installedScheduler = nullptr;

std::string Describe(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    void* frame = ::operator new(size);
    liveFrames.fetch_add(1, std::memory_order_relaxed);
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    liveFrames.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(frame, size);
}

Routine::Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        Handle old = std::exchange(handle_, std::exchange(other.handle_, {}));
        if (old) {
            old.destroy();
        }
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::size_t Routine::LiveFrameCount() {
    return liveFrames.load(std::memory_order_relaxed);
}

bool Routine::promise_type::ClockAwaiter::await_suspend(Handle self) noexcept {
    now = self.promise().root->scheduler->Now();
    return false;
}

// While one is alive, stopped routines and cancelled calls keep their place in the lists;
// the last one to end removes them.
class RoutineScheduler::BusyScope {
public:
    explicit BusyScope(RoutineScheduler& scheduler) : scheduler_(scheduler) { ++scheduler_.busy_; }
    ~BusyScope() {
        if (--scheduler_.busy_ == 0) {
            scheduler_.Compact();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RoutineScheduler& scheduler_;
};

bool RoutineHandle::IsRunning() const {
    const std::shared_ptr<RoutineScheduler*> scheduler = scheduler_.lock();
    if (!scheduler) {
        return false;
    }
    const RoutineScheduler::Entry* entry = (*scheduler)->FindEntry(id_);
    return entry != nullptr && entry->routine && !entry->stopRequested;
}

void RoutineHandle::Stop() {
    const std::shared_ptr<RoutineScheduler*> scheduler = scheduler_.lock();
    if (!scheduler) {
        return;
    }
    RoutineScheduler::BusyScope busy(**scheduler);
    if (RoutineScheduler::Entry* entry = (*scheduler)->FindEntry(id_)) {
        (*scheduler)->StopEntry(*entry);
    }
}

bool CallHandle::IsPending() const {
    const std::shared_ptr<RoutineScheduler*> scheduler = scheduler_.lock();
    if (!scheduler) {
        return false;
    }
    const RoutineScheduler::Call* call = (*scheduler)->FindCall(id_);
    return call != nullptr && call->fn;
}

void CallHandle::Cancel() {
    const std::shared_ptr<RoutineScheduler*> scheduler = scheduler_.lock();
    if (!scheduler) {
        return;
    }
    RoutineScheduler::BusyScope busy(**scheduler);
    if (RoutineScheduler::Call* call = (*scheduler)->FindCall(id_)) {
        (*scheduler)->CancelCall(*call);
    }
}

RoutineScheduler::RoutineScheduler() : self_(std::make_shared<RoutineScheduler*>(this)) {}

RoutineScheduler::~RoutineScheduler() {
    // Handles go quiet first: frame destructors may still reach for them.
    self_.reset();
    if (installedScheduler == this) {
        installedScheduler = nullptr;
    }
    Clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
    if (!routine.handle_) {
        return {};
    }
    BusyScope busy(*this);
    const std::uint64_t id = nextEntryId_++;
    routine.handle_.promise().scheduler = this;
    entries_.push_back({routine.handle_, owner, id, now_, false, false});
    routine.handle_ = {};
    Resume(entries_.size() - 1);
    return RoutineHandle(self_, id);
}

CallHandle RoutineScheduler::Invoke(std::function<void()> fn, float seconds, const void* owner) {
    if (!fn) {
        return {};
    }
    const std::uint64_t id = nextCallId_++;
    const double delay = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    calls_.push_back({std::move(fn), owner, id, now_ + delay});
    return CallHandle(self_, id);
}

void RoutineScheduler::Tick(float deltaTime) {
    if (busy_ > 0) {
        // From inside a routine or call: it would resume routines that are running.
        LogError("RoutineScheduler::Tick called from inside a routine or a delayed call");
        return;
    }
    BusyScope busy(*this);
    now_ += deltaTime > 0.0f ? static_cast<double>(deltaTime) : 0.0;
    // Routines started from here on wait for the next Tick; they are appended after this id.
    const std::uint64_t lastId = nextEntryId_ - 1;
    for (std::size_t i = 0; i < entries_.size() && entries_[i].id <= lastId; ++i) {
        if (entries_[i].routine && IsDue(entries_[i].resumeAt)) {
            Resume(i);
        }
    }
    RunDueCalls();
}

void RoutineScheduler::StopAll(const void* owner) {
    BusyScope busy(*this);
    StopRoutines(owner);
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].owner == owner) {
            CancelCall(calls_[i]);
        }
    }
}

void RoutineScheduler::StopRoutines(const void* owner) {
    BusyScope busy(*this);
    // Indices, not iterators: a destroyed frame may start routines or make calls.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner == owner) {
            StopEntry(entries_[i]);
        }
    }
}

void RoutineScheduler::Clear() {
    BusyScope busy(*this);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        StopEntry(entries_[i]);
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        CancelCall(calls_[i]);
    }
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const Entry& e) { return e.routine && !e.stopRequested; }));
}

std::optional<double> RoutineScheduler::NextDueIn() const {
    std::optional<double> first;
    const auto take = [&](double at) { first = first ? std::min(*first, at) : at; };
    for (const Entry& e : entries_) {
        if (e.routine && !e.stopRequested) {
            take(e.resumeAt);
        }
    }
    for (const Call& c : calls_) {
        if (c.fn) {
            take(c.dueAt);
        }
    }
    return first ? std::optional<double>(*first - now_) : std::nullopt;
}

std::size_t RoutineScheduler::PendingCallCount() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return bool(c.fn); }));
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), id,
                         [](const Entry& e, std::uint64_t value) { return e.id < value; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

RoutineScheduler::Call* RoutineScheduler::FindCall(std::uint64_t id) {
    const auto it =
        std::lower_bound(calls_.begin(), calls_.end(), id,
                         [](const Call& c, std::uint64_t value) { return c.id < value; });
    return it != calls_.end() && it->id == id ? &*it : nullptr;
}

// Runs the routine from where it waits (itself or its innermost child) to its next wait or
// its end. The caller holds a BusyScope.
void RoutineScheduler::Resume(std::size_t index) {
    Routine::Handle routine = entries_[index].routine;
    Routine::promise_type& promise = routine.promise();
    entries_[index].resuming = true;
    promise.leaf.resume();
    // The routine may have started others: look the entry up again.
    Entry& entry = entries_[index];
    entry.resuming = false;
    if (routine.done() || entry.stopRequested) {
        const std::exception_ptr failure = promise.exception;
        entry.routine = {};
        routine.destroy();
        if (failure) {
            LogError("Routine ended by an exception: " + Describe(failure));
        }
        return;
    }
    entry.resumeAt = now_ + promise.waitSeconds;
}

// The caller holds a BusyScope. The entry is not touched after the frame is destroyed:
// the destructors of its locals may start routines and so move the entries.
void RoutineScheduler::StopEntry(Entry& entry) {
    if (!entry.routine) {
        return;
    }
    if (entry.resuming) {
        entry.stopRequested = true;
        return;
    }
    Routine::Handle routine = std::exchange(entry.routine, {});
    routine.destroy();
}

// The caller holds a BusyScope. The function is destroyed after the call is marked cancelled,
// for the same reason as in StopEntry.
void RoutineScheduler::CancelCall(Call& call) {
    const std::function<void()> dropped = std::exchange(call.fn, nullptr);
}

void RoutineScheduler::RunDueCalls() {
    // Calls made by the calls that run now wait for the next Tick.
    const std::uint64_t lastId = nextCallId_ - 1;
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    for (;;) {
        std::size_t next = NONE;
        for (std::size_t i = 0; i < calls_.size() && calls_[i].id <= lastId; ++i) {
            const Call& call = calls_[i];
            if (call.fn && IsDue(call.dueAt) && (next == NONE || call.dueAt < calls_[next].dueAt)) {
                next = i;
            }
        }
        if (next == NONE) {
            return;
        }
        const std::function<void()> fn = std::exchange(calls_[next].fn, nullptr);
        try {
            fn();
        } catch (...) {
            LogError("Delayed call ended by an exception: " + Describe(std::current_exception()));
        }
    }
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.routine; });
    std::erase_if(calls_, [](const Call& c) { return !c.fn; });
}

RoutineScheduler& Scheduler() {
    if (installedScheduler != nullptr) {
        return *installedScheduler;
    }
    static RoutineScheduler fallback;
    return fallback;
}

RoutineScheduler* SetScheduler(RoutineScheduler* scheduler) {
    return std::exchange(installedScheduler, scheduler);
}

}  // namespace Engine

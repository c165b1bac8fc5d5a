// The routines the engine offers on its scheduler. They live apart from Routine.cpp, which the
// fuzz targets compile with clang 14 and -fsanitize=undefined: that compiler fails on any
// coroutine body under it ("Cannot represent a difference across sections").
#include "Engine/Routine.h"

#include <algorithm>

namespace Engine {
namespace detail {

Routine LookUntil(const WaitUntil& wait, bool& held) {
    double now = co_await ReadClock{};
    const double deadline = now + static_cast<double>(wait.timeout);
    for (;;) {
        const float left = static_cast<float>(deadline - now);
        co_await WaitForSeconds{wait.interval > 0.0f ? std::min(wait.interval, left) : 0.0f};
        if (wait.predicate()) {
            held = true;
            co_return;
        }
        now = co_await ReadClock{};
        if (now + RoutineScheduler::TIME_EPSILON >= deadline) {
            co_return;
        }
    }
}

}  // namespace detail

Routine Tween(float seconds, std::function<void(float)> apply) {
    if (!(seconds > 0.0f)) {
        apply(1.0f);
        co_return;
    }
    const double start = co_await detail::ReadClock{};
    const double end = start + static_cast<double>(seconds);
    for (double now = start; now + RoutineScheduler::TIME_EPSILON < end;) {
        apply(static_cast<float>((now - start) / static_cast<double>(seconds)));
        co_await NextFrame{};
        now = co_await detail::ReadClock{};
    }
    apply(1.0f);
}

}  // namespace Engine

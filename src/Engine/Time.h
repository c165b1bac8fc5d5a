#pragma once

#include <cstdint>

namespace Engine {

// Frame time. The app advances it once per frame; in headless mode both clocks are
// simulated, each frame moving them by the fixed step, so runs are repeatable.
class Time {
public:
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

    // Seconds since the app started (real or simulated).
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    // The last frame's duration, capped at MAX_DELTA_TIME so that a pause is no leap; after a
    // wait the loop planned because nothing was to be drawn, the wait's length is added to the
    // cap: that time passed, but a wait that overran it (a suspended machine, a hidden page) is
    // a pause again.
    static float deltaTime() { return deltaTime_; }
    // Sum of all frames' capped durations: the clock that waits and delayed calls count.
    static double frameTime() { return frameTime_; }
    static std::int64_t frameCount() { return frameCount_; }

    // Called by the app at the start of a frame with the real-time clock's reading, and how
    // long the loop meant to wait since the last frame (0: it did not wait).
    static void BeginFrame(double realtimeNow, double plannedWaitSecs = 0.0);
    // Back to zero (tests and app start).
    static void Reset();

private:
    static inline double realtime_ = 0.0;
    static inline double frameTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace Engine

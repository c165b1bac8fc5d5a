#include "Engine/Time.h"

#include <algorithm>

namespace Engine {

void Time::BeginFrame(double realtimeNow, double plannedWaitSecs) {
    const double raw = frameCount_ == 0 ? 0.0 : std::max(0.0, realtimeNow - realtime_);
    // A wait the loop planned (nothing to draw) is time that passed; a stall is capped.
    deltaTime_ = static_cast<float>(
        std::min(raw, std::max(0.0, plannedWaitSecs) + static_cast<double>(MAX_DELTA_TIME)));
    realtime_ = realtimeNow;
    frameTime_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    realtime_ = 0.0;
    frameTime_ = 0.0;
    deltaTime_ = 0.0f;
    frameCount_ = 0;
}

}  // namespace Engine

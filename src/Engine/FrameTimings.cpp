#include "Engine/FrameTimings.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Bucket 0 holds everything under MIN_MS; buckets 1 .. BUCKETS - 2 split MIN_MS .. MAX_MS into
// equal ratios (about 1.8 % wide, so a bucket's middle is within 0.9 % of any value in it);
// the last bucket holds the rest.
const double LOG_MIN = std::log(FrameTimings::MIN_MS);
const double LOG_SPAN = std::log(FrameTimings::MAX_MS) - LOG_MIN;

}  // namespace

std::size_t FrameTimings::BucketOf(double ms) {
    if (!(ms >= MIN_MS)) {  // NaN too
        return 0;
    }
    if (ms >= MAX_MS) {
        return BUCKETS - 1;
    }
    const double at = (std::log(ms) - LOG_MIN) / LOG_SPAN * static_cast<double>(BUCKETS - 2);
    return std::min<std::size_t>(1 + static_cast<std::size_t>(at), BUCKETS - 2);
}

double FrameTimings::BucketMiddle(std::size_t bucket) {
    if (bucket == 0) {
        return 0.0;
    }
    if (bucket >= BUCKETS - 1) {
        return MAX_MS;
    }
    const double mid = (static_cast<double>(bucket - 1) + 0.5) / static_cast<double>(BUCKETS - 2);
    return std::exp(LOG_MIN + mid * LOG_SPAN);
}

void FrameTimings::Add(double ms) {
    ++buckets_[BucketOf(ms)];
    ++count_;
    if (ms > 0.0) {
        sum_ += ms;
        max_ = std::max(max_, ms);
    }
}

double FrameTimings::Mean() const {
    return count_ == 0 ? 0.0 : sum_ / static_cast<double>(count_);
}

double FrameTimings::Percentile(double p) const {
    if (count_ == 0) {
        return 0.0;
    }
    // The same rank as a sorted list's element at p * (n - 1), rounded.
    const auto rank =
        static_cast<std::uint64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5);
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < BUCKETS; ++b) {
        seen += buckets_[b];
        if (seen > rank) {
            return b == BUCKETS - 1 ? max_ : std::min(BucketMiddle(b), max_);
        }
    }
    return max_;
}

}  // namespace Engine

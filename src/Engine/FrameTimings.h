#pragma once

#include <array>
#include <cstdint>

namespace Engine {

// The durations of one phase over any number of frames, in constant memory: their count,
// sum and largest, and a histogram of logarithmic buckets from which a percentile is read to
// within about 1 % of the exact value. A run of hours costs the same bytes as a run of a frame.
class FrameTimings {
public:
    void Add(double ms);

    std::uint64_t Count() const { return count_; }
    double Mean() const;
    double Max() const { return max_; }
    // The p-quantile (0 to 1) of the durations added, 0 when there are none. The answer is
    // the middle of the bucket holding it, clamped to the largest duration seen (which is
    // also the answer above MAX_MS).
    double Percentile(double p) const;

    // The smallest duration told apart from 0 and the largest below the overflow bucket.
    static constexpr double MIN_MS = 0.001;
    static constexpr double MAX_MS = 100000.0;

private:
    static constexpr std::size_t BUCKETS = 1024;
    static std::size_t BucketOf(double ms);
    static double BucketMiddle(std::size_t bucket);

    std::array<std::uint64_t, BUCKETS> buckets_{};
    std::uint64_t count_ = 0;
    double sum_ = 0.0;
    double max_ = 0.0;
};

}  // namespace Engine

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Engine/FrameTimings.h"

namespace {

double ExactPercentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

TEST(FrameTimings, PercentilesOfSkewedFramesAreWithinOnePercentOfTheSortedList) {
    // Mostly quick frames with a long tail, as a game's are.
    std::mt19937 random(7);
    std::lognormal_distribution<double> frameMs(0.0, 1.2);
    std::vector<double> all;
    Engine::FrameTimings timings;
    for (int i = 0; i < 200000; ++i) {
        const double ms = frameMs(random);
        all.push_back(ms);
        timings.Add(ms);
    }
    for (const double p : {0.0, 0.5, 0.9, 0.99, 0.999, 1.0}) {
        const double exact = ExactPercentile(all, p);
        EXPECT_NEAR(timings.Percentile(p), exact, exact * 0.01) << "p = " << p;
    }
    double sum = 0.0;
    for (const double ms : all) {
        sum += ms;
    }
    EXPECT_NEAR(timings.Mean(), sum / static_cast<double>(all.size()), 1e-9);
    EXPECT_EQ(timings.Count(), all.size());
    EXPECT_EQ(timings.Max(), *std::max_element(all.begin(), all.end()));
}

TEST(FrameTimings, EdgesOfTheRange) {
    Engine::FrameTimings none;
    EXPECT_EQ(none.Percentile(0.99), 0.0);
    EXPECT_EQ(none.Mean(), 0.0);

    // A clock that reads the same twice gives 0 ms; one frame stalled for minutes lands in
    // the last bucket and is reported as the longest seen, not as the bucket's bound.
    Engine::FrameTimings edges;
    edges.Add(0.0);
    edges.Add(0.0);
    edges.Add(250000.0);
    EXPECT_EQ(edges.Percentile(0.5), 0.0);
    EXPECT_EQ(edges.Percentile(1.0), 250000.0);
    EXPECT_EQ(edges.Max(), 250000.0);

    // One value: every percentile is that value, however it falls within its bucket.
    Engine::FrameTimings one;
    one.Add(16.6);
    EXPECT_NEAR(one.Percentile(0.0), 16.6, 16.6 * 0.01);
    EXPECT_LE(one.Percentile(1.0), 16.6);
}

}  // namespace

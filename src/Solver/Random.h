#pragma once

#include <bit>
#include <cstdint>
#include <utility>

namespace Solver {

// SplitMix64: one step of it mixes a seed into a well-spread 64-bit value. Used to derive
// independent seeds (one per board) from a single seed.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A seed for item `index` of the stream `stream` under `seed`.
constexpr std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    std::uint64_t s = seed;
    std::uint64_t a = SplitMix64(s);
    s = a ^ (stream * 0xD1B54A32D192ED03ull);
    std::uint64_t b = SplitMix64(s);
    s = b ^ (index * 0x8CB92BA72F3D8DD7ull);
    return SplitMix64(s);
}

// xoshiro256** with its own bounded draws: defined bit for bit, unlike the standard library's
// distributions, so boards regenerate byte for byte on every platform and library version.
class Random {
public:
    explicit Random(std::uint64_t seed) {
        for (std::uint64_t& word : s_) {
            word = SplitMix64(seed);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, bound), by Lemire's multiply-and-reject; bound > 0.
    std::uint32_t Below(std::uint32_t bound) {
        std::uint64_t m =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(Next() >> 32)) * bound;
        std::uint32_t low = static_cast<std::uint32_t>(m);
        if (low < bound) {
            const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
            while (low < threshold) {
                m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Next() >> 32)) * bound;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::uint32_t>(m >> 32);
    }

    // Uniform in [low, high].
    int Between(int low, int high) {
        return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
    }

    // True with probability numerator / denominator.
    bool Chance(std::uint32_t numerator, std::uint32_t denominator) {
        return Below(denominator) < numerator;
    }

    // Fisher-Yates over [first, last).
    template <typename It>
    void Shuffle(It first, It last) {
        const auto n = last - first;
        for (auto i = n - 1; i > 0; --i) {
            const auto j = static_cast<decltype(i)>(Below(static_cast<std::uint32_t>(i + 1)));
            std::swap(first[i], first[j]);
        }
    }

private:
    std::uint64_t s_[4];
};

}  // namespace Solver

#pragma once

#include <algorithm>
#include <cmath>

#include "Engine/Math.h"

// WCAG's contrast of colours as they are drawn (each channel a byte), for the tests that
// measure what the screens draw.
namespace ColorContrast {

inline double Luminance(Engine::Color c) {
    const auto linear = [](float v) {
        const double s = std::round(v * 255.0) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The ratio of two opaque colours, 1 to 21.
inline double Contrast(Engine::Color a, Engine::Color b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour with alpha laid over an opaque one.
inline Engine::Color Over(Engine::Color top, Engine::Color below) {
    const auto mix = [&](float t, float b) { return top.a * t + (1.0f - top.a) * b; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1.0f};
}

}  // namespace ColorContrast

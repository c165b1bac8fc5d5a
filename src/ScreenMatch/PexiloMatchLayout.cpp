#include "ScreenMatch/PexiloMatchLayout.h"

#include <algorithm>
#include <cmath>

float PexiloMatchLayout::CalculateLayoutFactor(float canvasWidth, float canvasHeight,
                                               float boardWidth, float titleHeight,
                                               float gridHeight, float hintsHeight,
                                               float bottomHeight) {
    const float stacked = titleHeight + gridHeight + hintsHeight + bottomHeight;
    if (!(boardWidth > 0.0f) || !(stacked > 0.0f)) {
        return 1.0f;
    }
    const float factor =
        std::min(canvasWidth / boardWidth, MAX_AREAS_HEIGHT_SHARE * canvasHeight / stacked);
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

#pragma once

// The match screen's layout arithmetic, pure: how much its four stacked areas (title, board,
// hints panel, controls) are scaled to fill the canvas.
struct PexiloMatchLayout {
    // Share of the canvas height the four stacked areas may take at most.
    static constexpr float MAX_AREAS_HEIGHT_SHARE = 0.98f;

    // The factor that makes the board area fill the canvas width, unless the four stacked
    // areas would then take more than MAX_AREAS_HEIGHT_SHARE of the canvas height; 1 for sizes
    // that give no finite, positive factor.
    static float CalculateLayoutFactor(float canvasWidth, float canvasHeight, float boardWidth,
                                       float titleHeight, float gridHeight, float hintsHeight,
                                       float bottomHeight);
};

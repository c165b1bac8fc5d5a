#pragma once

// The match screen's layout arithmetic, pure: where its four areas (title, board, hints panel,
// controls) go on a canvas, and how much each is scaled.
//
// Taller than wide (or square), the areas are stacked from top to bottom, scaled by one factor
// that makes the board fill the width; the height left over makes the controls and the hints
// panel taller and spaces the areas evenly. Wider than tall, the board stands on the left, as
// high as the canvas allows, and the title, hints panel and controls are stacked beside it.
struct PexiloMatchLayout {
    // Share of the canvas height the four stacked areas may take at most.
    static constexpr float MAX_AREAS_HEIGHT_SHARE = 0.98f;
    // How much taller than designed the controls and the hints panel may grow where there is
    // height to spare, as shares of their designed heights.
    static constexpr float CONTROLS_MAX_GROWTH = 0.3f;
    static constexpr float HINTS_MAX_GROWTH = 0.4f;
    // Side by side: the margin around and between the board and the column beside it, as a
    // share of the canvas height, and the column's widest, as a multiple of the board's width
    // (or its designed width, where that is wider).
    static constexpr float SIDE_MARGIN_SHARE = 0.02f;
    static constexpr float COLUMN_MAX_WIDTH_PER_BOARD = 1.2f;

    // The factor that makes the board area fill the canvas width, unless the four stacked
    // areas would then take more than MAX_AREAS_HEIGHT_SHARE of the canvas height; 1 for sizes
    // that give no finite, positive factor.
    static float CalculateLayoutFactor(float canvasWidth, float canvasHeight, float boardWidth,
                                       float titleHeight, float gridHeight, float hintsHeight,
                                       float bottomHeight);

    // The designed sizes: every area is `width` wide, the board area `board` high.
    struct Sizes {
        float width = 0.0f;
        float title = 0.0f;
        float board = 0.0f;
        float hints = 0.0f;
        float controls = 0.0f;
    };
    // An area's lower left corner on the canvas, its scale, and its height before the scale
    // (its designed height, or more where it grows).
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        float height = 0.0f;
    };
    struct Arrangement {
        bool sideBySide = false;
        Place title, board, hints, controls;
    };

    // Where the areas go on a canvas of this size. Sizes that give no layout (nothing
    // designed, an empty canvas) leave every area at its designed size at the origin.
    static Arrangement Arrange(float canvasWidth, float canvasHeight, const Sizes& design);
};

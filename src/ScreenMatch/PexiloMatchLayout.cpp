#include "ScreenMatch/PexiloMatchLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using Layout = PexiloMatchLayout;

bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

// Grows the controls, then the hints panel, into the spare height (canvas units) of areas
// drawn at this scale, each by at most half of what is left; returns what is still spare.
float Grow(float spare, float scale, const Layout::Sizes& design, Layout::Arrangement& out) {
    const float controls =
        std::min(Layout::CONTROLS_MAX_GROWTH * design.controls, 0.5f * spare / scale);
    out.controls.height = design.controls + controls;
    spare -= controls * scale;
    const float hints = std::min(Layout::HINTS_MAX_GROWTH * design.hints, 0.5f * spare / scale);
    out.hints.height = design.hints + hints;
    return spare - hints * scale;
}

void Stacked(float w, float h, const Layout::Sizes& d, Layout::Arrangement& out) {
    const float f =
        Layout::CalculateLayoutFactor(w, h, d.width, d.title, d.board, d.hints, d.controls);
    const float x = (w - d.width * f) / 2.0f;
    const float spare = std::max(0.0f, h - f * (d.title + d.board + d.hints + d.controls));
    const float gap = Grow(spare, f, d, out) / 3.0f;
    out.controls = {x, 0.0f, f, out.controls.height};
    out.hints = {x, out.controls.height * f + gap, f, out.hints.height};
    out.board = {x, out.hints.y + out.hints.height * f + gap, f, d.board};
    out.title = {x, out.board.y + d.board * f + gap, f, d.title};
}

void SideBySide(float w, float h, const Layout::Sizes& d, Layout::Arrangement& out) {
    out.sideBySide = true;
    const float m = Layout::SIDE_MARGIN_SHARE * h;
    const float column = d.title + d.hints + d.controls;
    // The board as high as the canvas allows, leaving the column at least its designed width
    // (its keys stay large enough to touch; on a canvas wider than tall the board still takes
    // more than a third of the width).
    const float board = std::min(h - 2.0f * m, w - 3.0f * m - d.width);
    const float s =
        std::min({(w - 3.0f * m - board) / d.width, (h - 2.0f * m) / column,
                  std::max(1.0f, Layout::COLUMN_MAX_WIDTH_PER_BOARD * board / d.width)});
    const float x = (w - (board + m + s * d.width)) / 2.0f;
    const float boardScale = board / d.board;
    out.board = {x, (h - board) / 2.0f, boardScale, d.board};
    const float spare = std::max(0.0f, h - 2.0f * m - s * column);
    const float gap = Grow(spare, s, d, out);
    const float columnX = x + board + m;
    out.controls = {columnX, m, s, out.controls.height};
    out.title = {columnX, h - m - d.title * s, s, d.title};
    // The hints panel halfway between the title and the controls.
    out.hints = {columnX, m + out.controls.height * s + gap / 2.0f, s, out.hints.height};
}

}  // namespace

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

PexiloMatchLayout::Arrangement PexiloMatchLayout::Arrange(float canvasWidth, float canvasHeight,
                                                          const Sizes& design) {
    Arrangement out;
    out.title.height = design.title;
    out.board.height = design.board;
    out.hints.height = design.hints;
    out.controls.height = design.controls;
    if (!Positive(canvasWidth) || !Positive(canvasHeight) || !Positive(design.width) ||
        !Positive(design.board) || !Positive(design.title + design.hints + design.controls)) {
        return out;
    }
    if (canvasWidth > canvasHeight) {
        SideBySide(canvasWidth, canvasHeight, design, out);
    } else {
        Stacked(canvasWidth, canvasHeight, design, out);
    }
    return out;
}

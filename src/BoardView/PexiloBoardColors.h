#pragma once

#include "Engine/Math.h"

// Every colour a cell view takes from code, by what it shows. The designs hold the colours of
// everything else (docs/look.md lists both). A dark look maps each of these to its own.
//
// Contrast on a playable cell (white, or a tinted one): a wrong digit at least 4.5:1 on every
// background a cell can have, the check mark at least 3:1 on the valid-run tint.
namespace PexiloBoardColors {

// A digit in a run that breaks the rules, and the bar under it.
inline constexpr Engine::Color WRONG_DIGIT = Engine::Color::Hex(0xA4231C);
// Laid over the cells of a complete, right run (over white or the selection's tint).
inline constexpr Engine::Color VALID_RUN_TINT = Engine::Color::Hex(0x81B29A, 0.4f);
// The check mark in the corner of those cells.
inline constexpr Engine::Color VALID_RUN_CHECK = Engine::Color::Hex(0x1E6B40);
// The background of the cells of the selected cell's two runs.
inline constexpr Engine::Color SELECTED_RUNS_TINT = Engine::Color::Hex(0xE6EEFB);
// The background of the cells a hint shown reads (over the selection's tint).
inline constexpr Engine::Color NEXT_STEP_CELLS_TINT = Engine::Color::Hex(0xFFF1C2);
// The ring inside the cells that hold the selected cell's pen digit.
inline constexpr Engine::Color SAME_DIGIT_MARK = Engine::Color::Hex(0x5B8DEF, 0.6f);
// A cell's own background when nothing tints it: the board shows through.
inline constexpr Engine::Color NO_TINT = {1, 1, 1, 0};
// The tutorial's flash of a digit that fits.
inline constexpr Engine::Color TUTORIAL_VALID = {0.5f, 0.94f, 0.6f, 1};

}  // namespace PexiloBoardColors

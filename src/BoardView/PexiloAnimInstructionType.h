#pragma once

#include <cstdint>

// What the tutorial asks a playable cell view to show.
enum class PexiloAnimInstructionType : std::int32_t {
    VALID = 0,           // blink the cell green
    INVALID = 1,         // blink the cell red
    PRE_FILL = 2,        // a digit written without a blink
    BLINK_TEXT_RED = 3,  // the digit in red
};

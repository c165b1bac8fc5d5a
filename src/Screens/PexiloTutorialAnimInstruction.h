#pragma once

#include <cstdint>

#include "BoardView/PexiloAnimInstructionType.h"

// One step of a tutorial page's animation: after a wait, a pen value written into one cell
// of the example board and how that cell reacts to it.
class PexiloTutorialAnimInstruction {
public:
    PexiloTutorialAnimInstruction(std::int32_t line, std::int32_t col, std::int32_t number,
                                  float delaySecs, PexiloAnimInstructionType type)
        : refLine(line),
          refCol(col),
          typedNumber(number),
          delayBefore(delaySecs),
          instructionType(type) {}

    std::int32_t refLine;
    std::int32_t refCol;
    // 0 clears the cell; 1 to 9 are digits; 11 shows as 11 and 100 as 0 (impossible entries).
    std::int32_t typedNumber;
    // Seconds to wait before this step, from the page's previous step.
    float delayBefore;
    PexiloAnimInstructionType instructionType;
};

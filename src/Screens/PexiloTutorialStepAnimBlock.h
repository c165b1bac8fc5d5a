#pragma once

#include <utility>
#include <vector>

#include "Screens/PexiloTutorialAnimInstruction.h"

// The animation of one tutorial page: its steps in order, played over and over.
class PexiloTutorialStepAnimBlock {
public:
    PexiloTutorialStepAnimBlock() = default;
    explicit PexiloTutorialStepAnimBlock(std::vector<PexiloTutorialAnimInstruction> instructions)
        : animInstructions(std::move(instructions)) {}

    std::vector<PexiloTutorialAnimInstruction> animInstructions;
};

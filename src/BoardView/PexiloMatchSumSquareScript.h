#pragma once

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Design.h"

class PexiloCurrentMatch;

// The view of one clue cell: the clue of the run to its right in its upper right triangle,
// the clue of the run below it in its lower left one.
class PexiloMatchSumSquareScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchSumSquareScript";
    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloMatchSumSquareScript>& table);

    // Shows the clues of cell (line, col) of the match; a clue of 0 is hidden.
    void InitializeSquare(const PexiloCurrentMatch* match, int line, int col);

    const PexiloCurrentMatch* currentMatch = nullptr;
    Engine::Text* linkTextHoriz = nullptr;
    Engine::Text* linkTextVert = nullptr;
};

#include "BoardView/PexiloMatchSumSquareScript.h"

#include <string>

#include "Engine/UiObject.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloStaticBoardRaw.h"

void PexiloMatchSumSquareScript::Describe(Engine::ClassTable<PexiloMatchSumSquareScript>& table) {
    table.Link("linkTextHoriz", &PexiloMatchSumSquareScript::linkTextHoriz);
    table.Link("linkTextVert", &PexiloMatchSumSquareScript::linkTextVert);
}

void PexiloMatchSumSquareScript::InitializeSquare(const PexiloCurrentMatch* match, int line,
                                                  int col) {
    currentMatch = match;
    if (currentMatch == nullptr) {
        return;
    }
    const int h = currentMatch->boardRaw->GetHorizontalSumsArray()(line, col);
    const int v = currentMatch->boardRaw->GetVerticalSumsArray()(line, col);
    linkTextHoriz->text = std::to_string(h);
    linkTextHoriz->gameObject().SetActive(h > 0);
    linkTextVert->text = std::to_string(v);
    linkTextVert->gameObject().SetActive(v > 0);
}

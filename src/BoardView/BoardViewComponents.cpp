#include "BoardView/BoardViewComponents.h"

#include "BoardView/PexiloMatchPlaySquareScript.h"
#include "BoardView/PexiloMatchSumSquareScript.h"
#include "Engine/Design.h"

void RegisterBoardViewComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Instance();
    registry.Register<PexiloMatchPlaySquareScript>(PexiloMatchPlaySquareScript::TYPE_NAME);
    registry.Register<PexiloMatchSumSquareScript>(PexiloMatchSumSquareScript::TYPE_NAME);
}

/*
 * Enters six component classes of the menu screens in the shared component registry, each under
 * its own TYPE_NAME. A design finds a class by that key, so a component added to these screens
 * needs a line here as well.
 */
#include "Screens/MenuScreenComponents.h"

#include "Engine/Design.h"
#include "Screens/PexiloMainMenuScreenScript.h"
#include "Screens/PexiloRateStarsAnimScript.h"
#include "Screens/PexiloSelBoardPanels.h"
#include "Screens/PexiloSelBoardScreenScript.h"
#include "Screens/PexiloSelBoardSquareScript.h"

void RegisterMenuScreenComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Instance();
    registry.Register<PexiloMainMenuScreenScript>(PexiloMainMenuScreenScript::TYPE_NAME);
    registry.Register<PexiloSelBoardScreenScript>(PexiloSelBoardScreenScript::TYPE_NAME);
    registry.Register<PexiloSelBoardSquareScript>(PexiloSelBoardSquareScript::TYPE_NAME);
    registry.Register<PexiloRateStarsAnimScript>(PexiloRateStarsAnimScript::TYPE_NAME);
    registry.Register<PexiloSelBoardStatsPanel>(PexiloSelBoardStatsPanel::TYPE_NAME);
    registry.Register<PexiloSelBoardGoToPanel>(PexiloSelBoardGoToPanel::TYPE_NAME);
}

/*
 * Hands the five component classes of the match screen to the engine's shared registry, each under
 * its own TYPE_NAME. That string is the key a scene design uses, so renaming one must be matched
 * in the designs, and a new component class needs its own line here.
 */
#include "ScreenMatch/MatchScreenComponents.h"

#include "Engine/Design.h"
#include "ScreenMatch/PexiloMatchClockScript.h"
#include "ScreenMatch/PexiloMatchKeyPressLook.h"
#include "ScreenMatch/PexiloMatchScreenScript.h"
#include "ScreenMatch/PexiloMatchSquareDragController.h"
#include "ScreenMatch/PexiloMatchSquareSelectionScript.h"

void RegisterMatchScreenComponents() {
    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Instance();
    registry.Register<PexiloMatchScreenScript>(PexiloMatchScreenScript::TYPE_NAME);
    registry.Register<PexiloMatchSquareDragController>(PexiloMatchSquareDragController::TYPE_NAME);
    registry.Register<PexiloMatchSquareSelectionScript>(
        PexiloMatchSquareSelectionScript::TYPE_NAME);
    registry.Register<PexiloMatchClockScript>(PexiloMatchClockScript::TYPE_NAME);
    registry.Register<PexiloMatchKeyPressLook>(PexiloMatchKeyPressLook::TYPE_NAME);
}

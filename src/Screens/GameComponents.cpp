#include "Screens/GameComponents.h"

#include "Managers/PexiloTranslationPool.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "Screens/MenuScreenComponents.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterMatchScreenComponents();
    RegisterMenuScreenComponents();
}

#include "Screens/GameComponents.h"

#include "Managers/PexiloTranslationPool.h"
#include "Screens/MenuScreenComponents.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterMenuScreenComponents();
}

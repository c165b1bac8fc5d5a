#include "Screens/GameComponents.h"

#include "Managers/PexiloTranslationPool.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
}

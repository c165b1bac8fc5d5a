/*
 * Calls the registration functions of translation, toasts, match screen, menu screens and tutorial
 * in turn, so that one call covers them.
 */
#include "Screens/GameComponents.h"

#include "Managers/PexiloToastView.h"
#include "Managers/PexiloTranslationPool.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "Screens/MenuScreenComponents.h"
#include "Screens/TutorialScreenComponents.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterToastComponents();
    RegisterMatchScreenComponents();
    RegisterMenuScreenComponents();
    RegisterTutorialScreenComponents();
}

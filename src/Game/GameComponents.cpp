/*
 * Gathers the registration calls of the widget, board view and screen modules behind one entry
 * point; a new component module needs both its include and its call added here.
 */
#include "Game/GameComponents.h"

#include "BoardView/BoardViewComponents.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "Screens/MenuScreenComponents.h"
#include "Screens/TutorialScreenComponents.h"
#include "Widgets/PexiloSettingsPanel.h"
#include "Widgets/PexiloToastView.h"
#include "Widgets/PexiloTranslationPool.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterToastComponents();
    RegisterSettingsComponents();
    RegisterBoardViewComponents();
    RegisterMatchScreenComponents();
    RegisterMenuScreenComponents();
    RegisterTutorialScreenComponents();
}

/*
 * Makes the component classes available by calling each area's registration function in turn:
 * translation, toast, settings, board, match, menu and tutorial. A new area needs its own call
 * here.
 */
#include "Game/GameComponents.h"

#include "BoardView/BoardViewComponents.h"
#include "Managers/PexiloSettingsPanel.h"
#include "Managers/PexiloToastView.h"
#include "Managers/PexiloTranslationPool.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "Screens/MenuScreenComponents.h"
#include "Screens/TutorialScreenComponents.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterToastComponents();
    RegisterSettingsComponents();
    RegisterBoardViewComponents();
    RegisterMatchScreenComponents();
    RegisterMenuScreenComponents();
    RegisterTutorialScreenComponents();
}

#include "Game/GameComponents.h"

#include "BoardView/BoardViewComponents.h"
#include "Managers/PexiloToastView.h"
#include "Managers/PexiloTranslationPool.h"
#include "ScreenMatch/MatchScreenComponents.h"
#include "Screens/MenuScreenComponents.h"
#include "Screens/TutorialScreenComponents.h"

void RegisterGameComponents() {
    RegisterTranslationComponents();
    RegisterToastComponents();
    RegisterBoardViewComponents();
    RegisterMatchScreenComponents();
    RegisterMenuScreenComponents();
    RegisterTutorialScreenComponents();
}

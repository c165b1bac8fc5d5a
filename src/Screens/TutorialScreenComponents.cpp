#include "Screens/TutorialScreenComponents.h"

#include "Engine/Design.h"
#include "Screens/PexiloTutorialScreenScript.h"

void RegisterTutorialScreenComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloTutorialScreenScript>(
        PexiloTutorialScreenScript::TYPE_NAME);
}

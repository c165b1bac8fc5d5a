#include "Widgets/PexiloTranslationPool.h"

#include <string>

#include "Engine/Components.h"
#include "Engine/Log.h"
#include "Engine/UiObject.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloGameStart.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloException.h"

void PexiloTranslationPool::Describe(Engine::ClassTable<PexiloTranslationPool>& table) {
    table.Link("linkElements", &PexiloTranslationPool::linkElements);
}

void PexiloTranslationPool::OnEnable() {
    if (languageChangedHandle == 0) {
        languageChangedHandle =
            PexiloGameManager::OnLanguageChanged.Add([this] { CallbackLanguageChanged(); });
    }
}

void PexiloTranslationPool::OnDisable() {
    if (languageChangedHandle != 0) {
        PexiloGameManager::OnLanguageChanged.Remove(languageChangedHandle);
        languageChangedHandle = 0;
    }
}

void PexiloTranslationPool::Start() {
    ExecuteTranslationOnScreen();
}

void PexiloTranslationPool::CallbackLanguageChanged() {
    ExecuteTranslationOnScreen();
}

void PexiloTranslationPool::ExecuteTranslationOnScreen() {
    gameManager = PexiloGameStart::TryGetGameManager();
    if (gameManager == nullptr) {
        return;  // the design texts stay until the start error screen replaces them
    }
    const PexiloTranslationManager& translations = *gameManager->translationManager;
    if (!translations.IsTranslationInitialized()) {
        return;
    }
    for (Engine::UiObject* element : linkElements) {
        auto* text = element->GetComponent<Engine::Text>();
        if (text == nullptr) {
            Engine::LogError("Translation pool on " + gameObject().Path() + ": " + element->Path() +
                             " has no Text");
            continue;
        }
        try {
            text->text = translations.GetTranslatedElement(element->Name());
        } catch (const PexiloException& e) {
            // Faulty translation data: the rest of the screen keeps its design texts.
            Engine::LogError("Translation pool on " + gameObject().Path() +
                             " stopped: " + e.what());
            return;
        }
    }
}

void RegisterTranslationComponents() {
    Engine::ComponentRegistry::Instance().Register<PexiloTranslationPool>(
        PexiloTranslationPool::TYPE_NAME);
}

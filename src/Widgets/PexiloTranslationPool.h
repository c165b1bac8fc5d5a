#pragma once

#include <vector>

#include "Engine/Component.h"
#include "Engine/Design.h"

class PexiloGameManager;

// Translates a screen's fixed texts: the Text component of every object in linkElements gets
// the translation filed under the object's name, when the pool starts and again whenever a
// language is loaded while the pool is enabled. Until a language is loaded the design's texts
// stay. A name missing from the translation ends the pass (logged): the texts before it are
// translated, it and those after it keep theirs.
class PexiloTranslationPool : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloTranslationPool";
    const char* TypeName() const override { return TYPE_NAME; }
    static void Describe(Engine::ClassTable<PexiloTranslationPool>& table);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The screen's translatable texts, set by the design.
    std::vector<Engine::UiObject*> linkElements;
    // Taken when the pool translates.
    PexiloGameManager* gameManager = nullptr;

private:
    void ExecuteTranslationOnScreen();
    void CallbackLanguageChanged();

    int languageChangedHandle = 0;  // 0 while not listening
};

// Makes the translation components known to scene designs by their class names.
void RegisterTranslationComponents();

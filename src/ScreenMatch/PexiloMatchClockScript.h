#pragma once

#include "Engine/Component.h"
#include "Engine/Components.h"

class PexiloGameManager;
class PexiloCurrentMatch;

// Shows the match clock on its own text element as hours:minutes:seconds, changing the text
// only when the whole second changes; frozen once the match has finished.
class PexiloMatchClockScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloMatchClockScript";
    const char* TypeName() const override { return TYPE_NAME; }

    void Start() override;
    void Update() override;

    PexiloGameManager* gameManager = nullptr;
    PexiloCurrentMatch* currentMatch = nullptr;
    Engine::Text* linkText = nullptr;
    int timeSecondsInt = -1;
};

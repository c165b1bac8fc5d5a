#pragma once

#include <string>

#include "Engine/Component.h"
#include "Engine/World.h"

// The screen of a game that cannot start: what went wrong in a player's words, the reason
// underneath, and a way out (the quit button or the back key end the run with status 3).
// It is built in code, not from a design, so that it still shows when the game's designs or
// texts are what is damaged; its texts are English for the same reason.
class PexiloStartErrorScreenScript : public Engine::Component {
public:
    static constexpr const char* TYPE_NAME = "PexiloStartErrorScreenScript";
    static constexpr int EXIT_STATUS = 3;
    static constexpr const char* TITLE = "Pexilo cannot start";
    static constexpr const char* EXPLANATION =
        "Some of the game's files are damaged or missing. Reinstalling Pexilo should repair "
        "them. Your saved games have not been changed.";

    const char* TypeName() const override { return TYPE_NAME; }
    void Update() override;
    void HandleClickQuit();
};

// Builds the error screen showing `reason` into the world.
void BuildStartErrorScene(Engine::World& world, const std::string& reason);

// A scene builder that builds the start error scene in code and leaves every other scene
// to `designs`.
Engine::World::SceneBuilder WithStartErrorScene(Engine::World::SceneBuilder designs);

// A game manager that cannot start, in the headless engine: every screen copes without it,
// the failure is logged once, and the start error screen says why and ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Components.h"
#include "Managers/PexiloGameStart.h"
#include "Screens/PexiloStartErrorScreenScript.h"
#include "screens/MenuScreenFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr const char* NO_BOARDS = "No boards could be read";
constexpr const char* REASON_TEXT = "Canvas/Panel/TextReason";

// The real designs of every screen, on game data whose boards are all unreadable.
struct FailedStart : GameFixture {
    LogCapture log;

    FailedStart() {
        RegisterGameComponents();
        for (const char* scene :
             {"SceneMainMenu", "SceneSelectBoards", "SceneMatch", "SceneTutorial"}) {
            resources.scenes[scene] =
                ReadSourceFile(std::string("assets/scenes/") + scene + ".json");
        }
        resources.texts["lang_EN"] = ReadSourceFile("assets/lang/lang_EN.txt");
        resources.texts.erase("boards_easy");
        resources.texts["boards_medium"] = "EASY;1;10;" + std::string(FIXTURE_SOLUTION) + ";;;\n";
        for (const char* name : {"boards_hard", "boards_challenging", "boards_extreme"}) {
            resources.texts[name] = "garbage\n";
        }
        world->SetSceneBuilder(WithStartErrorScene(Engine::BuildSceneFromResources));
    }
    ~FailedStart() { PexiloGameStart::Reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Step();
        }
    }
    int CannotStartLines() const {
        return static_cast<int>(std::count_if(
            log.lines.begin(), log.lines.end(),
            [](const auto& l) { return l.rfind(PexiloGameStart::CANNOT_START_LOG, 0) == 0; }));
    }
    std::string TextAt(const std::string& path) {
        Engine::UiObject* object = world->Find(path);
        auto* text = object != nullptr ? object->GetComponent<Engine::Text>() : nullptr;
        return text != nullptr ? text->text : "<no text>";
    }
};

}  // namespace

TEST(FailedStart, EveryScreenGivesWayToTheErrorScreenAndTheFailureIsLoggedOnce) {
    for (const char* scene :
         {"SceneMainMenu", "SceneSelectBoards", "SceneMatch", "SceneTutorial"}) {
        SCOPED_TRACE(scene);
        FailedStart f;
        f.world->LoadScene(scene);
        f.Frames(30);  // past the screens' delayed work, should any have been scheduled
        EXPECT_EQ(f.world->SceneName(), PexiloGameStart::START_ERROR_SCENE);
        EXPECT_EQ(PexiloGameManager::INSTANCE, nullptr);
        EXPECT_EQ(PexiloGameStart::FailureReason(), NO_BOARDS);
        EXPECT_TRUE(f.log.Contains(std::string(PexiloGameStart::CANNOT_START_LOG) + NO_BOARDS));
        EXPECT_EQ(f.CannotStartLines(), 1);  // every component asked; only the first tried
        EXPECT_EQ(f.TextAt(REASON_TEXT), NO_BOARDS);
        EXPECT_EQ(f.TextAt("Canvas/Panel/TextTitle"), PexiloStartErrorScreenScript::TITLE);
        EXPECT_FALSE(f.world->QuitRequest().has_value());  // it waits for the player
    }
}

TEST(FailedStart, TheErrorScreenEndsTheRunWithStatus3ByItsButtonOrTheBackKey) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "quit button");
        FailedStart f;
        f.world->LoadScene("SceneMainMenu");
        f.Frames(2);
        ASSERT_EQ(f.world->SceneName(), PexiloGameStart::START_ERROR_SCENE);
        if (byBackKey) {
            f.Step([](Engine::Input& in) { in.InjectKey("back"); });
        } else {
            f.Tap("Canvas/Panel/ButtonQuit");
        }
        EXPECT_EQ(f.world->QuitRequest(), PexiloStartErrorScreenScript::EXIT_STATUS);
    }
}

TEST(FailedStart, AHandlerThatEndsTheRunLeavesTheScreensInert) {
    // As the headless game does: no error screen, the run ends with status 3.
    FailedStart f;
    std::string handled;
    PexiloGameStart::SetFailureHandler([&](const std::string& reason) {
        handled = reason;
        Engine::World::Current().RequestQuit(3);
    });
    f.world->LoadScene("SceneMainMenu");
    f.Frames(30);
    f.Tap("Canvas/UsefulArea/Difficulties/ButtonEasy");  // a button of the inert screen
    f.Step([](Engine::Input& in) { in.InjectKey("back"); });
    EXPECT_EQ(handled, NO_BOARDS);
    EXPECT_EQ(f.world->QuitRequest(), 3);
    EXPECT_EQ(f.world->SceneName(), "SceneMainMenu");
    EXPECT_EQ(f.CannotStartLines(), 1);
    EXPECT_EQ(f.platform.backgroundCount, 0);  // the back key went nowhere either
}

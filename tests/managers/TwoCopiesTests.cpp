// Two copies of the game on one data folder: the one that does not hold the folder writes
// nothing and says so on every screen; once the other has ended it reads what that one left,
// lays its own play over it and saves from then on.
#include <gtest/gtest.h>

#include "Engine/Testing/TestOwnership.h"
#include "UiKit/PexiloFolderBanner.h"
#include "managers/GameFixture.h"

using D = PexiloDifficultyType;

namespace {

std::string BannerText(Engine::World& world) {
    // The banner shown now: one taken away goes at the end of its frame.
    for (const auto& root : world.Roots()) {
        if (root->Name() == PexiloFolderBanner::ROOT_NAME && root->ActiveSelf()) {
            const Engine::UiObject* label = root->Children().front()->Children().front().get();
            return label->GetComponent<Engine::Text>()->text;
        }
    }
    return "<none>";
}

}  // namespace

TEST(TwoCopies, TheSecondSavesNothingUntilTheFirstEndsThenLaysItsPlayOverTheFirsts) {
    Engine::TestOwnership ownership;  // outlives the game manager, which listens to it
    GameFixture f;
    f.resources.texts["lang_EN"] =
        "TextFolderHeldElsewhere;;;held elsewhere\nTextFolderTaken;;;taken\n";
    f.files.files["save_ongoing.txt"] = "1;1;60;10;0,3;;;\n";
    f.files.files["save_finished.txt"] = "1;2;80;;;\n";
    ownership.held = false;
    f.world->services.ownership = &ownership;
    f.prefs = std::make_unique<Engine::Prefs>(f.files, &ownership);
    f.world->services.prefs = f.prefs.get();
    ownership.AddListener([&](bool held) {
        if (held) {
            f.prefs->TakeOver();  // as the app does
        }
    });

    PexiloGameManager& game = f.Game();
    game.InitializeOnScreenStart();
    EXPECT_EQ(BannerText(*f.world), "held elsewhere");
    EXPECT_EQ(f.world->TopInset(), PexiloFolderBanner::HEIGHT);  // screens lay out below it

    // This copy plays: a new board, a slower solve of a solved board, a new solve, a setting.
    PexiloSaveManager& saves = *game.saveManager;
    saves.SaveOngoingMatch(Ongoing(D::EASY, 3));
    saves.SaveFinishedMatch(Finished(D::EASY, 2, 90));
    saves.SaveFinishedMatch(Finished(D::EASY, 4, 50));
    saves.SaveSolve(Solved(D::EASY, 4, 50, 2026, 5, 1));
    f.prefs->SetInt("PREF_MINE", 1);
    f.prefs->SaveIfChanged();
    EXPECT_EQ(saves.GetSaveOngoingData(D::EASY, 3)->boardNum, 3);  // the screens see it
    const std::map<std::string, std::string, std::less<>> untouched = {
        {"save_finished.txt", "1;2;80;;;\n"}, {"save_ongoing.txt", "1;1;60;10;0,3;;;\n"}};
    EXPECT_EQ(f.files.files, untouched);

    // Meanwhile the first copy saves a board, a faster time and a setting of its own, then ends.
    f.files.files["save_ongoing.txt"] = "1;1;60;10;0,3;;;\n1;5;70;10;0,3;;;\n";
    f.files.files["save_finished.txt"] = "1;2;70;;;\n";
    f.files.files["prefs.json"] = "{\"PREF_THEIRS\": 7}\n";
    f.files.files["save_ongoing_temp.txt"] = "left by a killed run";
    ownership.otherRunEnded = true;
    ASSERT_TRUE(ownership.TryTake());  // the app's poll
    EXPECT_EQ(BannerText(*f.world), "taken");
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;1;60;10;0,3;;;\n1;5;70;10;0,3;;;\n1;3;60;10;0,3;;;\n");
    EXPECT_EQ(f.File("save_finished.txt"), "1;2;70;;;\n1;4;50;;;\n");
    EXPECT_EQ(f.File("save_stats.txt"), "1;4;50;2026-05-01;;;\n");
    EXPECT_EQ(f.File("save_ongoing_temp.txt"), "<missing>");
    f.prefs->SaveIfChanged();
    EXPECT_EQ(f.prefs->GetInt("PREF_THEIRS"), 7);
    EXPECT_EQ(f.prefs->GetInt("PREF_MINE"), 1);

    // Saves go to the folder at once now; the next screen has the whole height again.
    saves.SaveOngoingMatch(Ongoing(D::EASY, 6));
    EXPECT_NE(f.File("save_ongoing.txt").find("1;6;60"), std::string::npos);
    game.InitializeOnScreenStart();
    EXPECT_EQ(BannerText(*f.world), "<none>");
    EXPECT_EQ(f.world->TopInset(), 0.0f);
}

// A browser tab without the folder is covered: nothing is played under it. Its button asks the
// holding tab to let go; once it has, the tab reads what that one left and starts again from
// the main menu.
TEST(TwoCopies, ABrowserTabWithoutTheFolderIsCoveredUntilItGetsTheFolder) {
    Engine::TestOwnership ownership;
    GameFixture f;
    f.resources.texts["lang_EN"] =
        "TextFolderInOtherTab;;;in another tab\nTextFolderPlayHere;;;play here\n"
        "TextFolderWaiting;;;waiting\n";
    ownership.held = false;
    ownership.canAsk = true;
    f.world->services.ownership = &ownership;

    PexiloGameManager& game = f.Game();
    game.InitializeOnScreenStart();
    const std::string button = std::string(PexiloFolderBanner::ROOT_NAME) + "/FolderBannerPanel/" +
                               PexiloFolderBanner::BUTTON_NAME;
    EXPECT_EQ(BannerText(*f.world), "in another tab");
    EXPECT_EQ(f.world->TopInset(), 0.0f);  // a cover, not a strip
    f.Step();
    EXPECT_EQ(f.world->RaycastTarget(f.world->CanvasToScreen({100, 100}))->Name(),
              PexiloFolderBanner::ROOT_NAME);  // the screen under it takes no tap
    f.Tap(button);
    EXPECT_EQ(ownership.asked, 1);
    EXPECT_EQ(BannerText(*f.world), "waiting");
    EXPECT_FALSE(f.world->Find(button)->ActiveInHierarchy());

    // Saved under the cover (the page hidden): only the old screen again, never replayed.
    game.saveManager->SaveOngoingMatch(Ongoing(PexiloDifficultyType::EASY, 7, 30));
    f.files.files["save_ongoing.txt"] = "1;7;60;10;0,3;;;\n";  // the other tab's last save
    ownership.otherRunEnded = true;
    ASSERT_TRUE(ownership.TryTake());  // the browser gave the lock, the folder loaded again
    EXPECT_EQ(BannerText(*f.world), "<none>");
    EXPECT_TRUE(f.world->HasPendingScene());
    EXPECT_EQ(game.saveManager->GetSaveOngoingData(PexiloDifficultyType::EASY, 7)->currentMatchTime,
              60);
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;7;60;10;0,3;;;\n");

    // Asked for the folder in turn, it is covered again at once, whatever the screen.
    ownership.GiveUp();
    EXPECT_EQ(BannerText(*f.world), "in another tab");
    game.saveManager->SaveOngoingMatch(Ongoing(PexiloDifficultyType::EASY, 8));
    EXPECT_EQ(f.File("save_ongoing.txt"), "1;7;60;10;0,3;;;\n");
}

// What the player is told as the browser's storage behind the web build's saves changes state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managers/PexiloBrowserStorageNotices.h"
#include "Managers/Testing/RecordingReports.h"
#include "managers/GameFixture.h"

TEST(BrowserStorageNotices, EachFailureIsToldOnceAndACopyThatWorksAgainEndsIt) {
    using S = Engine::BrowserStorageState;
    using N = PexiloBrowserStorageNotices;
    const std::vector<std::string> endsAll = {N::NOTICE_FULL, N::NOTICE_FAILED,
                                              N::NOTICE_UNAVAILABLE};
    const struct {
        const char* name;
        std::vector<S> states;
        std::vector<std::string> shown;
        std::vector<std::string> cleared;
    } cases[] = {
        {"a working storage says nothing", {S::OK, S::OK}, {}, {}},
        {"no storage", {S::UNAVAILABLE}, {N::NOTICE_UNAVAILABLE}, {}},
        {"full, and full at every retry", {S::FULL, S::FULL, S::FULL}, {N::NOTICE_FULL}, {}},
        {"full, then room again",
         {S::FULL, S::OK},
         {N::NOTICE_FULL, N::NOTICE_SAVED_AGAIN},
         endsAll},
        {"failed, full, then working",
         {S::FAILED, S::FULL, S::OK},
         {N::NOTICE_FAILED, N::NOTICE_FULL, N::NOTICE_SAVED_AGAIN},
         endsAll},
        {"the connection lost, then back",
         {S::UNAVAILABLE, S::OK},
         {N::NOTICE_UNAVAILABLE, N::NOTICE_SAVED_AGAIN},
         endsAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReports reports;
        PexiloBrowserStorageNotices notices(reports);
        for (const S state : c.states) {
            notices.Tell(state);
        }
        EXPECT_EQ(reports.shownNotices, c.shown);
        EXPECT_EQ(reports.clearedNotices, c.cleared);
    }
}

// Through the game's own toasts: a storage that fills up, works again and fills up again in one
// visit is told each time; a retry that fails the same way again is not.
TEST(BrowserStorageNotices, ASecondFullStorageInAVisitIsToldAgain) {
    using S = Engine::BrowserStorageState;
    GameFixture f;
    f.resources.texts["lang_EN"] =
        "TextNoticeStorageFull;;;full\nTextNoticeStorageSavedAgain;;;saved again\n";
    PexiloGameManager& game = f.Game();
    game.InitializeOnScreenStart();
    PexiloBrowserStorageNotices notices(game);
    std::vector<std::string> toasts;
    for (const S state : {S::FULL, S::FULL, S::OK, S::FULL, S::OK}) {
        game.ResetCurrentToast();
        notices.Tell(state);
        toasts.push_back(game.currentShowingToastText.value_or("-"));
    }
    EXPECT_EQ(toasts,
              (std::vector<std::string>{"full", "-", "saved again", "full", "saved again"}));
}

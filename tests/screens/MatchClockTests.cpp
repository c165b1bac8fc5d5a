// The match clock, saving the match on the way, leaving the screen, and the match end.
#include <gtest/gtest.h>

#include <string>

#include "Managers/PexiloPrefsManager.h"
#include "Model/PexiloUtil.h"
#include "screens/MatchFixture.h"

using match_test::CLICK;
using match_test::MatchFixture;
using match_test::VICTORY;

namespace {

// An ongoing save line of EASY board 1 (60 playable cells): a pen 6 in its first cell.
std::string OngoingLine(int seconds) {
    std::string pen(60, '0');
    pen[0] = '6';
    std::string pencil = "0";
    for (int i = 1; i < 60; ++i) {
        pencil += ",0";
    }
    return "1;1;" + std::to_string(seconds) + ";" + pen + ";" + pencil + ";;;\n";
}

// The pen string of the saved record of EASY board 1, empty when there is none.
std::string SavedPen(const MatchFixture& f) {
    const std::string file = f.File("save_ongoing.txt");
    const std::size_t at = file.rfind("1;1;", 0) == 0 ? 0 : file.find("\n1;1;");
    if (at == std::string::npos) {
        return {};
    }
    std::size_t field = file.find(';', file.find(';', file.find(';', at + 1) + 1) + 1) + 1;
    return file.substr(field, file.find(';', field) - field);
}

}  // namespace

TEST(MatchClock, ShowsTheContinuedTimeAndStandsStillWhileAPanelIsOpen) {
    struct Case {
        int savedSeconds;
        const char* shown;
    };
    // The clock stops at its largest value for a time too long to show.
    for (const Case c :
         {Case{754, "00:12:34"}, Case{3725, "01:02:05"}, Case{2147483647, "99:59:59"}}) {
        SCOPED_TRACE(c.shown);
        MatchFixture f;
        f.files.files["save_ongoing.txt"] = OngoingLine(c.savedSeconds);
        f.Open();
        EXPECT_EQ(f.TextAt("Clock").text, c.shown);
        f.RunSeconds(0.5);
        EXPECT_EQ(f.TextAt("Clock").text, c.shown);  // a fraction of a second more
    }

    MatchFixture f;
    f.Open();
    f.RunSeconds(2.0);
    f.TapOn("ButtonRestart");
    const float before = f.Match().totalMatchSeconds;
    f.RunSeconds(30.0);
    EXPECT_EQ(f.Match().totalMatchSeconds, before);
    f.TapOn("ButtonRestartCancel");
    EXPECT_EQ(f.TextAt("Clock").text, "00:00:02");
    f.RunSeconds(1.0);
    EXPECT_EQ(f.TextAt("Clock").text, "00:00:03");
}

TEST(MatchSaving, SavesTwentySecondsInThenEveryFiftyFiveWhenSomethingChanged) {
    MatchFixture f;
    f.Open();
    f.Write(1, 1, 6);
    f.RunSeconds(19.0);
    EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");  // digits are not saved as they come
    f.RunSeconds(1.5);
    const std::string first = f.File("save_ongoing.txt");
    EXPECT_EQ(first.rfind("1;1;20;6", 0), 0u) << first;

    f.TapOn("ButtonRestart");  // behind the panel the clock stands still: nothing changes
    f.files.files.erase("save_ongoing.txt");
    f.RunSeconds(56.0);
    EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");
    f.TapOn("ButtonRestartCancel");
    f.RunSeconds(1.5);  // the clock moves on: the due save is written at its next second
    EXPECT_EQ(f.File("save_ongoing.txt").rfind("1;1;21;6", 0), 0u) << f.File("save_ongoing.txt");
    f.files.files.erase("save_ongoing.txt");
    f.Write(1, 2, 3);
    f.RunSeconds(50.0);
    EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");  // the next is due 55 s later
    f.RunSeconds(5.5);
    EXPECT_EQ(f.File("save_ongoing.txt").rfind("1;1;", 0), 0u);
}

TEST(MatchSaving, LeavingByButtonOrBackKeySavesAndGoesToBoardSelection) {
    for (const bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "leave button");
        MatchFixture f;
        f.Open();
        f.Write(2, 2, 1);
        f.RunSeconds(1.0);
        const int clicks = f.Plays(CLICK);
        if (backKey) {
            f.PressBack();
        } else {
            f.Screen().HandleClickExitToSelectBoardScreen();
        }
        EXPECT_EQ(SavedPen(f), "000000001" + std::string(51, '0'));  // (2,2) is the ninth cell
        EXPECT_EQ(f.Plays(CLICK), clicks + (backKey ? 0 : 1));       // the back key plays no click
        f.Step();
        EXPECT_EQ(f.Scene(), "SceneSelectBoards");
    }
}

TEST(MatchSaving, BackKeyClosesAnOpenPanelFirst) {
    MatchFixture f;
    f.Open();
    f.TapOn("ButtonRestart");
    f.PressBack();
    f.Step();
    EXPECT_FALSE(f.Shown("Panels"));
    EXPECT_EQ(f.Scene(), "SceneMatch");
    f.PressBack();
    f.Step();
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
}

TEST(MatchSaving, GoingToTheBackgroundOrQuittingSavesTheMatch) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "background");
        MatchFixture f;
        f.Open();
        f.Write(1, 2, 3);
        if (quit) {
            f.world->NotifyApplicationQuit();
        } else {
            f.world->NotifyApplicationPause(true);
        }
        EXPECT_EQ(SavedPen(f), "03" + std::string(58, '0'));
    }
}

// Where the app may end without notice (a browser tab), each edit is saved in its frame; else
// the periodic saves and leaving do it.
TEST(MatchSaving, EditsAreSavedAtOnceWhereTheAppMayEndWithoutNotice) {
    for (const bool withoutNotice : {false, true}) {
        SCOPED_TRACE(withoutNotice ? "may end without notice" : "desktop");
        MatchFixture f;
        f.platform.endsWithoutNotice = withoutNotice;
        f.Open();
        f.Write(1, 2, 3);
        f.Step();
        EXPECT_EQ(SavedPen(f), withoutNotice ? "03" + std::string(58, '0') : "");
        f.Step();  // no edit, no save
        f.files.files.erase("save_ongoing.txt");
        f.Step();
        EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");
    }
}

// A browser may clear its storage to free room: the first record of a match asks it to keep
// the data, once; a match that saves nothing asks nothing.
TEST(MatchSaving, TheFirstSavedRecordAsksTheDeviceToKeepTheData) {
    for (const bool withoutNotice : {false, true}) {
        SCOPED_TRACE(withoutNotice ? "may end without notice" : "desktop");
        MatchFixture f;
        f.platform.endsWithoutNotice = withoutNotice;
        f.Open();
        f.RunSeconds(1.0);
        EXPECT_EQ(f.platform.keepDataAsks, 0);
        f.Write(1, 2, 3);
        f.Step();
        EXPECT_EQ(f.platform.keepDataAsks, withoutNotice ? 1 : 0);
        f.Write(1, 3, 4);
        f.Screen().HandleClickExitToSelectBoardScreen();
        EXPECT_EQ(f.platform.keepDataAsks, 1);
    }
    MatchFixture f;
    f.Open();
    f.Screen().HandleClickExitToSelectBoardScreen();
    EXPECT_EQ(f.platform.keepDataAsks, 0);
}

// A stored state that cannot be laid on its board opens the board fresh, and the line stays
// stored (through the periodic saves, leaving and quitting) until the player edits the board.
TEST(MatchSaving, AStateThatDoesNotFitItsBoardStaysUntilTheBoardIsPlayed) {
    if (PEXILO_DEV_BUILD == 0) {
        GTEST_SKIP() << "only development builds refuse pen and pencil of different lengths";
    }
    const std::string stored = "1;1;300;" + std::string(60, '4') + ";0,0;;;\n";
    MatchFixture f;
    f.files.files["save_ongoing.txt"] = stored;
    f.Open();
    EXPECT_EQ(f.Match().GetHardNumbers()(1, 1), 0);
    f.RunSeconds(80.0);  // two periodic saves
    f.world->NotifyApplicationQuit();
    f.Screen().HandleClickExitToSelectBoardScreen();
    EXPECT_EQ(f.File("save_ongoing.txt"), stored);

    f.Step();
    f.game->StartOrContinueSelectedMatch();
    f.world->LoadScene("SceneMatch");
    f.Step();
    f.Step();
    f.Write(1, 2, 3);
    f.Screen().HandleClickExitToSelectBoardScreen();
    EXPECT_EQ(SavedPen(f), "03" + std::string(58, '0'));
}

// Early in a continued match a restart leaves nothing the match would save on its own; the
// save still has to lose the cleared digits, or they would come back next time.
TEST(MatchSaving, ARestartedBoardReplacesItsEarlierSave) {
    MatchFixture f;
    f.files.files["save_ongoing.txt"] = OngoingLine(30);
    f.Open();
    f.TapOn("ButtonRestart");
    f.TapOn("ButtonRestartConfirm");
    f.Screen().HandleClickExitToSelectBoardScreen();
    const std::string saved = f.File("save_ongoing.txt");
    EXPECT_EQ(saved.rfind("1;1;30;" + std::string(60, '0') + ";0,0,", 0), 0u) << saved;
    f.Step();
    f.game->StartOrContinueSelectedMatch();
    EXPECT_EQ(f.game->currentMatch->GetHardNumbers()(1, 1), 0);
}

TEST(MatchSaving, AnUntouchedNewMatchSavesNothing) {
    MatchFixture f;
    f.Open();
    f.Screen().HandleClickExitToSelectBoardScreen();
    f.world->NotifyApplicationPause(true);
    EXPECT_EQ(f.File("save_ongoing.txt"), "<missing>");
}

TEST(MatchEnd, SolvingSavesTheBestTimeThenFadesInTheStarAndReturns) {
    MatchFixture f;
    f.files.files["save_finished.txt"] = "1;1;500;;;\n";  // an earlier, slower solve
    f.files.files["save_ongoing.txt"] = OngoingLine(100);
    f.Open();
    f.prefs->SetInt(PexiloPrefsManager::PREF_NUM_MATCHES_FINISHED, 9);
    f.Write(1, 2, 5);  // wrong: 6 + 5 > 9, both red
    ASSERT_TRUE(f.IsRed(1, 1));
    f.FillSolutionExcept(1, 2);
    f.RunSeconds(1.0);
    f.Write(1, 2, 3);
    ASSERT_TRUE(f.Match().hasFinished);
    // Saved before anything moves: the best time, and no unfinished record any more.
    EXPECT_EQ(f.File("save_finished.txt"), "1;1;101;;;\n");
    EXPECT_EQ(f.File("save_stats.txt").rfind("1;1;101;", 0), 0u) << f.File("save_stats.txt");
    EXPECT_EQ(f.File("save_ongoing.txt").find("1;1;"), std::string::npos);
    EXPECT_EQ(f.game->prefsManager->GetNumMatchesFinished(), 10);
    EXPECT_EQ(f.events->Count("MATCH_FINISHED_10"), 1);
    EXPECT_EQ(f.Plays(VICTORY), 1);
    EXPECT_TRUE(f.Shown("BigStar"));
    EXPECT_EQ(f.At("BigStar").GetComponent<Engine::Image>()->color.a, 0.0f);
    EXPECT_TRUE(f.IsRed(1, 1));  // the last pass's look stays
    EXPECT_EQ(f.game->isPendingAnimateStarToBoardNum, -1);

    f.RunSeconds(0.2);
    EXPECT_EQ(f.game->isPendingAnimateStarToBoardNum, 1);
    EXPECT_EQ(f.game->lastFinishedMatchBoardNum, 1);
    EXPECT_EQ(f.game->lastFinishedMatchBoardDiff, PexiloDifficultyType::EASY);
    float alpha = 0.0f;
    const std::string clock = f.TextAt("Clock").text;
    for (int frame = 0; frame < 150; ++frame) {
        f.Step();
        const float now = f.At("BigStar").GetComponent<Engine::Image>()->color.a;
        EXPECT_GE(now, alpha);
        alpha = now;
        if (frame % 30 == 0) {
            f.PressBack();  // ignored while the star is shown
        }
    }
    EXPECT_GT(alpha, 0.9f);
    EXPECT_EQ(f.TextAt("Clock").text, clock);  // frozen
    f.world->NotifyApplicationPause(true);     // a finished match is not saved as unfinished
    EXPECT_EQ(f.File("save_ongoing.txt").find("1;1;"), std::string::npos);
    EXPECT_EQ(f.Scene(), "SceneMatch");
    f.RunSeconds(1.0);
    EXPECT_EQ(f.Scene(), "SceneSelectBoards");
}

TEST(MatchEnd, OnlyMilestoneCountsSendTheirEvent) {
    for (const int before : {10, 19}) {
        MatchFixture f;
        f.Open();
        f.prefs->SetInt(PexiloPrefsManager::PREF_NUM_MATCHES_FINISHED, before);
        f.FillSolutionExcept(9, 9);
        f.Write(9, 9, 6);
        EXPECT_EQ(f.events->Count("MATCH_FINISHED_10"), 0) << before;
        EXPECT_EQ(f.events->Count("MATCH_FINISHED_20"), before == 19 ? 1 : 0) << before;
    }
}

TEST(MatchEnd, AnAlreadySolvedBoardEndsAsSoonAsItIsBuilt) {
    MatchFixture f;
    f.Boot();
    f.game->selectedBoardNum = 2;
    f.game->StartOrContinueSelectedMatch();
    // Every cell of board 2 holds its answer.
    const PexiloGrid& answers = f.game->currentMatch->boardRaw->GetAnswerNumbersArray();
    for (int line = 0; line < 10; ++line) {
        for (int col = 0; col < 10; ++col) {
            if (answers(line, col) > 0) {
                f.game->currentMatch->SetHardNumberOfSquare(line, col, answers(line, col));
            }
        }
    }
    f.world->LoadScene("SceneMatch");
    f.Step();
    f.Step();
    EXPECT_TRUE(f.Match().hasFinished);
    EXPECT_TRUE(f.Shown("BigStar"));
    EXPECT_EQ(f.File("save_finished.txt").rfind("1;2;", 0), 0u);
}

#include <gtest/gtest.h>

#include <functional>

#include "session/SessionFixtures.h"

namespace {

constexpr float BUILT_AT = 100.0f;  // the session starts at this time of the caller's clock
constexpr float FRAME = 0.25f;      // exact in binary, so frames add up to whole seconds

// A match on BOARD_10_A (EASY 1) and a keeper, with a frame loop on a fake clock.
class Autosave : public ::testing::Test {
protected:
    std::unique_ptr<PexiloCurrentMatch> match = MatchOf(BOARD_10_A);
    RecordingKeeper keeper{PexiloDifficultyType::EASY, 1};
    std::unique_ptr<PexiloMatchSession> session;
    float now = BUILT_AT;
    std::vector<float> saveTimes;  // when Update saved

    // Lays a stored state on the match: a 5 in its first cell at 30 s, as a loaded save.
    std::shared_ptr<const PexiloDynamicBoardOngoingSaveRaw> LoadState() {
        const auto cells = static_cast<std::size_t>(match->boardRaw->GetCountOfAnswerSquares());
        auto record = std::make_shared<const PexiloDynamicBoardOngoingSaveRaw>(
            PexiloDifficultyType::EASY, 1, 30, "5" + std::string(cells - 1, '0'),
            NoPencilMarks(cells));
        match->LoadMatchStateFromSave(record.get());
        return record;
    }
    void Start(PexiloSessionPolicy policy = PexiloSessionPolicy::ForMatch(false)) {
        session = std::make_unique<PexiloMatchSession>(*match, &keeper, policy, now);
    }
    // Frames of FRAME seconds for this long, as the screen runs them.
    void Play(float seconds, bool paused = false) {
        for (float end = now + seconds; now < end;) {
            now += FRAME;
            session->AdvanceClock(FRAME, paused);
            if (session->Update(now)) {
                saveTimes.push_back(now);
            }
        }
    }
    std::string EmptiedLine(int seconds) const {
        const auto cells = static_cast<std::size_t>(match->boardRaw->GetCountOfAnswerSquares());
        return "1;1;" + std::to_string(seconds) + ";" + std::string(cells, '0') + ";" +
               NoPencilMarks(cells) + ";;;";
    }
};

}  // namespace

TEST_F(Autosave, FirstSaveAfter20SecondsThenEvery55WhilePlaying) {
    Start();
    session->Apply(PexiloMove::Pen(1, 1, 6));
    Play(140.0f);
    EXPECT_EQ(saveTimes, (std::vector<float>{120.0f, 175.0f, 230.0f}));
    ASSERT_EQ(keeper.calls.size(), 3u);
    // The record holds the clock of the match: 130 s of play at 230 s.
    EXPECT_TRUE(keeper.calls.back().starts_with("ongoing 1;1;130;6")) << keeper.calls.back();
}

TEST_F(Autosave, ADueSaveWaitsForAChangeOrAWholeSecond) {
    LoadState();
    Start();
    Play(30.0f, true);  // a panel covers the board: the clock stands
    EXPECT_TRUE(saveTimes.empty());
    EXPECT_FALSE(session->IsDirty());
    Play(0.75f);  // 30.75 s: still the loaded whole second
    EXPECT_TRUE(saveTimes.empty());
    Play(0.25f);  // 31 s
    Play(55.0f);
    EXPECT_EQ(saveTimes, (std::vector<float>{131.0f, 186.0f}));

    // A move makes a due save happen at the next frame, even with the clock standing.
    Play(60.0f, true);
    EXPECT_EQ(saveTimes.size(), 2u);
    session->Apply(PexiloMove::Pencil(1, 1, 2));
    Play(FRAME, true);
    EXPECT_EQ(saveTimes.back(), 246.25f);
}

namespace {

struct SaveNowCase {
    const char* name;
    bool loaded;         // the match starts from a stored state (LoadState)
    bool storedOngoing;  // the keeper holds an ongoing record of the board
    bool unloadable;     // the stored state could not be laid on the board
    std::function<void(PexiloMatchSession&)> before;
    bool saved;        // the last SaveNow() handed a record over
    int records;       // ongoing records handed over in all
    const char* line;  // the last record's line; "emptied" for the empty board at 30 s
};

const SaveNowCase SAVE_NOW_CASES[] = {
    {"fresh untouched board, nothing stored", false, false, false, nullptr, false, 0, nullptr},
    {"loaded state, nothing saved yet in this session", true, true, false, nullptr, true, 1,
     "loaded"},
    {"clean after a save", true, true, false, [](PexiloMatchSession& s) { s.SaveNow(); }, false, 1,
     "loaded"},
    {"the clock moved less than a second since the save", true, true, false,
     [](PexiloMatchSession& s) {
         s.SaveNow();
         s.AdvanceClock(0.9f, false);
     },
     false, 1, "loaded"},
    {"the clock moved to the next second since the save", true, true, false,
     [](PexiloMatchSession& s) {
         s.SaveNow();
         s.AdvanceClock(1.0f, false);
     },
     true, 2, nullptr},
    {"a move since the save", true, true, false,
     [](PexiloMatchSession& s) {
         s.SaveNow();
         s.Apply(PexiloMove::Pen(1, 1, 9));
     },
     true, 2, nullptr},
    {"a restart empties the stored board", true, true, false,
     [](PexiloMatchSession& s) { s.Apply(PexiloMove::Restart()); }, true, 1, "emptied"},
    {"a restart with nothing stored saves nothing", true, false, false,
     [](PexiloMatchSession& s) { s.Apply(PexiloMove::Restart()); }, false, 0, nullptr},
    {"an unloadable state stays while the player has not edited", false, true, true,
     [](PexiloMatchSession& s) { s.AdvanceClock(70.0f, false); }, false, 0, nullptr},
    {"an unloadable state is replaced after an edit", false, true, true,
     [](PexiloMatchSession& s) { s.Apply(PexiloMove::Pen(1, 1, 9)); }, true, 1, nullptr},
    {"an unloadable state is replaced after an edit undone", false, true, true,
     [](PexiloMatchSession& s) {
         s.Apply(PexiloMove::Pen(1, 1, 9));
         s.Undo();
         s.AdvanceClock(70.0f, false);
     },
     true, 1, nullptr},
};

}  // namespace

TEST_F(Autosave, SaveNowCases) {
    for (const SaveNowCase& c : SAVE_NOW_CASES) {
        SCOPED_TRACE(c.name);
        session.reset();
        match = MatchOf(BOARD_10_A);
        keeper = RecordingKeeper(PexiloDifficultyType::EASY, 1);
        keeper.storedOngoing = c.storedOngoing;
        keeper.unloadable = c.unloadable;
        std::string loadedLine;
        if (c.loaded) {
            loadedLine = "ongoing " + LoadState()->fullSaveString;
        }
        Start();
        if (c.before) {
            c.before(*session);
        }
        EXPECT_EQ(session->SaveNow(), c.saved);
        EXPECT_EQ(keeper.OngoingCount(), c.records);
        EXPECT_FALSE(session->IsDirty());
        if (c.line != nullptr) {
            ASSERT_FALSE(keeper.calls.empty());
            const std::string expected =
                std::string(c.line) == "loaded" ? loadedLine : "ongoing " + EmptiedLine(30);
            EXPECT_EQ(keeper.calls.back(), expected);
        }
        EXPECT_EQ(session->SaveNow(), false);  // nothing changed since
    }
}

TEST_F(Autosave, EveryChangeIsSavedWhereTheAppMayEndWithoutNotice) {
    keeper.storedOngoing = true;  // as after the first record
    Start(PexiloSessionPolicy::ForMatch(true));
    const struct {
        std::function<PexiloMoveResult()> call;
        int records;
    } steps[] = {
        {[&] { return session->Apply(PexiloMove::Pen(1, 1, 6)); }, 1},
        {[&] { return session->Apply(PexiloMove::Pen(1, 1, 6)); }, 1},  // no change
        {[&] { return session->Apply(PexiloMove::Pen(0, 0, 6)); }, 1},  // refused
        {[&] { return session->Apply(PexiloMove::Pencil(1, 2, 3)); }, 2},
        {[&] { return session->Undo(); }, 3},
        {[&] { return session->Redo(); }, 4},
        {[&] { return session->Redo(); }, 4},  // nothing to redo
        {[&] { return session->Apply(PexiloMove::Restart()); }, 5},
    };
    for (const auto& step : steps) {
        const PexiloMoveResult result = step.call();
        EXPECT_EQ(keeper.OngoingCount(), step.records) << PexiloMoveErrorName(result.error);
        EXPECT_FALSE(session->IsDirty());
    }
    // Each record is the board as the change left it; the restart's is the emptied board.
    EXPECT_EQ(keeper.calls[0].substr(0, 15), "ongoing 1;1;5;6");
    EXPECT_EQ(keeper.calls.back(), "ongoing " + EmptiedLine(5));
    EXPECT_FALSE(session->SaveNow());
}

TEST_F(Autosave, TheTutorialNeverSaves) {
    LoadState();
    session = std::make_unique<PexiloMatchSession>(*match, &keeper,
                                                   PexiloSessionPolicy::ForTutorial(), now);
    session->Apply(PexiloMove::Pen(1, 1, 6));
    Play(200.0f);
    EXPECT_FALSE(session->SaveNow());
    EXPECT_TRUE(keeper.calls.empty());
}

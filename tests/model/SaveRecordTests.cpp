#include <gtest/gtest.h>

#include <climits>

#include "Model/PexiloDynamicBoardFinishedSaveRaw.h"
#include "Model/PexiloDynamicBoardOngoingSaveRaw.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;
using Ongoing = PexiloDynamicBoardOngoingSaveRaw;
using Finished = PexiloDynamicBoardFinishedSaveRaw;

TEST(OngoingRecord, BuildsTheCanonicalLine) {
    const Ongoing record(D::HARD, 12, 95, "0705", "0,0,10,0");
    EXPECT_EQ(record.fullSaveString, "3;12;95;0705;0,0,10,0;;;");
    EXPECT_EQ(record.keyInt, 2 * 100000 + 12);
}

TEST(OngoingRecord, TimeIsNeverBelowFiveSeconds) {
    for (const auto& [in, held] : {std::pair{0, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 6}, {-9, 5}}) {
        const Ongoing record(D::EASY, 1, in, "0", "0");
        EXPECT_EQ(record.currentMatchTime, held) << in;
        EXPECT_EQ(record.fullSaveString, "1;1;" + std::to_string(held) + ";0;0;;;");
    }
}

TEST(OngoingRecord, ParsesAndRewritesCanonically) {
    const auto record = Ongoing::BuildFromTextLine("3;12;95;0705;0,0,10,0");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->diffType, D::HARD);
    EXPECT_EQ(record->boardNum, 12);
    EXPECT_EQ(record->currentMatchTime, 95);
    EXPECT_EQ(record->stringHardNumbers, "0705");
    EXPECT_EQ(record->stringSoftNumbers, "0,0,10,0");
    EXPECT_EQ(record->fullSaveString, "3;12;95;0705;0,0,10,0;;;");

    const auto extra = Ongoing::BuildFromTextLine("1;7;2;00;0,0;;;;more;\r");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->currentMatchTime, 5);
    EXPECT_EQ(extra->fullSaveString, "1;7;5;00;0,0;;;");
}

// The hints shown in the match ride in the first spare field; an earlier version's line, or
// anything else there, reads as none, and a line without hints is written as before.
TEST(OngoingRecord, NextStepCountInTheSpareField) {
    EXPECT_EQ(Ongoing(D::HARD, 12, 95, "0705", "0,0,10,0", 4).fullSaveString,
              "3;12;95;0705;0,0,10,0;4;;");
    EXPECT_EQ(Ongoing(D::HARD, 12, 95, "0705", "0,0,10,0", 0).fullSaveString,
              "3;12;95;0705;0,0,10,0;;;");
    const struct {
        const char* line;
        int hints;
    } cases[] = {{"3;12;95;0705;0,0,10,0;4;;", 4},
                 {"3;12;95;0705;0,0,10,0;;;", 0},
                 {"3;12;95;0705;0,0,10,0", 0},
                 {"3;12;95;0705;0,0,10,0;four;;", 0}};
    for (const auto& c : cases) {
        const auto parsed = Ongoing::BuildFromTextLine(c.line);
        ASSERT_NE(parsed, nullptr) << c.line;
        EXPECT_EQ(parsed->nextStepCount, c.hints) << c.line;
        EXPECT_EQ(parsed->stringSoftNumbers, "0,0,10,0") << c.line;
    }
}

TEST(FinishedRecord, BuildsParsesAndCopies) {
    const Finished record(D::EASY, 3, 307);
    EXPECT_EQ(record.fullSaveString, "1;3;307;;;");
    EXPECT_EQ(Finished(D::EASY, 3, 0).bestTimeSecs, 0);
    EXPECT_EQ(Finished(D::EASY, 3, 3).fullSaveString, "1;3;3;;;");

    const auto parsed = Finished::BuildFromTextLine("1;3;307");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->fullSaveString, "1;3;307;;;");
    const auto easy = Finished::BuildFromTextLine("1;7;40;;;");
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->diffType, D::EASY);
    EXPECT_EQ(easy->keyInt, 7);

    const auto copy = record.BuildCopyWithNewBestTime(200);
    EXPECT_EQ(copy->fullSaveString, "1;3;200;;;");
    EXPECT_EQ(copy->keyInt, record.keyInt);
    EXPECT_EQ(record.bestTimeSecs, 307);
    EXPECT_EQ(record.fullSaveString, "1;3;307;;;");
}

// Save files are outside input: every damaged line gives no record, never a crash.
TEST(SaveLines, DamagedLinesGiveNoRecord) {
    struct Case {
        const char* line;
        const char* logged;  // nullptr: nothing logged
    };
    const Case ongoing[] = {
        {"", nullptr},
        {"1;2;3", nullptr},
        {"123456", "Num fields wrong?! 1"},
        {"1;2;30;0000", "Num fields wrong?! 4"},
        {"x;2;30;00;0,0;;;", "Save line skipped, bad numbers: x;2;30;00;0,0;;;"},
        {"1;;30;00;0,0;;;", "Save line skipped, bad numbers: 1;;30;00;0,0;;;"},
        {"1;2;3.5;00;0,0;;;", "Save line skipped, bad numbers: 1;2;3.5;00;0,0;;;"},
        {"0;2;30;00;0,0;;;", "Save line skipped, bad numbers: 0;2;30;00;0,0;;;"},
        {"6;2;30;00;0,0;;;", "Save line skipped, bad numbers: 6;2;30;00;0,0;;;"},
        {"1;-2;30;00;0,0;;;", "Save line skipped, bad numbers: 1;-2;30;00;0,0;;;"},
        {"1;100000;30;00;0,0", "Save line skipped, bad numbers: 1;100000;30;00;0,0"},
        {"1;2;99999999999;00;0,0", "Save line skipped, bad numbers: 1;2;99999999999;00;0,0"},
    };
    for (const Case& c : ongoing) {
        LogCapture log;
        EXPECT_EQ(Ongoing::BuildFromTextLine(c.line), nullptr) << c.line;
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.lines.empty()) << c.line;
        } else {
            EXPECT_EQ(log.lines, std::vector<std::string>{c.logged}) << c.line;
        }
    }
    LogCapture log;
    EXPECT_EQ(Finished::BuildFromTextLine("1;2;;;"), nullptr);
    EXPECT_EQ(Finished::BuildFromTextLine("123;45"), nullptr);
    EXPECT_TRUE(log.Contains("Num fields wrong?! 2"));
}

TEST(OngoingRecord, PenAndPencilEntriesNeverLeaveTheirRange) {
    LogCapture log;
    const Ongoing record(D::EASY, 1, 60, "09a:/", "0,,16,600,-1,511,x,+3,512");
    EXPECT_EQ(record.BuildHardNumbersIntArray(), (std::vector<int>{0, 9, 0, 0, 0}));
    EXPECT_EQ(record.BuildSoftNumbersBitsArray(), (std::vector<int>{0, 0, 16, 0, 0, 511, 0, 3, 0}));
#if PEXILO_DEV_BUILD
    EXPECT_TRUE(log.Contains("ERROR tryParse string to bits: "));
    EXPECT_TRUE(log.Contains("ERROR tryParse string to bits: x"));
    EXPECT_TRUE(log.Contains("ERROR checking mask string to bits: 600"));
    EXPECT_TRUE(log.Contains("ERROR checking mask string to bits: -1"));
    EXPECT_TRUE(log.Contains("ERROR checking mask string to bits: 512"));
    EXPECT_TRUE(log.Contains("ERROR pen digit out of range: a"));
#else
    EXPECT_TRUE(log.lines.empty());
#endif
}

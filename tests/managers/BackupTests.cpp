// The backup file and its code: what it carries, what it refuses, and how a restore merges it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Managers/PexiloBackup.h"

namespace {

PexiloBackupContent Content(std::vector<std::string> ongoing, std::vector<std::string> finished,
                            std::vector<std::string> solves) {
    PexiloBackupContent c;
    for (const std::string& line : ongoing) {
        c.ongoing.push_back(PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(line));
    }
    for (const std::string& line : finished) {
        c.finished.push_back(PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(line));
    }
    for (const std::string& line : solves) {
        c.solves.push_back(PexiloSolveRecord::BuildFromTextLine(line));
    }
    return c;
}

template <typename Records>
std::vector<std::string> Lines(const Records& records) {
    std::vector<std::string> out;
    for (const auto& r : records) {
        out.push_back(r->fullSaveString);
    }
    return out;
}

PexiloBackupContent Sample() {
    PexiloBackupContent c =
        Content({"1;2;40;0630000000;,,5;;;", "3;7;300;00000;;2;;"}, {"1;1;101;;;", "5;9;900;;;"},
                {"1;1;101;2026-12-30;;;", "1;1;140;2026-12-31;1;;"});
    c.counters["PREF_NUM_MATCHES_FINISHED"] = 12;
    c.settings["PREF_THEME"] = std::string("dark");
    c.settings["PREF_IS_SOUND_ENABLED"] = 0;
    return c;
}

}  // namespace

TEST(BackupFile, CarriesEveryRecordCounterAndSettingThroughItsFileAndItsCode) {
    const PexiloBackupContent sample = Sample();
    ASSERT_EQ(sample.ongoing.size(), 2u);  // the sample's lines read
    ASSERT_TRUE(sample.ongoing[1] != nullptr && sample.finished[1] != nullptr);
    const std::string file = PexiloBackup::Write(sample, "2027-01-03");
    const std::optional<std::string> fromCode = PexiloBackup::FromCode(PexiloBackup::ToCode(file));
    ASSERT_TRUE(fromCode.has_value());
    EXPECT_EQ(*fromCode, file);
    for (const std::string& text : {file, *fromCode}) {
        const PexiloBackupRead read = PexiloBackup::Read(text);
        ASSERT_EQ(read.error, PexiloBackupError::NONE);
        EXPECT_EQ(read.created, "2027-01-03");
        EXPECT_EQ(read.skippedLines, 0);
        EXPECT_EQ(Lines(read.content.ongoing), Lines(sample.ongoing));
        EXPECT_EQ(Lines(read.content.finished), Lines(sample.finished));
        EXPECT_EQ(Lines(read.content.solves), Lines(sample.solves));
        EXPECT_EQ(read.content.counters, sample.counters);
        EXPECT_EQ(read.content.settings, sample.settings);
    }
}

TEST(BackupFile, BadInputIsToldApartAndGivesNothing) {
    const std::string good = PexiloBackup::Write(Sample(), "2027-01-03");
    std::string edited = good;
    edited.replace(edited.find("1;1;101;;;"), 10, "1;1;11;;;");  // a faster time, by hand
    std::string newer = good;
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
    nlohmann::json parsed = nlohmann::json::parse(good);
    parsed.erase("crc32");
    const std::string withoutChecksum = parsed.dump();
    std::string noise(100 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    struct Case {
        const char* name;
        std::string text;
        PexiloBackupError error;
    } cases[] = {
        {"empty", "", PexiloBackupError::EMPTY},
        {"only spaces", " \n\t", PexiloBackupError::EMPTY},
        {"truncated", good.substr(0, good.size() / 2), PexiloBackupError::DAMAGED},
        {"edited by hand", edited, PexiloBackupError::DAMAGED},
        {"without its checksum", withoutChecksum, PexiloBackupError::DAMAGED},
        {"of a later version", newer, PexiloBackupError::NEWER_VERSION},
        {"another game's file", R"({"format": "other-backup", "version": 1})",
         PexiloBackupError::NOT_A_BACKUP},
        {"a save file", "1;1;101;;;\n", PexiloBackupError::NOT_A_BACKUP},
        {"JSON of no object", "[1, 2, 3]", PexiloBackupError::NOT_A_BACKUP},
        {"nested deeper than any backup",
         R"({"format": "pexilo-backup", "version": 1, "content": {"ongoing": )" +
             std::string(100000, '[') + std::string(100000, ']') + R"(}, "crc32": "00000000"})",
         PexiloBackupError::DAMAGED},
        {"100 MB of noise", noise, PexiloBackupError::TOO_LARGE},
    };
    for (const Case& c : cases) {
        const PexiloBackupRead read = PexiloBackup::Read(c.text);
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_TRUE(read.content.Empty()) << c.name;
    }
}

TEST(BackupFile, ACodeIsReadPastSpacesAndLineBreaksAndOtherTextIsNone) {
    const std::string code = PexiloBackup::ToCode("backup text");
    std::string spaced = code;
    spaced.insert(8, "\n  ");
    EXPECT_EQ(PexiloBackup::FromCode(spaced), "backup text");
    for (const std::string& text :
         {std::string("backup text"), std::string(PexiloBackup::CODE_PREFIX),
          code.substr(0, code.size() - 1) + "*"}) {
        EXPECT_EQ(PexiloBackup::FromCode(text), std::nullopt) << text;
    }
    EXPECT_EQ(PexiloBackup::Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32
}

// Record by record: the lower best time, the longer unfinished match, each solve once, the larger
// counter, a setting only where the device has none; and nothing the second time.
TEST(BackupMerge, EachRecordFollowsItsRule) {
    PexiloBackupContent device = Content({"1;2;60;0630000000;;;;", "1;3;10;0000000000;;;;"},
                                         {"1;1;120;;;", "2;4;50;;;"}, {"1;1;120;2026-12-01;;;"});
    device.counters["PREF_NUM_MATCHES_FINISHED"] = 7;
    device.counters["PREF_OTHER_COUNTER"] = 30;
    device.settings["PREF_THEME"] = std::string("light");
    PexiloBackupContent backup =
        Content({"1;2;40;0600000000;;;;", "1;3;25;0700000000;;;;", "1;5;90;0000000000;;;;"},
                {"1;1;101;;;", "2;4;80;;;", "3;6;300;;;", "3;7;2;;;"},
                {"1;1;120;2026-12-01;;;", "1;1;101;2026-12-30;;;", "1;1;101;2026-12-30;;;"});
    backup.counters["PREF_NUM_MATCHES_FINISHED"] = 9;
    backup.counters["PREF_OTHER_COUNTER"] = 4;
    backup.settings["PREF_THEME"] = std::string("dark");
    backup.settings["PREF_IS_SOUND_ENABLED"] = 0;

    const PexiloBackupMerge merge = PlanBackupMerge(device, backup, 19);
    // 1;1 faster in the backup, 2;4 slower, 3;6 new, 3;7 no time a solve can take.
    EXPECT_EQ(Lines(merge.finished), (std::vector<std::string>{"1;1;101;;;", "3;6;300;;;"}));
    EXPECT_EQ(merge.newBestTimes, 1);
    // 1;2 played less in the backup, 1;3 more, 1;5 the device has none of.
    EXPECT_EQ(Lines(merge.ongoing),
              (std::vector<std::string>{"1;3;25;0700000000;;;;", "1;5;90;0000000000;;;;"}));
    EXPECT_EQ(merge.ongoingLeftOut, 0);
    EXPECT_EQ(Lines(merge.solves), (std::vector<std::string>{"1;1;101;2026-12-30;;;"}));
    EXPECT_EQ(merge.counters,
              (std::map<std::string, std::int32_t>{{"PREF_NUM_MATCHES_FINISHED", 9}}));
    EXPECT_EQ(merge.settings,
              (std::map<std::string, PexiloBackupContent::Value>{{"PREF_IS_SOUND_ENABLED", 0}}));

    // The device after the merge has nothing more to take from the same backup.
    PexiloBackupContent after = device;
    after.finished.insert(after.finished.end(), merge.finished.begin(), merge.finished.end());
    after.ongoing.insert(after.ongoing.end(), merge.ongoing.begin(), merge.ongoing.end());
    after.solves.insert(after.solves.end(), merge.solves.begin(), merge.solves.end());
    for (const auto& [key, value] : merge.counters) {
        after.counters[key] = value;
    }
    after.settings.insert(merge.settings.begin(), merge.settings.end());
    EXPECT_TRUE(PlanBackupMerge(after, backup, 19).Empty());
}

TEST(BackupMerge, UnfinishedMatchesTakeOnlyTheRoomTheDeviceHasLongestPlayedFirst) {
    const PexiloBackupContent device = Content({"1;1;60;0;;;;", "1;2;60;0;;;;"}, {}, {});
    const PexiloBackupContent backup =
        Content({"2;1;30;0;;;;", "2;2;90;0;;;;", "2;3;60;0;;;;", "1;1;70;0;;;;"}, {}, {});
    const PexiloBackupMerge merge = PlanBackupMerge(device, backup, 4);
    // The board both have is replaced without taking room; two boards fit beside the device's.
    EXPECT_EQ(Lines(merge.ongoing),
              (std::vector<std::string>{"1;1;70;0;;;;", "2;2;90;0;;;;", "2;3;60;0;;;;"}));
    EXPECT_EQ(merge.ongoingLeftOut, 1);
}

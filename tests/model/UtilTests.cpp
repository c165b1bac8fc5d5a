#include <gtest/gtest.h>

#include <stdexcept>

#include "Model/PexiloDebugOptions.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloException.h"
#include "Model/PexiloLanguageType.h"
#include "Model/PexiloUtil.h"
#include "support/LogCapture.h"

using D = PexiloDifficultyType;

TEST(DifficultyType, TextAndNumberFormsRoundTrip) {
    const char* names[] = {"EASY", "MEDIUM", "HARD", "CHALLENGING", "EXTREME"};
    ASSERT_EQ(PexiloDifficultyTypeMethods::enumTypesArray.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const D type = PexiloDifficultyTypeMethods::enumTypesArray[i];
        EXPECT_EQ(static_cast<int>(type), i);
        EXPECT_EQ(PexiloDifficultyTypeMethods::GetStringOfType(type), names[i]);
        EXPECT_EQ(PexiloDifficultyTypeMethods::GetTypeFromString(names[i]), type);
        EXPECT_EQ(PexiloDifficultyTypeMethods::GetDiffNumFromType(type), i + 1);
        EXPECT_EQ(PexiloDifficultyTypeMethods::GetTypeFromDiffNum(i + 1), type);
        EXPECT_EQ(PexiloDifficultyTypeMethods::ReadFromOldVerInt(i), type);
    }
}

TEST(DifficultyType, RejectsTextsThatAreNotExactNames) {
    for (const char* text : {"easy", " EASY", "EASY ", "Easy", "", "EASY\r"}) {
        try {
            PexiloDifficultyTypeMethods::GetTypeFromString(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const PexiloException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown type: ") + text);
        }
    }
}

TEST(DifficultyType, RejectsNumbersOutsideTheRange) {
    for (int number : {0, 6, -1}) {
        EXPECT_THROW(PexiloDifficultyTypeMethods::GetTypeFromDiffNum(number), std::out_of_range);
    }
    for (int old : {-1, 5, 99}) {
        EXPECT_THROW(PexiloDifficultyTypeMethods::ReadFromOldVerInt(old), std::out_of_range);
    }
    EXPECT_THROW(PexiloDifficultyTypeMethods::GetStringOfType(static_cast<D>(5)),
                 std::out_of_range);
}

TEST(LanguageType, ParsesNamesAndNumbersAndFallsBackToEnglish) {
    using L = PexiloLanguageType;
    struct Case {
        const char* text;
        L language;
        bool logs;
    };
    // "XX" and "99" name no language, now or later.
    const Case cases[] = {{"EN", L::EN, false},       {"0", L::EN, false},  {"DE", L::DE, false},
                          {"PT_BR", L::PT_BR, false}, {"12", L::KO, false}, {"99", L::EN, false},
                          {"XX", L::EN, true},        {"en", L::EN, true},  {"PT", L::EN, true},
                          {"", L::EN, true},          {"1x", L::EN, true}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(PexiloLanguageTypeMethods::GetTypeFromCode(c.text), c.language) << c.text;
        EXPECT_EQ(log.lines.size(), c.logs ? 1u : 0u) << c.text;
        if (c.logs) {
            EXPECT_EQ(log.lines[0].rfind("PexiloLanguageType Error enum: ", 0), 0u);
        }
    }
    // Every language's code reads back as itself.
    for (const L language : PexiloLanguageTypeMethods::AllLanguages()) {
        const std::string_view code = PexiloLanguageTypeMethods::GetStringOfType(language);
        EXPECT_EQ(PexiloLanguageTypeMethods::FindTypeOfCode(code), language) << code;
    }
    EXPECT_EQ(PexiloLanguageTypeMethods::GetStringOfType(L::ZH_HANS), "ZH_HANS");
}

TEST(PexiloUtil, BoardKeysAndTheTutorialBoard) {
    EXPECT_EQ(PexiloUtil::CalculateBoardKey(D::EASY, 0), 0);
    EXPECT_EQ(PexiloUtil::CalculateBoardKey(D::HARD, 37), 2 * 100000 + 37);
    EXPECT_EQ(PexiloUtil::CalculateBoardKey(D::EXTREME, 99999), 4 * 100000 + 99999);
    EXPECT_TRUE(PexiloUtil::IsTutorialMatch(D::EASY, 0));
    EXPECT_FALSE(PexiloUtil::IsTutorialMatch(D::MEDIUM, 0));
    EXPECT_FALSE(PexiloUtil::IsTutorialMatch(D::EASY, 1));
}

TEST(PexiloUtil, FilenameSuffixes) {
    EXPECT_EQ(PexiloUtil::GetFilenameSuffix(SaveFileType::MAIN_FILE), "");
    EXPECT_EQ(PexiloUtil::GetFilenameSuffix(SaveFileType::TEMP_WRITE), "_temp");
    EXPECT_EQ(PexiloUtil::GetFilenameSuffix(SaveFileType::PREV_FILE), "_prev");
    try {
        PexiloUtil::GetFilenameSuffix(static_cast<SaveFileType>(7));
        ADD_FAILURE() << "no exception";
    } catch (const PexiloException& e) {
        EXPECT_STREQ(e.what(), "Unknown fileType: 7");
    }
}

TEST(PexiloUtil, ClockFormats) {
    struct Case {
        int seconds;
        const char* hms;
        const char* ms;
    };
    const Case cases[] = {
        {0, "00:00:00", "00:00"},    {59, "00:00:59", "00:59"},   {60, "00:01:00", "01:00"},
        {3599, "00:59:59", "59:59"}, {3725, "01:02:05", "02:05"}, {360000, "100:00:00", "00:00"},
        {-5, "00:00:-05", "00:-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PexiloUtil::FormatHoursMinutesSecondsString(c.seconds), c.hms) << c.seconds;
        EXPECT_EQ(PexiloUtil::FormatMinutesSecondsString(c.seconds), c.ms) << c.seconds;
    }
}

TEST(PexiloUtil, StrictDecimalParsing) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+8", true, 8},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"+-1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1a", false, 0},
        {"0x10", false, 0},
        {"1.0", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t value = 12345;
        EXPECT_EQ(PexiloUtil::TryParseInt32(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
    EXPECT_THROW(PexiloUtil::ParseInt32("12b"), PexiloFormatException);
}

// A switch left on would ship cheat mode, forced ratings or deleted saves to players.
TEST(PexiloDebugOptions, ShipWithEverySwitchOff) {
    EXPECT_FALSE(PexiloDebugOptions::IsDebugModeActive());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugForceDeletePrefs());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugForceDeleteSaveFiles());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugForceShowRating());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugCheatModeActive());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugForceFinishMatchIn10s());
    EXPECT_FALSE(PexiloDebugOptions::IsDebugForceMigrateSavesFromOldVersion());
    EXPECT_FALSE(PexiloDebugOptions::GetDebugForceLanguage().has_value());
}

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <optional>

#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "support/LogCapture.h"

using Engine::MemoryFiles;
using Engine::Prefs;

namespace {

constexpr const char* MAIN = "prefs.json";
constexpr const char* PREV = "prefs_prev.json";
constexpr const char* TEMP = "prefs_temp.json";

// Preferences over an in-memory folder that may be damaged or made to fail.
class PrefsTest : public testing::Test {
protected:
    // Fills prefs with values of every kind and saves them.
    static void FillAndSave(Prefs& prefs) {
        prefs.SetInt("PREF_IS_SOUND_ENABLED", 1);
        prefs.SetInt("min", INT32_MIN);
        prefs.SetInt("max", INT32_MAX);
        prefs.SetString("PREF_SELECTED_LANGUAGE", "EN");
        prefs.SetString("empty", "");
        prefs.SetString("when", "12/31/2024 23:59:59");
        prefs.SetString("odd \"key\"\n\t", "line one\nline \"two\" \\ \xC3\xA9");
        ASSERT_TRUE(prefs.Save());
    }

    static void ExpectFilled(const Prefs& prefs) {
        EXPECT_EQ(prefs.GetInt("PREF_IS_SOUND_ENABLED", -1), 1);
        EXPECT_EQ(prefs.GetInt("min"), INT32_MIN);
        EXPECT_EQ(prefs.GetInt("max"), INT32_MAX);
        EXPECT_EQ(prefs.GetString("PREF_SELECTED_LANGUAGE"), "EN");
        EXPECT_TRUE(prefs.HasKey("empty"));
        EXPECT_EQ(prefs.GetString("empty", "default"), "");
        EXPECT_EQ(prefs.GetString("when"), "12/31/2024 23:59:59");
        EXPECT_EQ(prefs.GetString("odd \"key\"\n\t"), "line one\nline \"two\" \\ \xC3\xA9");
    }

    MemoryFiles files;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    {
        Prefs prefs(files);
        FillAndSave(prefs);
    }
    const Prefs reloaded(files);
    ExpectFilled(reloaded);
    EXPECT_FALSE(reloaded.IsChanged());
}

// Editors on some systems start a UTF-8 file with a byte-order mark.
TEST_F(PrefsTest, AByteOrderMarkIsSkipped) {
    files.files[std::string(Prefs::FILE_NAME)] = "\xEF\xBB\xBF{\"a\": 1}";
    LogCapture log;
    const Prefs prefs(files);
    EXPECT_EQ(prefs.GetInt("a", -1), 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsTest, AKeyHoldsOneTypeAndAbsentKeysGiveTheDefault) {
    Prefs prefs(files);
    EXPECT_FALSE(prefs.HasKey("n"));
    EXPECT_EQ(prefs.GetInt("n", 7), 7);
    EXPECT_EQ(prefs.GetString("n", "dflt"), "dflt");

    prefs.SetInt("n", 5);
    prefs.SetString("s", "5");
    EXPECT_EQ(prefs.GetString("n", "dflt"), "dflt");
    EXPECT_EQ(prefs.GetInt("s", -1), -1);

    prefs.SetString("n", "now text");  // a set replaces the value and its type
    EXPECT_EQ(prefs.GetInt("n", -1), -1);
    EXPECT_EQ(prefs.GetString("n"), "now text");

    ASSERT_TRUE(prefs.Save());
    const Prefs reloaded(files);
    EXPECT_EQ(reloaded.GetString("n"), "now text");
    EXPECT_EQ(reloaded.GetInt("s", -1), -1);
    EXPECT_EQ(reloaded.GetString("s"), "5");
}

TEST_F(PrefsTest, DeletesReachTheFile) {
    Prefs prefs(files);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteKey("a");
    ASSERT_TRUE(prefs.SaveIfChanged());
    EXPECT_FALSE(Prefs(files).HasKey("a"));
    EXPECT_EQ(Prefs(files).GetInt("b"), 2);

    prefs.DeleteAll();
    ASSERT_TRUE(prefs.SaveIfChanged());
    EXPECT_FALSE(Prefs(files).HasKey("b"));
}

TEST_F(PrefsTest, SaveIfChangedWritesOnlyAfterARealChange) {
    Prefs prefs(files);
    prefs.SetInt("a", 1);
    prefs.SetString("s", "x");
    ASSERT_TRUE(prefs.Save());

    const std::pair<const char*, std::function<void(Prefs&)>> noChanges[] = {
        {"nothing", [](Prefs&) {}},
        {"same int", [](Prefs& p) { p.SetInt("a", 1); }},
        {"same string", [](Prefs& p) { p.SetString("s", "x"); }},
        {"delete a missing key", [](Prefs& p) { p.DeleteKey("missing"); }},
    };
    for (const auto& [what, change] : noChanges) {
        const int before = files.operationCount;
        change(prefs);
        EXPECT_FALSE(prefs.IsChanged()) << what;
        EXPECT_TRUE(prefs.SaveIfChanged()) << what;
        EXPECT_EQ(files.operationCount, before) << what;
    }

    const std::pair<const char*, std::function<void(Prefs&)>> changes[] = {
        {"new int", [](Prefs& p) { p.SetInt("b", 2); }},
        {"other int", [](Prefs& p) { p.SetInt("a", 3); }},
        {"other string", [](Prefs& p) { p.SetString("s", "y"); }},
        {"int to string", [](Prefs& p) { p.SetString("a", "3"); }},
        {"delete", [](Prefs& p) { p.DeleteKey("b"); }},
        {"delete all", [](Prefs& p) { p.DeleteAll(); }},
    };
    for (const auto& [what, change] : changes) {
        const int before = files.operationCount;
        change(prefs);
        EXPECT_TRUE(prefs.IsChanged()) << what;
        EXPECT_TRUE(prefs.SaveIfChanged()) << what;
        EXPECT_GT(files.operationCount, before) << what;
        const int after = files.operationCount;
        EXPECT_TRUE(prefs.SaveIfChanged()) << what;
        EXPECT_EQ(files.operationCount, after) << what;
    }
    EXPECT_EQ(files.files[MAIN], "{}\n");
}

TEST_F(PrefsTest, SavesGoThroughATemporaryFileAndKeepThePreviousOne) {
    Prefs prefs(files);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    const std::string first = files.files[MAIN];
    EXPECT_EQ(files.List(), std::vector<std::string>{MAIN});

    prefs.SetInt("a", 2);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(files.files[PREV], first);
    EXPECT_EQ(files.List(), (std::vector<std::string>{MAIN, PREV}));
}

// A failed save loses nothing: the file keeps its last good content, the values stay in
// memory and changed, and the next save that can write writes them all.
TEST_F(PrefsTest, AFailedSaveLosesNothing) {
    const std::pair<const char*, std::function<void(MemoryFiles&, bool fail)>> faults[] = {
        {"full disk",
         [](MemoryFiles& f, bool fail) {
             f.writeBudget = fail ? std::optional<std::size_t>(10) : std::nullopt;
         }},
        {"refused rename", [](MemoryFiles& f, bool fail) { f.failRename = fail; }},
        {"missing folder", [](MemoryFiles& f, bool fail) { f.folderMissing = fail; }},
    };
    for (const auto& [what, inject] : faults) {
        for (const bool firstSave : {true, false}) {
            SCOPED_TRACE(std::string(what) + (firstSave ? ", first save" : ", later save"));
            MemoryFiles disk;
            std::string good;
            if (!firstSave) {
                Prefs old(disk);
                old.SetInt("kept", 1);
                ASSERT_TRUE(old.Save());
                good = disk.files[MAIN];
            }
            Prefs prefs(disk);
            prefs.SetInt("count", 41);
            prefs.SetString("name", "a value long enough to fill the disk");

            LogCapture log;
            inject(disk, true);
            EXPECT_FALSE(prefs.Save());
            EXPECT_FALSE(prefs.SaveIfChanged());
            EXPECT_TRUE(prefs.IsChanged());
            EXPECT_EQ(log.lines.size(), 1u) << "a repeated failure is logged once";
            EXPECT_EQ(disk.files.count(MAIN), firstSave ? 0u : 1u);
            EXPECT_EQ(disk.files.count(TEMP), 0u) << "no partial file is left";
            if (!firstSave) {
                EXPECT_EQ(disk.files[MAIN], good);
            }
            prefs.SetInt("count", 42);
            EXPECT_EQ(prefs.GetInt("count"), 42);

            inject(disk, false);
            EXPECT_TRUE(prefs.SaveIfChanged());
            EXPECT_FALSE(prefs.IsChanged());
            EXPECT_FALSE(disk.Exists(TEMP));
            const Prefs reloaded(disk);
            EXPECT_EQ(reloaded.GetInt("count"), 42);
            EXPECT_EQ(reloaded.GetString("name"), "a value long enough to fill the disk");
            EXPECT_EQ(reloaded.GetInt("kept", -1), firstSave ? -1 : 1);

            inject(disk, true);
            prefs.SetInt("count", 43);
            EXPECT_FALSE(prefs.Save());
            EXPECT_EQ(log.lines.size(), 2u) << "a failure after a success is logged again";
        }
    }
}

TEST_F(PrefsTest, AnUnreadableFolderGivesEmptyPrefs) {
    files.files[MAIN] = R"({"a": 1})";
    files.folderMissing = true;
    const Prefs prefs(files);
    EXPECT_FALSE(prefs.HasKey("a"));
}

// A damaged file is never fatal: every value that can be read is kept, the rest is logged.
TEST_F(PrefsTest, ADamagedFileLoadsWhatItCan) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const struct {
        const char* what;
        std::optional<std::string> main;  // none: no such file
        std::optional<std::string> prev;
        std::map<std::string, int> ints;
        std::map<std::string, std::string> strings;
        std::vector<std::string> absent;
    } cases[] = {
        {"wrong types are skipped one by one",
         R"({"a": 1, "f": 1.5, "t": true, "n": null, "arr": [1, "x"], "obj": {"inner": 2},
             "big": 2147483648, "low": -2147483649, "min": -2147483648, "s": "x", "e": 1e2})",
         {},
         {{"a", 1}, {"min", INT32_MIN}},
         {{"s", "x"}},
         {"f", "t", "n", "arr", "obj", "inner", "big", "low", "e"}},
        {"a file cut short keeps what came before",
         R"({"a": 1, "s": "x", "b": )",
         {},
         {{"a", 1}},
         {{"s", "x"}},
         {"b"}},
        {"deep nesting is skipped",
         R"({"a": 1, "deep": )" + deep + R"(, "b": 2})",
         {},
         {{"a", 1}, {"b", 2}},
         {},
         {"deep"}},
        {"not JSON", "PREF_IS_SOUND_ENABLED=1", {}, {}, {}, {"PREF_IS_SOUND_ENABLED"}},
        {"an empty file", "", {}, {}, {}, {}},
        {"an array", R"([{"a": 1}])", {}, {}, {}, {"a"}},
        {"a number", "42", {}, {}, {}, {}},
        {"bytes that are not UTF-8",
         "{\"a\": 1, \"s\": \"\xFF\xFE\", \"b\": 2}",
         {},
         {{"a", 1}},
         {},
         {"s", "b"}},
        {"too large", R"({"a": 1})" + std::string(Prefs::MAX_FILE_BYTES, ' '), {}, {}, {}, {"a"}},
        {"a damaged file falls back to a whole previous one",
         R"({"a": 1, )",
         R"({"b": 2})",
         {{"b", 2}},
         {},
         {"a"}},
        {"a damaged previous file is no better",
         R"({"a": 1, )",
         R"({"b": )",
         {{"a", 1}},
         {},
         {"b"}},
        {"a lost main file falls back to the previous one", {}, R"({"b": 2})", {{"b", 2}}, {}, {}},
        {"duplicate keys: the last readable one wins",
         R"({"a": 1, "a": 2, "a": "x", "a": 3.5})",
         {},
         {},
         {{"a", "x"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFiles disk;
        if (c.main) {
            disk.files[MAIN] = *c.main;
        }
        if (c.prev) {
            disk.files[PREV] = *c.prev;
        }
        LogCapture log;
        Prefs prefs(disk);
        for (const auto& [key, value] : c.ints) {
            EXPECT_EQ(prefs.GetInt(key, -7), value) << key;
        }
        for (const auto& [key, value] : c.strings) {
            EXPECT_EQ(prefs.GetString(key, "default"), value) << key;
        }
        for (const auto& key : c.absent) {
            EXPECT_FALSE(prefs.HasKey(key)) << key;
        }
        EXPECT_FALSE(log.lines.empty());

        // The next save writes a clean file that loads as it is.
        prefs.SetInt("saved", 1);
        ASSERT_TRUE(prefs.Save());
        LogCapture quiet;
        const Prefs reloaded(disk);
        EXPECT_TRUE(quiet.lines.empty()) << testing::PrintToString(quiet.lines);
        EXPECT_EQ(reloaded.GetInt("saved"), 1);
        for (const auto& [key, value] : c.ints) {
            EXPECT_EQ(reloaded.GetInt(key, -7), value) << key;
        }
    }
}

TEST_F(PrefsTest, StringsThatAreNotUtf8StillSave) {
    Prefs prefs(files);
    prefs.SetString("s", "ok \xFF");
    prefs.SetInt("n", 3);
    ASSERT_TRUE(prefs.Save());
    const Prefs reloaded(files);
    EXPECT_EQ(reloaded.GetString("s"), "ok \xEF\xBF\xBD");
    EXPECT_EQ(reloaded.GetInt("n"), 3);
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Components.h"
#include "Engine/Prefs.h"
#include "Engine/Testing/MemoryFiles.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloException.h"
#include "Widgets/PexiloTranslationPool.h"
#include "engine/WorldFixture.h"
#include "support/LogCapture.h"

namespace {

constexpr PexiloLanguageType EN = PexiloLanguageType::EN;

// The real game manager on in-memory data (one board), with a translation file set per test,
// the language-changed notifications counted and the log captured.
struct TranslationFixture : WorldFixture {
    LogCapture log;
    Engine::MemoryFiles files;
    std::unique_ptr<Engine::Prefs> prefs = std::make_unique<Engine::Prefs>(files);
    int notifications = 0;
    int handle = 0;

    TranslationFixture() {
        world->services.files = &files;
        world->services.prefs = prefs.get();
        RegisterTranslationComponents();
        resources.texts["boards_easy"] = "EASY;1;4;xxxxx12xxx3xxxxx;;;\n";  // one, to start
        handle = PexiloGameManager::OnLanguageChanged.Add([this] { ++notifications; });
    }
    ~TranslationFixture() {
        PexiloGameManager::OnLanguageChanged.Remove(handle);
        PexiloGameManager::DestroyInstance();
    }

    PexiloTranslationManager& Translations() {
        return *PexiloGameManager::GetInstanceOrInitialize().translationManager;
    }
    void Load(const std::string& fileText) {
        resources.texts["lang_EN"] = fileText;
        Translations().SetLanguageAndLoad(EN);
    }
    std::string LoadError(const std::string& fileText) {
        try {
            Load(fileText);
        } catch (const PexiloException& e) {
            return e.what();
        }
        return "<no error>";
    }
};

template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

const char* NAMED_FILE =
    "TextTransDiffEasy;;;Easy\n"
    "TextTransDiffMedium;;;Medium\n"
    "TextTransDiffHard;;;Hard\n"
    "TextTransDiffChallenging;;;Challenging\n"
    "TextTransDiffExtreme;;;Extreme\n"
    "TextHintModeDisabledFirstLine;;;Hint mode is off\n"
    "TextHintModeDisabledSecondLine;;;Turn it on\\nwith the bulb\n"
    "TextTransBoardUnsolved;;;Unsolved\n"
    "TextTutorialStep1;;;Step one\n"
    "TextTutorialStep3;;;Step three\n"
    "TextTutorialStep8;;;Step eight\n"
    "TextMatchTitle;;;{difficulty} Puzzle {number}\n"
    "TextMatchTitleShort;;;{difficulty} {number}\n";

}  // namespace

TEST(TranslationManager, LoadsEntriesInFileOrderAsWritten) {
    TranslationFixture f;
    EXPECT_FALSE(f.Translations().IsTranslationInitialized());
    f.Load("\xEF\xBB\xBFTextA;;;Tap\\nhere\r\n\r\n TextB ;;; b \r\nab\nTextC;;;c");
    const auto& lines = f.Translations().GetLoadedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->elemName, "TextA");
    EXPECT_EQ(lines[0]->translatedText, "Tap\\nhere\r");  // resolved only when looked up
    EXPECT_EQ(lines[1]->elemName, " TextB ");
    EXPECT_EQ(lines[2]->translatedText, "c");
    EXPECT_TRUE(f.Translations().IsTranslationInitialized());
    EXPECT_EQ(f.Translations().GetLoadedLanguage(), EN);
    EXPECT_EQ(f.notifications, 1);
    // A carriage return at the line end belongs to the text, never to the name.
    EXPECT_EQ(f.Translations().GetTranslatedElement("TextA"), "Tap\nhere\r");
    EXPECT_EQ(f.Translations().GetTranslatedElement(" TextB "), " b \r");
}

TEST(TranslationManager, NamedLookups) {
    TranslationFixture f;
    f.Load(NAMED_FILE);
    const PexiloTranslationManager& t = f.Translations();
    struct Case {
        const char* what;
        std::function<std::string()> call;
        std::string expected;
    };
    const Case cases[] = {
        {"easy", [&] { return t.GetDifficultyName(PexiloDifficultyType::EASY); }, "Easy"},
        {"medium", [&] { return t.GetDifficultyName(PexiloDifficultyType::MEDIUM); }, "Medium"},
        {"hard", [&] { return t.GetDifficultyName(PexiloDifficultyType::HARD); }, "Hard"},
        {"challenging", [&] { return t.GetDifficultyName(PexiloDifficultyType::CHALLENGING); },
         "Challenging"},
        {"extreme", [&] { return t.GetDifficultyName(PexiloDifficultyType::EXTREME); }, "Extreme"},
        {"title", [&] { return t.GetMatchBoardDiffAndNum(PexiloDifficultyType::HARD, 12); },
         "Hard Puzzle 12"},
        {"title 0", [&] { return t.GetMatchBoardDiffAndNum(PexiloDifficultyType::EASY, 0); },
         "Easy Puzzle 0"},
        {"short title",
         [&] { return t.GetMatchBoardDiffAndNumShort(PexiloDifficultyType::EXTREME, 1484); },
         "Extreme 1484"},
        {"hint first", [&] { return t.GetHintModeDisabled(true); }, "Hint mode is off"},
        {"hint second", [&] { return t.GetHintModeDisabled(false); }, "Turn it on\nwith the bulb"},
        {"unsolved", [&] { return t.GetSelBoardUnsolved(); }, "Unsolved"},
        {"step 1", [&] { return t.GetTutorialStepText(1); }, "Step one"},
        {"step 3", [&] { return t.GetTutorialStepText(3); }, "Step three"},
        {"step 8", [&] { return t.GetTutorialStepText(8); }, "Step eight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.expected);
    }
}

TEST(TranslationManager, LookupFailures) {
    TranslationFixture f;
    PexiloTranslationManager& t = f.Translations();
    EXPECT_EQ(ErrorOf([&] { t.GetTranslatedElement("TextTransDiffEasy"); }),
              "TRANSLATION NOT INITIALIZED");
    EXPECT_EQ(ErrorOf([&] { t.GetTutorialStepText(1); }), "TRANSLATION NOT INITIALIZED");

    f.Load(std::string(NAMED_FILE) + "TextBad;;;50\\%\\q\n");
    EXPECT_EQ(ErrorOf([&] { t.GetTutorialStepText(2); }),
              "Translation not found: TextTutorialStep2");
    EXPECT_EQ(ErrorOf([&] { t.GetTranslatedElement("texttransdiffeasy"); }),
              "Translation not found: texttransdiffeasy");
    EXPECT_EQ(ErrorOf([&] { t.GetTranslatedElement("TextBad"); }),
              "Translation - Invalid escape in TextBad: Unrecognized escape sequence \\q at "
              "offset 4");
    const auto outside = static_cast<PexiloDifficultyType>(5);
    EXPECT_THROW(t.GetDifficultyName(outside), std::out_of_range);
    EXPECT_NE(ErrorOf([&] { t.GetMatchBoardDiffAndNum(outside, 1); }).find("refDiffType"),
              std::string::npos);
}

// Another language's file: its own words in its own order, a count's form by that language's
// plural rules, and English for a line or a form the file lacks, told once a name.
TEST(TranslationManager, ALanguageHasItsOwnOrderAndFormsAndEnglishStandsInForWhatItLacks) {
    TranslationFixture f;
    f.resources.texts["lang_EN"] =
        "TextTransDiffHard;;;Hard\nTextMatchTitle;;;{difficulty} Puzzle {number}\n"
        "TextStatsDays.one;;;{n} day\nTextStatsDays.other;;;{n} days\nTextOnlyEnglish;;;Hello\n"
        "TextHalf.one;;;{n} half\nTextHalf.other;;;{n} halves\n";
    f.resources.texts["lang_PL"] =
        "TextTransDiffHard;;;Trudna\nTextMatchTitle;;;Łamigłówka {number} ({difficulty})\n"
        "TextStatsDays.one;;;{n} dzień\nTextStatsDays.few;;;{n} dni (few)\n"
        "TextStatsDays.many;;;{n} dni\nTextHalf.one;;;{n} połowa\n";
    PexiloTranslationManager& t = f.Translations();
    t.SetLanguageAndLoad(PexiloLanguageType::PL);
    EXPECT_EQ(t.GetMatchBoardDiffAndNum(PexiloDifficultyType::HARD, 12), "Łamigłówka 12 (Trudna)");
    struct Case {
        int n;
        const char* days;
    };
    for (const Case c : {Case{1, "1 dzień"}, Case{2, "2 dni (few)"}, Case{5, "5 dni"},
                         Case{12, "12 dni"}, Case{22, "22 dni (few)"}, Case{0, "0 dni"}}) {
        EXPECT_EQ(t.GetCountedElement("TextStatsDays", c.n), c.days) << c.n;
    }
    EXPECT_EQ(t.GetTranslatedElement("TextOnlyEnglish"), "Hello");
    EXPECT_EQ(t.GetTranslatedElement("TextOnlyEnglish"), "Hello");
    EXPECT_EQ(f.log.Count("lang_PL lacks TextOnlyEnglish: the English text is shown"), 1L);
    // Polish 3 is "few", which the file lacks: English's form of 3 stands in.
    EXPECT_EQ(t.GetCountedElement("TextHalf", 3), "3 halves");
    EXPECT_TRUE(f.log.Contains("lang_PL lacks TextHalf.other: the English text is shown"));
    EXPECT_EQ(ErrorOf([&] { t.GetCountedElement("TextNone", 2); }),
              "Translation not found: TextNone.other");
    EXPECT_TRUE(t.HasElement("TextOnlyEnglish"));
    EXPECT_FALSE(t.HasElement("TextNone"));
}

TEST(TranslationManager, SameLanguageReloadsOnlyWithFourEntriesOrFewer) {
    struct Case {
        int entries;
        bool reloads;
    };
    for (const Case c : {Case{5, false}, Case{4, true}, Case{1, true}}) {
        SCOPED_TRACE(c.entries);
        TranslationFixture f;
        std::string file;
        for (int i = 0; i < c.entries; ++i) {
            file += "Text" + std::to_string(i) + ";;;old\n";
        }
        f.Load(file);
        f.resources.texts["lang_EN"] = "Text0;;;new\n";
        f.Translations().SetLanguageAndLoad(EN);
        EXPECT_EQ(f.notifications, c.reloads ? 2 : 1);
        EXPECT_EQ(f.Translations().GetTranslatedElement("Text0"), c.reloads ? "new" : "old");
        EXPECT_EQ(f.Translations().GetLoadedLines().size(),
                  c.reloads ? 1u : static_cast<std::size_t>(c.entries));
    }
}

TEST(TranslationManager, FaultyLineFailsTheLoadKeepingTheEntriesBeforeIt) {
    struct Case {
        const char* badLine;
        std::string message;
    };
    const Case cases[] = {
        {"abcd", "Translation - Invalid number of fields! abcd"},
        {"A;;;b;;;c", "Translation - Invalid number of fields! A;;;b;;;c"},
        {"TextOne;;;again", "Translation - Duplicate element name! TextOne;;;again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        TranslationFixture f;
        EXPECT_EQ(f.LoadError(std::string("TextOne;;;1\nab\nTextTwo;;;2\n") + c.badLine +
                              "\nTextThree;;;3\n"),
                  c.message);
        const auto& lines = f.Translations().GetLoadedLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1]->elemName, "TextTwo");
        EXPECT_EQ(f.Translations().GetTranslatedElement("TextOne"), "1");
        EXPECT_EQ(f.Translations().GetLoadedLanguage(), EN);
        EXPECT_EQ(f.notifications, 0);
    }
}

TEST(TranslationManager, MissingFileLeavesNothingLoadedAndNotifiesNobody) {
    TranslationFixture f;
    f.Load("TextOne;;;1\n");
    f.resources.texts.erase("lang_EN");
    f.Translations().SetLanguageAndLoad(EN);
    EXPECT_TRUE(f.log.Contains("Translation file missing: lang_EN"));
    EXPECT_FALSE(f.Translations().IsTranslationInitialized());
    EXPECT_EQ(f.notifications, 1);
}

// ---- the pool on a screen ----

namespace {

// A screen whose pool lists an object without a Text first, then three texts.
const char* POOL_SCENE = R"({"objects": [{"name": "Canvas", "children": [
    {"name": "Plain"},
    {"name": "TextTitle", "components": [{"type": "Text", "text": "design title"}]},
    {"name": "TextPlay", "components": [{"type": "Text", "text": "design play"}]},
    {"name": "TextQuit", "components": [{"type": "Text", "text": "design quit"}]},
    {"name": "Pool", "components": [{"type": "PexiloTranslationPool", "links": {"linkElements":
        ["Canvas/Plain", "Canvas/TextTitle", "Canvas/TextPlay", "Canvas/TextQuit"]}}]}]}]})";

struct PoolFixture : TranslationFixture {
    PoolFixture() {
        resources.scenes["ScenePool"] = POOL_SCENE;
        resources.scenes["SceneOther"] = R"({"objects": [{"name": "Canvas"}]})";
    }
    void OpenScreen() {
        world->LoadScene("ScenePool");
        Step();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const char* name : {"Canvas/TextTitle", "Canvas/TextPlay", "Canvas/TextQuit"}) {
            texts.push_back(world->Find(name)->GetComponent<Engine::Text>()->text);
        }
        return texts;
    }
};

using Texts = std::vector<std::string>;
const Texts DESIGN_TEXTS{"design title", "design play", "design quit"};

}  // namespace

TEST(TranslationPool, TranslatesUntilANameIsMissing) {
    struct Case {
        const char* what;
        std::string file;
        Texts texts;
        std::string logLine;
    };
    const Case cases[] = {
        {"all found",
         "TextTitle;;;Pexilo\nTextPlay;;;Play\\tnow\nTextQuit;;;Quit\n",
         {"Pexilo", "Play\tnow", "Quit"},
         ""},
        {"one missing",
         "TextTitle;;;Pexilo\nTextQuit;;;Quit\n",
         {"Pexilo", "design play", "design quit"},
         "Translation pool on Canvas/Pool stopped: Translation not found: TextPlay"},
        {"bad escape",
         "TextTitle;;;Pexilo\nTextPlay;;;\\u12\nTextQuit;;;Quit\n",
         {"Pexilo", "design play", "design quit"},
         "Translation pool on Canvas/Pool stopped: Translation - Invalid escape in TextPlay: "
         "Insufficient hex digits at offset 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoolFixture f;
        f.Load(c.file);
        f.OpenScreen();
        EXPECT_EQ(f.Texts(), c.texts);
        EXPECT_TRUE(f.log.Contains("Translation pool on Canvas/Pool: Canvas/Plain has no Text"));
        if (!c.logLine.empty()) {
            EXPECT_TRUE(f.log.Contains(c.logLine));
        }
    }
}

TEST(TranslationPool, ScreenStartedBeforeTheLoadIsTranslatedByTheNotification) {
    PoolFixture f;
    f.OpenScreen();
    EXPECT_EQ(f.Texts(), DESIGN_TEXTS);
    f.Load("TextTitle;;;Pexilo\nTextPlay;;;Play\nTextQuit;;;Quit\n");
    EXPECT_EQ(f.Texts(), (Texts{"Pexilo", "Play", "Quit"}));
}

TEST(TranslationPool, ListensOnlyWhileEnabledAndStopsWithItsScreen) {
    PoolFixture f;
    const std::size_t before = PexiloGameManager::OnLanguageChanged.Count();
    f.OpenScreen();
    EXPECT_EQ(PexiloGameManager::OnLanguageChanged.Count(), before + 1);

    f.world->Find("Canvas/Pool")->SetActive(false);
    EXPECT_EQ(PexiloGameManager::OnLanguageChanged.Count(), before);
    f.Load("TextTitle;;;One\nTextPlay;;;One\nTextQuit;;;One\n");
    EXPECT_EQ(f.Texts(), DESIGN_TEXTS);

    f.world->Find("Canvas/Pool")->SetActive(true);
    EXPECT_EQ(PexiloGameManager::OnLanguageChanged.Count(), before + 1);
    f.Load("TextTitle;;;Two\nTextPlay;;;Two\nTextQuit;;;Two\n");
    EXPECT_EQ(f.Texts(), (Texts{"Two", "Two", "Two"}));

    f.world->LoadScene("SceneOther");
    f.Step();
    EXPECT_EQ(PexiloGameManager::OnLanguageChanged.Count(), before);
    f.Load("TextTitle;;;Three\n");  // no pool left to reach
    EXPECT_EQ(f.notifications, 3);
}

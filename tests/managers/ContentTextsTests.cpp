// The shipped game data under assets/: the translation files and the two sound effects,
// read through the engine's own file-name rules so that a misplaced or misnamed file fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Engine/AssetResources.h"
#include "Managers/PexiloGameManager.h"
#include "Managers/PexiloSoundManager.h"
#include "Managers/PexiloTranslationLine.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloLanguageType.h"
#include "Model/PexiloPluralRules.h"
#include "managers/GameFixture.h"

namespace {

// tests/managers/ContentTextsTests.cpp -> the repository's assets folder.
std::string AssetsFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets")
        .string();
}

std::string LangFileText(PexiloLanguageType language = PexiloLanguageType::EN) {
    Engine::AssetResources assets(AssetsFolder());
    const std::optional<std::string> text = assets.LoadText(
        "lang_" + std::string(PexiloLanguageTypeMethods::GetStringOfType(language)));
    return text.value_or("");
}

std::string CodeOf(PexiloLanguageType language) {
    return std::string(PexiloLanguageTypeMethods::GetStringOfType(language));
}

// A file's entries by name, in file order.
std::vector<std::pair<std::string, std::string>> EntriesOf(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string_view line : PexiloTranslationLine::SplitFileText(text)) {
        if (const auto entry = PexiloTranslationLine::ParseLine(line)) {
            entries.emplace_back(entry->elemName, entry->translatedText);
        }
    }
    return entries;
}

// The names of a text's placeholders: "{digit}" gives "digit".
std::multiset<std::string> PlaceholdersOf(const std::string& text) {
    std::multiset<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        if (!name.empty() && std::all_of(name.begin(), name.end(),
                                         [](unsigned char c) { return std::isalpha(c) != 0; })) {
            names.insert(name);
        }
    }
    return names;
}

std::set<std::string> Unique(const std::multiset<std::string>& names) {
    return {names.begin(), names.end()};
}

// "TextStatsDays.few" gives "TextStatsDays" and "few"; a name without a plural form gives
// itself and nothing.
std::pair<std::string, std::string> SplitForm(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// The real game manager on the shipped translation file.
struct ShippedTexts : GameFixture {
    explicit ShippedTexts(PexiloLanguageType language = PexiloLanguageType::EN) {
        resources.texts["lang_EN"] = LangFileText();
        resources.texts["lang_" + CodeOf(language)] = LangFileText(language);
        Translations().SetLanguageAndLoad(language);
    }
    PexiloTranslationManager& Translations() { return *Game().translationManager; }
};

}  // namespace

TEST(ContentTexts, EveryLineIsOneUntrimmedEntryWithAUniqueName) {
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        SCOPED_TRACE(CodeOf(language));
        const std::string text = LangFileText(language);
        ASSERT_FALSE(text.empty())
            << "lang_" << CodeOf(language) << " not found under " << AssetsFolder();
        // A carriage return would end up inside every text.
        EXPECT_EQ(text.find('\r'), std::string::npos);

        std::set<std::string> names;
        for (const std::string_view line : PexiloTranslationLine::SplitFileText(text)) {
            if (line.empty()) {
                continue;
            }
            const auto entry = PexiloTranslationLine::ParseLine(line);  // throws when malformed
            ASSERT_NE(entry, nullptr) << "ignored line: " << line;
            EXPECT_TRUE(names.insert(entry->elemName).second) << "repeated: " << entry->elemName;
            // Nothing is trimmed, so a stray space silently changes the name or shows on screen.
            for (const std::string& part : {entry->elemName, entry->translatedText}) {
                ASSERT_FALSE(part.empty()) << line;
                EXPECT_NE(part.front(), ' ') << line;
                EXPECT_NE(part.back(), ' ') << line;
            }
        }
    }
}

// Every language has every English line, with the English line's placeholders, and nothing
// else; a text that depends on a count has exactly the forms its language's plural rules use,
// each with the placeholders of the English "other" form (a form that holds only the number 1
// may leave the number out).
TEST(ContentTexts, EveryLanguageHasEveryLineWithItsPlaceholdersAndPluralForms) {
    std::map<std::string, std::string> english;
    std::map<std::string, std::string> englishCounted;  // base name -> the "other" form
    for (const auto& [name, text] : EntriesOf(LangFileText())) {
        const auto [base, form] = SplitForm(name);
        if (form.empty()) {
            english[name] = text;
        } else if (form == "other") {
            englishCounted[base] = text;
        }
    }
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(englishCounted.empty());
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        SCOPED_TRACE(CodeOf(language));
        const auto entries = EntriesOf(LangFileText(language));
        ASSERT_FALSE(entries.empty());
        std::set<std::string> seen;
        std::map<std::string, std::set<std::string>> forms;
        for (const auto& [name, text] : entries) {
            seen.insert(name);
            const auto [base, form] = SplitForm(name);
            if (form.empty()) {
                const auto it = english.find(name);
                if (it == english.end()) {
                    ADD_FAILURE() << name << ": no such English line";
                    continue;
                }
                EXPECT_EQ(PlaceholdersOf(text), PlaceholdersOf(it->second)) << name;
                continue;
            }
            const auto it = englishCounted.find(base);
            if (it == englishCounted.end()) {
                ADD_FAILURE() << name << ": no such counted English text";
                continue;
            }
            forms[base].insert(form);
            std::set<std::string> expected = Unique(PlaceholdersOf(it->second));
            std::set<std::string> got = Unique(PlaceholdersOf(text));
            const bool onlyOne =
                form == "one" && PexiloPluralRules::IsOnlyOne(language, PexiloPluralCategory::ONE);
            if (onlyOne) {
                expected.erase("n");
                got.erase("n");
            }
            EXPECT_EQ(got, expected) << name;
        }
        for (const auto& [name, text] : english) {
            EXPECT_TRUE(seen.contains(name)) << "missing " << name;
        }
        std::set<std::string> needed;
        for (const PexiloPluralCategory c : PexiloPluralRules::CategoriesOf(language)) {
            needed.insert(std::string(PexiloPluralRules::Name(c)));
        }
        for (const auto& [base, text] : englishCounted) {
            EXPECT_EQ(forms[base], needed) << base << ": the forms of its count";
        }
    }
}

TEST(ContentTexts, EveryEntryLoadsAndUnescapes) {
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        SCOPED_TRACE(CodeOf(language));
        ShippedTexts f(language);
        const auto& lines = f.Translations().GetLoadedLines();
        ASSERT_GT(lines.size(), PexiloTranslationManager::MIN_ENTRIES_TO_SKIP_RELOAD);
        for (const auto& line : lines) {
            EXPECT_FALSE(f.Translations().GetTranslatedElement(line->elemName).empty())
                << line->elemName;
        }
    }
}

TEST(ContentTexts, EveryNamedLookupHasItsText) {
    // Characters, not bytes: a character of most scripts takes two or three bytes.
    const auto characters = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    for (const PexiloLanguageType language : PexiloLanguageTypeMethods::AllLanguages()) {
        SCOPED_TRACE(CodeOf(language));
        ShippedTexts f(language);
        PexiloTranslationManager& tm = f.Translations();

        std::set<std::string> difficultyNames;
        for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
            difficultyNames.insert(tm.GetDifficultyName(diff));
        }
        EXPECT_EQ(difficultyNames.size(), 5u);
        EXPECT_EQ(difficultyNames.count(""), 0u);

        // The notice takes the place of a hint line, which holds up to 33 characters unpaged.
        for (const bool firstLine : {true, false}) {
            const std::string notice = tm.GetHintModeDisabled(firstLine);
            EXPECT_FALSE(notice.empty());
            EXPECT_LE(characters(notice), 33) << notice;
            EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
        }
        EXPECT_FALSE(tm.GetSelBoardUnsolved().empty());
        EXPECT_NE(tm.GetMatchBoardDiffAndNum(PexiloDifficultyType::HARD, 12).find("12"),
                  std::string::npos);

        std::set<std::string> pages;
        for (int step = 1; step <= 8; ++step) {
            pages.insert(tm.GetTutorialStepText(step));
        }
        EXPECT_EQ(pages.size(), 8u);
        EXPECT_EQ(pages.count(""), 0u);
    }
}

namespace {

struct WavInfo {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

int U16(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8);
}
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return static_cast<std::uint32_t>(U16(d, at)) |
           (static_cast<std::uint32_t>(U16(d, at + 2)) << 16);
}

// Walks the RIFF chunks; a structural fault is reported through gtest and gives nothing.
std::optional<WavInfo> ParseWav(const std::vector<std::uint8_t>& d) {
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE") {
        ADD_FAILURE() << "not a RIFF/WAVE file";
        return std::nullopt;
    }
    if (U32(d, 4) != d.size() - 8) {
        ADD_FAILURE() << "RIFF size " << U32(d, 4) << " for a file of " << d.size() << " bytes";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFmt = false;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + at, d.begin() + at + 4);
        const std::uint32_t size = U32(d, at + 4);
        const std::size_t body = at + 8;
        if (size > d.size() - body) {
            ADD_FAILURE() << "chunk " << id << " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            info.format = U16(d, body);
            info.channels = U16(d, body + 2);
            info.rate = static_cast<int>(U32(d, body + 4));
            info.bits = U16(d, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            for (std::size_t i = body; i + 1 < body + size; i += 2) {
                info.samples.push_back(static_cast<std::int16_t>(U16(d, i)));
            }
            haveData = true;
        }
        at = body + size + (size & 1u);
    }
    if (!haveFmt || !haveData) {
        ADD_FAILURE() << "missing fmt or data chunk";
        return std::nullopt;
    }
    return info;
}

void ExpectSound(const char* name, double minSeconds, double maxSeconds) {
    SCOPED_TRACE(name);
    Engine::AssetResources assets(AssetsFolder());
    const auto data = assets.LoadSound(name);
    ASSERT_TRUE(data.has_value()) << "not found under " << AssetsFolder();
    const std::optional<WavInfo> wav = ParseWav(*data);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format, 1);  // PCM
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100);
    ASSERT_EQ(wav->bits, 16);
    ASSERT_FALSE(wav->samples.empty());

    const double seconds = static_cast<double>(wav->samples.size()) / 44100.0;
    EXPECT_GE(seconds, minSeconds);
    EXPECT_LE(seconds, maxSeconds);

    int peak = 0;
    for (const std::int16_t s : wav->samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    // Faded in and out: a sound that starts or stops mid-wave clicks.
    EXPECT_LT(std::abs(wav->samples.front()), 100);
    EXPECT_LT(std::abs(wav->samples.back()), 100);
}

}  // namespace

TEST(ContentSounds, ClickIsAShortMonoWav) {
    ExpectSound(PexiloSoundManager::SOUND_CLICK_BUTTON, 0.010, 0.080);
}

TEST(ContentSounds, VictoryIsAMonoWavOfAboutOneAndAHalfSeconds) {
    ExpectSound(PexiloSoundManager::SOUND_VICTORY, 1.3, 1.7);
}

// The shipped game data under assets/: the English translation file and the two sound effects,
// read through the engine's own file-name rules so that a misplaced or misnamed file fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
#include "managers/GameFixture.h"

namespace {

// tests/managers/ContentTextsTests.cpp -> the repository's assets folder.
std::string AssetsFolder() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets")
        .string();
}

std::string LangFileText() {
    Engine::AssetResources assets(AssetsFolder());
    const std::optional<std::string> text = assets.LoadText("lang_EN");
    return text.value_or("");
}

// The real game manager on the shipped translation file.
struct ShippedTexts : GameFixture {
    ShippedTexts() {
        resources.texts["lang_EN"] = LangFileText();
        Translations().SetLanguageAndLoad(PexiloLanguageType::EN);
    }
    PexiloTranslationManager& Translations() { return *Game().translationManager; }
};

}  // namespace

TEST(ContentTexts, EveryLineIsOneUntrimmedEntryWithAUniqueName) {
    const std::string text = LangFileText();
    ASSERT_FALSE(text.empty()) << "lang_EN not found under " << AssetsFolder();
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

TEST(ContentTexts, EveryEntryLoadsAndUnescapes) {
    ShippedTexts f;
    const auto& lines = f.Translations().GetLoadedLines();
    ASSERT_GT(lines.size(), PexiloTranslationManager::MIN_ENTRIES_TO_SKIP_RELOAD);
    for (const auto& line : lines) {
        EXPECT_FALSE(f.Translations().GetTranslatedElement(line->elemName).empty())
            << line->elemName;
    }
}

TEST(ContentTexts, EveryNamedLookupHasItsText) {
    ShippedTexts f;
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
        EXPECT_LE(notice.size(), 33u) << notice;
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
    }
    EXPECT_FALSE(tm.GetSelBoardUnsolved().empty());

    std::set<std::string> pages;
    for (int step = 1; step <= 8; ++step) {
        pages.insert(tm.GetTutorialStepText(step));
    }
    EXPECT_EQ(pages.size(), 8u);
    EXPECT_EQ(pages.count(""), 0u);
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

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Managers/PexiloTranslationLine.h"
#include "Model/PexiloDifficultyType.h"
#include "Model/PexiloLanguageType.h"

namespace Engine {
class Resources;
}
class PexiloNotification;

// Translated texts of the selected language, by element name. The language's file is the
// text resource "lang_<language>" (lang_EN), one "elemName;;;text" entry a line; texts have
// their escapes resolved when they are looked up. A name another language's file lacks gets
// the English text (logged once). A text that depends on a count has one line per plural
// form of its language ("TextStatsDays.one", "TextStatsDays.other"; PexiloPluralRules).
//
// Faulty translation data throws PexiloException: a malformed or repeated line while loading,
// a lookup before any load, of a name the file lacks, or of a text with a bad escape.
class PexiloTranslationManager {
public:
    static constexpr const char* TEXT_DIFF_EASY = "TextTransDiffEasy";
    static constexpr const char* TEXT_DIFF_MEDIUM = "TextTransDiffMedium";
    static constexpr const char* TEXT_DIFF_HARD = "TextTransDiffHard";
    static constexpr const char* TEXT_DIFF_CHALLENGING = "TextTransDiffChallenging";
    static constexpr const char* TEXT_DIFF_EXTREME = "TextTransDiffExtreme";
    static constexpr const char* TEXT_HINT_MODE_DISABLED_FIRST_LINE =
        "TextHintModeDisabledFirstLine";
    static constexpr const char* TEXT_HINT_MODE_DISABLED_SECOND_LINE =
        "TextHintModeDisabledSecondLine";
    static constexpr const char* TEXT_BOARD_UNSOLVED = "TextTransBoardUnsolved";
    static constexpr const char* TEXT_TUTORIAL_STEP_PREFIX = "TextTutorialStep";
    // The match screen's title and its short form: {difficulty} and {number}.
    static constexpr const char* TEXT_MATCH_TITLE = "TextMatchTitle";
    static constexpr const char* TEXT_MATCH_TITLE_SHORT = "TextMatchTitleShort";
    // With more entries than this loaded, loading the same language again does nothing.
    static constexpr std::size_t MIN_ENTRIES_TO_SKIP_RELOAD = 4;

    // refOnLanguageChanged is raised after every load that succeeds; in the game it is
    // PexiloGameManager::OnLanguageChanged, which the screens listen to.
    PexiloTranslationManager(PexiloNotification& refOnLanguageChanged,
                             Engine::Resources& refResources);

    // True when at least one entry is loaded.
    bool IsTranslationInitialized() const { return !loadedTranslationLinesList.empty(); }

    // Loads the language's file, replacing the entries loaded before, and raises the
    // language-changed notification. Does nothing when that language is loaded with
    // more than MIN_ENTRIES_TO_SKIP_RELOAD entries. A malformed line throws: the entries
    // before it stay loaded and nobody is notified. A missing file is logged, leaves nothing
    // loaded and notifies nobody.
    void SetLanguageAndLoad(PexiloLanguageType newLangType);

    // The text with every "{name}" in it replaced by the value.
    static std::string FillPlaceholder(std::string text, std::string_view name,
                                       std::string_view value);
    // Whether the language's file is there to load.
    bool HasLanguageFile(PexiloLanguageType langType) const;
    // The text filed under the name, escapes resolved.
    std::string GetTranslatedElement(std::string_view elementName) const;
    // Whether the name has a text, in the language's file or in English.
    bool HasElement(std::string_view elementName) const;
    // The form of the counted text for the count, "{n}" filled with it: the line named
    // baseName + "." + the count's plural category in the language.
    std::string GetCountedElement(std::string_view baseName, std::int64_t count) const;
    // Throws std::out_of_range naming "refDiffType" for a value outside the five.
    std::string GetDifficultyName(PexiloDifficultyType refDiffType) const;
    // The match screen's title, TEXT_MATCH_TITLE filled: "Hard Puzzle 12".
    std::string GetMatchBoardDiffAndNum(PexiloDifficultyType boardDiff, int boardNum) const;
    // The same, short, for where that does not fit: "Hard 12".
    std::string GetMatchBoardDiffAndNumShort(PexiloDifficultyType boardDiff, int boardNum) const;
    // A line of the hints panel's notice while hint mode is off.
    std::string GetHintModeDisabled(bool isFirstLine) const;
    // The notice of a board tile that has not been solved.
    std::string GetSelBoardUnsolved() const;
    // The text of tutorial page stepNum (1 to 8): "TextTutorialStep<stepNum>".
    std::string GetTutorialStepText(int stepNum) const;

    PexiloLanguageType GetLoadedLanguage() const { return loadedLanguage; }
    // The entries in file order.
    const std::vector<std::shared_ptr<const PexiloTranslationLine>>& GetLoadedLines() const {
        return loadedTranslationLinesList;
    }

private:
    static std::string GetTranslationFilename(PexiloLanguageType langType);
    // The loaded language's line of the name, else the English one; none if neither has it.
    const PexiloTranslationLine* FindLine(std::string_view elementName) const;

    PexiloNotification& onLanguageChanged;
    Engine::Resources& resources;
    PexiloLanguageType loadedLanguage = PexiloLanguageType::EN;
    std::vector<std::shared_ptr<const PexiloTranslationLine>> loadedTranslationLinesList;
    std::map<std::string, std::shared_ptr<const PexiloTranslationLine>, std::less<>>
        loadedTranslationLinesMap;
    std::vector<std::shared_ptr<const PexiloTranslationLine>> englishLines_;
    std::map<std::string, std::shared_ptr<const PexiloTranslationLine>, std::less<>> englishMap_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

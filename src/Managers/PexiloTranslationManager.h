#pragma once

#include <functional>
#include <map>
#include <memory>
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
// text resource "lang_<language>" (lang_EN), one "elemName;;;text" entry a line; it is
// loaded once per run, and texts have their escapes resolved when they are looked up.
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

    // The text filed under the name, escapes resolved.
    std::string GetTranslatedElement(std::string_view elementName) const;
    // Throws std::out_of_range naming "refDiffType" for a value outside the five.
    std::string GetDifficultyName(PexiloDifficultyType refDiffType) const;
    // The match screen's title: "<difficulty name> Puzzle <boardNum>".
    std::string GetMatchBoardDiffAndNum(PexiloDifficultyType boardDiff, int boardNum) const;
    // The same, short, for where that does not fit: "<difficulty name> <boardNum>".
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

    PexiloNotification& onLanguageChanged;
    Engine::Resources& resources;
    PexiloLanguageType loadedLanguage = PexiloLanguageType::EN;
    std::vector<std::shared_ptr<const PexiloTranslationLine>> loadedTranslationLinesList;
    std::map<std::string, std::shared_ptr<const PexiloTranslationLine>, std::less<>>
        loadedTranslationLinesMap;
};

#include "Managers/PexiloTranslationManager.h"

#include <stdexcept>
#include <utility>

#include "Model/PexiloPluralRules.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Managers/PexiloNotification.h"
#include "Model/PexiloException.h"

PexiloTranslationManager::PexiloTranslationManager(PexiloNotification& refOnLanguageChanged,
                                                   Engine::Resources& refResources)
    : onLanguageChanged(refOnLanguageChanged), resources(refResources) {}

std::string PexiloTranslationManager::GetTranslationFilename(PexiloLanguageType langType) {
    return "lang_" + std::string(PexiloLanguageTypeMethods::GetStringOfType(langType));
}

namespace {

using LineMap = std::map<std::string, std::shared_ptr<const PexiloTranslationLine>, std::less<>>;

// The entries of a file's text, in order; a malformed or repeated line throws.
void ParseFile(const std::string& fileText,
               std::vector<std::shared_ptr<const PexiloTranslationLine>>& list, LineMap& map) {
    for (const std::string_view line : PexiloTranslationLine::SplitFileText(fileText)) {
        std::shared_ptr<const PexiloTranslationLine> entry = PexiloTranslationLine::ParseLine(line);
        if (entry == nullptr) {
            continue;
        }
        if (map.contains(entry->elemName)) {
            throw PexiloException("Translation - Duplicate element name! " + std::string(line));
        }
        map.emplace(entry->elemName, entry);
        list.push_back(std::move(entry));
    }
}

std::string Unescaped(std::string_view elementName, const std::string& text) {
    try {
        return PexiloTranslationLine::Unescape(text);
    } catch (const PexiloException& e) {
        throw PexiloException("Translation - Invalid escape in " + std::string(elementName) + ": " +
                              e.what());
    }
}

}  // namespace

std::string PexiloTranslationManager::FillPlaceholder(std::string text, std::string_view name,
                                                      std::string_view value) {
    const std::string token = "{" + std::string(name) + "}";
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
    return text;
}

bool PexiloTranslationManager::HasLanguageFile(PexiloLanguageType langType) const {
    return resources.LoadText(GetTranslationFilename(langType)).has_value();
}

void PexiloTranslationManager::SetLanguageAndLoad(PexiloLanguageType newLangType) {
    if (newLangType == loadedLanguage &&
        loadedTranslationLinesList.size() > MIN_ENTRIES_TO_SKIP_RELOAD) {
        return;
    }
    loadedLanguage = newLangType;
    const std::string filename = GetTranslationFilename(newLangType);
    const std::optional<std::string> fileText = resources.LoadText(filename);
    loadedTranslationLinesList.clear();
    loadedTranslationLinesMap.clear();
    englishLines_.clear();
    englishMap_.clear();
    reportedMissing_.clear();
    if (!fileText) {
        // Nothing to translate with: screens keep their design texts.
        Engine::LogError("Translation file missing: " + filename);
        return;
    }
    ParseFile(*fileText, loadedTranslationLinesList, loadedTranslationLinesMap);
    // English stands in for a line another language's file lacks.
    if (newLangType != PexiloLanguageType::EN) {
        const std::string english = GetTranslationFilename(PexiloLanguageType::EN);
        if (const std::optional<std::string> englishText = resources.LoadText(english)) {
            try {
                ParseFile(*englishText, englishLines_, englishMap_);
            } catch (const PexiloException& e) {
                Engine::LogError(std::string("Translation: English stand-ins not loaded: ") +
                                 e.what());
                englishLines_.clear();
                englishMap_.clear();
            }
        }
    }
    onLanguageChanged.Raise();
}

const PexiloTranslationLine* PexiloTranslationManager::FindLine(
    std::string_view elementName) const {
    if (const auto it = loadedTranslationLinesMap.find(elementName);
        it != loadedTranslationLinesMap.end()) {
        return it->second.get();
    }
    if (const auto it = englishMap_.find(elementName); it != englishMap_.end()) {
        // Told once a name and a load: a screen asks for its texts again and again.
        if (reportedMissing_.insert(std::string(elementName)).second) {
            Engine::LogWarning(GetTranslationFilename(loadedLanguage) + " lacks " +
                               std::string(elementName) + ": the English text is shown");
        }
        return it->second.get();
    }
    return nullptr;
}

bool PexiloTranslationManager::HasElement(std::string_view elementName) const {
    return loadedTranslationLinesMap.contains(elementName) || englishMap_.contains(elementName);
}

std::string PexiloTranslationManager::GetTranslatedElement(std::string_view elementName) const {
    if (loadedTranslationLinesList.empty()) {
        throw PexiloException("TRANSLATION NOT INITIALIZED");
    }
    const PexiloTranslationLine* line = FindLine(elementName);
    if (line == nullptr) {
        throw PexiloException("Translation not found: " + std::string(elementName));
    }
    return Unescaped(elementName, line->translatedText);
}

std::string PexiloTranslationManager::GetCountedElement(std::string_view baseName,
                                                        std::int64_t count) const {
    if (loadedTranslationLinesList.empty()) {
        throw PexiloException("TRANSLATION NOT INITIALIZED");
    }
    const auto nameOf = [&](PexiloLanguageType language) {
        const PexiloPluralCategory category = PexiloPluralRules::CategoryOf(language, count);
        return std::string(baseName) + "." + std::string(PexiloPluralRules::Name(category));
    };
    std::string name = nameOf(loadedLanguage);
    const PexiloTranslationLine* line = nullptr;
    if (const auto it = loadedTranslationLinesMap.find(name);
        it != loadedTranslationLinesMap.end()) {
        line = it->second.get();
    } else {
        // A form the file lacks: English's form of the count stands in (logged once).
        name = nameOf(PexiloLanguageType::EN);
        line = FindLine(name);
    }
    if (line == nullptr) {
        throw PexiloException("Translation not found: " + name);
    }
    return FillPlaceholder(Unescaped(name, line->translatedText), "n", std::to_string(count));
}

std::string PexiloTranslationManager::GetDifficultyName(PexiloDifficultyType refDiffType) const {
    switch (refDiffType) {
        case PexiloDifficultyType::EASY:
            return GetTranslatedElement(TEXT_DIFF_EASY);
        case PexiloDifficultyType::MEDIUM:
            return GetTranslatedElement(TEXT_DIFF_MEDIUM);
        case PexiloDifficultyType::HARD:
            return GetTranslatedElement(TEXT_DIFF_HARD);
        case PexiloDifficultyType::CHALLENGING:
            return GetTranslatedElement(TEXT_DIFF_CHALLENGING);
        case PexiloDifficultyType::EXTREME:
            return GetTranslatedElement(TEXT_DIFF_EXTREME);
    }
    throw std::out_of_range("refDiffType: no difficulty has the value " +
                            std::to_string(static_cast<int>(refDiffType)));
}

std::string PexiloTranslationManager::GetMatchBoardDiffAndNum(PexiloDifficultyType boardDiff,
                                                              int boardNum) const {
    return FillPlaceholder(FillPlaceholder(GetTranslatedElement(TEXT_MATCH_TITLE), "difficulty",
                                           GetDifficultyName(boardDiff)),
                           "number", std::to_string(boardNum));
}

std::string PexiloTranslationManager::GetMatchBoardDiffAndNumShort(PexiloDifficultyType boardDiff,
                                                                   int boardNum) const {
    return FillPlaceholder(FillPlaceholder(GetTranslatedElement(TEXT_MATCH_TITLE_SHORT),
                                           "difficulty", GetDifficultyName(boardDiff)),
                           "number", std::to_string(boardNum));
}

std::string PexiloTranslationManager::GetHintModeDisabled(bool isFirstLine) const {
    return GetTranslatedElement(isFirstLine ? TEXT_HINT_MODE_DISABLED_FIRST_LINE
                                            : TEXT_HINT_MODE_DISABLED_SECOND_LINE);
}

std::string PexiloTranslationManager::GetSelBoardUnsolved() const {
    return GetTranslatedElement(TEXT_BOARD_UNSOLVED);
}

std::string PexiloTranslationManager::GetTutorialStepText(int stepNum) const {
    return GetTranslatedElement(TEXT_TUTORIAL_STEP_PREFIX + std::to_string(stepNum));
}

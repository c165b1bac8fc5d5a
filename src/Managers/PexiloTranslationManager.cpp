#include "Managers/PexiloTranslationManager.h"

#include <stdexcept>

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
    if (!fileText) {
        // Nothing to translate with: screens keep their design texts.
        Engine::LogError("Translation file missing: " + filename);
        return;
    }
    for (const std::string_view line : PexiloTranslationLine::SplitFileText(*fileText)) {
        std::shared_ptr<const PexiloTranslationLine> entry = PexiloTranslationLine::ParseLine(line);
        if (entry == nullptr) {
            continue;
        }
        if (loadedTranslationLinesMap.contains(entry->elemName)) {
            throw PexiloException("Translation - Duplicate element name! " + std::string(line));
        }
        loadedTranslationLinesMap.emplace(entry->elemName, entry);
        loadedTranslationLinesList.push_back(std::move(entry));
    }
    onLanguageChanged.Raise();
}

std::string PexiloTranslationManager::GetTranslatedElement(std::string_view elementName) const {
    if (loadedTranslationLinesList.empty()) {
        throw PexiloException("TRANSLATION NOT INITIALIZED");
    }
    const auto it = loadedTranslationLinesMap.find(elementName);
    if (it == loadedTranslationLinesMap.end()) {
        throw PexiloException("Translation not found: " + std::string(elementName));
    }
    const std::string& text = it->second->translatedText;
    try {
        return PexiloTranslationLine::Unescape(text);
    } catch (const PexiloException& e) {
        throw PexiloException("Translation - Invalid escape in " + std::string(elementName) + ": " +
                              e.what());
    }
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
    return GetDifficultyName(boardDiff) + " Puzzle " + std::to_string(boardNum);
}

std::string PexiloTranslationManager::GetMatchBoardDiffAndNumShort(PexiloDifficultyType boardDiff,
                                                                   int boardNum) const {
    return GetDifficultyName(boardDiff) + " " + std::to_string(boardNum);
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

#include "Model/PexiloLanguageType.h"

#include <stdexcept>
#include <string>

#include "Engine/Log.h"
#include "Model/PexiloUtil.h"

namespace {

constexpr std::array<std::string_view, PexiloLanguageTypeMethods::COUNT> NATIVE_NAMES{
    "English",    "Deutsch", "Français", "Español", "Italiano", "Português (Brasil)",
    "Nederlands", "Polski",  "Русский",  "Türkçe",  "日本語",   "简体中文",
    "한국어"};

constexpr std::array<std::string_view, PexiloLanguageTypeMethods::COUNT> BCP47_TAGS{
    "en", "de", "fr", "es", "it", "pt-BR", "nl", "pl", "ru", "tr", "ja", "zh-Hans", "ko"};

// Surrounding blanks are ignored, as the enumeration parsers of most platforms do.
std::string_view Trimmed(std::string_view code) {
    const std::size_t first = code.find_first_not_of(" \t");
    const std::size_t last = code.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{}
                                           : code.substr(first, last - first + 1);
}

std::size_t IndexOf(PexiloLanguageType language) {
    const auto value = static_cast<std::int32_t>(language);
    if (value < 0 || value >= static_cast<std::int32_t>(PexiloLanguageTypeMethods::COUNT)) {
        throw std::out_of_range("Language value out of range: " + std::to_string(value));
    }
    return static_cast<std::size_t>(value);
}

}  // namespace

const std::array<PexiloLanguageType, PexiloLanguageTypeMethods::COUNT>&
PexiloLanguageTypeMethods::AllLanguages() {
    static const std::array<PexiloLanguageType, COUNT> all = [] {
        std::array<PexiloLanguageType, COUNT> out{};
        for (std::size_t i = 0; i < COUNT; ++i) {
            out[i] = static_cast<PexiloLanguageType>(i);
        }
        return out;
    }();
    return all;
}

std::string_view PexiloLanguageTypeMethods::GetStringOfType(PexiloLanguageType refLanguage) {
    return enumStrings[IndexOf(refLanguage)];
}

std::string_view PexiloLanguageTypeMethods::NativeName(PexiloLanguageType language) {
    return NATIVE_NAMES[IndexOf(language)];
}

std::string_view PexiloLanguageTypeMethods::Bcp47Tag(PexiloLanguageType language) {
    return BCP47_TAGS[IndexOf(language)];
}

std::optional<PexiloLanguageType> PexiloLanguageTypeMethods::FindTypeOfCode(std::string_view code) {
    const std::string_view text = Trimmed(code);
    for (std::size_t i = 0; i < enumStrings.size(); ++i) {
        if (enumStrings[i] == text) {
            return static_cast<PexiloLanguageType>(i);
        }
    }
    std::int32_t number = 0;
    if (!text.empty() && PexiloUtil::TryParseInt32(text, number) && number >= 0 &&
        number < static_cast<std::int32_t>(enumStrings.size())) {
        return static_cast<PexiloLanguageType>(number);
    }
    return std::nullopt;
}

PexiloLanguageType PexiloLanguageTypeMethods::GetTypeFromCode(std::string_view elemString) {
    if (const std::optional<PexiloLanguageType> known = FindTypeOfCode(elemString)) {
        return *known;
    }
    const std::string_view text = Trimmed(elemString);
    std::int32_t number = 0;
    if (text.empty()) {
        Engine::LogError(
            "PexiloLanguageType Error enum: Must specify valid information for parsing in the "
            "string.");
    } else if (!PexiloUtil::TryParseInt32(text, number)) {
        Engine::LogError("PexiloLanguageType Error enum: Requested value '" + std::string(text) +
                         "' was not found.");
    }
    return PexiloLanguageType::EN;
}

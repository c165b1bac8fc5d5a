#include "Model/PexiloLanguageType.h"

#include <stdexcept>
#include <string>

#include "Engine/Log.h"
#include "Model/PexiloUtil.h"

std::string_view PexiloLanguageTypeMethods::GetStringOfType(PexiloLanguageType refLanguage) {
    const auto value = static_cast<std::int32_t>(refLanguage);
    if (value < 0 || value >= static_cast<std::int32_t>(enumStrings.size())) {
        throw std::out_of_range("Language value out of range: " + std::to_string(value));
    }
    return enumStrings[static_cast<std::size_t>(value)];
}

PexiloLanguageType PexiloLanguageTypeMethods::GetTypeFromCode(std::string_view elemString) {
    // Surrounding blanks are ignored, as the enumeration parsers of most platforms do.
    const std::size_t first = elemString.find_first_not_of(" \t");
    const std::size_t last = elemString.find_last_not_of(" \t");
    const std::string_view text = first == std::string_view::npos
                                      ? std::string_view{}
                                      : elemString.substr(first, last - first + 1);
    std::string failure;
    if (text.empty()) {
        failure = "Must specify valid information for parsing in the string.";
    } else {
        for (std::size_t i = 0; i < enumStrings.size(); ++i) {
            if (enumStrings[i] == text) {
                return static_cast<PexiloLanguageType>(i);
            }
        }
        std::int32_t number = 0;
        if (PexiloUtil::TryParseInt32(text, number)) {
            if (number >= 0 && number < static_cast<std::int32_t>(enumStrings.size())) {
                return static_cast<PexiloLanguageType>(number);
            }
            return PexiloLanguageType::EN;
        }
        failure = "Requested value '" + std::string(text) + "' was not found.";
    }
    Engine::LogError("PexiloLanguageType Error enum: " + failure);
    return PexiloLanguageType::EN;
}

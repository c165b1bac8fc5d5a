#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The languages the game speaks. A value's name is its code in files and preferences
// ("lang_PT_BR", "PREF_SELECTED_LANGUAGE" = "DE"): an ISO 639-1 language code in capitals,
// with the region (PT_BR, Brazilian Portuguese) or the script (ZH_HANS, Simplified Chinese)
// where the language is written more than one way. The numbers are fixed: a stored number
// keeps its language.
enum class PexiloLanguageType : std::int32_t {
    EN = 0,
    DE = 1,
    FR = 2,
    ES = 3,
    IT = 4,
    PT_BR = 5,
    NL = 6,
    PL = 7,
    RU = 8,
    TR = 9,
    JA = 10,
    ZH_HANS = 11,
    KO = 12,
};

class PexiloLanguageTypeMethods {
public:
    static constexpr std::size_t COUNT = 13;
    // Every language, in the order of their numbers.
    static const std::array<PexiloLanguageType, COUNT>& AllLanguages();
    // "EN"; throws std::out_of_range for a value outside the enumeration.
    static std::string_view GetStringOfType(PexiloLanguageType refLanguage);
    // A value name (case-sensitive) or a value's decimal number. Never throws: an undefined
    // number gives EN, and unparsable text logs the failure and gives EN.
    static PexiloLanguageType GetTypeFromCode(std::string_view elemString);
    // The language of a value name or a value's decimal number; none for anything else.
    static std::optional<PexiloLanguageType> FindTypeOfCode(std::string_view code);
    // The language's name in itself ("Deutsch", "日本語"), as a list of languages shows it.
    static std::string_view NativeName(PexiloLanguageType language);
    // The language's BCP 47 tag ("de", "pt-BR", "zh-Hans"), as web pages and system files
    // name it.
    static std::string_view Bcp47Tag(PexiloLanguageType language);

private:
    static constexpr std::array<std::string_view, COUNT> enumStrings{
        "EN", "DE", "FR", "ES", "IT", "PT_BR", "NL", "PL", "RU", "TR", "JA", "ZH_HANS", "KO"};
};

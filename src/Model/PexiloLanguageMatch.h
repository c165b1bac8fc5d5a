#pragma once

#include <span>
#include <string>

#include "Model/PexiloLanguageType.h"

// Picks the game's language from the device's preferred locales.
namespace PexiloLanguageMatch {

// A preferred locale as the device names it: the language ("pt", "zh") and what follows it,
// a country ("BR") or a script and a country ("Hans_CN", "Hant-TW"), or nothing.
struct Locale {
    std::string language;
    std::string country;
};

// The preferred locales walked in order: for each, the game's language made for exactly that
// locale (pt_BR), else the game's language of the same language (pt_PT: Brazilian Portuguese;
// zh_TW and zh_HK: Simplified Chinese), else the next locale; English if none matches.
PexiloLanguageType Pick(std::span<const Locale> preferred);

}  // namespace PexiloLanguageMatch

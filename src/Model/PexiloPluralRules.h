#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Model/PexiloLanguageType.h"

// Which grammatical form a count takes in a language: the cardinal plural categories of the
// Unicode CLDR plural rules, for whole numbers. A text that depends on a count has one line
// per category its language uses, named after the category ("TextStatsDays.one",
// "TextStatsDays.other").
enum class PexiloPluralCategory : std::uint8_t { ONE, FEW, MANY, OTHER };

namespace PexiloPluralRules {

// The category of the count n (n >= 0) in the language.
PexiloPluralCategory CategoryOf(PexiloLanguageType language, std::int64_t n);
// The categories whole numbers take in the language, in the order above: the lines a counted
// text needs in that language's file. English: one, other; Polish and Russian: one, few, many;
// Japanese, Chinese and Korean: other.
std::span<const PexiloPluralCategory> CategoriesOf(PexiloLanguageType language);
// "one", "few", "many", "other".
std::string_view Name(PexiloPluralCategory category);
// Whether the category holds the number 1 alone, so that its text may leave the number out
// ("the forced digit that follows").
bool IsOnlyOne(PexiloLanguageType language, PexiloPluralCategory category);

}  // namespace PexiloPluralRules

#include "Model/PexiloPluralRules.h"

#include <array>

namespace PexiloPluralRules {

namespace {

using C = PexiloPluralCategory;
using L = PexiloLanguageType;

constexpr std::array<C, 2> ONE_OTHER{C::ONE, C::OTHER};
constexpr std::array<C, 3> ONE_MANY_OTHER{C::ONE, C::MANY, C::OTHER};
constexpr std::array<C, 3> ONE_FEW_MANY{C::ONE, C::FEW, C::MANY};
constexpr std::array<C, 1> OTHER_ONLY{C::OTHER};

// CLDR's "many" of the Romance languages: a whole number of millions ("1 000 000 de jours").
bool Millions(std::int64_t n) {
    return n != 0 && n % 1000000 == 0;
}

}  // namespace

PexiloPluralCategory CategoryOf(PexiloLanguageType language, std::int64_t n) {
    const std::int64_t mod10 = n % 10;
    const std::int64_t mod100 = n % 100;
    switch (language) {
        case L::EN:
        case L::DE:
        case L::NL:
        case L::TR:
            return n == 1 ? C::ONE : C::OTHER;
        case L::ES:
        case L::IT:
            return n == 1 ? C::ONE : Millions(n) ? C::MANY : C::OTHER;
        case L::FR:
        case L::PT_BR:
            return n == 0 || n == 1 ? C::ONE : Millions(n) ? C::MANY : C::OTHER;
        case L::PL:
            if (n == 1) {
                return C::ONE;
            }
            return mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14) ? C::FEW : C::MANY;
        case L::RU:
            if (mod10 == 1 && mod100 != 11) {
                return C::ONE;
            }
            return mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14) ? C::FEW : C::MANY;
        case L::JA:
        case L::ZH_HANS:
        case L::KO:
            return C::OTHER;
    }
    return C::OTHER;
}

std::span<const PexiloPluralCategory> CategoriesOf(PexiloLanguageType language) {
    switch (language) {
        case L::EN:
        case L::DE:
        case L::NL:
        case L::TR:
            return ONE_OTHER;
        case L::ES:
        case L::IT:
        case L::FR:
        case L::PT_BR:
            return ONE_MANY_OTHER;
        case L::PL:
        case L::RU:
            return ONE_FEW_MANY;
        case L::JA:
        case L::ZH_HANS:
        case L::KO:
            return OTHER_ONLY;
    }
    return OTHER_ONLY;
}

std::string_view Name(PexiloPluralCategory category) {
    switch (category) {
        case C::ONE:
            return "one";
        case C::FEW:
            return "few";
        case C::MANY:
            return "many";
        case C::OTHER:
            return "other";
    }
    return "other";
}

bool IsOnlyOne(PexiloLanguageType language, PexiloPluralCategory category) {
    if (category != C::ONE) {
        return false;
    }
    // French and Portuguese count 0 as one; Russian's one holds 21, 31 ...
    return language != L::FR && language != L::PT_BR && language != L::RU;
}

}  // namespace PexiloPluralRules

// Which language the device asks for, and which form a count takes in each language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/PexiloLanguageMatch.h"
#include "Model/PexiloPluralRules.h"

using L = PexiloLanguageType;
using C = PexiloPluralCategory;

// The plural tables' forms for whole numbers: the numbers that change a form in each kind of
// rule, and every category a rule may give is one its language lists.
TEST(PluralRules, EachLanguageGivesItsFormToEveryCount) {
    struct Case {
        L language;
        std::vector<std::pair<long, C>> counts;
    };
    const Case cases[] = {
        {L::EN, {{0, C::OTHER}, {1, C::ONE}, {2, C::OTHER}, {21, C::OTHER}}},
        {L::DE, {{1, C::ONE}, {11, C::OTHER}}},
        {L::TR, {{1, C::ONE}, {5, C::OTHER}}},
        {L::FR, {{0, C::ONE}, {1, C::ONE}, {2, C::OTHER}, {1000000, C::MANY}}},
        {L::PT_BR, {{0, C::ONE}, {1, C::ONE}, {17, C::OTHER}, {2000000, C::MANY}}},
        {L::ES, {{0, C::OTHER}, {1, C::ONE}, {1000000, C::MANY}, {1000001, C::OTHER}}},
        {L::IT, {{1, C::ONE}, {3, C::OTHER}}},
        {L::PL,
         {{0, C::MANY},
          {1, C::ONE},
          {2, C::FEW},
          {4, C::FEW},
          {5, C::MANY},
          {12, C::MANY},
          {14, C::MANY},
          {21, C::MANY},
          {22, C::FEW},
          {112, C::MANY},
          {124, C::FEW}}},
        {L::RU,
         {{0, C::MANY},
          {1, C::ONE},
          {2, C::FEW},
          {5, C::MANY},
          {11, C::MANY},
          {12, C::MANY},
          {21, C::ONE},
          {22, C::FEW},
          {111, C::MANY},
          {101, C::ONE}}},
        {L::JA, {{0, C::OTHER}, {1, C::OTHER}, {2, C::OTHER}}},
        {L::ZH_HANS, {{1, C::OTHER}}},
        {L::KO, {{1, C::OTHER}}},
    };
    for (const Case& c : cases) {
        const auto listed = PexiloPluralRules::CategoriesOf(c.language);
        for (const auto& [n, category] : c.counts) {
            SCOPED_TRACE(std::string(PexiloLanguageTypeMethods::GetStringOfType(c.language)) + " " +
                         std::to_string(n));
            EXPECT_EQ(PexiloPluralRules::CategoryOf(c.language, n), category);
        }
        for (long n = 0; n < 250; ++n) {
            const C category = PexiloPluralRules::CategoryOf(c.language, n);
            EXPECT_NE(std::find(listed.begin(), listed.end(), category), listed.end())
                << PexiloLanguageTypeMethods::GetStringOfType(c.language) << " " << n;
        }
    }
    EXPECT_EQ(PexiloPluralRules::CategoriesOf(L::PL).size(), 3u);
    EXPECT_EQ(PexiloPluralRules::CategoriesOf(L::JA).size(), 1u);
    EXPECT_TRUE(PexiloPluralRules::IsOnlyOne(L::EN, C::ONE));
    EXPECT_FALSE(PexiloPluralRules::IsOnlyOne(L::RU, C::ONE));  // 21 is "one" too
    EXPECT_FALSE(PexiloPluralRules::IsOnlyOne(L::FR, C::ONE));  // and 0 in French
}

// The device's preferred locales walked in order: the locale's own language, or its language's
// other variety, or the next locale; English when none is spoken here.
TEST(LanguageMatch, PicksTheFirstPreferredLocaleTheGameSpeaks) {
    using Locales = std::vector<PexiloLanguageMatch::Locale>;
    struct Case {
        Locales preferred;
        L picked;
    };
    const Case cases[] = {
        {{}, L::EN},
        {{{"de", "DE"}}, L::DE},
        {{{"pt", "BR"}}, L::PT_BR},
        {{{"pt", "PT"}}, L::PT_BR},
        {{{"zh", "Hans_CN"}}, L::ZH_HANS},
        {{{"zh", "Hans-CN"}}, L::ZH_HANS},
        {{{"zh", "TW"}}, L::ZH_HANS},
        {{{"zh", "Hant_HK"}}, L::ZH_HANS},
        {{{"JA", ""}}, L::JA},
        {{{"eo", ""}, {"uk", "UA"}, {"ko", "KR"}, {"de", ""}}, L::KO},
        {{{"sv", "SE"}, {"xx", ""}}, L::EN},
        {{{"fr", "CA"}, {"en", "US"}}, L::FR},
        {{{"C", ""}}, L::EN},
        {{{"de-AT", ""}}, L::DE},
        {{{"zh-Hans-CN", ""}}, L::ZH_HANS},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& l : c.preferred) {
            trace += l.language + "_" + l.country + " ";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(PexiloLanguageMatch::Pick(c.preferred), c.picked);
    }
}

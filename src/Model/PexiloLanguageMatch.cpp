#include "Model/PexiloLanguageMatch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace PexiloLanguageMatch {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The region or script of a locale's tail, lower case: "Hans_CN" gives "hans", "BR" "br".
std::string Variant(std::string_view country) {
    const std::size_t end = country.find_first_of("_-");
    return Lower(country.substr(0, end));
}

struct Tag {
    std::string_view language;
    std::string_view variant;  // the region or script the game's language is made for
    PexiloLanguageType type;
};

constexpr Tag TAGS[] = {
    {"en", "", PexiloLanguageType::EN}, {"de", "", PexiloLanguageType::DE},
    {"fr", "", PexiloLanguageType::FR}, {"es", "", PexiloLanguageType::ES},
    {"it", "", PexiloLanguageType::IT}, {"pt", "br", PexiloLanguageType::PT_BR},
    {"nl", "", PexiloLanguageType::NL}, {"pl", "", PexiloLanguageType::PL},
    {"ru", "", PexiloLanguageType::RU}, {"tr", "", PexiloLanguageType::TR},
    {"ja", "", PexiloLanguageType::JA}, {"zh", "hans", PexiloLanguageType::ZH_HANS},
    {"ko", "", PexiloLanguageType::KO},
};

std::optional<PexiloLanguageType> Match(const Locale& locale) {
    // A tag the device left whole ("de-DE", "zh-Hans-CN") is split at its first separator.
    std::string_view head = locale.language;
    std::string_view tail = locale.country;
    if (const std::size_t cut = head.find_first_of("_-"); cut != std::string_view::npos) {
        tail = tail.empty() ? head.substr(cut + 1) : tail;
        head = head.substr(0, cut);
    }
    const std::string language = Lower(head);
    const std::string variant = Variant(tail);
    const Tag* sameLanguage = nullptr;
    for (const Tag& tag : TAGS) {
        if (tag.language != language) {
            continue;
        }
        if (tag.variant.empty() || tag.variant == variant) {
            return tag.type;
        }
        sameLanguage = &tag;
    }
    if (sameLanguage != nullptr) {
        return sameLanguage->type;
    }
    return std::nullopt;
}

}  // namespace

PexiloLanguageType Pick(std::span<const Locale> preferred) {
    for (const Locale& locale : preferred) {
        if (const std::optional<PexiloLanguageType> type = Match(locale)) {
            return *type;
        }
    }
    return PexiloLanguageType::EN;
}

}  // namespace PexiloLanguageMatch

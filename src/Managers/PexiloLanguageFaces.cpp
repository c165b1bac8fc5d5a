#include "Managers/PexiloLanguageFaces.h"

namespace PexiloLanguageFaces {

namespace {

constexpr const char* REGULAR = "Roboto-Regular";
constexpr const char* BOLD = "Roboto-Bold";

// The face family of a language the bundled faces do not draw: "NotoSansJP"; empty for the
// others.
std::string FamilyOf(PexiloLanguageType language) {
    switch (language) {
        case PexiloLanguageType::JA:
            return "NotoSansJP";
        case PexiloLanguageType::ZH_HANS:
            return "NotoSansSC";
        case PexiloLanguageType::KO:
            return "NotoSansKR";
        default:
            return {};
    }
}

}  // namespace

std::map<std::string, std::string, std::less<>> SubstitutesOf(PexiloLanguageType language) {
    const std::string family = FamilyOf(language);
    if (family.empty()) {
        return {};
    }
    return {{REGULAR, family + "-Regular"}, {BOLD, family + "-Bold"}};
}

std::vector<std::string> FilesOf(PexiloLanguageType language) {
    std::vector<std::string> files;
    for (const auto& [font, face] : SubstitutesOf(language)) {
        files.push_back("fonts/" + face + ".otf");
    }
    return files;
}

std::string NameFaceOf(PexiloLanguageType language) {
    const std::string family = FamilyOf(language);
    return family.empty() ? REGULAR : family + "-Regular";
}

}  // namespace PexiloLanguageFaces

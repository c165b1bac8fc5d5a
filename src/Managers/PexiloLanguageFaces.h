#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Model/PexiloLanguageType.h"

// The faces each language's texts are drawn in. The bundled Roboto draws the Latin and
// Cyrillic scripts; Japanese, Chinese and Korean are drawn by their own Noto Sans CJK faces
// (each language its own, so that each shows its own glyph forms).
namespace PexiloLanguageFaces {

// The fonts the designs name, each with the face that draws it in the language; none for
// a language the bundled faces draw.
std::map<std::string, std::string, std::less<>> SubstitutesOf(PexiloLanguageType language);
// The asset files of those faces ("fonts/NotoSansJP-Regular.otf").
std::vector<std::string> FilesOf(PexiloLanguageType language);
// The face that draws the language's own name ("日本語" in the Japanese face).
std::string NameFaceOf(PexiloLanguageType language);

}  // namespace PexiloLanguageFaces

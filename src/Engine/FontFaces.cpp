#include "Engine/FontFaces.h"

namespace Engine {

FontFaces& FontFaces::Shared() {
    static FontFaces faces;
    return faces;
}

void FontFaces::SetSubstitutes(std::map<std::string, std::string, std::less<>> substitutes) {
    if (substitutes != substitutes_) {
        substitutes_ = std::move(substitutes);
        ++version_;
    }
}

std::string_view FontFaces::Resolve(std::string_view font) const {
    const auto it = substitutes_.find(font);
    return it != substitutes_.end() ? std::string_view(it->second) : font;
}

}  // namespace Engine

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

// Which face draws a text's font. A game may have its fonts drawn by other faces (the faces
// of a language's script: "Roboto-Regular" drawn by "NotoSansJP-Regular"); a text that keeps
// its font (Text::keepFont) is drawn in the font it names. One table for the process.
class FontFaces {
public:
    static FontFaces& Shared();

    // Replaces the table: font name -> the face that draws it.
    void SetSubstitutes(std::map<std::string, std::string, std::less<>> substitutes);
    // The face that draws the font: its substitute, or the font itself.
    std::string_view Resolve(std::string_view font) const;
    // Moves whenever the table changes, so that what was measured or drawn is done again.
    std::uint64_t Version() const { return version_; }

private:
    std::map<std::string, std::string, std::less<>> substitutes_;
    std::uint64_t version_ = 0;
};

}  // namespace Engine

#pragma once

#include <optional>
#include <string_view>

namespace Engine {

// How wide a text is drawn: what a screen asks before it chooses between a long text and a
// short one.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The width of `text` on one line in `font` at `size`, in the units of the size, drawn in
    // the face FontFaces puts in the font's place unless `keepFont` (Text::keepFont); none when
    // the face cannot be read.
    virtual std::optional<float> LineWidth(std::string_view text, std::string_view font, float size,
                                           bool keepFont) = 0;
};

}  // namespace Engine

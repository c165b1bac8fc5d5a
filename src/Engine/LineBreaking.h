#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace Engine {

// A character of a UTF-8 text: its code point and how many bytes it takes.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 1;
};
// The code point at byte `at`; a byte that starts no valid sequence counts as one character
// (U+FFFD).
CodePoint DecodeUtf8(std::string_view text, std::size_t at);

// One line of a broken text: the bytes [begin, end) of the text.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const LineSpan&) const = default;
};

// How many characters (code points) from the start of `rest` fit on one line: what SDL_ttf's
// TTF_MeasureUTF8 counts for the wrap width.
using FittingCount = std::function<int(std::string_view rest)>;

// Breaks a UTF-8 text into lines. Always at '\n' (which belongs to no line). With `fitting`, also
// where a line is full: after its last space or tab (which stays on the line, as SDL_ttf's own
// wrapping keeps it), or between two characters of the CJK scripts, never before closing
// punctuation nor after opening punctuation; a line with no such place (a word longer than the
// line) breaks after the last character that fits, at least one. Without CJK characters the lines
// are exactly SDL_ttf 2.20's. An empty text has no lines.
std::vector<LineSpan> BreakLines(std::string_view text, const FittingCount& fitting);

// Whether a line may break between two characters that no space separates: where either is a CJK
// character (Han, Hiragana, Katakana, CJK punctuation, full-width forms), unless `after` closes
// (、。！）」ー… and the like), `before` opens (「（『【 and the like) or either is a blank. Hangul
// is not among them: Korean breaks at spaces.
bool MayBreakBetween(char32_t before, char32_t after);

}  // namespace Engine

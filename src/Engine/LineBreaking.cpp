#include "Engine/LineBreaking.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace Engine {

// The code point at `at`; a byte that starts no valid sequence counts as one character.
CodePoint DecodeUtf8(std::string_view text, std::size_t at) {
    constexpr CodePoint INVALID{0xFFFD, 1};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    const std::size_t length = lead >= 0xF8   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return INVALID;
    }
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return INVALID;
        }
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    return {value, length};
}

namespace {

// The blocks of the scripts written without spaces, and their punctuation.
constexpr std::pair<char32_t, char32_t> CJK_BLOCKS[] = {
    {0x2E80, 0x2FDF},    // CJK radicals, Kangxi radicals
    {0x2FF0, 0x303F},    // ideographic description, CJK symbols and punctuation
    {0x3040, 0x30FF},    // Hiragana, Katakana
    {0x3100, 0x312F},    // Bopomofo
    {0x3190, 0x31FF},    // Kanbun, Bopomofo extended, CJK strokes, Katakana extension
    {0x3200, 0x4DBF},    // enclosed CJK, CJK compatibility, extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF9F},    // full-width forms, half-width Katakana (not half-width Hangul)
    {0xFFE0, 0xFFEF},    // full-width signs
    {0x20000, 0x3FFFF},  // supplementary ideographic planes
};

// Never at the start of a line: closing brackets and punctuation, small kana, the prolonged
// sound mark, iteration marks; and their Latin counterparts when they follow a CJK character.
constexpr std::u32string_view CLOSING =
    U"、。，．！？：；）」』】〕〉》｝］〙〗〛〞〟’”‥…・ー～〜゠々〻ゝゞヽヾ"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"｡｣､･ｰﾞﾟ)]},.!?:;%";
// Never at the end of a line: opening brackets.
constexpr std::u32string_view OPENING = U"「『（【〔〈《｛［〘〖〚〝‘“([{";

bool IsCjk(char32_t c) {
    return std::any_of(std::begin(CJK_BLOCKS), std::end(CJK_BLOCKS),
                       [c](const auto& block) { return c >= block.first && c <= block.second; });
}

// Spaces and the characters that join what is on either side of them.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x00A0 || c == 0x202F ||
           c == 0x2060 || c == 0xFEFF;
}

}  // namespace

bool MayBreakBetween(char32_t before, char32_t after) {
    if (IsBlank(before) || IsBlank(after) || !(IsCjk(before) || IsCjk(after))) {
        return false;
    }
    return CLOSING.find(after) == std::u32string_view::npos &&
           OPENING.find(before) == std::u32string_view::npos;
}

std::vector<LineSpan> BreakLines(std::string_view text, const FittingCount& fitting) {
    constexpr std::size_t NONE = std::string_view::npos;
    const bool wrapping = static_cast<bool>(fitting);
    std::vector<LineSpan> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = at;
        const int most =
            wrapping ? std::max(1, fitting(text.substr(at))) : std::numeric_limits<int>::max();
        std::size_t lastBreak = NONE;  // where the next line would begin
        char32_t previous = 0;
        int count = 0;
        bool newLine = false;
        while (at < text.size()) {
            const CodePoint c = DecodeUtf8(text, at);
            if (wrapping && count > 0 && MayBreakBetween(previous, c.value)) {
                lastBreak = at;
            }
            at += c.length;
            ++count;
            // SDL_ttf takes '\r' for a new line too when it wraps.
            if (c.value == '\n' || (wrapping && c.value == '\r')) {
                lines.push_back({begin, at - c.length});
                newLine = true;
                break;
            }
            if (wrapping && (c.value == ' ' || c.value == '\t')) {
                lastBreak = at;
            }
            previous = c.value;
            if (count == most) {
                break;
            }
        }
        if (newLine) {
            continue;
        }
        if (at < text.size()) {
            // Full: the place after its last character may do as well as an earlier one.
            if (MayBreakBetween(previous, DecodeUtf8(text, at).value)) {
                lastBreak = at;
            }
            if (lastBreak != NONE) {
                at = lastBreak;
            }
        }
        lines.push_back({begin, at});
    }
    return lines;
}

}  // namespace Engine

#include "Engine/LineBreaking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int CodePoints(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

std::vector<std::string> Lines(std::string_view text, int charactersPerLine) {
    Engine::FittingCount fitting;
    if (charactersPerLine > 0) {
        // Every character as wide as the others; as TTF_MeasureUTF8, all of a text that fits.
        fitting = [charactersPerLine](std::string_view rest) {
            return std::min(charactersPerLine, CodePoints(rest));
        };
    }
    std::vector<std::string> lines;
    for (const Engine::LineSpan& span : Engine::BreakLines(text, fitting)) {
        lines.emplace_back(text.substr(span.begin, span.end - span.begin));
    }
    return lines;
}

TEST(LineBreaking, BreaksAtSpacesInSpacedScriptsAndBetweenCjkCharactersWithTheirPunctuation) {
    struct Case {
        const char* what;
        std::string text;
        int perLine;  // 0: no wrapping
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"English: after the last space that fits, which stays on its line",
         "one two three four",
         10,
         {"one two ", "three four"}},
        {"English: a new line always breaks, and is on no line", "one\ntwo", 10, {"one", "two"}},
        {"no wrapping: only new lines break",
         "one two three four\nfive",
         0,
         {"one two three four", "five"}},
        {"an empty line between two, none after the last new line", "a\n\nb\n", 4, {"a", "", "b"}},
        {"Japanese: between any two characters",
         "ようこそ。数字を入れてください",
         8,
         {"ようこそ。数字を", "入れてください"}},
        {"Japanese: never before closing punctuation, which pulls a character down",
         "あいうえおかきくけこ。さしす",
         10,
         {"あいうえおかきくけ", "こ。さしす"}},
        {"Japanese: never after opening punctuation",
         "あいうえおかきくけ「こ」",
         10,
         {"あいうえおかきくけ", "「こ」"}},
        {"Japanese: nor before the prolonged sound mark or a small kana",
         "ボードクリアー",
         3,
         {"ボード", "クリ", "アー"}},
        {"Chinese: the full-width comma stays with what it follows",
         "简体中文句子，很长",
         6,
         {"简体中文句", "子，很长"}},
        {"Chinese beside Latin letters and digits", "第12盘Pexilo", 4, {"第12盘", "Pexi", "lo"}},
        {"Korean: at spaces only, like Latin",
         "한국어 문장은 띄어 씁니다",
         8,
         {"한국어 문장은 ", "띄어 씁니다"}},
        {"a word longer than the line: where it must",
         "Supercalifragilistic",
         8,
         {"Supercal", "ifragili", "stic"}},
        {"a long word after a short one starts its own line",
         "a Supercalifragilistic",
         8,
         {"a ", "Supercal", "ifragili", "stic"}},
        {"a long Korean word: where it must",
         "띄어쓰기없는긴문장",
         4,
         {"띄어쓰기", "없는긴문", "장"}},
        {"an empty text has no lines", "", 5, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.perLine), c.lines) << c.what;
    }
}

TEST(LineBreaking, MayBreakBetweenCjkCharactersOnly) {
    struct Case {
        char32_t before;
        char32_t after;
        bool may;
    };
    const Case cases[] = {
        {U'日', U'本', true},  {U'a', U'日', true},   {U'日', U'a', true},   {U'a', U'b', false},
        {U'한', U'국', false}, {U'日', U'。', false}, {U'「', U'日', false}, {U'日', U'!', false},
        {U'日', U' ', false},  {U'。', U'日', true},  {U'日', U'「', true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::MayBreakBetween(c.before, c.after), c.may)
            << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.after);
    }
}

}  // namespace

#pragma once

#include <string>
#include <string_view>

#include "Model/PexiloLanguageType.h"
#include "Model/PexiloPluralRules.h"
#include "Session/PexiloNextStep.h"
#include "Solver/Puzzle.h"

// The sentence a hint shows: one text per kind of hint and per technique, in the game's words,
// with placeholders the hint fills in:
//   {run}     the run it reasons about, by its clue and direction ("17 across")
//   {sum}     that run's clue                {total}  the sum it works with
//   {length}  the run's cells ("3 cells")    {count}  the empty cells it reads ("2 cells")
//   {digit}   the digit it is about ("7")    {combo}  its digits as a sum ("1 + 2")
//   {digitsOr}, {digitsAnd}  its digits as a list ("1, 2 or 4", "1, 2 and 4")
//   {rest}    the digits a chain or trial leaves its cell ("6", "6 or 8")
//   {steps}   a chain's or trial's length ("5 steps")
//   {forced}  the digits a chain or trial forces before it breaks ("the 3 forced digits that
//             follow")
//   {added}, {less}, {lessDigits}  a region sum's clues: the runs added ("17 across and
//             9 down"), those taken away (" less those of the 16 down"), and the digits written
//             among its cells (" less the digits already written there"); the last two may be
//             nothing
//   {taken}   what else the conclusion needs: the digits of the cell's marks already written in
//             its runs (", as 4 and 7 already stand in its runs"), or nothing
//   {aDigit}  the digit with its article ("a 7", "an 8")
//   {order}   a run arrangement's empty cells in order with the digits each can take
//             ("from the left, its empty cells can only be 7 or 9, then 5")
namespace PexiloNextStepText {

// A word that takes the form of a count: one text per plural category ({n} the number).
struct Counted {
    std::string one;
    std::string few;
    std::string many;
    std::string other;

    // The text of a category.
    std::string& Form(PexiloPluralCategory category) {
        switch (category) {
            case PexiloPluralCategory::ONE:
                return one;
            case PexiloPluralCategory::FEW:
                return few;
            case PexiloPluralCategory::MANY:
                return many;
            case PexiloPluralCategory::OTHER:
                break;
        }
        return other;
    }
    const std::string& Form(PexiloPluralCategory category) const {
        return const_cast<Counted&>(*this).Form(category);
    }
};

// The small words a sentence is made of, each a translation text ("{n}" the number; "{a}" and
// "{b}" what a joiner joins).
struct Words {
    // Whose plural rules pick the counted words' forms.
    PexiloLanguageType language = PexiloLanguageType::EN;
    std::string across = "{n} across";
    std::string down = "{n} down";
    Counted cells{"{n} cell", "", "", "{n} cells"};
    Counted steps{"{n} step", "", "", "{n} steps"};
    // A list: `comma` joins its items, `listAnd` or `listOr` the last one to those before.
    std::string comma = "{a}, {b}";
    std::string listAnd = "{a} and {b}";
    std::string listOr = "{a} or {b}";
    // A number with its article: `articleAlt` for the numbers `articleAltNumbers` lists (spaces
    // between, "80-89" a range), `article` for the others. Each language says its own.
    std::string article = "a {n}";
    std::string articleAlt = "an {n}";
    std::string articleAltNumbers = "8 11 18 80-89";
    // A run's empty cells in order ({list}: each cell's digits, joined by `then`).
    std::string orderAcross = "from the left, its empty cells can only be {list}";
    std::string orderDown = "from the top, its empty cells can only be {list}";
    std::string then = "{a}, then {b}";
    Counted forcedDigits{"the forced digit that follows", "", "",
                         "the {n} forced digits that follow"};
    std::string taken = ", as {list} already stand in its runs";  // {list}: the digits
    std::string less = " less those of the {list}";               // {list}: the runs
    std::string lessDigits = " less the digits already written there";
};

// The translation name of the hint's sentence: "TextHintWrongDigit", "TextHintWrongMarks",
// "TextHintNone", or "TextHint" + the technique ("TextHintNakedSingle"); a chain or trial that
// names the run it breaks has "Run" after it, and one that breaks with no forced digit "Now".
std::string TextName(const PexiloNextStep& step);
// The names of the words above that take no count, in their order: "TextHintWordAcross" ...
// "TextHintWordLessDigits".
inline constexpr std::string_view WORD_NAMES[] = {
    "TextHintWordAcross",      "TextHintWordDown",
    "TextHintWordComma",       "TextHintWordAnd",
    "TextHintWordOr",          "TextHintWordArticle",
    "TextHintWordArticleAlt",  "TextHintWordArticleAltFor",
    "TextHintWordOrderAcross", "TextHintWordOrderDown",
    "TextHintWordThen",        "TextHintWordTaken",
    "TextHintWordLess",        "TextHintWordLessDigits"};
// The names of the counted words: each form's line is the name, "." and its plural category
// ("TextHintWordCells.one").
inline constexpr std::string_view COUNTED_WORD_NAMES[] = {"TextHintWordCells", "TextHintWordSteps",
                                                          "TextHintWordForcedDigits"};
// A number with the article its language gives it.
std::string WithArticle(const Words& words, int number);
// The word slots of Words in WORD_NAMES order, and the counted ones in COUNTED_WORD_NAMES
// order.
std::string* WordSlot(Words& words, std::size_t index);
Counted* CountedSlot(Words& words, std::size_t index);
// The counted word's form for n in the words' language, {n} filled.
std::string CountedText(const Words& words, const Counted& word, int n);

// The sentence with its placeholders filled from the hint and the puzzle it reasons about
// (none for a mistake or no hint). A placeholder the hint has nothing for stays as written.
std::string Fill(std::string_view text, const PexiloNextStep& step, const Solver::Puzzle* puzzle,
                 const Words& words);

}  // namespace PexiloNextStepText

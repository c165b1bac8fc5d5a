#pragma once

#include <string>
#include <string_view>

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

// The small words a sentence is made of, each a translation text ("{n}" the number).
struct Words {
    std::string across = "{n} across";
    std::string down = "{n} down";
    std::string cell = "{n} cell";
    std::string cells = "{n} cells";
    std::string step = "{n} step";
    std::string steps = "{n} steps";
    std::string listAnd = "and";  // before the last of a list
    std::string listOr = "or";
    // A number with its article: `articleAlt` for the numbers `articleAltNumbers` lists (spaces
    // between, "80-89" a range), `article` for the others. Each language says its own.
    std::string article = "a {n}";
    std::string articleAlt = "an {n}";
    std::string articleAltNumbers = "8 11 18 80-89";
    // A run's empty cells in order ({list}: each cell's digits, joined by `then`).
    std::string orderAcross = "from the left, its empty cells can only be {list}";
    std::string orderDown = "from the top, its empty cells can only be {list}";
    std::string then = "then";
    std::string forcedDigit = "the forced digit that follows";
    std::string forcedDigits = "the {n} forced digits that follow";
    std::string taken = ", as {list} already stand in its runs";  // {list}: the digits
    std::string less = " less those of the {list}";               // {list}: the runs
    std::string lessDigits = " less the digits already written there";
};

// The translation name of the hint's sentence: "TextHintWrongDigit", "TextHintWrongMarks",
// "TextHintNone", or "TextHint" + the technique ("TextHintNakedSingle"); a chain or trial that
// names the run it breaks has "Run" after it, and one that breaks with no forced digit "Now".
std::string TextName(const PexiloNextStep& step);
// The names of the words above, in their order: "TextHintWordAcross" ... "TextHintWordLessDigits".
inline constexpr std::string_view WORD_NAMES[] = {
    "TextHintWordAcross",        "TextHintWordDown",
    "TextHintWordCell",          "TextHintWordCells",
    "TextHintWordStep",          "TextHintWordSteps",
    "TextHintWordAnd",           "TextHintWordOr",
    "TextHintWordArticle",       "TextHintWordArticleAlt",
    "TextHintWordArticleAltFor", "TextHintWordOrderAcross",
    "TextHintWordOrderDown",     "TextHintWordThen",
    "TextHintWordForcedDigit",   "TextHintWordForcedDigits",
    "TextHintWordTaken",         "TextHintWordLess",
    "TextHintWordLessDigits"};
// A number with the article its language gives it.
std::string WithArticle(const Words& words, int number);
// The word slots of Words in WORD_NAMES order.
std::string* WordSlot(Words& words, std::size_t index);

// The sentence with its placeholders filled from the hint and the puzzle it reasons about
// (none for a mistake or no hint). A placeholder the hint has nothing for stays as written.
std::string Fill(std::string_view text, const PexiloNextStep& step, const Solver::Puzzle* puzzle,
                 const Words& words);

}  // namespace PexiloNextStepText

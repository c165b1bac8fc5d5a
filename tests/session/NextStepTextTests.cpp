// The sentence of each kind of hint, from the game's own English texts, filled in on a small
// puzzle: 3 down and 11 down over 10 across and 4 across, two cells each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Session/PexiloMatchSession.h"
#include "Session/PexiloNextStepText.h"
#include "session/SessionFixtures.h"

namespace {

using T = Solver::Technique;

// Reads the English texts into a map from text name to sentence, each line being a name, ";;;" and
// the text. A line without the separator is skipped, and a name that comes twice keeps its last
// text. If the file can't be opened the map comes back empty, so the tests fail later, when they
// look a name up.
std::map<std::string, std::string> EnglishTexts() {
    std::ifstream file(PEXILO_SOURCE_DIR "/assets/lang/lang_EN.txt");
    std::map<std::string, std::string> texts;
    for (std::string line; std::getline(file, line);) {
        if (const std::size_t at = line.find(";;;"); at != std::string::npos) {
            // The file's escape for a leading space, "\ ", the one escape these texts use.
            std::string text = line.substr(at + 3);
            for (std::size_t k = text.find("\\ "); k != std::string::npos;
                 k = text.find("\\ ", k)) {
                text.erase(k, 1);
            }
            texts[line.substr(0, at)] = text;
        }
    }
    return texts;
}

// Finds a run's index by direction and clue, the form in which a deduction names its runs. The
// first match wins, which is enough here because the fixture's four clues, 3, 11, 10 and 4, all
// differ. Gives -1 when no run matches.
int RunOf(const Solver::Puzzle& p, bool horizontal, int sum) {
    for (std::size_t r = 0; r < p.Runs().size(); ++r) {
        if (p.Runs()[r].horizontal == horizontal && p.Runs()[r].sum == sum) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

// Joins one bit per digit, so order and repeats don't matter and an empty list gives 0, the empty
// set.
Solver::DigitSet Set(std::initializer_list<int> digits) {
    Solver::DigitSet set = 0;
    for (const int d : digits) {
        set |= Solver::DigitBit(d);
    }
    return set;
}

// One row of the table: the parts of a hand-made hint and the sentence they must give. Rows are
// filled by position, so a field added in the middle would shift the values of every row. The
// fields from keeps on have defaults, which lets a row stop at its sentence.
struct SentenceCase {
    T technique;
    bool horizontal;  // the run, by direction and clue (clue 0: none)
    int clue;
    // The digits the sentence speaks about; in a chain or trial row, the one digit that is tried.
    Solver::DigitSet digits;
    // What is still to be made, which can be less than the clue: the LastCell row has 3 left of
    // its 10. The naked single, chain and trial rows name no total and put 0.
    int total;
    // Set on the hint itself, not on its deduction. The wording follows it: 1 gives "the 1 cell
    // left" and 2 gives "the 2 cells left".
    int openCells;
    int forced;             // a chain's or trial's forced digits
    Solver::DigitSet rest;  // what the first cell keeps
    const char* sentence;
    std::vector<Solver::DigitSet> keeps = {};  // a run arrangement's, per cell of the run
    Solver::DigitSet taken = 0;                // the tried cell's marks its runs rule out
    // A region sum's runs, by direction (true: across) and clue, and its written digits.
    std::vector<std::pair<bool, int>> added = {};
    std::vector<std::pair<bool, int>> subtracted = {};
    // Gives the sentence its "less the digits already written there" part, so the 11 down row can
    // take something away with no subtracted run.
    bool regionHasDigits = false;
};

// The chain and trial rows cover the choices in their wording. Forced digits of 0, 1 and 5 give
// "at once", "the forced digit that follows" and "the 5 forced digits that follow". Clue 0 blames
// "a rule", while a clue names the run that could not be completed. One digit in rest ends in "so
// it is 6", two in "so it can only be 6 or 8".
const SentenceCase SENTENCE_CASES[] = {
    {T::NakedSingle, true, 0, Set({7}), 0, 1, 0, Set({7}),
     "The only mark left in this cell is 7, so it is 7."},
    {T::LastCell, true, 10, Set({3}), 3, 1, 0, Set({3}),
     "The 10 across needs 3 more in its last empty cell, so that cell is 3."},
    {T::UniqueCombination, false, 3, Set({1, 2}), 3, 2, 0, Set({1, 2}),
     "Only 1 + 2 makes 3 in the 2 cells left in the 3 down, so they can only be 1 or 2."},
    {T::ClueDigits, false, 11, Set({2, 3, 4, 5, 6, 7, 8, 9}), 11, 2, 0, 0,
     "The 11 down has 2 cells: every way to make 11 that fits the digits already in it leaves "
     "only 2, 3, 4, 5, 6, 7, 8 or 9 for its empty cells."},
    {T::RequiredDigit, false, 3, Set({1}), 3, 2, 0, Set({1}),
     "Every way to make 3 in the 3 down that still fits its cells' marks needs a 1, and only one "
     "of its cells can still take it, so that cell is 1."},
    // The article follows the number's sound.
    {T::RequiredDigit, true, 10, Set({8}), 10, 2, 0, Set({8}),
     "Every way to make 10 in the 10 across that still fits its cells' marks needs an 8, and only "
     "one of its cells can still take it, so that cell is 8."},
    {T::CombinationFilter, true, 10, Set({1, 2, 8, 9}), 10, 2, 0, 0,
     "In the 10 across, the ways to make 10 that still fit its cells use only 1, 2, 8 and 9, so "
     "its cells keep only those digits."},
    {T::NakedSubset, true, 10, Set({4, 6}), 10, 2, 0, 0,
     "In the 10 across, 2 cells can only hold 4 and 6 between them, so no other cell of the run "
     "can be 4 or 6."},
    {T::HiddenSubset, true, 10, Set({4, 6}), 10, 2, 0, 0,
     "The 10 across needs 4 and 6, and they fit in only 2 cells of it, so those cells keep only 4 "
     "or 6."},
    {T::RunArrangement,
     true,
     4,
     0,
     4,
     2,
     0,
     0,
     "Placing 4 in the 2 cells left in the 4 across works only in a few orders that fit each "
     "cell's marks: from the left, its empty cells can only be 1 or 3, then 3.",
     {Set({1, 3}), Set({3})}},
    // A written cell is no empty cell; the count is of the empty ones.
    {T::RunArrangement,
     false,
     11,
     0,
     9,
     1,
     0,
     0,
     "Placing 9 in the 1 cell left in the 11 down works only in a few orders that fit each "
     "cell's marks: from the top, its empty cells can only be 9.",
     {0, Set({9})}},
    {T::RegionSum,
     true,
     0,
     Set({1, 2, 3, 4, 5}),
     12,
     3,
     0,
     0,
     "The clues of the 10 across and 4 across less those of the 3 down leave 12 for these 3 "
     "cells, so they can only hold 1, 2, 3, 4 or 5.",
     {},
     0,
     {{true, 10}, {true, 4}},
     {{false, 3}}},
    {T::RegionSum,
     true,
     0,
     Set({2, 9}),
     11,
     2,
     0,
     0,
     "The clues of the 11 down less the digits already written there leave 11 for these 2 cells, "
     "so they can only hold 2 or 9.",
     {},
     0,
     {{false, 11}},
     {},
     true},
    {T::Chain, true, 0, Set({4}), 0, 1, 5, Set({6}),
     "If this cell were 4, the 5 forced digits that follow would break a rule, so it is 6."},
    {T::Trial, true, 0, Set({4}), 0, 1, 1, Set({6, 8}),
     "If this cell were 4, the forced digit that follows would break a rule, so it can only be 6 "
     "or 8."},
    {T::Chain, true, 0, Set({4}), 0, 1, 0, Set({6}),
     "If this cell were 4, it would break a rule at once, so it is 6."},
    {T::Chain, false, 11, Set({4}), 0, 1, 3, Set({6}),
     "If this cell were 4, the 3 forced digits that follow would leave the 11 down impossible to "
     "complete, so it is 6."},
    {T::Trial, true, 4, Set({4}), 0, 1, 2, Set({6, 8}),
     "If this cell were 4, the 2 forced digits that follow would leave the 4 across impossible to "
     "complete, so it can only be 6 or 8."},
    // The marks showed 4 5 6 7, and 5 and 7 stand in its runs: the sentence says so.
    {T::Chain,
     false,
     11,
     Set({4}),
     0,
     1,
     0,
     Set({6}),
     "If this cell were 4, the 11 down could not be completed, so it is 6, as 5 and 7 already "
     "stand in its runs.",
     {},
     Set({5, 7})},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SentenceCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const SentenceCase& c, std::ostream* os) {
    *os << Solver::InfoOf(c.technique).name;
}

class NextStepSentence : public testing::TestWithParam<SentenceCase> {
protected:
    static Solver::Puzzle Fixture() {
        // Each "/" starts a new row. A number before the backslash is a down clue and one after it
        // an across clue, so "3\" heads the first column and "\10" the first row of empty cells.
        return Solver::Puzzle::Parse("# 3\\ 11\\ / \\10 . . / \\4 . .");
    }
    // Collects the small words that sentences are put together with, taken from the same language
    // file as the sentences.
    static PexiloNextStepText::Words Words(const std::map<std::string, std::string>& texts) {
        PexiloNextStepText::Words words;
        // WORD_NAMES and WordSlot share one numbering: the text named by entry i goes into slot i.
        for (std::size_t i = 0; i < std::size(PexiloNextStepText::WORD_NAMES); ++i) {
            const auto it = texts.find(std::string(PexiloNextStepText::WORD_NAMES[i]));
            // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
            // value. The test below therefore has to keep a missing name from being dereferenced,
            // and one run reports all missing names.
            EXPECT_NE(it, texts.end()) << PexiloNextStepText::WORD_NAMES[i];
            if (it != texts.end()) {
                *PexiloNextStepText::WordSlot(words, i) = it->second;
            }
        }
        return words;
    }
};

// Builds the hint field by field instead of asking the solver, so only the choice of text and its
// filling are tested. The digits need not be ones the fixture's puzzle would really lead to.
TEST_P(NextStepSentence, NamesTheRunItsNumbersAndTheReason) {
    const SentenceCase& c = GetParam();
    const Solver::Puzzle p = Fixture();
    PexiloNextStep hint;
    hint.kind = PexiloNextStep::Kind::DEDUCTION;
    hint.deduction.technique = c.technique;
    // Clue 0 becomes run -1, a deduction without a run.
    hint.deduction.run = c.clue == 0 ? -1 : RunOf(p, c.horizontal, c.clue);
    // Stops a row whose clue or direction isn't in the fixture, which would otherwise pass for a
    // hint without a run.
    ASSERT_TRUE(c.clue == 0 || hint.deduction.run >= 0);
    hint.deduction.cells = {0, 1};
    hint.deduction.digits = c.digits;
    hint.deduction.total = c.total;
    hint.deduction.forcedDigits = c.forced;
    // One change, to cell 0, which is also the first of the deduction's cells: it goes from all
    // digits to what the row says is left. Rows whose sentence doesn't tell what the first cell
    // keeps put 0 there.
    hint.deduction.changes = {{0, Solver::ALL_DIGITS, c.rest, false}};
    hint.deduction.keeps = c.keeps;
    hint.taken = c.taken;
    // The order of the list is the order in the sentence: 10 then 4 reads "the 10 across and 4
    // across".
    for (const auto& [horizontal, clue] : c.added) {
        hint.deduction.addedRuns.push_back(RunOf(p, horizontal, clue));
    }
    for (const auto& [horizontal, clue] : c.subtracted) {
        hint.deduction.subtractedRuns.push_back(RunOf(p, horizontal, clue));
    }
    hint.deduction.regionHasDigits = c.regionHasDigits;
    hint.openCells = c.openCells;
    const auto texts = EnglishTexts();
    const auto text = texts.find(PexiloNextStepText::TextName(hint));
    // Ends the test before the dereference below, and names the text that the language file lacks.
    ASSERT_NE(text, texts.end()) << PexiloNextStepText::TextName(hint);
    // The whole sentence is compared, so a change of wording in the English file needs the same
    // change in the table. The puzzle is passed along because the hint holds only run indexes, and
    // the clue and direction have to be looked up.
    EXPECT_EQ(PexiloNextStepText::Fill(text->second, hint, &p, Words(texts)), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(Techniques, NextStepSentence, testing::ValuesIn(SENTENCE_CASES),
                         [](const auto& paramInfo) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence the dashes replaced. The index at the end keeps rows
                             // of the same technique apart; the chain row for the 11 down at index
                             // 16 ends in "_naming_its_run_16".
                             std::string name(Solver::InfoOf(paramInfo.param.technique).name);
                             std::replace(name.begin(), name.end(), '-', '_');
                             const bool tries = paramInfo.param.technique == T::Chain ||
                                                paramInfo.param.technique == T::Trial;
                             return name +
                                    (tries && paramInfo.param.clue != 0 ? "_naming_its_run" : "") +
                                    "_" + std::to_string(paramInfo.index);
                         });

// Every number a sentence names on the shipped boards is one of its step's: the run's clue, the
// total it works with, the count of empty cells it reads, its digits, the clues a region adds
// and takes away, a chain's forced digits; and the total and count are named where the
// sentence speaks of them.
TEST(NextStepSentenceOf, TheNumbersNamedAreTheStepsOwn) {
    const auto texts = EnglishTexts();
    PexiloNextStepText::Words words;
    for (std::size_t i = 0; i < std::size(PexiloNextStepText::WORD_NAMES); ++i) {
        *PexiloNextStepText::WordSlot(words, i) =
            texts.at(std::string(PexiloNextStepText::WORD_NAMES[i]));
    }
    // Adds the digits of a set to the allowed numbers one by one, since a sentence lists them
    // singly.
    const auto digitsOf = [](Solver::DigitSet set, std::set<int>& into) {
        for (int d = 1; d <= 9; ++d) {
            if (set & Solver::DigitBit(d)) {
                into.insert(d);
            }
        }
    };
    // Techniques met over all boards, counted at the end.
    std::set<Solver::Technique> seen;
    for (const char* file : {"easy", "medium", "hard", "challenging", "extreme"}) {
        for (int board = 1; board <= 3; ++board) {
            std::string line;
            std::ifstream in(std::string(PEXILO_SOURCE_DIR) + "/assets/boards/boards_" + file +
                             ".txt");
            // The semicolons on both sides keep board 1 from matching board 10 or 11.
            const std::string number = ";" + std::to_string(board) + ";";
            // The empty body is meant: the loop stops with the wanted board's text still in line.
            while (std::getline(in, line) && line.find(number) == std::string::npos) {
            }
            auto match = MatchOf(line);
            // Match and keeper are declared before the session that is given them, so they are
            // destroyed after it.
            RecordingKeeper keeper(match->boardRaw->diffType, match->boardRaw->boardNum);
            PexiloMatchSession session(*match, &keeper, PexiloSessionPolicy::ForMatch(false), 0);
            session.SetClearsMarksOnPlacement(true);
            // The guard bounds the walk, so a session that kept giving steps without ending could
            // not hang the test.
            for (int guard = 0; guard < 500 && !session.IsEnded(); ++guard) {
                // The first press gives the step and the second, at the end of the body, must
                // apply it. The checks sit between the two, while the puzzle still stands as the
                // step describes it.
                const PexiloNextStep& step = *session.PressNextStep().step;
                // Without a deduction there are no numbers to compare, so the walk over this board
                // ends here without failing.
                if (step.kind != PexiloNextStep::Kind::DEDUCTION) {
                    break;
                }
                const Solver::Deduction& d = step.deduction;
                const Solver::Puzzle& p = *session.NextStepPuzzle();
                const std::string text = texts.at(PexiloNextStepText::TextName(step));
                const std::string sentence = PexiloNextStepText::Fill(text, step, &p, words);
                SCOPED_TRACE(sentence);
                // A placeholder that can't be filled stays in the sentence as written, so a brace
                // left over shows one.
                ASSERT_EQ(sentence.find('{'), std::string::npos);
                // Everything the sentence may name. The set is generous: it takes these three even
                // if the text has no place for them, and the checks further down ask for the ones
                // that must appear.
                std::set<int> own = {d.total, step.openCells, d.forcedDigits};
                digitsOf(d.digits, own);
                digitsOf(step.taken, own);
                for (const Solver::DigitSet keep : d.keeps) {
                    digitsOf(keep, own);
                }
                for (const auto& change : d.changes) {
                    // Only the first cell's remaining digits count, as the sentence tells the
                    // outcome for that cell alone. The test for empty comes first because front()
                    // needs an element.
                    if (!d.cells.empty() && change.cell == d.cells.front()) {
                        digitsOf(change.after, own);
                    }
                }
                if (d.run >= 0) {
                    const auto& run = p.Runs()[static_cast<std::size_t>(d.run)];
                    // Both the clue and the full length of the run are allowed, as a text may
                    // speak of either.
                    own.insert(run.sum);
                    own.insert(static_cast<int>(run.cells.size()));
                }
                for (const auto* runs : {&d.addedRuns, &d.subtractedRuns}) {
                    for (const int r : *runs) {
                        own.insert(p.Runs()[static_cast<std::size_t>(r)].sum);
                    }
                }
                // Takes whole numbers, so "10" is checked as 10 and not as 1 and 0.
                const std::regex numberPattern("[0-9]+");
                for (auto it =
                         std::sregex_iterator(sentence.begin(), sentence.end(), numberPattern);
                     it != std::sregex_iterator(); ++it) {
                    EXPECT_TRUE(own.count(std::stoi(it->str()))) << it->str();
                }
                // Looks for n as a number of its own: 1 is not found in "the 11 down", because the
                // characters around it must not be digits.
                const auto names = [&](int n) {
                    return std::regex_search(
                        sentence, std::regex("(^|[^0-9])" + std::to_string(n) + "([^0-9]|$)"));
                };
                // Asks the unfilled text, not the sentence, whether a total is due. The loop above
                // only rejects foreign numbers and would accept a sentence that left the total
                // out.
                if (text.find("{total}") != std::string::npos) {
                    EXPECT_TRUE(names(d.total)) << "total " << d.total;
                }
                if (text.find("{count}") != std::string::npos) {
                    EXPECT_TRUE(names(step.openCells)) << "count " << step.openCells;
                }
                // What is left to make goes with the cells left, not with the whole run.
                if (text.find("{total}") != std::string::npos &&
                    text.find("{length}") != std::string::npos && d.run >= 0) {
                    // A 10 in two cells with 7 written has 3 left to make; a text that put that 3
                    // beside the run's length of 2 would fail here.
                    EXPECT_EQ(d.total, p.Runs()[static_cast<std::size_t>(d.run)].sum);
                }
                seen.insert(d.technique);
                // Must succeed for the walk to move on; otherwise the same step could come up
                // again until the guard ran out.
                ASSERT_TRUE(session.PressNextStep().applied);
            }
        }
    }
    // Keeps the test from passing on next to nothing, say if the boards stopped giving deductions
    // after a few steps.
    EXPECT_GE(seen.size(), 8u);  // most techniques met on the way
}

// The article of a number is the language's: English's "an" before the numbers said with a
// vowel, every other number "a"; a slip in the list names no number.
TEST(NextStepSentenceOf, ArticlesFollowTheLanguagesList) {
    const auto texts = EnglishTexts();
    PexiloNextStepText::Words english;
    english.article = texts.at("TextHintWordArticle");
    english.articleAlt = texts.at("TextHintWordArticleAlt");
    english.articleAltNumbers = texts.at("TextHintWordArticleAltFor");
    // The pairs sit at the edges of the list: 11 against 12, and 80 and 89 against 90. 1 takes
    // "a", though its word is spelled with a vowel.
    for (const auto& [number, said] : std::vector<std::pair<int, std::string>>{{1, "a 1"},
                                                                               {7, "a 7"},
                                                                               {8, "an 8"},
                                                                               {11, "an 11"},
                                                                               {12, "a 12"},
                                                                               {18, "an 18"},
                                                                               {45, "a 45"},
                                                                               {80, "an 80"},
                                                                               {89, "an 89"},
                                                                               {90, "a 90"}}) {
        EXPECT_EQ(PexiloNextStepText::WithArticle(english, number), said);
    }
    PexiloNextStepText::Words other;
    other.article = "eine {n}";
    other.articleAltNumbers = "";
    EXPECT_EQ(PexiloNextStepText::WithArticle(other, 8), "eine 8");
    // Neither "x" nor "3-y" is a number or a range, so only 8 is listed: 8 takes the second
    // article and 3 stays with the first.
    other.articleAltNumbers = "x 3-y 8";
    other.articleAlt = "une {n}";
    EXPECT_EQ(PexiloNextStepText::WithArticle(other, 8), "une 8");
    EXPECT_EQ(PexiloNextStepText::WithArticle(other, 3), "eine 3");
}

// Mistakes have their own sentences; a placeholder with nothing to fill stays as written, so a
// translation's slip shows rather than vanishing.
TEST(NextStepSentenceOf, MistakesAndPlaceholdersWithNothingToFill) {
    const auto texts = EnglishTexts();
    PexiloNextStep wrong;
    wrong.kind = PexiloNextStep::Kind::WRONG_DIGIT;
    wrong.digit = 7;
    // This sentence needs only the step's digit, so it is filled with no puzzle and no words.
    EXPECT_EQ(
        PexiloNextStepText::Fill(texts.at(PexiloNextStepText::TextName(wrong)), wrong, nullptr, {}),
        "This 7 does not belong here. Tap the hint again to erase it.");
    PexiloNextStep marks;
    marks.kind = PexiloNextStep::Kind::WRONG_MARKS;
    EXPECT_EQ(PexiloNextStepText::TextName(marks), "TextHintWrongMarks");
    // A step left as constructed has the text for no hint.
    EXPECT_EQ(PexiloNextStepText::TextName(PexiloNextStep{}), "TextHintNone");
    // The names alone prove little, so this checks that the language file really has both.
    EXPECT_TRUE(texts.count("TextHintWrongMarks") && texts.count("TextHintNone"));
    // With no puzzle there is no run or clue to name, so only {digit} is filled, with the 7 set
    // above.
    EXPECT_EQ(PexiloNextStepText::Fill("The {run} of {sum}, {digit}", wrong, nullptr, {}),
              "The {run} of {sum}, 7");
}

}  // namespace

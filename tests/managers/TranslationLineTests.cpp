/*
 * Checks the text format of translation files at its lowest level, without a game world. The path
 * runs from a whole file cut into lines, through a line cut at its separator into name and text,
 * to the escapes in that text being resolved. Each step is called directly and keeps no state
 * between the tests. Parsing a line has three outcomes, all tested here: an entry, null for a line
 * to skip, and an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managers/PexiloTranslationLine.h"
#include "Model/PexiloException.h"

namespace {

// Turns the exception into its message so that a test can compare strings. The fallback text
// matches no expected message, so a call that doesn't throw fails the comparison.
std::string ParseError(std::string_view line) {
    try {
        PexiloTranslationLine::ParseLine(line);
    } catch (const PexiloException& e) {
        return e.what();
    }
    return "<no error>";
}

std::string UnescapeError(std::string_view text) {
    try {
        PexiloTranslationLine::Unescape(text);
    } catch (const PexiloException& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(TranslationLine, ParsesNameAndTextUntrimmed) {
    struct Case {
        std::string line;
        std::string name;
        std::string text;
    };
    // Spaces and carriage returns count as content on both sides of the separator. With four
    // semicolons the first three separate and the fourth is text.
    const Case cases[] = {
        {"TextTransDiffEasy;;;Easy", "TextTransDiffEasy", "Easy"},
        {" Name ;;; Text \r", " Name ", " Text \r"},
        {"Tap;;;Tap\\nhere", "Tap", "Tap\\nhere"},  // escapes stay as written
        {"a;;;", "a", ""},
        {";;;b", "", "b"},
        {";;;;", "", ";"},  // the separator is found from the left
        {"Name;;;a;;b", "Name", "a;;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = PexiloTranslationLine::ParseLine(c.line);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->elemName, c.name);
        EXPECT_EQ(entry->translatedText, c.text);
    }
}

TEST(TranslationLine, ShortLinesAreIgnoredAndOthersNeedExactlyOneSeparator) {
    // Fewer than four UTF-16 code units: nothing, whatever the line holds.
    for (const char* line : {"", "\r", "abc", ";;;", "\xC3\xA9;;", "\xF0\x9F\x98\x80;"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(PexiloTranslationLine::ParseLine(line), nullptr);
    }
    // The first three have exactly four code units and so are no longer skipped: an accented
    // letter counts one and the emoji two, whatever their bytes. The others have two separators or
    // none.
    for (const char* line : {"abcd", "\xC3\xA9\xC3\xA9;;", "\xF0\x9F\x98\x80;;", "a;;;b;;;c",
                             ";;;;;;", "Name ;; Text"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ParseError(line), std::string("Translation - Invalid number of fields! ") + line);
    }
}

TEST(TranslationLine, FileIsCutAtLineFeedsAfterAByteOrderMark) {
    using Lines = std::vector<std::string_view>;
    // Only the line feed cuts, so the carriage return stays with its line. Three line feeds give
    // four pieces, empty ones included.
    EXPECT_EQ(PexiloTranslationLine::SplitFileText("A;;;1\r\nB;;;2\n\nC;;;3"),
              (Lines{"A;;;1\r", "B;;;2", "", "C;;;3"}));
    EXPECT_EQ(PexiloTranslationLine::SplitFileText("\xEF\xBB\xBFTextA;;;x\n"),
              (Lines{"TextA;;;x", ""}));
    EXPECT_EQ(PexiloTranslationLine::SplitFileText(""), (Lines{""}));
}

TEST(TranslationLine, UnescapesLikeRegexUnescape) {
    struct Case {
        std::string text;
        std::string expected;
    };
    using namespace std::string_literals;
    // Where the s suffix is used, the string holds a zero character that a plain literal would end
    // at. In the octal case \1234, the digits 123 make S and the 4 stays as text.
    const Case cases[] = {
        {"No escape at all", "No escape at all"},
        {"Tap\\nhere", "Tap\nhere"},
        {"\\t\\r\\\\\\\"", "\t\r\\\""},
        {"\\a\\b\\e\\f\\v", "\x07\x08\x1B\x0C\x0B"},
        {"\\u00e9\\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},            // a surrogate pair is one character
        {"\\uD83D!\\uDE00", "\xEF\xBF\xBD!\xEF\xBF\xBD"},  // lone surrogates
        {"\\uDE00\\uD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\\x41\\xe9", "A\xC3\xA9"},
        {"\\101\\1234", "AS4"},  // at most three octal digits
        {"\\0"s, "\0"s},
        {"\\777", "\xC3\xBF"},  // above 0377: the low eight bits
        {"\\cA\\cz\\c@\\c_", "\x01\x1A\x00\x1F"s},
        {"\\.\\ \\#\\[\\{\\(\\$", ". #[{($"},
        {"\\\xC3\xA9t\\\xE2\x82\xAC", "\xC3\xA9t\xE2\x82\xAC"},  // other characters kept whole
        {"end\\", "end"},  // a backslash at the very end is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PexiloTranslationLine::Unescape(c.text), c.expected);
    }
}

TEST(TranslationLine, BadEscapesThrowNamingTheProblemAndOffset) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The offset is that of the backslash that opens the bad escape: in ok\n\c the first escape
    // takes offsets 2 and 3, so the error is at 4.
    const Case cases[] = {
        {"ab\\q", "Unrecognized escape sequence \\q at offset 2"},
        {"\\8", "Unrecognized escape sequence \\8 at offset 0"},
        {"\\_", "Unrecognized escape sequence \\_ at offset 0"},
        {"\\u12", "Insufficient hex digits at offset 0"},
        {"x\\u12G4", "Insufficient hex digits at offset 1"},
        {"\\x4", "Insufficient hex digits at offset 0"},
        {"\\xZZ", "Insufficient hex digits at offset 0"},
        {"ok\\n\\c", "Missing control character at offset 4"},
        {"\\c1", "Unrecognized control character at offset 0"},
        {"\\c\xC3\xA9", "Unrecognized control character at offset 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnescapeError(c.text), c.message);
    }
}

TEST(TranslationLine, InvalidUtf8IsCountedAndCopiedWithoutHarm) {
    // Bytes that form no whole character count one unit each, and so does each byte of a sequence
    // cut short.
    EXPECT_EQ(PexiloTranslationLine::Utf16Length("\x80\x80\xFF"), 3u);
    EXPECT_EQ(PexiloTranslationLine::Utf16Length("\xE2\x82"), 2u);  // truncated sequence
    EXPECT_EQ(PexiloTranslationLine::Utf16Length("\xF0\x9F\x98\x80"), 2u);
    // The backslashes go and the bytes after them are copied unchanged, even where the last
    // sequence breaks off at the end of the text.
    EXPECT_EQ(PexiloTranslationLine::Unescape("\\\xFF\\\xE2\x82"), "\xFF\xE2\x82");
}

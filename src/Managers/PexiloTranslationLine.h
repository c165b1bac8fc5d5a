#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One entry of a translation file, "elemName;;;translatedText": both parts exactly as written,
// untrimmed, with the text's backslash escapes still unresolved. Immutable.
//
// The file format and the unescaping need nothing but the standard library, so that they can
// be built and fuzzed on their own. Faulty data throws PexiloException.
class PexiloTranslationLine {
public:
    static constexpr std::string_view SEPARATOR = ";;;";
    // Shorter lines (in UTF-16 code units: an empty line, a lone carriage return) are ignored.
    static constexpr std::size_t MIN_LINE_CHARS = 4;

    PexiloTranslationLine(std::string elemNameParam, std::string translatedTextParam);

    // None for a line shorter than MIN_LINE_CHARS. A line that does not split at the separator
    // into exactly two pieces throws "Translation - Invalid number of fields! " + the line.
    static std::shared_ptr<const PexiloTranslationLine> ParseLine(std::string_view fullText);

    // The lines of a file: cut at every line feed, after a leading UTF-8 byte-order mark.
    // Carriage returns stay in the lines.
    static std::vector<std::string_view> SplitFileText(std::string_view fileText);

    // Resolves backslash escapes by the rules of .NET's Regex.Unescape: \n \t \r \a \b \e \f
    // \v, \xHH, \uHHHH (UTF-16, surrogate pairs joined, a lone surrogate gives U+FFFD), up to
    // three octal digits (the value taken modulo 256), \cX for control characters, and a
    // backslash before any other non-word character gives that character. A backslash at
    // the very end is dropped. A backslash before a letter, digit or '_' with no meaning, too
    // few hex digits or a bad control letter throws PexiloException naming the offset. Text
    // without a backslash comes back unchanged. The result is UTF-8 and never longer than the
    // input.
    static std::string Unescape(std::string_view text);

    // Length in UTF-16 code units of UTF-8 text (bytes that are no valid UTF-8 count as one).
    static std::size_t Utf16Length(std::string_view utf8);

    const std::string elemName;
    const std::string translatedText;
};

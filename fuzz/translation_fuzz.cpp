// Feeds arbitrary bytes to the translation file parser and to the unescaping of texts.
// Faulty data may only ever throw PexiloException; anything else, a crash or a broken
// invariant, is a bug.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Managers/PexiloTranslationLine.h"
#include "Model/PexiloException.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckUnescape(std::string_view text) {
    try {
        const std::string out = PexiloTranslationLine::Unescape(text);
        Check(out.size() <= text.size());
        if (text.find('\\') == std::string_view::npos) {
            Check(out == text);
        }
    } catch (const PexiloException&) {
        Check(text.find('\\') != std::string_view::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view fileText(reinterpret_cast<const char*>(data), size);
    for (const std::string_view line : PexiloTranslationLine::SplitFileText(fileText)) {
        Check(line.find('\n') == std::string_view::npos);
        try {
            const auto entry = PexiloTranslationLine::ParseLine(line);
            if (entry != nullptr) {
                // Nothing is trimmed: the two pieces and the separator are the whole line.
                Check(entry->elemName + std::string(PexiloTranslationLine::SEPARATOR) +
                          entry->translatedText ==
                      line);
                Check(entry->elemName.find(PexiloTranslationLine::SEPARATOR) == std::string::npos);
                CheckUnescape(entry->translatedText);
            } else {
                Check(PexiloTranslationLine::Utf16Length(line) <
                      PexiloTranslationLine::MIN_LINE_CHARS);
            }
        } catch (const PexiloException&) {
        }
        CheckUnescape(line);
    }
    return 0;
}

// Feeds a whole translation file (the text resource lang_EN) to PexiloTranslationManager:
// the load, then every lookup the screens make. Only PexiloException may escape, from a
// malformed or repeated line while loading and from a lookup of a missing name or a text
// with a bad escape. A bug: a crash, another exception, a loaded entry that is no line of
// the file or comes out of order, a name loaded twice, a successful load that skipped a line
// long enough to count, a listener told of a failed load (or not of a good one), a lookup
// longer than its text, or a second load of the same file that differs from the first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "Managers/PexiloNotification.h"
#include "Managers/PexiloTranslationManager.h"
#include "Model/PexiloException.h"

namespace {

using Fuzz::Check;

struct Outcome {
    bool failed = false;
    int raised = 0;
    std::vector<std::string> names;
    bool operator==(const Outcome&) const = default;
};

Outcome Load(PexiloTranslationManager& manager, int& raised) {
    Outcome outcome;
    const int before = raised;
    try {
        manager.SetLanguageAndLoad(PexiloLanguageType::EN);
    } catch (const PexiloException&) {
        outcome.failed = true;
    }
    outcome.raised = raised - before;
    for (const auto& entry : manager.GetLoadedLines()) {
        outcome.names.push_back(entry->elemName);
    }
    return outcome;
}

template <class F>
void MayRefuse(F&& lookup) {
    try {
        (void)lookup();
    } catch (const PexiloException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One world's game data for the whole run; the manager needs only the resources and
    // a notification to raise.
    static Fuzz::Game world;
    static PexiloNotification languageChanged;
    static int raised = 0;
    static const int listener = languageChanged.Add([] { ++raised; });
    (void)listener;

    const std::string_view text = Fuzz::AsText(data, size);
    world.resources.texts["lang_EN"] = std::string(text);
    PexiloTranslationManager manager(languageChanged, world.resources);
    const Outcome first = Load(manager, raised);
    Check(first.raised == (first.failed ? 0 : 1));
    Check(manager.IsTranslationInitialized() == !first.names.empty());

    // The entries are lines of the file, in file order, each name once.
    const std::vector<std::string_view> lines = PexiloTranslationLine::SplitFileText(text);
    std::size_t next = 0;
    std::set<std::string> names;
    for (const auto& entry : manager.GetLoadedLines()) {
        Check(names.insert(entry->elemName).second);
        const std::string whole =
            entry->elemName + std::string(PexiloTranslationLine::SEPARATOR) + entry->translatedText;
        while (next < lines.size() && lines[next] != whole) {
            // A line passed over is one too short to count (or the load stopped later).
            Check(first.failed || PexiloTranslationLine::Utf16Length(lines[next]) <
                                      PexiloTranslationLine::MIN_LINE_CHARS);
            ++next;
        }
        Check(next < lines.size());
        ++next;
        // A lookup resolves escapes and never grows the text.
        try {
            Check(manager.GetTranslatedElement(entry->elemName).size() <=
                  entry->translatedText.size());
        } catch (const PexiloException&) {
        }
    }
    if (!first.failed) {
        for (; next < lines.size(); ++next) {
            Check(PexiloTranslationLine::Utf16Length(lines[next]) <
                  PexiloTranslationLine::MIN_LINE_CHARS);
        }
    }

    // The screens' lookups.
    for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
        MayRefuse([&] { return manager.GetDifficultyName(diff); });
        MayRefuse([&] { return manager.GetMatchBoardDiffAndNum(diff, 17); });
    }
    MayRefuse([&] { return manager.GetHintModeDisabled(true); });
    MayRefuse([&] { return manager.GetHintModeDisabled(false); });
    MayRefuse([&] { return manager.GetSelBoardUnsolved(); });
    for (int step = 1; step <= 8; ++step) {
        MayRefuse([&] { return manager.GetTutorialStepText(step); });
    }

    // Loading the same language again keeps what a load left (even a partial one) once it
    // holds enough entries, or reads the file the same way.
    const Outcome second = Load(manager, raised);
    if (first.names.size() > PexiloTranslationManager::MIN_ENTRIES_TO_SKIP_RELOAD) {
        Check(second.raised == 0 && second.names == first.names && !second.failed);
    } else {
        Check(second == first);
    }
    return 0;
}

// The earlier version's files are outside input: any bytes must read to a document or fail
// with Nrbf::FormatError, and a document must walk, convert and look up without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "Legacy/NrbfReader.h"
#include "Legacy/PexiloLegacyRecords.h"

namespace {

// Every value reachable from the root, each object once (graphs may hold circles).
void Walk(const Nrbf::Value& value, std::unordered_set<const void*>& seen) {
    (void)value.Describe();
    if (const Nrbf::ClassObject* object = value.AsObject()) {
        // The object goes into the set before its members are visited, so a circle leading back to
        // it ends here instead of recursing forever.
        if (!seen.insert(object).second) {
            return;
        }
        // Must come before the loop, which uses one index for both vectors.
        if (object->members.size() != object->metadata->memberNames.size()) {
            std::abort();
        }
        for (std::size_t i = 0; i < object->members.size(); ++i) {
            if (object->FindMember(object->metadata->memberNames[i]) == nullptr) {
                std::abort();
            }
            Walk(object->members[i], seen);
        }
    } else if (const Nrbf::ArrayObject* array = value.AsArray()) {
        if (!seen.insert(array).second) {
            return;
        }
        for (const Nrbf::Value& element : array->elements) {
            Walk(element, seen);
        }
    }
}

// Fills all but row 0 and column 0 with digits 1 to 9: cell (1,1) gets 2 % 9 + 1 = 3, (4,4) gets 9
// and (4,5) wraps to 1. Size 10 thus has 81 filled cells.
PexiloGrid BoardOfSize(int size) {
    PexiloGrid grid(size);
    for (int line = 1; line < size; ++line) {
        for (int col = 1; col < size; ++col) {
            grid(line, col) = (line + col) % 9 + 1;
        }
    }
    return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the grids are built once and shared by all inputs in the process.
    static const PexiloGrid oldSized = BoardOfSize(10);
    static const PexiloGrid small = BoardOfSize(6);
    static const PexiloGrid large = BoardOfSize(12);
    static PexiloOldVerConverter converter;

    std::optional<Nrbf::Document> document;
    try {
        document.emplace(Nrbf::Document::Read(std::span(data, size)));
    } catch (const Nrbf::FormatError&) {
        return 0;
    }
    // Unread bytes after the document are accepted; only a count beyond the input aborts.
    if (document->BytesRead() > size || document->Root().IsNull()) {
        std::abort();
    }
    std::unordered_set<const void*> seen;
    Walk(document->Root(), seen);

    // A well-formed document need not hold this type, so FormatError is an accepted outcome here.
    try {
        (void)HighScores::SaveData::ReadFrom(*document);
    } catch (const Nrbf::FormatError&) {
    }
    try {
        const SaveGameData match = SaveGameData::ReadFrom(*document);
        // The try sits inside the loop: out_of_range from one grid size still lets the next be
        // tried, though a throw from the pen conversion skips the pencil one for that grid.
        for (const PexiloGrid* grid : {&oldSized, &small, &large}) {
            try {
                (void)converter.OldVerConvertToPenString(match.penSaved, *grid);
                (void)converter.OldVerConvertToPencilCSV(match.pencilSaved, *grid);
            } catch (const std::out_of_range&) {
            }
        }
    } catch (const Nrbf::FormatError&) {
    }
    return 0;
}

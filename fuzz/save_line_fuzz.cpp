// Save lines are outside input: any bytes must parse to a record or to none, a record must
// read back from its own line, and an ongoing record must lay onto a board without crashing
// or putting an impossible digit into a cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Engine/Log.h"
#include "Model/PexiloCurrentMatch.h"
#include "Model/PexiloException.h"
#include "Model/PexiloSolveRecord.h"

namespace {

class QuietSink final : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSink quiet;
    static Engine::LogSink* installed = Engine::SetLogSink(&quiet);
    (void)installed;
    static const auto board = PexiloStaticBoardRaw::BuildFromTextLine(
        "EASY;0;6;xxxxxxxx13xxx98xxxx85x31xx4192xx32xx;;;", true);
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    if (const auto finished = PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(line)) {
        if (PexiloDynamicBoardFinishedSaveRaw::BuildFromTextLine(finished->fullSaveString)
                ->fullSaveString != finished->fullSaveString) {
            std::abort();  // the canonical line must read back as itself
        }
    }
    if (const auto solve = PexiloSolveRecord::BuildFromTextLine(line)) {
        const auto again = PexiloSolveRecord::BuildFromTextLine(solve->fullSaveString);
        if (again == nullptr || again->fullSaveString != solve->fullSaveString ||
            !solve->date.ok() || solve->seconds < 0) {
            std::abort();
        }
    }
    const auto ongoing = PexiloDynamicBoardOngoingSaveRaw::BuildFromTextLine(line);
    if (ongoing == nullptr) {
        return 0;
    }
    auto match = PexiloCurrentMatch::BuildFromStatic(board, 0);
    try {
        match->LoadMatchStateFromSave(ongoing.get());
    } catch (const PexiloException&) {
        return 0;  // development builds refuse strings of different lengths
    }
    for (const int digit : match->GetHardNumbers().Cells()) {
        if (digit < 0 || digit > 9) {
            std::abort();
        }
    }
    for (const int mask : match->GetSoftNumbersBits().Cells()) {
        if (mask < 0 || mask > 511) {
            std::abort();
        }
    }
    match->IsMatchSolved();
    match->BuildOngoingSaveData();
    return 0;
}

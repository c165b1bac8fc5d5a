// Feeds an earlier version's data folder to the one-time import of the game's start-up. The
// input, cut at every "#PX#", becomes the files: the first piece is pexilodata.bzk (none when
// empty), each later one is "<name>\n<bytes>" for the file "pexilo<name>" (pexilo01.dat), a
// name no folder can hold being skipped. A bug: any exception out of the start-up, a record
// whose line does not read back as itself, lists and lookups that disagree, an imported
// match that does not fit its board or names none, more than 19 ongoing matches, or a next
// run that reads back other records (or imports again).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Files.h"
#include "FuzzGame.h"
#include "Legacy/PexiloLegacyMigration.h"
#include "Model/PexiloException.h"
#include "Model/PexiloUtil.h"

namespace {

using Fuzz::Check;

constexpr std::size_t MOST_FILES = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Game world;
    const auto pieces = Fuzz::Split(Fuzz::AsText(data, size), "#PX#", MOST_FILES);
    if (!pieces[0].empty()) {
        world.files.files[PexiloLegacyMigration::OLD_SCORES_FILE_NAME] = std::string(pieces[0]);
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::size_t end = pieces[i].find('\n');
        if (end == std::string_view::npos) {
            continue;
        }
        const std::string name = std::string(PexiloLegacyMigration::OLD_MATCH_FILE_PREFIX) +
                                 std::string(pieces[i].substr(0, end));
        try {
            Engine::CheckFileName("plant", name);
        } catch (const Engine::FileError&) {
            continue;
        }
        world.files.files[name] = std::string(pieces[i].substr(end + 1));
    }

    PexiloGameManager& game = world.Start();
    Fuzz::CheckSaves(game);
    const PexiloSaveManager& saves = *game.saveManager;
    Check(saves.SavedOngoing().size() < PexiloUtil::MAX_ONGOING_SAVED_MATCHES);
    for (const auto& record : saves.SavedOngoing()) {
        const StaticBoardRef board = saves.GetStaticBoardData(record->diffType, record->boardNum);
        Check(board != nullptr);
        auto match = PexiloCurrentMatch::BuildFromStatic(board, 0);
        // One pen digit and one pencil mask per playable cell of the board.
        Check(record->BuildHardNumbersIntArray().size() ==
              static_cast<std::size_t>(board->GetCountOfAnswerSquares()));
        Check(record->BuildSoftNumbersBitsArray().size() ==
              static_cast<std::size_t>(board->GetCountOfAnswerSquares()));
        try {
            match->LoadMatchStateFromSave(record.get());
        } catch (const PexiloException&) {
            Check(false);
        }
    }
    const Fuzz::Snapshot imported = Fuzz::Take(saves);

    // The old files stay; the next run neither imports them again nor loses what came in.
    PexiloGameManager& next = world.Restart();
    Check(Fuzz::Take(*next.saveManager) == imported);
    return 0;
}

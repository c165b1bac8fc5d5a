// Feeds whole board files to the save manager's loading at the game's start-up: the input,
// cut at NUL bytes, becomes boards_easy, boards_medium, boards_hard, boards_challenging and
// boards_extreme (a missing piece is a missing file). Only PexiloException may escape: the
// start-up refuses a file holding a board of another difficulty, and a board whose grids do
// not build refuses its match. A bug: a crash, the loaded list not grouped by difficulty
// and sorted by number, a lookup or a count that disagrees with the list, or a match whose
// run checks fail on an empty board.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzGame.h"
#include "Model/PexiloException.h"

namespace {

using Fuzz::Check;

constexpr const char* FILES[] = {"boards_easy", "boards_medium", "boards_hard",
                                 "boards_challenging", "boards_extreme"};
// Matches opened per input: enough for every board of a small file.
constexpr std::size_t MATCHES_OPENED = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Game world;
    world.resources.texts.clear();
    const auto pieces = Fuzz::Split(Fuzz::AsText(data, size), std::string_view("\0", 1), 5);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        world.resources.texts[FILES[i]] = std::string(pieces[i]);
    }

    PexiloGameManager* started = nullptr;
    try {
        started = &world.Start();
    } catch (const PexiloException&) {
        Check(PexiloGameManager::INSTANCE == nullptr);  // nothing half-built stays
        return 0;
    }
    PexiloGameManager& game = *started;
    PexiloSaveManager& saves = *game.saveManager;
    const auto& boards = saves.StaticBoards();
    int counts[5] = {};
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const auto& board = boards[i];
        Check(!board->IsParsed());  // grids wait for the first match
        if (i > 0) {
            const auto& before = boards[i - 1];
            Check(before->diffType < board->diffType ||
                  (before->diffType == board->diffType && before->boardNum <= board->boardNum));
        }
        const auto found = saves.GetStaticBoardData(board->diffType, board->boardNum);
        Check(found != nullptr && found->keyInt == board->keyInt);
        ++counts[static_cast<int>(board->diffType)];
    }
    for (const PexiloDifficultyType diff : PexiloDifficultyTypeMethods::enumTypesArray) {
        Check(saves.GetCountOfBoardsByDiff(diff) == counts[static_cast<int>(diff)]);
    }

    for (std::size_t i = 0; i < boards.size() && i < MATCHES_OPENED; ++i) {
        game.selectedDiff = boards[i]->diffType;
        game.selectedBoardNum = boards[i]->boardNum;
        try {
            game.StartOrContinueSelectedMatch();
        } catch (const PexiloException&) {
            Check(!saves.GetStaticBoardData(game.selectedDiff, game.selectedBoardNum)->IsParsed());
            continue;
        }
        const PexiloCurrentMatch& match = *game.currentMatch;
        Check(match.boardRaw->IsParsed());
        for (int line = 0; line < match.boardSize; ++line) {
            for (int col = 0; col < match.boardSize; ++col) {
                if (match.boardRaw->GetHorizontalSumsArray()(line, col) > 0) {
                    Check(match.CheckStatusHorizBlockStartingAt(line, col) ==
                          PexiloLineColSolutionStatus::INCOMPLETE);
                }
                if (match.boardRaw->GetVerticalSumsArray()(line, col) > 0) {
                    Check(match.CheckStatusVertBlockStartingAt(line, col) ==
                          PexiloLineColSolutionStatus::INCOMPLETE);
                }
            }
        }
    }
    return 0;
}

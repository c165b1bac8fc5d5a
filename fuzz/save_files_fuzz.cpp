// Feeds whole save files to the game's start-up: the input, cut at NUL bytes, becomes
// save_ongoing.txt, save_finished.txt and their _prev backups (a missing piece is a missing
// file). The game then starts, plays and saves one match, finishes another and starts again.
// A bug: any exception out of the start-up, a record whose line does not read back as itself,
// lists and lookups that disagree, more than 19 ongoing matches after a save, a record
// dropped or changed by a save other than the oldest ongoing ones, or a reload that differs
// from what was saved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "Model/PexiloUtil.h"

namespace {

using Fuzz::Check;
using D = PexiloDifficultyType;

constexpr const char* FILES[] = {"save_ongoing.txt", "save_finished.txt", "save_ongoing_prev.txt",
                                 "save_finished_prev.txt"};
constexpr std::size_t MAX_KEPT_ONGOING = PexiloUtil::MAX_ONGOING_SAVED_MATCHES - 1;

// The selected board's match with its saved state.
PexiloCurrentMatch& Open(PexiloGameManager& game, D diff, int boardNum) {
    game.selectedDiff = diff;
    game.selectedBoardNum = boardNum;
    game.StartOrContinueSelectedMatch();
    Check(game.currentMatch != nullptr);
    return *game.currentMatch;
}

// The first playable cell of the match gets a digit other than the one it holds.
void Play(PexiloCurrentMatch& match) {
    for (int line = 0; line < match.boardSize; ++line) {
        for (int col = 0; col < match.boardSize; ++col) {
            if (match.IsPlaySquare(line, col)) {
                const int digit = match.GetHardNumbers()(line, col);
                match.SetHardNumberOfSquare(line, col, digit % 9 + 1);
                return;
            }
        }
    }
}

// The lines whose records are not of the given boards.
template <class Record>
std::vector<std::string> Without(const std::vector<std::string>& lines,
                                 const std::vector<int>& keys) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        const auto record = Record::BuildFromTextLine(line);
        if (std::find(keys.begin(), keys.end(), record->keyInt) == keys.end()) {
            kept.push_back(line);
        }
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Game world;
    const auto pieces = Fuzz::Split(Fuzz::AsText(data, size), std::string_view("\0", 1), 4);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        world.files.files[FILES[i]] = std::string(pieces[i]);
    }

    PexiloGameManager& game = world.Start();
    Fuzz::CheckSaves(game);
    const Fuzz::Snapshot loaded = Fuzz::Take(*game.saveManager);

    // One match played for over a minute and saved, another one solved.
    PexiloCurrentMatch& played = Open(game, D::EASY, 1);
    Play(played);
    played.totalMatchSeconds += 61.0f;
    const auto ongoing = played.BuildOngoingSaveData();
    Check(ongoing != nullptr);
    game.saveManager->SaveOngoingMatch(ongoing);
    Check(game.saveManager->SavedOngoing().size() <= MAX_KEPT_ONGOING);
    PexiloCurrentMatch& solved = Open(game, D::MEDIUM, 2);
    solved.hasFinished = true;
    solved.totalMatchSeconds = 100.0f;
    const auto finished = solved.BuildFinishedMatchData();
    Check(finished != nullptr);
    game.saveManager->SaveFinishedMatch(finished);

    const Fuzz::Snapshot saved = Fuzz::Take(*game.saveManager);
    Fuzz::CheckSaves(game);
    // Ongoing: the older matches in their order, of which only the oldest may be dropped,
    // then the one just saved.
    const std::vector<std::string> older = Without<PexiloDynamicBoardOngoingSaveRaw>(
        loaded.ongoing, {ongoing->keyInt, finished->keyInt});
    Check(!saved.ongoing.empty() && saved.ongoing.size() <= MAX_KEPT_ONGOING);
    Check(saved.ongoing.back() == ongoing->fullSaveString);
    const std::size_t keptOlder = saved.ongoing.size() - 1;
    Check(keptOlder <= older.size());
    Check(std::equal(saved.ongoing.begin(), saved.ongoing.end() - 1, older.end() - keptOlder));
    // The first save trims to make room before the second removes the solved board's match,
    // so that one may cost a second older match.
    Check(keptOlder + 1 >= std::min(older.size(), MAX_KEPT_ONGOING - 1));
    // Finished: every other best time, then the new one.
    std::vector<std::string> expectFinished =
        Without<PexiloDynamicBoardFinishedSaveRaw>(loaded.finished, {finished->keyInt});
    expectFinished.push_back(finished->fullSaveString);
    Check(saved.finished == expectFinished);

    // The next run reads back exactly what was saved.
    PexiloGameManager& next = world.Restart();
    Check(Fuzz::Take(*next.saveManager) == saved);
    Fuzz::CheckSaves(next);
    return 0;
}
